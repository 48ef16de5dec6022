/*
 * Holds the resin presets and the print-time table that slicing settings are chosen from. The
 * constructor loads the built-in XML resource and then the user's own file into one resin map,
 * whose keys give the list order. Queries work on a snapshot() taken under m_resinMutex, so no
 * lock is held while they search. Adding, modifying or deleting a user resin changes the map under
 * the mutex, and the user file is then rewritten whole from a new snapshot. The print-time table
 * comes from the built-in resource alone and is read without the mutex.
 */
#include "KivoSliceConfigureModel.h"

#include "KivoCrossOS.h"
#include "KivoShortestNumber.h"
#include "KivoPrinterTypeMgr.h"

#include <QDomDocument>
#include <QFile>
#include <QMutexLocker>
#include <QSaveFile>
#include <QtDebug>

namespace {

const QString kBuiltInPath = QStringLiteral(":/configure/SliceConfig.xml");
// Begins with a slash because userResinFilePath() appends it straight to the directory.
const QString kUserFileName = QStringLiteral("/kivo_user_resin.xml");
// freeResinId() starts counting here. It searches the whole table, so a built-in resin that
// already has such an id is stepped over too.
constexpr int kFirstUserResinId = 1000;

// The files' numbers: C locale (QString's own conversions), 0 for a missing or bad value.
int attributeInt(const QDomElement& element, const QString& name)
{
    // Whole numbers only: "7.5" does not convert and gives 0, not 7.
    return element.attribute(name).toInt();
}

float attributeFloat(const QDomElement& element, const QString& name)
{
    return element.attribute(name).toFloat();
}

double attributeDouble(const QDomElement& element, const QString& name)
{
    return element.attribute(name).toDouble();
}

bool attributeFlag(const QDomElement& element, const QString& name)
{
    // The word "true" is no integer and reads as false, which is why the writers below store flags
    // as 1 and 0.
    return attributeInt(element, name) != 0;
}

// Visits the child elements of `parent` named exactly `name`, in document order.
template <class Visit>
void forEachChild(const QDomElement& parent, const QString& name, Visit visit)
{
    // Looks at direct children only; an element of the same name deeper down is not visited.
    for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName() == name)
            visit(child);
    }
}

} // namespace

KivoSliceConfigureModel::KivoSliceConfigureModel(QObject* parent)
    : QObject(parent)
{
    // Built-in resins go in first and so take the lowest keys. They lead every list, and the first
    // of them is what findResin() falls back to for an unknown id.
    init();
    initUserDefineResin();
}

QString KivoSliceConfigureModel::userResinFilePath()
{
    return CROSS_OS_GetDirectoryFromLocationTag(QStringLiteral("SETTINGS_DIR")) + kUserFileName;
}

KivoSliceConfigureModel::ResinTable KivoSliceConfigureModel::snapshot() const
{
    // The map is implicitly shared, so the copy made under the lock is cheap, and a later change
    // to m_resinTable detaches from it. Callers can iterate their copy without the lock and see
    // one consistent state.
    QMutexLocker locker(&m_resinMutex);
    return m_resinTable;
}

// Searches by the id inside the setting, not by the map key. An unknown id yields the first resin
// and an empty table a default-constructed one, so the result alone does not tell whether the id
// exists; containsResinSetting() does.
ResinSetting KivoSliceConfigureModel::findResin(const ResinTable& table, int id)
{
    for (const ResinSetting& setting : table) {
        if (setting.id == id)
            return setting;
    }
    return table.isEmpty() ? ResinSetting() : table.first();
}

// ---- Queries ---------------------------------------------------------------------------------

QVector<QPair<QString, int>> KivoSliceConfigureModel::getResinNamePairList() const
{
    const ResinTable table = snapshot();
    QVector<QPair<QString, int>> pairs;
    pairs.reserve(table.size());
    for (const ResinSetting& setting : table)
        pairs.append(qMakePair(setting.name, setting.id));
    return pairs;
}

QVector<QPair<QString, int>> KivoSliceConfigureModel::getUserDefineResinNamePairList() const
{
    const ResinTable table = snapshot();
    QVector<QPair<QString, int>> pairs;
    for (const ResinSetting& setting : table) {
        if (setting.userDefined)
            pairs.append(qMakePair(setting.name, setting.id));
    }
    return pairs;
}

ResinSetting KivoSliceConfigureModel::getResinSetting(int id) const
{
    return findResin(snapshot(), id);
}

// The thicknesses come back as the texts the file holds, in file order. For an unknown id this is
// the first resin's list, because getResinSetting() falls back to it.
QStringList KivoSliceConfigureModel::getThicknessList(int id) const
{
    const ResinSetting setting = getResinSetting(id);
    QStringList list;
    list.reserve(setting.thicknessSetting.items.size());
    for (const ThicknessItem& item : setting.thicknessSetting.items)
        list.append(item.thickness);
    return list;
}

QVector<ThicknessItem> KivoSliceConfigureModel::getRecommendExposureList(int id) const
{
    return getResinSetting(id).thicknessSetting.items;
}

RVMSetting KivoSliceConfigureModel::getRVMSetting(int id) const
{
    return getResinSetting(id).rvmSetting;
}

// Returns the map key, which is not always the position in getResinNamePairList(): after the resin
// with key 1 of 0, 1, 2 is deleted, the last one still has key 2 but stands at position 1.
int KivoSliceConfigureModel::getResinSettingIndex(int id) const
{
    const ResinTable table = snapshot();
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        if (it.value().id == id)
            return it.key();
    }
    return -1;
}

bool KivoSliceConfigureModel::containsResinSetting(int id) const
{
    return getResinSettingIndex(id) != -1;
}

// ---- Print-time table ------------------------------------------------------------------------

double KivoSliceConfigureModel::searchPrintTime(QString printerType, double thickness, int speed, int height) const
{
    // 0.0 means that the series, thickness, speed or height has no entry, and cannot be told from
    // a stored time of 0.
    const auto seriesIt = m_printTimeTable.constFind(printTimeSeries(printerType));
    if (seriesIt == m_printTimeTable.constEnd())
        return 0.0;
    return printTimeOf(*seriesIt, thickness, speed, height);
}

// The returned keys must match the version attributes that parsePrintTimeSettings() files the
// series under. The tests run in order, so a type that satisfied both would get "1.0", and any
// type that satisfies neither gets "2.0".
QString KivoSliceConfigureModel::printTimeSeries(const QString& printerType)
{
    if (KivoPrinterTypeMgr::isSeriesOne(printerType))
        return QStringLiteral("1.0");
    if (KivoPrinterTypeMgr::isSeriesMORVOC(printerType))
        return QStringLiteral("C");
    return QStringLiteral("2.0");
}

double KivoSliceConfigureModel::printTimeOf(const PrintTimeSettingMap& series, double thickness, int speed, int height)
{
    // Exact keys only: an unresolved automatic value (-1) or an unlisted thickness finds nothing.
    const auto thicknessIt = series.constFind(thickness);
    // The key is a double compared exactly: 0.05 finds the entry read from the text "0.05", but
    // 0.05f widened to double is a slightly different number and finds nothing.
    if (thicknessIt == series.constEnd())
        return 0.0;
    const auto speedIt = thicknessIt->constFind(speed);
    if (speedIt == thicknessIt->constEnd())
        return 0.0;
    const auto heightIt = speedIt->constFind(height);
    if (heightIt == speedIt->constEnd())
        return 0.0;
    // Single precision, as the print-time totals have always been figured.
    return double(float(heightIt.value()) * 0.001f);
}

KivoSliceConfigureModel::PrintTimeSettingMap KivoSliceConfigureModel::getPrintTimeSettingMap(const QString& seriesKey) const
{
    // An unknown series gives an empty map.
    return m_printTimeTable.value(seriesKey);
}

void KivoSliceConfigureModel::parsePrintTimeSettings(const QDomElement& element)
{
    forEachChild(element, QStringLiteral("PrintTimeSetting"), [this](const QDomElement& child) {
        // A version that occurs twice is replaced by the later element as a whole; the two are not
        // merged.
        m_printTimeTable.insert(child.attribute(QStringLiteral("version")), parsePrintTimeSetting(child));
    });
}

KivoSliceConfigureModel::PrintTimeSettingMap KivoSliceConfigureModel::parsePrintTimeSetting(const QDomElement& element) const
{
    PrintTimeSettingMap thicknesses;
    forEachChild(element, QStringLiteral("Thickness"), [&](const QDomElement& child) {
        // The maps nest as thickness, speed, height, and each level is completed before it is
        // inserted into the one above. A missing or unreadable value attribute files the entry
        // under 0, and a repeated value keeps the last entry.
        thicknesses.insert(attributeDouble(child, QStringLiteral("value")), parseThickness(child));
    });
    return thicknesses;
}

QMap<int, QMap<int, int>> KivoSliceConfigureModel::parseThickness(const QDomElement& element) const
{
    QMap<int, QMap<int, int>> speeds;
    forEachChild(element, QStringLiteral("Speed"), [&](const QDomElement& child) {
        speeds.insert(attributeInt(child, QStringLiteral("value")), parseSpeed(child));
    });
    return speeds;
}

QMap<int, int> KivoSliceConfigureModel::parseSpeed(const QDomElement& element) const
{
    QMap<int, int> heights;
    forEachChild(element, QStringLiteral("Height"), [&](const QDomElement& child) {
        int time = 0;
        const int height = parseHeight(child, time);
        heights.insert(height, time);
    });
    return heights;
}

int KivoSliceConfigureModel::parseHeight(const QDomElement& element, int& time)
{
    // The time is the element's text and the height its value attribute. A Height with value 5 and
    // text 1200 is stored as 5 to 1200, which printTimeOf() later returns as about 1.2.
    time = element.text().toInt();
    return attributeInt(element, QStringLiteral("value"));
}

// ---- Reading the tables ----------------------------------------------------------------------

bool KivoSliceConfigureModel::readDocument(const QString& path, QDomDocument& document)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The whole text has to parse before a caller sees any element, so a malformed file
    // contributes nothing rather than its first half.
    return document.setContent(&file);
}

void KivoSliceConfigureModel::init()
{
    loadBuiltIn(kBuiltInPath);
}

void KivoSliceConfigureModel::loadBuiltIn(const QString& path)
{
    QDomDocument document;
    if (!readDocument(path, document))
        return;
    for (QDomElement child = document.documentElement().firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        // The two sections may come in either order, since neither parser uses what the other one
        // stored. Other elements are skipped.
        if (child.tagName() == QLatin1String("ResinTypes"))
            parseResinTypes(child);
        else if (child.tagName() == QLatin1String("PrintTimeSettings"))
            parsePrintTimeSettings(child);
    }
}

void KivoSliceConfigureModel::insertResin(const ResinSetting& setting)
{
    QMutexLocker locker(&m_resinMutex);
    // The size is the next free key only while the keys run from 0 without gaps, as they do during
    // loading. Once a resin can have been deleted, use lastKey() + 1 as addResinSetting() does.
    m_resinTable.insert(m_resinTable.size(), setting);
}

void KivoSliceConfigureModel::parseResinTypes(const QDomElement& element)
{
    forEachChild(element, QStringLiteral("ResinType"),
                 [this](const QDomElement& child) { insertResin(parseResinType(child)); });
}

// Serves the built-in and the user file alike, as both use the same ResinType layout;
// parseSelfdefineResinType() only flips userDefined afterwards. The id is taken as it stands, and
// if two resins share one, findResin() returns the one with the lower key.
ResinSetting KivoSliceConfigureModel::parseResinType(const QDomElement& element) const
{
    ResinSetting setting;
    setting.name = element.attribute(QStringLiteral("name"));
    setting.id = attributeInt(element, QStringLiteral("id"));
    setting.rvm = attributeFlag(element, QStringLiteral("rvm"));
    setting.bindPrinter = element.attribute(QStringLiteral("bindPrinter"));
    setting.userDefined = false;
    // Several Device elements all write into the same setting, so a later one overrides the parts
    // it carries and leaves the others.
    forEachChild(element, QStringLiteral("Device"),
                 [&](const QDomElement& child) { parseDevice(child, setting); });
    return setting;
}

void KivoSliceConfigureModel::parseDevice(const QDomElement& element, ResinSetting& setting) const
{
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName() == QLatin1String("ThicknessSetting"))
            setting.thicknessSetting = parseThicknessSetting(child);
        else if (child.tagName() == QLatin1String("Preferences"))
            parsePreferences(child, setting);
        else if (child.tagName() == QLatin1String("RVMSetting"))
            parseRVMSetting(child, setting.rvmSetting);
    }
}

ThicknessSetting KivoSliceConfigureModel::parseThicknessSetting(const QDomElement& element) const
{
    ThicknessSetting setting;
    forEachChild(element, QStringLiteral("item"),
                 [&](const QDomElement& child) { setting.items.append(parseItem(child)); });
    return setting;
}

ThicknessItem KivoSliceConfigureModel::parseItem(const QDomElement& element) const
{
    ThicknessItem item;
    item.thickness = element.attribute(QStringLiteral("thickness"));
    item.exposure = element.attribute(QStringLiteral("exposure"));
    item.firstThreeExposure = element.attribute(QStringLiteral("first_three_exposure"));
    // Item values stay texts and are written back unchanged. The defaults "1" and "0" apply only
    // where the attribute is absent; one that is present but empty stays empty.
    item.flickerValue = element.attribute(QStringLiteral("flicker_value"), QStringLiteral("1"));
    item.flickerRatio = element.attribute(QStringLiteral("flicker_ratio"), QStringLiteral("0"));
    return item;
}

void KivoSliceConfigureModel::parsePreferences(const QDomElement& element, ResinSetting& setting) const
{
    forEachChild(element, QStringLiteral("Preference"), [&](const QDomElement& child) {
        const SlicePreference preference = parsePreference(child);
        // The type has to match exactly. A preference of another type is dropped, and a slot
        // without a matching element keeps its default-constructed value.
        if (preference.type == QLatin1String("firstThree"))
            setting.firstThreePreference = preference;
        else if (preference.type == QLatin1String("others"))
            setting.othersPreference = preference;
    });
}

SlicePreference KivoSliceConfigureModel::parsePreference(const QDomElement& element) const
{
    SlicePreference preference;
    preference.type = element.attribute(QStringLiteral("type"));
    preference.name = element.attribute(QStringLiteral("name"));
    // One parameter is kept per preference: with several Parameter elements the last one wins,
    // whatever its name attribute says.
    forEachChild(element, QStringLiteral("Parameter"),
                 [&](const QDomElement& child) { preference.parameter = parseParameter(child); });
    return preference;
}

SliceParameter KivoSliceConfigureModel::parseParameter(const QDomElement& element) const
{
    SliceParameter parameter;
    parameter.thickness = attributeDouble(element, QStringLiteral("thickness"));
    parameter.exposure = attributeFloat(element, QStringLiteral("exposure"));
    parameter.cooldown = attributeInt(element, QStringLiteral("cooldown"));
    parameter.pixelShrink = attributeFloat(element, QStringLiteral("pixel_shrink"));
    parameter.flicker = attributeFlag(element, QStringLiteral("flicker"));
    // Without the attribute this is 0, unlike in parseItem(), where a missing flicker_value
    // becomes "1".
    parameter.flickerValue = attributeFloat(element, QStringLiteral("flicker_value"));
    parameter.flickerRatio = attributeFloat(element, QStringLiteral("flicker_ratio"));
    parameter.ledPower = attributeInt(element, QStringLiteral("led_power"));
    parameter.speed = attributeInt(element, QStringLiteral("speed"));
    parameter.liftHeight = attributeInt(element, QStringLiteral("lift_height"));
    parameter.infill = attributeInt(element, QStringLiteral("infill"));
    // Pause is not part of the file format: it starts as false on every load, and writeParameter()
    // does not store it.
    parameter.pause = false;
    parameter.rvm = attributeFlag(element, QStringLiteral("rvm"));
    return parameter;
}

// Fills the caller's structure in place, so the thickness list and the default parameters can come
// in either order without wiping each other.
void KivoSliceConfigureModel::parseRVMSetting(const QDomElement& element, RVMSetting& rvm) const
{
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName() == QLatin1String("ThicknessSetting"))
            rvm.thicknessSetting = parseThicknessSetting(child);
        else if (child.tagName() == QLatin1String("DefaultParameter"))
            parseDefaultParameter(child, rvm);
    }
}

void KivoSliceConfigureModel::parseDefaultParameter(const QDomElement& element, RVMSetting& rvm) const
{
    // Each field is assigned even when its attribute is missing, which sets it to 0.
    rvm.cooldown = attributeInt(element, QStringLiteral("cooldown"));
    rvm.liftHeight = attributeInt(element, QStringLiteral("lift_height"));
    rvm.speed = attributeInt(element, QStringLiteral("speed"));
    rvm.ledPower = attributeInt(element, QStringLiteral("led_power"));
}

// ---- User resins -----------------------------------------------------------------------------

void KivoSliceConfigureModel::initUserDefineResin()
{
    loadUserResins(userResinFilePath());
}

void KivoSliceConfigureModel::loadUserResins(const QString& path)
{
    QDomDocument document;
    // A missing file is the normal state until the first user resin is saved; the built-in resins
    // loaded before stay as they are.
    if (!readDocument(path, document))
        return;
    forEachChild(document.documentElement(), QStringLiteral("ResinTypes"),
                 [this](const QDomElement& child) { parseSelfdefineResinTypes(child); });
}

void KivoSliceConfigureModel::parseSelfdefineResinTypes(const QDomElement& element)
{
    forEachChild(element, QStringLiteral("ResinType"),
                 [this](const QDomElement& child) { insertResin(parseSelfdefineResinType(child)); });
}

ResinSetting KivoSliceConfigureModel::parseSelfdefineResinType(const QDomElement& element) const
{
    ResinSetting setting = parseResinType(element);
    // The file does not record this flag; being read from the user file is what makes a resin
    // editable, deletable and saved again.
    setting.userDefined = true;
    return setting;
}

int KivoSliceConfigureModel::freeResinId(const ResinTable& table)
{
    // Restarting the walk after every hit keeps the answer the smallest free id even when the
    // ids are not in index order, so the id of a deleted user resin is given again.
    int candidate = kFirstUserResinId;
    // With ids in the order 1001, 1000, a single pass would move from 1000 to 1001 and return it
    // although it is taken. The restart finds 1001 and goes on to 1002. The loop ends because each
    // hit raises the candidate and the table is finite.
    for (bool taken = true; taken;) {
        taken = false;
        for (const ResinSetting& setting : table) {
            if (setting.id == candidate) {
                ++candidate;
                taken = true;
                break;
            }
        }
    }
    return candidate;
}

// Only a preview: nothing is reserved, and addResinSetting() picks its id anew, so rely on the id
// that one returns.
int KivoSliceConfigureModel::allocateResinId() const
{
    return freeResinId(snapshot());
}

// The id and userDefined of the passed setting are ignored and replaced in the copy. The id
// actually used is returned and also sent with the signal.
int KivoSliceConfigureModel::addResinSetting(const ResinSetting& setting)
{
    ResinSetting copy = setting;
    int id = 0;
    {
        // Allocation and insertion under one lock: two adds cannot take the same id.
        QMutexLocker locker(&m_resinMutex);
        id = freeResinId(m_resinTable);
        copy.id = id;
        copy.userDefined = true;
        // After a deletion the size may be a key in use: keys 0 and 2 have size 2, and inserting
        // there would overwrite a resin. One past the last key is free and keeps the new resin at
        // the end of the lists.
        const int index = m_resinTable.isEmpty() ? 0 : m_resinTable.lastKey() + 1;
        m_resinTable.insert(index, copy);
    }
    // Emitted after the lock's scope has ended, so a directly connected slot can call the queries,
    // which take the mutex themselves, and already finds the new resin.
    emit resinSettingAdded(id);
    saveUserDefineResin();
    return id;
}

void KivoSliceConfigureModel::modifyResinSetting(int id, const ResinSetting& setting)
{
    {
        QMutexLocker locker(&m_resinMutex);
        auto it = m_resinTable.begin();
        while (it != m_resinTable.end() && it.value().id != id)
            ++it;
        // An unknown id or a built-in resin leaves here without a signal or a save; the locker
        // releases the mutex on return.
        if (it == m_resinTable.end() || !it.value().userDefined)
            return;
        // Replaces the whole entry, id and userDefined included, under its old key, so the resin
        // keeps its place in the lists.
        it.value() = setting;
    }
    emit resinSettingModified(id);
    saveUserDefineResin();
}

void KivoSliceConfigureModel::deleteResinSetting(int id)
{
    // The search runs on a copy so that the removal signal can be sent with the mutex free and the
    // resin still in the table.
    const ResinTable table = snapshot();
    auto it = table.cbegin();
    while (it != table.cend() && it.value().id != id)
        ++it;
    if (it == table.cend() || !it.value().userDefined)
        return;
    const int index = it.key();
    // Listeners may still look the resin up.
    emit resinSettingRemoved(id);
    {
        QMutexLocker locker(&m_resinMutex);
        // Removes by key and leaves the other keys alone, so gaps can appear; they close at the
        // next start, because keys are not saved and loading numbers the resins afresh.
        m_resinTable.remove(index);
    }
    saveUserDefineResin();
}

// Takes a snapshot on the way and so needs the mutex, which the add, modify and delete methods
// release first. They ignore the result: if the write fails, the change stays in memory and
// userResinFileWriteFailed() reports it.
bool KivoSliceConfigureModel::saveUserDefineResin()
{
    const QString path = userResinFilePath();
    return writeUserResins(path);
}

bool KivoSliceConfigureModel::writeUserResins(const QString& path)
{
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("UserDefineResin"));
    writeResinTypes(document, root, snapshot());
    document.appendChild(root);
    // The document carries no XML declaration, and a parser then assumes UTF-8, so resin names
    // outside ASCII read back correctly.
    const QByteArray text = document.toString(4).toUtf8();

    // Through a temporary file renamed over the old one, so that a failed write never leaves a
    // truncated file that would lose every user resin at the next start.
    QSaveFile file(path);
    // The steps run left to right and stop at the first failure. A short write counts as one, so
    // commit() replaces the old file only when every byte was accepted.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        // Read before cancelWriting(), which sets an error text of its own on an open file and
        // would hide the real cause.
        const QString error = file.errorString();
        file.cancelWriting();
        qWarning() << "Could not write the user resin file" << path << ":" << error;
        emit userResinFileWriteFailed(path, error);
        return false;
    }
    return true;
}

void KivoSliceConfigureModel::writeResinTypes(QDomDocument& document, QDomElement& root, const ResinTable& table) const
{
    QDomElement types = document.createElement(QStringLiteral("ResinTypes"));
    for (const ResinSetting& setting : table) {
        // Built-in resins come from the resource at each start; saving them here would load them a
        // second time as user resins.
        if (setting.userDefined)
            writeResinType(document, types, setting);
    }
    // Appended even when it is empty, so deleting the last user resin also clears it from the
    // file.
    root.appendChild(types);
}

void KivoSliceConfigureModel::writeResinType(QDomDocument& document, QDomElement& parent, const ResinSetting& setting) const
{
    QDomElement element = document.createElement(QStringLiteral("ResinType"));
    element.setAttribute(QStringLiteral("name"), setting.name);
    element.setAttribute(QStringLiteral("id"), setting.id);
    element.setAttribute(QStringLiteral("rvm"), setting.rvm ? 1 : 0);
    element.setAttribute(QStringLiteral("bindPrinter"), setting.bindPrinter);
    writeDevice(document, element, setting);
    parent.appendChild(element);
}

void KivoSliceConfigureModel::writeDevice(QDomDocument& document, QDomElement& parent, const ResinSetting& setting) const
{
    // The RVM block is never written: user resins do not carry one.
    QDomElement device = document.createElement(QStringLiteral("Device"));
    // A user resin that was added with RVM settings therefore has default ones after a restart,
    // while its rvm flag is kept by writeResinType().
    writeThicknessSetting(document, device, setting.thicknessSetting);
    writePreferences(document, device, setting);
    parent.appendChild(device);
}

void KivoSliceConfigureModel::writeThicknessSetting(QDomDocument& document, QDomElement& parent,
                                                    const ThicknessSetting& setting) const
{
    QDomElement element = document.createElement(QStringLiteral("ThicknessSetting"));
    for (const ThicknessItem& item : setting.items)
        writeItem(document, element, item);
    parent.appendChild(element);
}

void KivoSliceConfigureModel::writeItem(QDomDocument& document, QDomElement& parent, const ThicknessItem& item) const
{
    QDomElement element = document.createElement(QStringLiteral("item"));
    element.setAttribute(QStringLiteral("thickness"), item.thickness);
    element.setAttribute(QStringLiteral("exposure"), item.exposure);
    element.setAttribute(QStringLiteral("first_three_exposure"), item.firstThreeExposure);
    element.setAttribute(QStringLiteral("flicker_value"), item.flickerValue);
    element.setAttribute(QStringLiteral("flicker_ratio"), item.flickerRatio);
    parent.appendChild(element);
}

void KivoSliceConfigureModel::writePreferences(QDomDocument& document, QDomElement& parent, const ResinSetting& setting) const
{
    QDomElement element = document.createElement(QStringLiteral("Preferences"));
    // Both preferences are written even if they were never filled in. Order does not matter, since
    // parsePreferences() sorts them by type.
    writePreference(document, element, setting.firstThreePreference);
    writePreference(document, element, setting.othersPreference);
    parent.appendChild(element);
}

void KivoSliceConfigureModel::writePreference(QDomDocument& document, QDomElement& parent,
                                              const SlicePreference& preference) const
{
    QDomElement element = document.createElement(QStringLiteral("Preference"));
    // The type decides whether the preference survives a reload: parsePreferences() takes back
    // only "firstThree" and "others", so a setting handed to addResinSetting() must carry these.
    element.setAttribute(QStringLiteral("type"), preference.type);
    element.setAttribute(QStringLiteral("name"), preference.name);
    writeParameter(document, element, preference.parameter);
    parent.appendChild(element);
}

void KivoSliceConfigureModel::writeParameter(QDomDocument& document, QDomElement& parent,
                                             const SliceParameter& parameter) const
{
    QDomElement element = document.createElement(QStringLiteral("Parameter"));
    element.setAttribute(QStringLiteral("name"), QStringLiteral("Default"));
    // The helper has to match the field's width: thickness is read back by attributeDouble(),
    // exposure and the other fractional values by attributeFloat(), and each text returns the same
    // value only for its own type.
    element.setAttribute(QStringLiteral("thickness"), KivoShortestNumber::fromDouble(parameter.thickness));
    element.setAttribute(QStringLiteral("exposure"), KivoShortestNumber::fromFloat(parameter.exposure));
    element.setAttribute(QStringLiteral("cooldown"), parameter.cooldown);
    element.setAttribute(QStringLiteral("pixel_shrink"), KivoShortestNumber::fromFloat(parameter.pixelShrink));
    element.setAttribute(QStringLiteral("flicker"), parameter.flicker ? 1 : 0);
    element.setAttribute(QStringLiteral("flicker_value"), KivoShortestNumber::fromFloat(parameter.flickerValue));
    element.setAttribute(QStringLiteral("flicker_ratio"), KivoShortestNumber::fromFloat(parameter.flickerRatio));
    element.setAttribute(QStringLiteral("led_power"), parameter.ledPower);
    element.setAttribute(QStringLiteral("speed"), parameter.speed);
    element.setAttribute(QStringLiteral("lift_height"), parameter.liftHeight);
    element.setAttribute(QStringLiteral("infill"), parameter.infill);
    element.setAttribute(QStringLiteral("rvm"), parameter.rvm ? 1 : 0);
    parent.appendChild(element);
}

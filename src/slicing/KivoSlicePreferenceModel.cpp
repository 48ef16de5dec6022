/*
 * Keeps the slice presets in a map keyed by resin id and mirrors that map in QSettings. The
 * constructor fills the map from the store; after that each edit changes the map, emits its signal
 * and calls save, which erases the stored group and writes it again from memory. The load and save
 * functions come in pairs that walk the same nesting of groups and arrays, so a key or level
 * changed in one must be changed in the other. A parameter missing from either side of the pair is
 * lost once the store is rewritten and read again.
 */
#include "KivoSlicePreferenceModel.h"

#include "KivoSettingValue.h"
#include "KivoShortestNumber.h"
#include "KivoSliceSegmentRules.h"

#include <QDebug>
#include <QSettings>

namespace {

// These texts are the layout of the stored settings. Changing one makes presets already stored
// under the old text unreadable, and save removes only the group named here. kName serves at two
// levels, for a resin and for a preset; the array nesting keeps them apart.
const QString kGroup = QStringLiteral("PreferenceSetting");
const QString kResinArray = QStringLiteral("ResinType");
const QString kPreferenceArray = QStringLiteral("Preference");
const QString kParameterGroup = QStringLiteral("SliceParameter");
const QString kName = QStringLiteral("name");
const QString kId = QStringLiteral("id");

// Compares names exactly, including case, and returns the first match, so of two presets with
// equal names only the earlier can be reached by name. Callers must test for -1 before indexing.
int indexOfName(const QVector<SlicePreference>& preferences, const QString& name)
{
    for (int i = 0; i < preferences.size(); ++i) {
        if (preferences.at(i).name == name)
            return i;
    }
    return -1;
}

// Floats go to the store as the double of their shortest text: the INI file then holds "2.2"
// rather than a binary variant or "2.200000047683716", and reads back the same float.
QVariant storedFloat(float value)
{
    return KivoShortestNumber::floatAsShortestDouble(value);
}

} // namespace

KivoSlicePreferenceModel::KivoSlicePreferenceModel(QObject* parent)
    : QObject(parent)
{
    loadPreferenceSetting();
}

ResinPreferenceList KivoSlicePreferenceModel::getPreferenceListById(int resinId) const
{
    // QMap::value does not insert, so asking for an unknown resin adds no empty record that a
    // later save would write.
    return m_preferences.value(resinId);
}

void KivoSlicePreferenceModel::addPreferenceById(int resinId, const SlicePreference& preference)
{
    auto it = m_preferences.find(resinId);
    if (it == m_preferences.end()) {
        // Only the id is filled in; the resin name keeps its default and is stored that way.
        ResinPreferenceList list;
        list.resinId = resinId;
        it = m_preferences.insert(resinId, list);
    }
    it->preferences.append(preference);
    // The iterator is not used after this line, so a directly connected slot may query or change
    // the map.
    emit preferenceAdded(preference.name);
    save();
}

void KivoSlicePreferenceModel::removePreferenceByid(int resinId, const QString& name)
{
    const auto it = m_preferences.find(resinId);
    if (it != m_preferences.end()) {
        // The resin's record stays in the map even when its last preset goes, so it is still
        // written, with an empty preset array.
        const int index = indexOfName(it->preferences, name);
        if (index >= 0)
            it->preferences.removeAt(index);
    }
    emit preferenceRemoved(name);
    save();
}

void KivoSlicePreferenceModel::modifyPreferenceNameById(int resinId, const QString& oldName, const QString& newName)
{
    const auto it = m_preferences.find(resinId);
    if (it != m_preferences.end()) {
        const int index = indexOfName(it->preferences, oldName);
        // The non-const index detaches the vector from shared copies, so a list handed out earlier
        // by getPreferenceListById keeps the old name.
        if (index >= 0)
            it->preferences[index].name = newName;
    }
    emit preferenceNameModified(oldName, newName);
    save();
}

bool KivoSlicePreferenceModel::hasPreferenceName(int resinId, const QString& name) const
{
    const auto it = m_preferences.constFind(resinId);
    return it != m_preferences.constEnd() && indexOfName(it->preferences, name) >= 0;
}

SlicePreference KivoSlicePreferenceModel::getPreferenceById(int resinId, const QString& name) const
{
    const auto it = m_preferences.constFind(resinId);
    if (it == m_preferences.constEnd())
        return SlicePreference();
    const int index = indexOfName(it->preferences, name);
    return index >= 0 ? it->preferences.at(index) : SlicePreference();
}

void KivoSlicePreferenceModel::save()
{
    {
        // Array entries are separate keys, so writing a shorter array over a longer one would
        // leave the old tail behind: after going from three presets to two, the keys of entry 3
        // would remain. Removing the group first prevents that. The scope ends this QSettings
        // object before savePreferenceSetting opens its own.
        QSettings settings;
        settings.remove(kGroup);
    }
    savePreferenceSetting();
}

void KivoSlicePreferenceModel::loadPreferenceSetting()
{
    QSettings settings;
    settings.beginGroup(kGroup);
    // The count comes from the array's stored size and is 0 when there is none, so a first start
    // leaves the map empty.
    const int count = settings.beginReadArray(kResinArray);
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        ResinPreferenceList list;
        list.resinId = KivoSettingValue::toInt(settings.value(kId));
        list.resinName = settings.value(kName).toString();
        // Reads inside the current array entry, so the keys nest: the first resin's first
        // thickness is at PreferenceSetting/ResinType/1/Preference/1/SliceParameter/thickness. Qt
        // numbers stored entries from 1 although setArrayIndex counts from 0.
        loadPreferenceList(settings, list.preferences);
        // If two stored records carry the same id, the later one replaces the earlier, presets
        // included.
        m_preferences.insert(list.resinId, list);
    }
    settings.endArray();
    settings.endGroup();
}

void KivoSlicePreferenceModel::savePreferenceSetting()
{
    QSettings settings;
    settings.beginGroup(kGroup);
    settings.beginWriteArray(kResinArray);
    int i = 0;
    // qAsConst keeps the loop from detaching the map. Entries follow ascending resin id and are
    // numbered without gaps: ids 3 and 1004 become indexes 0 and 1.
    for (const ResinPreferenceList& list : qAsConst(m_preferences)) {
        settings.setArrayIndex(i++);
        settings.setValue(kName, list.resinName);
        settings.setValue(kId, list.resinId);
        savePreferenceList(settings, list.preferences);
    }
    settings.endArray();
    settings.endGroup();
}

void KivoSlicePreferenceModel::loadPreferenceList(QSettings& settings, QVector<SlicePreference>& preferences)
{
    const int count = settings.beginReadArray(kPreferenceArray);
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        SlicePreference preference;
        preference.name = settings.value(kName).toString();
        settings.beginGroup(kParameterGroup);
        loadSliceParameter(settings, preference.parameter);
        // Closed before the check below, because its continue would otherwise leave the group open
        // and the following keys would be looked up beneath it.
        settings.endGroup();
        // The store is a text file a user may edit: a preset no job could print (a thickness of
        // 1e-12, an exposure of 0, "nan") is not offered, so it never reaches the segments.
        const QString error = KivoSliceSegmentRules::parameterError(preference.parameter);
        // A preset skipped here is absent from the map, so the next save drops it from the store
        // as well.
        if (!error.isEmpty()) {
            qWarning().noquote() << "slice preset" << preference.name << "left out:" << error;
            continue;
        }
        preferences.append(preference);
    }
    settings.endArray();
}

void KivoSlicePreferenceModel::savePreferenceList(QSettings& settings, const QVector<SlicePreference>& preferences)
{
    // Written also when empty, so that the store says "size=0" for a resin whose last preset went.
    settings.beginWriteArray(kPreferenceArray, preferences.size());
    for (int i = 0; i < preferences.size(); ++i) {
        settings.setArrayIndex(i);
        settings.setValue(kName, preferences.at(i).name);
        settings.beginGroup(kParameterGroup);
        saveSliceParameter(settings, preferences.at(i).parameter);
        settings.endGroup();
    }
    settings.endArray();
}

// Stored keys do not always match the field names: pixelShrink is under "shrink" and ledPower
// under "power". Renaming a field must leave its key alone, or existing presets read as zero
// there.
void KivoSlicePreferenceModel::loadSliceParameter(QSettings& settings, SliceParameter& parameter)
{
    parameter.thickness = KivoSettingValue::toDouble(settings.value(QStringLiteral("thickness")));
    parameter.exposure = KivoSettingValue::toFloat(settings.value(QStringLiteral("exposure")));
    parameter.cooldown = KivoSettingValue::toInt(settings.value(QStringLiteral("cooldown")));
    parameter.pixelShrink = KivoSettingValue::toFloat(settings.value(QStringLiteral("shrink")));
    parameter.flicker = KivoSettingValue::toBool(settings.value(QStringLiteral("flicker")));
    parameter.flickerValue = KivoSettingValue::toFloat(settings.value(QStringLiteral("flicker_value")));
    parameter.flickerRatio = KivoSettingValue::toFloat(settings.value(QStringLiteral("flicker_ratio")));
    parameter.ledPower = KivoSettingValue::toInt(settings.value(QStringLiteral("power")));
    parameter.speed = KivoSettingValue::toInt(settings.value(QStringLiteral("speed")));
    parameter.liftHeight = KivoSettingValue::toInt(settings.value(QStringLiteral("lift_height")));
    parameter.infill = KivoSettingValue::toInt(settings.value(QStringLiteral("infill")));
    parameter.pause = KivoSettingValue::toBool(settings.value(QStringLiteral("pause")));
    parameter.rvm = KivoSettingValue::toBool(settings.value(QStringLiteral("rvm")));
}

void KivoSlicePreferenceModel::saveSliceParameter(QSettings& settings, const SliceParameter& parameter)
{
    settings.setValue(QStringLiteral("thickness"), parameter.thickness);
    settings.setValue(QStringLiteral("exposure"), storedFloat(parameter.exposure));
    settings.setValue(QStringLiteral("cooldown"), parameter.cooldown);
    settings.setValue(QStringLiteral("shrink"), storedFloat(parameter.pixelShrink));
    settings.setValue(QStringLiteral("flicker"), parameter.flicker);
    settings.setValue(QStringLiteral("flicker_value"), storedFloat(parameter.flickerValue));
    settings.setValue(QStringLiteral("flicker_ratio"), storedFloat(parameter.flickerRatio));
    settings.setValue(QStringLiteral("power"), parameter.ledPower);
    settings.setValue(QStringLiteral("speed"), parameter.speed);
    settings.setValue(QStringLiteral("lift_height"), parameter.liftHeight);
    settings.setValue(QStringLiteral("infill"), parameter.infill);
    settings.setValue(QStringLiteral("pause"), parameter.pause);
    settings.setValue(QStringLiteral("rvm"), parameter.rvm);
}

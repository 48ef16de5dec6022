/*
 * Keeps a set of options in memory and in QSettings side by side. Construction fills the gaps in
 * the store and then loads the members, which answer the getters from then on. Each setter changes
 * its member first and then writes the one key through a short-lived QSettings object. The store
 * is read only in init, so a change made to it from elsewhere goes unnoticed until init runs
 * again.
 */
#include "KivoAdvanceSettingModel.h"

#include "KivoCrossOS.h"
#include "KivoSettingValue.h"

#include <QSettings>

namespace {

// Group and key names are the stored format: after a rename the user's saved value is no longer
// found and init writes the default under the new name.
const QString kGroupReports = QStringLiteral("Reports");
const QString kGroupSlice = QStringLiteral("Slice");
const QString kGroupPrintLog = QStringLiteral("PrintLog");
const QString kGroupWorldView = QStringLiteral("WorldViewSetting");

const QString kKeyGenerate = QStringLiteral("Generate");
const QString kKeyDirectory = QStringLiteral("Directory");
const QString kKeyWallThickness = QStringLiteral("WallThickness");
const QString kKeyFillStyle = QStringLiteral("Fillstyle");
const QString kKeyOffsetXScale = QStringLiteral("OffsetXScale");
const QString kKeyOffsetYScale = QStringLiteral("OffsetYScale");
const QString kKeyRecordStatus = QStringLiteral("RecordStatus");
const QString kKeyTrackBallStatus = QStringLiteral("TrackBallStatus");

// Leaves an existing value alone. The group must be closed again, because the caller goes on with
// the same object and the next group would otherwise nest inside this one.
void writeIfMissing(QSettings& settings, const QString& group, const QString& key, const QVariant& value)
{
    settings.beginGroup(group);
    if (!settings.contains(key))
        settings.setValue(key, value);
    settings.endGroup();
}

// A missing key gives an invalid QVariant; init avoids that by writing the defaults before it
// reads.
QVariant read(QSettings& settings, const QString& group, const QString& key)
{
    settings.beginGroup(group);
    const QVariant value = settings.value(key);
    settings.endGroup();
    return value;
}

// Default-constructed like the object in init, so both reach the same store only if the
// application's organisation and name are set before the model is built and stay unchanged.
void write(const QString& group, const QString& key, const QVariant& value)
{
    QSettings settings;
    settings.beginGroup(group);
    settings.setValue(key, value);
    settings.endGroup();
}

} // namespace

KivoAdvanceSettingModel::KivoAdvanceSettingModel()
{
    init();
}

void KivoAdvanceSettingModel::init()
{
    QSettings settings;
    writeIfMissing(settings, kGroupReports, kKeyGenerate, true);
    // Done without writeIfMissing, whose arguments are evaluated before the call, so the folder
    // lookup would run even with the key present.
    settings.beginGroup(kGroupReports);
    // Asked only when missing: the lookup creates the reports folder as a side effect.
    if (!settings.contains(kKeyDirectory))
        settings.setValue(kKeyDirectory, CROSS_OS_GetDirectoryFromLocationTag(QStringLiteral("REPORTS_DIR")));
    settings.endGroup();
    writeIfMissing(settings, kGroupSlice, kKeyWallThickness, 4);
    writeIfMissing(settings, kGroupSlice, kKeyFillStyle, 0);
    writeIfMissing(settings, kGroupSlice, kKeyOffsetXScale, 1.0);
    writeIfMissing(settings, kGroupSlice, kKeyOffsetYScale, 1.0);
    writeIfMissing(settings, kGroupPrintLog, kKeyRecordStatus, true);
    writeIfMissing(settings, kGroupWorldView, kKeyTrackBallStatus, true);

    // Values of an earlier run come back from the INI file as text; convert them from it.
    m_outReports = KivoSettingValue::toBool(read(settings, kGroupReports, kKeyGenerate));
    m_outReportsDir = read(settings, kGroupReports, kKeyDirectory).toString();
    m_wallThickness = KivoSettingValue::toInt(read(settings, kGroupSlice, kKeyWallThickness));
    m_fillStyle = KivoSettingValue::toInt(read(settings, kGroupSlice, kKeyFillStyle));
    m_offsetXScale = KivoSettingValue::toDouble(read(settings, kGroupSlice, kKeyOffsetXScale));
    m_offsetYScale = KivoSettingValue::toDouble(read(settings, kGroupSlice, kKeyOffsetYScale));
    m_printLogStatus = KivoSettingValue::toBool(read(settings, kGroupPrintLog, kKeyRecordStatus));
    // Loaded without a signal, so a listener has to fetch the first state through
    // getTrackBallVisible.
    m_trackBallVisible = KivoSettingValue::toBool(read(settings, kGroupWorldView, kKeyTrackBallStatus));
}

void KivoAdvanceSettingModel::setWallThickness(int value)
{
    m_wallThickness = value;
    write(kGroupSlice, kKeyWallThickness, value);
}

void KivoAdvanceSettingModel::setFillStyle(int value)
{
    m_fillStyle = value;
    write(kGroupSlice, kKeyFillStyle, value);
}

void KivoAdvanceSettingModel::setOffsetXScale(double value)
{
    m_offsetXScale = value;
    write(kGroupSlice, kKeyOffsetXScale, value);
}

void KivoAdvanceSettingModel::setOffsetYScale(double value)
{
    m_offsetYScale = value;
    write(kGroupSlice, kKeyOffsetYScale, value);
}

void KivoAdvanceSettingModel::setOutReports(bool value)
{
    m_outReports = value;
    write(kGroupReports, kKeyGenerate, value);
}

// The path is stored as given; the folder is neither checked nor created here.
void KivoAdvanceSettingModel::setOutReportsDir(const QString& value)
{
    m_outReportsDir = value;
    write(kGroupReports, kKeyDirectory, value);
}

void KivoAdvanceSettingModel::setPrintLogOn(bool value)
{
    m_printLogStatus = value;
    write(kGroupPrintLog, kKeyRecordStatus, value);
}

// The signal comes last, so a slot finds the new value in both the getter and the settings. A slot
// must not call this setter unconditionally, since equal values emit too and the calls would never
// end.
void KivoAdvanceSettingModel::setTrackBallVisible(bool value)
{
    m_trackBallVisible = value;
    write(kGroupWorldView, kKeyTrackBallStatus, value);
    emit trackballVisbleChanged(value);
}

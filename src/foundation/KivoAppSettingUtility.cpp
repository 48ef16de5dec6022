/*
 * Looks up a printer type's resolution in the application's settings, with a separate default for
 * each axis.
 */
#include "KivoAppSettingUtility.h"

#include <QSettings>

QSize KivoAppSettingUtility::getPrinterResolution(const QString& type)
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("Device"));
    settings.beginGroup(type);
    // The default stands in for a missing key only; stored text that is not a number becomes 0.
    const int width = settings.value(QStringLiteral("ResolutionX"), 2560).toInt();
    const int height = settings.value(QStringLiteral("ResolutionY"), 1600).toInt();
    settings.endGroup();
    settings.endGroup();
    return QSize(width, height);
}

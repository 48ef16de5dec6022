#pragma once
#include <QSize>
#include <QString>

// Settings-store helpers about printers.
class KivoAppSettingUtility
{
public:
    // "Device"/<type>/"ResolutionX" and "ResolutionY" as width and height; 2560 x 1600 when absent.
    static QSize getPrinterResolution(const QString& type);
};

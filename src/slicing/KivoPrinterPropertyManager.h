#pragma once
#include "KivoPrinterProperty.h"
#include "Singleton.h"

#include <QMap>
#include <QString>

class QDomElement;

// The built-in printer property table (":/configure/DeviceConfig.xml"), read once. Lookups need
// no lock: the table is written only while it is built.
class KivoPrinterPropertyManager : public Singleton<KivoPrinterPropertyManager>
{
public:
    KivoPrinterPropertyManager();

    // Fills the table from the resource; a missing or malformed resource leaves it empty.
    void init();
    // Reads one "Device" element; an absent or unconvertible number becomes 0.
    void parseDevice(const QDomElement& element, QString& name, KivoPrinterProperty& property);
    // The row of the exact name, or 2560, 1600, 200, 75 when the table lacks it (nothing stored).
    KivoPrinterProperty getPrinterProperty(const QString& name) const;

    static KivoPrinterProperty defaultProperty() { return KivoPrinterProperty(2560, 1600, 200, 75.0f); }

private:
    // Also used by tests to read a table other than the built-in one.
    friend class KivoPrinterPropertyManagerTest;
    void loadFrom(const QString& path);

    QMap<QString, KivoPrinterProperty> m_properties;
};

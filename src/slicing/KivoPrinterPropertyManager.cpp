/*
 * Reads printer properties from an XML resource into a map once, at construction, and answers
 * lookups from it. loadFrom() walks the root's Device children, parseDevice() turns each into a
 * name and a property, and getPrinterProperty() only reads the map afterwards, falling back to
 * defaultProperty().
 */
#include "KivoPrinterPropertyManager.h"

#include <QDomDocument>
#include <QFile>

KivoPrinterPropertyManager::KivoPrinterPropertyManager()
{
    init();
}

void KivoPrinterPropertyManager::init()
{
    loadFrom(QStringLiteral(":/configure/DeviceConfig.xml"));
}

void KivoPrinterPropertyManager::loadFrom(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QDomDocument document;
    if (!document.setContent(&file))
        return;
    for (QDomElement element = document.documentElement().firstChildElement(); !element.isNull();
         element = element.nextSiblingElement()) {
        if (element.tagName() != QLatin1String("Device"))
            continue;
        QString name;
        KivoPrinterProperty property = defaultProperty();
        // All four setters run whether or not the attributes exist, so a Device without
        // resolution_x ends up with 0 there, not the default's 2560.
        parseDevice(element, name, property);
        // A type listed twice keeps its last row.
        m_properties.insert(name, property);
    }
}

void KivoPrinterPropertyManager::parseDevice(const QDomElement& element, QString& name, KivoPrinterProperty& property)
{
    name = element.attribute(QStringLiteral("type"));
    property.setResolutionX(element.attribute(QStringLiteral("resolution_x")).toInt());
    property.setResolutionY(element.attribute(QStringLiteral("resolution_y")).toInt());
    property.setResolutionZ(element.attribute(QStringLiteral("resolution_z")).toInt());
    property.setPixelSize(element.attribute(QStringLiteral("pixel_size")).toFloat());
}

KivoPrinterProperty KivoPrinterPropertyManager::getPrinterProperty(const QString& name) const
{
    const auto it = m_properties.constFind(name);
    return it != m_properties.constEnd() ? it.value() : defaultProperty();
}

#include "KivoPrinterProperty.h"

KivoPrinterProperty::KivoPrinterProperty(int resolutionX, int resolutionY, int resolutionZ, float pixelSize)
    : m_resolutionX(resolutionX)
    , m_resolutionY(resolutionY)
    , m_resolutionZ(resolutionZ)
    , m_pixelSize(pixelSize)
{
}

QVector3D KivoPrinterProperty::computeBuildArea() const
{
    // Double precision before the final rounding so that e.g. 3840 x 137.25 um is exact.
    const double millimetresPerPixel = static_cast<double>(m_pixelSize) / 1000.0;
    return QVector3D(static_cast<float>(m_resolutionX * millimetresPerPixel),
                     static_cast<float>(m_resolutionY * millimetresPerPixel),
                     static_cast<float>(m_resolutionZ));
}

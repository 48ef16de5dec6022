#pragma once
#include <QVector3D>

// A printer model's exposure screen and build height: a plain value passed by copy between the
// slicer, the job writer and the views.
class KivoPrinterProperty
{
public:
    // resolutionX/Y: mask pixels across x and y; resolutionZ: build height in millimetres;
    // pixelSize: edge of one pixel in micrometres.
    KivoPrinterProperty(int resolutionX, int resolutionY, int resolutionZ, float pixelSize);

    int resolutionX() const { return m_resolutionX; }
    int resolutionY() const { return m_resolutionY; }
    int resolutionZ() const { return m_resolutionZ; }
    float pixelSize() const { return m_pixelSize; }

    void setResolutionX(int value) { m_resolutionX = value; }
    void setResolutionY(int value) { m_resolutionY = value; }
    void setResolutionZ(int value) { m_resolutionZ = value; }
    void setPixelSize(float value) { m_pixelSize = value; }

    // The build volume in millimetres: screen width, screen depth, build height.
    QVector3D computeBuildArea() const;

private:
    int m_resolutionX;
    int m_resolutionY;
    int m_resolutionZ;
    float m_pixelSize;
};

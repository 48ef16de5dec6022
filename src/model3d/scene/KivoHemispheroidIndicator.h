#pragma once
#include "KivoDrawable.h"
#include "KivoTriangleBuffer.h"

#include <QString>

// The spot where a support would attach: the triangles of the built-in binary STL marker, or
// the normal arrow when that part cannot be read.
class KivoHemispheroidIndicator : public KivoDrawable
{
public:
    KivoHemispheroidIndicator();

    // Nothing at all while hidden, not even the first upload.
    void draw(KivoRenderInfo& renderInfo) override;
    void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }
    const QVector<QVector3D>& getVertices() const { return m_triangles.getVertices(); }

    // The vertices (three per triangle) of a binary STL file, or the normal arrow when the file
    // cannot be opened or is shorter than its triangle count says.
    static QVector<QVector3D> readMarker(const QString& path);

private:
    KivoTriangleBuffer m_triangles;
    bool m_visible = false;
};

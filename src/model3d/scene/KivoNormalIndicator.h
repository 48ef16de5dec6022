#pragma once
#include "KivoDrawable.h"
#include "KivoTriangleBuffer.h"

// The face normal under the cursor: a fixed arrow of length 1 along +z (square shaft, pyramid
// head). Placed, sized and coloured by the transform and state set the view puts around it.
class KivoNormalIndicator : public KivoDrawable
{
public:
    KivoNormalIndicator();

    // Nothing at all while hidden, not even the first upload.
    void draw(KivoRenderInfo& renderInfo) override;
    void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }
    const QVector<QVector3D>& getVertices() const { return m_triangles.getVertices(); }

    // The arrow's 16 triangles; also the hemispheroid marker's stand-in.
    static QVector<QVector3D> arrowVertices();

private:
    KivoTriangleBuffer m_triangles;
    bool m_visible = false;
};

#pragma once
#include "KivoDrawable.h"

#include <QOpenGLBuffer>
#include <QSharedPointer>
#include <QVector2D>
#include <QVector3D>
#include <QVector>

class KivoStateSet;
class QImage;

// Axis labels at the edge of the build plate: a triangle below the front edge showing
// "Column(Y)" and one left of the left edge showing "(X)", sized by the camera distance. Drawn
// only by the render visitor (it pushes the label textures there).
class KivoViewTrayIndicator : public KivoDrawable
{
public:
    KivoViewTrayIndicator();
    ~KivoViewTrayIndicator() override;

    KivoViewTrayIndicator& setBuildArea(const QVector3D& buildArea);
    KivoViewTrayIndicator& setCamdist(float distance);
    void build();
    void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }
    void draw(KivoRenderInfo& renderInfo) override;

    const QVector<QVector3D>& getVertices() const { return m_vertices; }
    const QVector<QVector2D>& getTexCoords() const { return m_texCoords; }
    QSharedPointer<KivoStateSet> getXLabelStateSet() const { return m_xLabelStateSet; }
    QSharedPointer<KivoStateSet> getYLabelStateSet() const { return m_yLabelStateSet; }

    // A 400 x 100 grey label with the text in white, centred at the top.
    static QImage labelImage(const QString& text, int pointSize);

private:
    QVector<QVector3D> m_vertices;
    QVector<QVector2D> m_texCoords;
    QOpenGLBuffer m_vertexBuffer;
    QOpenGLBuffer m_texCoordBuffer;
    QSharedPointer<KivoStateSet> m_xLabelStateSet;
    QSharedPointer<KivoStateSet> m_yLabelStateSet;
    QVector3D m_buildArea;
    float m_camDist = 0.0f;
    bool m_dirty = true;
    bool m_visible = false;
};

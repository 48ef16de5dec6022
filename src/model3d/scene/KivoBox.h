#pragma once
#include "KivoDrawable.h"

#include <QOpenGLBuffer>
#include <QSharedPointer>
#include <QVector3D>
#include <QVector>

// The bounding box of the selected models: the outlines of the six faces of an axis-aligned box
// as GL_LINES (48 end points, every edge twice). Colour and program come from the state set
// the view gives it.
class KivoBox : public KivoDrawable
{
public:
    KivoBox();
    ~KivoBox() override;

    KivoBox& setMinPoint(const QVector3D& point);
    KivoBox& setMaxPoint(const QVector3D& point);
    const QVector3D& getMinPoint() const { return m_minPoint; }
    const QVector3D& getMaxPoint() const { return m_maxPoint; }
    // Empty box and no lines.
    void reset();
    // The lines of the current corners; uploaded at the next draw.
    void build();
    void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }
    // Nothing without lines or while hidden.
    void draw(KivoRenderInfo& renderInfo) override;

    const QVector<QVector3D>& getVertices() const { return *m_vertices; }

private:
    QVector3D m_minPoint;
    QVector3D m_maxPoint;
    QSharedPointer<QVector<QVector3D>> m_vertices;
    QOpenGLBuffer m_buffer;
    bool m_dirty = true;
    bool m_visible = false;
};

#pragma once
#include "KivoDrawable.h"

#include <QMatrix4x4>
#include <QOpenGLBuffer>
#include <QOpenGLFunctions>
#include <QPoint>
#include <QRect>
#include <QVector3D>
#include <QVector>

// The rubber band of the work view: a quad between two window corners (pixels, y up from the
// bottom edge), unprojected onto the near plane of the view's projection so that it sits under
// the cursor whatever the camera does. It hangs under the view's root, outside the camera, and
// draws with the colour program and blending of the state set the view gives it. Setters store
// only; build() applies them. GUI thread only.
class KivoDragRect : public KivoDrawable
{
public:
    KivoDragRect();
    ~KivoDragRect() override;

    void setVisible(bool visible) { m_visible = visible; }
    bool getVisible() const { return m_visible; }
    KivoDragRect& setMouseStartPoint(const QPoint& point);
    KivoDragRect& setMouseEndPoint(const QPoint& point);
    KivoDragRect& setProjectMatrix(const QMatrix4x4& matrix);
    KivoDragRect& setWindowRect(const QRect& rect);

    // The four corners from the stored points, projection and viewport; drawn from the next frame.
    void build();
    // Nothing while hidden; the dynamic buffer is allocated once and overwritten afterwards.
    void draw(KivoRenderInfo& renderInfo) override;

    const QVector<QVector3D>& getVertices() const { return m_vertices; }

private:
    QOpenGLFunctions m_glFunctions;
    QVector<QVector3D> m_vertices;
    QPoint m_mouseStartPoint;
    QPoint m_mouseEndPoint;
    QMatrix4x4 m_projectMatrix;
    QRect m_windowRect;
    QOpenGLBuffer m_buffer;
    bool m_dirty = true;
    bool m_created = false;
    bool m_visible = false;
};

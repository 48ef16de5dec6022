#pragma once
#include "KivoDrawable.h"

#include <QImage>
#include <QMatrix4x4>
#include <QOpenGLBuffer>
#include <QPoint>
#include <QSharedPointer>
#include <QVector2D>
#include <QVector3D>
#include <QVector>

class QOpenGLShaderProgram;
class Texture2D;

// A textured square that always faces the screen, anchored at a pivot point in the scene and
// offset from it in screen-aligned units scaled by the frustum factor. Used as the move and scale
// handles; dragged in its own screen-facing plane and back at its anchor when released.
// Draws only while globally visible, visible and with a selection. GUI thread.
class KivoBillBoard : public KivoDrawable
{
public:
    KivoBillBoard();
    ~KivoBillBoard() override;

    void accept(KivoNodeVistor& visitor) override;
    // Needs the render visitor in the render info (the billboard pushes its own state set).
    void draw(KivoRenderInfo& renderInfo) override;
    // The colour-id pass: corners only, no texture and no state set.
    void drawForPicked(QOpenGLShaderProgram& program);

    void setImage(const QImage& image) { m_image = image; }
    void setHoveredImage(const QImage& image) { m_hoveredImage = image; }
    // Half-size of the square; refilled at the next draw.
    void setRadius(float radius);
    // Rebuilds the billboard's own state set from the normal image.
    void setDefaultState();
    // Shows the hovered or the normal image; blending and depth settings stay. Swaps the two
    // textures the billboard keeps, so it needs no current context.
    void setHovered(bool hovered);

    void setGloabalVisible(bool visible) { m_globalVisible = visible; }
    void setVisible(bool visible) { m_visible = visible; }
    void setHasSelectedInstance(bool has) { m_hasSelectedInstance = has; }
    void setFrustumFactor(float factor) { m_frustumFactor = factor; }
    void setPivotPoint(const QVector3D& point) { m_pivotPoint = point; }
    void setLocalPosition(const QVector3D& position) { m_localPosition = position; }
    void setMVPWMatrix(const QMatrix4x4& matrix) { m_mvpwMatrix = matrix; }

    // Turns the given model-view matrix into the billboard's: the rotation undone about the
    // pivot, then drag offset, frustum scale and local position. Always true.
    bool computeMatrix(QMatrix4x4& modelView);

    // The drag, with window points (y up from the bottom edge) projected onto the billboard's
    // screen-facing plane under the matrix given by setMVPWMatrix.
    void beginMoving(const QPoint& windowPoint);
    void onMoving(const QPoint& windowPoint);
    void endMoving();

    const QVector<QVector3D>& getVertices() const { return m_vertices; }
    QSharedPointer<KivoStateSet> getQuadStateSet() const { return m_quadStateSet; }
    const QMatrix4x4& getBillboardMatrix() const { return m_billboardMatrix; }
    const QVector3D& getDragOffset() const { return m_dragOffset; }
    const QVector3D& getPivotPoint() const { return m_pivotPoint; }
    bool isShown() const { return m_globalVisible && m_visible && m_hasSelectedInstance; }

private:
    QVector3D projectOnOwnPlane(const QPoint& windowPoint) const;
    void fillCornerBuffer();
    // Returns the location fed, or -1.
    int feedCorners(QOpenGLShaderProgram& program);

    QVector<QVector3D> m_vertices;
    QVector<QVector2D> m_texCoords;
    QOpenGLBuffer m_vertexBuffer;
    QOpenGLBuffer m_texCoordBuffer;
    QSharedPointer<KivoStateSet> m_quadStateSet;
    QSharedPointer<Texture2D> m_normalTexture;
    QSharedPointer<Texture2D> m_hoveredTexture;
    QVector3D m_pivotPoint;
    QVector3D m_localPosition;
    QVector3D m_dragStart;
    QVector3D m_dragOffset;
    QMatrix4x4 m_billboardMatrix;
    QMatrix4x4 m_mvpwMatrix;
    QImage m_image;
    QImage m_hoveredImage;
    bool m_dirty = true;
    bool m_globalVisible = true;
    bool m_visible = false;
    bool m_hasSelectedInstance = false;
    float m_frustumFactor = 1.0f;
};

#pragma once
#include "KivoBoundingBoxf.h"
#include "KivoDrawable.h"

#include <QOpenGLBuffer>
#include <QSharedPointer>
#include <QVector3D>
#include <QVector>

class KivoStateSet;

// The printer's build volume in plate coordinates (millimetres, Z up, the origin at the centre of
// the plate surface): a white plate with a grid, the volume's twelve edges, a thicker printable
// border with two centre lines, and translucent red walls on each side the placed models cross.
// All geometry is one vertex buffer, rebuilt by build() and uploaded at the next draw; model
// changes only flip the wall flags. The tray pushes its own state sets and draws with the program
// in force at its place in the scene, so draw() needs the render visitor in the render info.
// GUI thread only.
class KivoWorldViewTray : public KivoDrawable
{
public:
    KivoWorldViewTray();
    ~KivoWorldViewTray() override;

    // Setters store only; build() applies them.
    KivoWorldViewTray& setTrayInterval(float interval);
    KivoWorldViewTray& setMarginX(float margin);
    KivoWorldViewTray& setMarginY(float margin);
    KivoWorldViewTray& setBuildArea(const QVector3D& buildArea);

    // Rebuilds the geometry and re-evaluates the walls against the last model box. Nothing at all
    // (the previous geometry stays) while any parameter is not positive.
    void build();
    // Remembers the box of all placed models and re-evaluates the walls; an empty box clears them.
    void checkCollisionWithModels(const KivoBoundingBoxf& box);

    // Nothing without geometry or without a render visitor.
    void draw(KivoRenderInfo& renderInfo) override;

    const QVector<QVector3D>& getVertices() const { return m_vertices; }
    int lineEnd() const { return m_lineEnd; }
    int thickLineEnd() const { return m_thickLineEnd; }
    int bottomPlaneEnd() const { return m_bottomPlaneEnd; }
    int positiveXEnd() const { return m_positiveXEnd; }
    int negativeXEnd() const { return m_negativeXEnd; }
    int positiveYEnd() const { return m_positiveYEnd; }
    int negativeYEnd() const { return m_negativeYEnd; }

    bool negativeXCollision() const { return m_negativeXCollision; }
    bool positiveXCollision() const { return m_positiveXCollision; }
    bool negativeYCollision() const { return m_negativeYCollision; }
    bool positiveYCollision() const { return m_positiveYCollision; }
    bool bottomCollision() const { return m_bottomCollision; }
    bool topCollision() const { return m_topCollision; }

    QSharedPointer<KivoStateSet> getLineStateSet() const { return m_lineStateSet; }
    QSharedPointer<KivoStateSet> getThickLineStateSet() const { return m_thickLineStateSet; }
    QSharedPointer<KivoStateSet> getBottomPlaneStateSet() const { return m_bottomPlaneStateSet; }
    QSharedPointer<KivoStateSet> getNormalPlaneStateSet() const { return m_normalPlaneStateSet; }

private:
    void updateCollisions();

    float m_trayInterval = -1.0f;
    float m_marginX = -1.0f;
    float m_marginY = -1.0f;
    QVector3D m_buildArea{-1.0f, -1.0f, -1.0f};
    QVector<QVector3D> m_vertices;
    QOpenGLBuffer m_buffer;
    QSharedPointer<KivoStateSet> m_lineStateSet;
    QSharedPointer<KivoStateSet> m_thickLineStateSet;
    QSharedPointer<KivoStateSet> m_bottomPlaneStateSet;
    QSharedPointer<KivoStateSet> m_normalPlaneStateSet;
    KivoBoundingBoxf m_modelsBoundingBox;
    int m_lineEnd = 0;
    int m_thickLineEnd = 0;
    int m_bottomPlaneEnd = 0;
    int m_positiveXEnd = 0;
    int m_negativeXEnd = 0;
    int m_positiveYEnd = 0;
    int m_negativeYEnd = 0;
    bool m_dirty = true;
    bool m_negativeXCollision = false;
    bool m_positiveXCollision = false;
    bool m_negativeYCollision = false;
    bool m_positiveYCollision = false;
    bool m_bottomCollision = false;
    bool m_topCollision = false;
};

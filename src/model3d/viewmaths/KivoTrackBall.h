#pragma once
#include "KivoDrawable.h"
#include "KivoCylinderAxes.h"

#include <QOpenGLBuffer>
#include <QSharedPointer>
#include <QVector3D>
#include <QVector>

class KivoStateSet;
class QOpenGLShaderProgram;

// The rotation gizmo of the work view: a translucent sphere of radius R and three rings (tori
// about the world axes), with silhouettes drawn through the stencil buffer and, while a ring is
// dragged, only that ring with its dotted axis. It draws only while globally visible (the user
// setting), visible (the operation mode) and with a selection. Its pick picture is a black
// sphere (hiding the rings' back halves) and the rings in pure red (X), green (Y) and blue (Z).
// The vertex buffer is uploaded once per build() and reused by every draw. GUI thread, with the
// view's context current in draw() and drawForPicked().
class KivoTrackBall : public KivoDrawable
{
public:
    KivoTrackBall();
    ~KivoTrackBall() override;

    void accept(KivoNodeVistor& visitor) override;

    KivoTrackBall& setNumSegments(unsigned int segments);
    unsigned int getNumSegments() const { return m_numSegments; }
    KivoTrackBall& setRadius(float radius);
    float getRadius() const { return m_radius; }
    // Fills the vertices anew from the radius (100 segments per circle).
    void build();

    // Needs the render visitor in the render info.
    void draw(KivoRenderInfo& renderInfo) override;
    void drawForPicked(QOpenGLShaderProgram* program);

    // The hovered ring is drawn a little darker; AXIS_NONE makes all three white.
    void setAxisHovered(KivoCylinderAxes::CylinderAxis axis);
    void setAxisPushed(KivoCylinderAxes::CylinderAxis axis) { m_axisPushed = axis; }
    KivoCylinderAxes::CylinderAxis getAxisPushed() const { return m_axisPushed; }
    void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }
    void setGlobalVisible(bool visible) { m_globalVisible = visible; }
    bool isGlobalVisible() const { return m_globalVisible; }
    void setHasSelectedInstance(bool has) { m_hasSelectedInstance = has; }
    bool hasSelectedInstance() const { return m_hasSelectedInstance; }
    bool isShown() const { return m_globalVisible && m_visible && m_hasSelectedInstance; }

    const QVector<QVector3D>& getVertices() const { return m_vertices; }
    int sphereEnd() const { return m_sphereEnd; }
    int zRingBegin() const { return m_zRingBegin; }
    int yRingBegin() const { return m_yRingBegin; }
    int xRingBegin() const { return m_xRingBegin; }
    int zLineBegin() const { return m_zLineBegin; }
    int yLineBegin() const { return m_yLineBegin; }
    int xLineBegin() const { return m_xLineBegin; }
    QSharedPointer<KivoStateSet> getAxisStateSet(KivoCylinderAxes::CylinderAxis axis) const;

private:
    void initXAxisStateSet();
    void initYAxisStateSet();
    void initZAxisStateSet();
    void initDotLineStateSet();
    void initSphereStateSet();
    void initSphereOutlineStateSet();
    void initTorusOutlineStateSet();
    // Uploads the vertices when build() changed them and binds the buffer; false without any.
    bool bindVertices();

    unsigned int m_numSegments = 100;
    float m_radius = 30.0f;
    QVector<QVector3D> m_vertices;
    QOpenGLBuffer m_vertexBuffer;
    int m_sphereEnd = 0;
    int m_zRingBegin = 0;
    int m_yRingBegin = 0;
    int m_xRingBegin = 0;
    int m_zLineBegin = 0;
    int m_yLineBegin = 0;
    int m_xLineBegin = 0;
    QSharedPointer<KivoStateSet> m_xAxisStateSet;
    QSharedPointer<KivoStateSet> m_yAxisStateSet;
    QSharedPointer<KivoStateSet> m_zAxisStateSet;
    QSharedPointer<KivoStateSet> m_dotLineStateSet;
    QSharedPointer<KivoStateSet> m_sphereStateSet;
    QSharedPointer<KivoStateSet> m_sphereOutlineStateSet;
    QSharedPointer<KivoStateSet> m_torusOutlineStateSet;
    bool m_buffersDirty = true;
    bool m_globalVisible = true;
    bool m_visible = false;
    bool m_hasSelectedInstance = false;
    KivoCylinderAxes::CylinderAxis m_axisPushed = KivoCylinderAxes::AXIS_NONE;
};

#pragma once
#include "KivoCylinderAxes.h"
#include "KivoPrinterTypeUpdater.h"
#include "KivoSegmentsShowNode.h"

#include <QColor>
#include <QImage>
#include <QMatrix4x4>
#include <QOpenGLFunctions_2_1>
#include <QOpenGLWidget>
#include <QPoint>
#include <QString>
#include <QVector3D>
#include <QVector>

class KivoBillBoard;
class KivoModelInstance;
class KivoModelInstanceManager;
class KivoNode;
class KivoNodeVistor;
class KivoSupportEditOperations;
class KivoSupportInstance;
class KivoSupportManager;
class QKeyEvent;
class QMouseEvent;
class QOpenGLFramebufferObject;
class QResizeEvent;
class QWheelEvent;
class QSurfaceFormat;
class WorldViewState;

// The 3D work view: the OpenGL widget that shows the build plate, the placed models with their
// supports, the selection box and the handles through an orthographic camera. It owns its whole
// scene, the model-instance registry and the support manager through its private record; nothing
// OpenGL exists before initializeGL(). Camera presets animate for 0.3 s on a 16 ms tick that
// repaints only while an animation plays. GUI thread only, with the view's context current in
// the OpenGL entry points and in the snapshot calls (which make it current themselves).
class KivoWorldView : public QOpenGLWidget,
                      protected QOpenGLFunctions_2_1,
                      public KivoPrinterTypeUpdater,
                      public KivoCylinderAxes
{
    Q_OBJECT
public:
    enum ViewType
    {
        VIEW_FRONT = 0,
        VIEW_TOP = 1,
        VIEW_SIDE = 2,
        VIEW_OBLIQUE = 3
    };

    explicit KivoWorldView(QWidget* parent = nullptr);
    ~KivoWorldView() override;

    // Owned by the view.
    KivoModelInstanceManager* getModelInstanceManager() const;
    KivoSupportManager* getSupportManager() const;
    // The manager's manual editing (arrow keys, Escape, drawing gestures); null makes no such call.
    void setSupportEditOperations(KivoSupportEditOperations* operations);

    // Shows the scene name in the corner label; an empty name clears it.
    void setViewerShowName(const QString& name);
    // Re-reads the printer type and rebuilds the plate, the zoom and the camera for it.
    void resetDeviceType();
    // The argument is not used: the type is read back from the printer-type manager.
    void updateType(const QString& type) override;

    // Build-plate coordinates to window pixels (origin bottom left, depth 0..1), with the
    // projection and eye matrices of the last frame (the identity before the first one).
    QMatrix4x4 obtainWorldViewTrayMVPWMatrix() const;

    // The zoom: derives the frustum and every size that follows it from the distance; no
    // clamping and no repaint.
    void setCameraDistance(float distance);
    // setCameraDistance, remember it as the last distance, repaint; the camera animation's step.
    void updateCameraDist(float distance);
    // VIEW_MAX x (d / VIEW_MAX) ^ GAMMA_FACTOR: the frustum height for the camera distance d.
    static float cameraDistanceGammaFilter(float distance);

    // Preset views: 0.3 s animations of the camera's attitude, pan and zoom (back to the
    // printer's home distance).
    void TopView();
    void FrontView();
    void LeftView();
    void RightView();
    void BottomView();
    // rotation: degrees about X (first) and about Z (third); the second component and the number
    // are ignored. target: the pan position to end at.
    void doAnimation(const QVector3D& rotation, double, const QVector3D& target);

    // Off-screen pictures of the placed models for reports: 600 x 450 in the given direction, and
    // the whole plate from above at the printer's LCD resolution on a labelled card. The
    // framebuffer is released before returning.
    QImage spawnViewImage(ViewType type);
    QImage spawnOverview();

    // The unit quaternion of the upper 3 x 3 of a matrix (largest-diagonal method, ties to the
    // earlier candidate).
    static QQuaternion rotationToQuaternion(const QMatrix4x4& matrix);
    // Whether the view can run on a context of the format: OpenGL 2.1 or newer.
    static bool isOpenGLVersionSupported(const QSurfaceFormat& format);

    // One height band of the slice display (mm), lowest band first; what the slice interface's
    // colour slider sends (its SliderShowInfo entries), so the slot for it only converts.
    struct SliceBand
    {
        double top = 0.0;
        double bottom = 0.0;
        QColor color;
    };
    // The container's clipped, tinted segments: the lowest band open downwards (to z = -500), the
    // highest open upwards (to z = 1000), so every part of a model lies in some band; an empty
    // list clears them. Repaints.
    void setSliceBands(const QVector<SliceBand>& bands);
    static QVector<KivoSegmentsShowNode::Segment> sliceSegments(const QVector<SliceBand>& bands);

    // Picks: what lies under a widget point (y down), drawn again off screen in id colours. Each
    // makes the view's context current and leaves the widget's framebuffer bound.
    KivoModelInstance* getInstanceByScreen(QPoint position);
    CylinderAxis getCylinderByScreen(const QPoint& position);
    KivoBillBoard* getBillboardByScreen(const QPoint& position);
    // False (out values untouched) when no model, or no triangle of it, lies under the point.
    bool getLineModelIntersection(const QPoint& position, KivoModelInstance** model, QVector3D& point,
                                  QVector3D& normal);
    // Where the cursor ray meets the plate plane z = 0 (or the ray point nearest the origin when
    // it cannot meet it from above).
    QVector3D computeLineAndPlaneIntersectionModel(const QPoint& position);
    // The plate point under the cursor when it lies on the plate (edges included), else the ray
    // point nearest the origin; callers take |z| <= 1e-5 for "on the plate".
    QVector3D computeLineAndPlaneIntersectionSupport(const QPoint& position);
    // The models drawn inside the rubber band (rectMin, rectMax), ordered by their id colours.
    QVector<KivoModelInstance*> boxSelectInstances();
    // The support part under the point, or null. With ignoreAlpha every part is pickable even
    // while supports are shown see-through (then only touch balls are).
    KivoSupportInstance* getSupportByScreen(QPoint position, bool ignoreAlpha);
    // True when a support part lies under the point and its surface point lies strictly inside
    // the plate; otherwise false with the point and normal untouched (the out support still
    // names the part picked, if any).
    bool getLineSupportIntersection(const QPoint& position, KivoSupportInstance** support, QVector3D& point,
                                    QVector3D& normal, bool ignoreAlpha);
    // The support parts drawn inside the rubber band (rectMin, rectMax), ordered by their id colours.
    QVector<KivoSupportInstance*> boxSelectSupportInstances();
    // A support can be added on a face that looks down or sideways (not up).
    static bool canAddSupport(const QVector3D& normal);
    // The point of the cursor ray on the pushed ring's cylinder.
    QVector3D computeLineAndCylinderIntersection(const QPoint& position);

    // The private record, for tests and for the view's own Parts.
    WorldViewState* getState() const { return state; }

signals:
    void contextConstructed();
    void rightBtnClicked(QPoint position);

public slots:
    void onOperationModeChanged(int mode);
    void onWhiteLineHeightChanged(double height);
    // The slice bands of the layer slider's segments (see SliceBand), lowest first.
    void onSliderShowInfoChanged(const QVector<SliceBand>& bands);
    void onCollectInfo();
    void onCollectOverview();
    void onTrackballVisibleChanged(bool visible);
    void onSaveOverview(QString path);
    void onSupportEditModeChanged(QString mode);
    void onUpdateTick();

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void initRootNodeStateSet();
    void initContainerNodeStateSet();
    void initThreeViewNodeStateSet();
    void initOverViewNodeStateSet();
    void initDragRectStateSet();
    void initBoundingBoxStateSet();
    void initNormalIndicatorStateSet();
    void initHemispheroidIndicatorStateSet();
    void initHoveredInstanceStateSet();
    void initTrayIndicatorStateSet();
    void initTranslateIndicatorStateSet();
    void initScaleIndicatorStateSet();
    void initTrackBallStateSet();
    void initHoveredSupportInstanceStateSet();
    void initTempSupportInstanceStateSet();
    void initWorldViewTrayStateSet();

    // Draws the root into a fresh multisampled framebuffer of the size and returns its image;
    // the framebuffer is gone and the widget's viewport is back when it returns.
    QImage renderOffscreen(class KivoGroup& root, int width, int height, const QMatrix4x4& projection,
                           const QMatrix4x4& modelView);
    void restoreViewport();

    // Input by operation mode.
    bool isOperationMode() const;
    bool isSelectBoxMode() const;
    void handleLBtnPressed(const QPoint& position);
    void handleLBtnDragged(const QPoint& position);
    void handleLBtnReleased(const QPoint& position);
    void handleRBtnReleased(const QPoint& position);
    void handleHoverMoved(const QPoint& position);
    void handleSupportEditHover(const QPoint& position);
    // A support left by the hover gets its normal look back, unless selected or see-through.
    void unhoverSupport(KivoSupportInstance* support);
    // Support editing with the left button in the support-edit mode: the manager does the
    // editing through the support edit operations; nothing is called without them.
    void onSupportEditModePressed(const QPoint& position);
    void onSupportEditModeDragging(const QPoint& position);
    void onSupportEditModeReleased(const QPoint& position);
    void dragSupportsNormalStyle(const QPoint& position, KivoSupportEditOperations& editing);
    void dragSupportsAdvancedStyle(const QPoint& position, KivoSupportEditOperations& editing);
    // The rubber band over supports: drawn like the models' one, its parts go to the manager.
    void boxSelectSupports(KivoSupportEditOperations& editing);
    // The remembered hovered model gets its look back and is forgotten.
    void restoreHoveredModelLook();
    void handleRotatePan();
    void handleTranslatePan();
    void dotSelectInstance(const QPoint& position);
    void onTransformModePushed(const QPoint& position);
    void onTransformModeDragged(const QPoint& position);
    void onSelectModeReleased();
    bool pushBillboard(const QPoint& position);
    bool pushTrackballCylinder(const QPoint& position);
    void dragTrackballCylinder(const QPoint& position);
    void calculateRectBound();
    // Shows the rubber band from the press to the cursor and sets boxSelecting.
    void showRubberBand();
    void setHandlesVisible(bool trackBall, bool translate, bool scale, bool box);

    // The GL window point (x, H - y) of a widget point, in widget pixels.
    QPoint glPoint(const QPoint& position) const;
    // Binds the pick framebuffer (made anew only when the size changes) with a full viewport.
    void bindPickFramebuffer();
    void releasePickFramebuffer();
    // The colour of the device pixel under the widget point in the bound pick framebuffer.
    QColor readPickPixel(const QPoint& position);
    // Draws through `faceVisitor` (set up by the caller to draw one node's triangles in their
    // pick colours), reads the triangle under the point and meets the cursor ray with it on
    // `node`. False, with the outputs untouched, when the pixel names no triangle of it.
    bool intersectPickedTriangle(const QPoint& position, KivoNodeVistor& faceVisitor, KivoNode& node, QVector3D& point,
                                 QVector3D& normal);

    WorldViewState* state = nullptr;
};

#pragma once
// The 3D page of the layer preview: the placed models and supports cut at the previewed layer's
// height, the layer as a coloured slab at that height, and the build plate. Right button orbits,
// middle button pans, the wheel zooms toward the cursor (distance 18 .. 3500). The model and
// support nodes are the work view's own (added as children, never copied).
//
// GUI thread, in the widget's own context: programs and state sets are made in initializeGL; the
// setters only change nodes and schedule a repaint, so they work before the widget is shown.
//
// Cost per frame: a software renderer (Mesa's llvmpipe, what CI and many virtual machines have)
// pays for every sample of every pixel, and 4x multisampling alone cost it 31 ms for an empty
// frame; so on such a renderer the page's frame buffer is not multisampled, while hardware keeps
// the samples the application asks for. A package layer's texture needs no more texels than the
// build area covers on screen (slabPixels()); the opener reduces the mask to that off the GUI
// thread, and a tagged layer arrives triangulated (triangulate() runs on any thread).
//
// The cut models are most of a frame's fragments, and stepping up only adds to them: the tray and
// the cut models are kept in a buffer of the page's size (colour, depth and stencil, the samples
// the page takes), and a step up draws into it just the band between the kept height and the new
// one; each frame then copies that buffer to the page and draws the slab over it. A step down
// cannot take the band above the new cut away, so it starts from a ladder: scenes cut at the
// points of a grid that counts down from where the steps started, a point a step, in levels (a
// cut's rung on level l is the highest point at or below it of every 2^l-th). A step copies in
// the rung at (or just below) its cut and draws the band above it, if any. Two climbs, each a
// scene drawn upward a piece a step from the rung below the ones missing, copy themselves into
// rungs as they pass them: one to the rungs of the next few cuts, one to the coarser rungs of the
// cuts after them down to sixteen steps lower, kept until the steps reach them, so that a coarse
// rung is ready before a level's boundary is crossed (a full-size copy costs a software renderer
// milliseconds: a rung no coming step takes is handed over to the kept scene, and a climb at its
// last stop becomes its rung, buffer and all). A step's band and climbs share one budget of some
// tens of thousands of triangles (KivoTriangleBands counts them beforehand), the far climb taking
// what the others left, so a run of steps down draws the scene in full only at its first step and
// then a bounded amount a step. Steps of changing size, as a hand drags the slider, keep the grid
// and the rungs made (a cut between points takes the band from the rung below it); a band from a
// rung more than a couple of steps' budget down is drawn as the climb to the next cuts' rungs;
// and steps up leave a copy of the kept scene as a rung now and then, so that turning back down
// starts near the cut.
// A step down draws only its band before its frame; its climbs run while the next layer is being
// read (the owner calls climbWhileWaiting()), or at the start of the next step when it was cached.
// The rungs take as many buffers as 128 MB hold, at most 16; with fewer, bands grow but frames do
// not change. A cut that moved by less than half a pixel since the kept one
// draws no models at all. Every vertex sent goes through the clip planes, which costs a software
// renderer some 50 ms for a model of a million triangles: so a draw sends only the triangles
// that reach into the heights it shows (KivoTriangleBands), a band's few and, for a full draw,
// those below the cut. The scene is drawn in full on a change of the
// camera, the size, the printer or the models, and wherever the copy between buffers is missing.
// What shows equals a full redraw to within half a pixel of cut height: every fragment of the cut
// scene competes by depth as if drawn at once.
#include <QMap>
#include <QMatrix4x4>
#include <QOpenGLFunctions_2_1>
#include <QOpenGLWidget>
#include <QPoint>
#include <QSharedPointer>
#include <QSize>
#include <QVector3D>
#include <QVector4D>
#include <QVector>

#include <cmath>
#include <memory>
#include <vector>

class KivoClipGroup;
class KivoGroup;
class KivoModelInstance;
class KivoOutline;
class KivoRenderSceneVistor;
class KivoSliceLayer;
class KivoSupportInstance;
class KivoTriangleBands;
class KivoWorldViewTransfrom;
class KivoWorldViewTray;
class QOpenGLFramebufferObject;

class KivoSlice3DViewer : public QOpenGLWidget, protected QOpenGLFunctions_2_1
{
    Q_OBJECT
public:
    using SupportMap = QMap<KivoModelInstance*, QSharedPointer<QList<QSharedPointer<KivoSupportInstance>>>>;

    explicit KivoSlice3DViewer(QWidget* parent = nullptr);
    ~KivoSlice3DViewer() override;

    void setupViewSetting(const QString& type);
    void setPrinterType(const QString& type) { setupViewSetting(type); }
    void setSlicedInst(const QVector<QSharedPointer<KivoModelInstance>>& instances);
    void setSlicedSupports(const SupportMap& supports);

    // A package layer: the image (already flipped top to bottom) on a slab covering the build
    // area at `height`; models and supports above it are cut away.
    void setImage(const QImage& image, float height);
    // A tagged-file layer: polygons in millimetres (their Z is the layer height), filled by the
    // non-zero rule; contours of fewer than 3 points add nothing.
    void setLayerPolygons(const QVector<QVector<QVector3D>>& polygons, float height);

    // A tagged layer's slab as triangles: three indices a triangle into the vertices. The rim is
    // the edges of one triangle only (the filled area's boundary), two points a segment; the
    // outline draws just these around the slab, or every triangle's edges when it is null.
    struct SlabMesh
    {
        QSharedPointer<QVector<QVector3D>> vertices;
        QSharedPointer<QVector<unsigned int>> indices;
        QSharedPointer<QVector<QVector3D>> rim;
    };
    // The polygons filled by the non-zero rule: a convex contour whose bounds meet no other's as a
    // fan of its points, the rest tessellated. Any thread: each call has its own tessellator.
    static SlabMesh triangulate(const QVector<QVector<QVector3D>>& polygons);
    // The same as setLayerPolygons, with the triangulation done beforehand.
    void setLayerMesh(const SlabMesh& mesh, float height);

    // The build area's size in device pixels at the current zoom, were it seen from straight
    // above: an orthographic view never shows it larger, whatever the orbit.
    QSize slabPixels() const;

    // The samples the page's frame buffer takes: none on a software renderer (named by its
    // GL_RENDERER string), the requested count elsewhere.
    static int samplesFor(const QByteArray& renderer, int requested);
    // The GL_RENDERER string of this process's OpenGL, read once on a throw-away context.
    static QByteArray rendererName();

    void updateFrustumWidthAndHeight();
    void manipulateCamera();
    static float cameraDistanceGammaFilter(float d);

    // How often the models and the tray were drawn in full, not as a band over the kept scene.
    int fullSceneDraws() const { return m_fullSceneDraws; }
    // How often the models were drawn at all, in full or as a band.
    int modelDraws() const { return m_modelDraws; }
    // Triangles of the models' meshes sent by the draws so far.
    long long modelTrianglesDrawn() const;
    // On (the default), a draw sends only the triangles of the models' meshes that reach into
    // the heights it shows; off, every triangle goes through the clip planes, as a reference.
    void setDrawsByHeight(bool on);
    // While the next layer is being read: the last step down's climbs to the rungs of the steps
    // after it, which that step left waiting so that its frame came sooner. Any time; nothing to do
    // after another kind of step or a change of view.
    void climbWhileWaiting();

    float currentDistance() const { return m_currentDistance; }
    float aspectRatio() const { return m_aspectRatio; }
    KivoWorldViewTransfrom* camera() const { return m_camera.data(); }
    KivoSliceLayer* sliceLayer() const { return m_sliceLayer.data(); }
    KivoOutline* outline() const { return m_outline.data(); }
    KivoClipGroup* clipGroup() const { return m_clipGroup.data(); }
    KivoGroup* modelGroup() const { return m_modelGroup.data(); }
    KivoGroup* supportGroup() const { return m_supportGroup.data(); }
    // Plate millimetres to widget pixels (y down) through the last frame's matrices.
    QPoint pixelOf(const QVector3D& point) const;

signals:
    // The zoom or the widget's size changed: slabPixels() may give another size.
    void viewScaleChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

private:
    void initRootNodeStateSet();
    void initSceneNodeStateSet();
    void initSliceLayerStateSet();
    void buildProjection();
    void releaseGL();
    // The parts of the scene the mask names, with the current matrices; the models' meshes send
    // only the triangles reaching into [from, to] when drawing by height.
    void drawScene(unsigned int parts, float from = -INFINITY, float to = INFINITY);
    // The top of what the current cut keeps: its height for a cut at a layer, else none.
    float cutTop() const;
    // The kept scene's buffer at the page's size; false when the page draws without one.
    bool prepareKeptScene();
    // The models between `from` (less the overlap) and the cut, drawn into the buffer; only the
    // triangles reaching below `to` are sent (what lies above them up to the cut is drawn too).
    void drawBandInto(QOpenGLFramebufferObject* buffer, float from, float to = INFINITY);
    // The tray and the models cut at the current plane, drawn into the buffer cleared first.
    void drawFullInto(QOpenGLFramebufferObject* buffer);
    // Millimetres a pixel of the page spans in the orthographic view.
    float mmPerPixel() const;
    // A step down to `height` by `step` mm: the highest rung at or below the new cut is copied into
    // the kept scene and the band above it drawn; then the climb builds a piece of the rungs the
    // next steps take. False without rungs.
    bool stepDownInto(const QMatrix4x4& view, float height, float step);
    // The rungs drawn with another view or scene generation dropped, the ladder taking these.
    void adoptLadderView(const QMatrix4x4& view);
    // Before a step up from the kept scene cut at `height`: the kept scene copied into a rung
    // when the rungs below it lie more than a share of a step's triangles down, so that turning
    // back starts from a rung near the cut instead of a long band or the whole scene.
    void leaveRung(const QMatrix4x4& view, float height);
    // The heights of the rungs that serve a cut at `x`: for each level l from `fromLevel` on, the
    // highest multiple of the spacing times 2^l at or below x (above the plate), highest first.
    std::vector<float> rungsFor(float x, int fromLevel = 0) const;
    // The rungs the steps after one down to `height` at the pace `step` take: those of the next
    // few cuts (at the pace and at the last step's size), then the coarser ones of the cuts after
    // them down to one farther down.
    std::vector<float> nearRungs(float height, float step) const;
    std::vector<float> farRungs(float height, float step) const;
    // The rungs of the levels from `fromLevel` on of the cuts `first` to `last` steps below `height`.
    std::vector<float> rungsAhead(float height, float step, int first, int last, int fromLevel) const;
    // The valid rung at exactly `height`, or the highest at or below it (below: not above it).
    int rungAt(float height) const;
    int highestRungAtOrBelow(float height) const;
    // A scene drawn up from the plate or a rung a piece a step, copied into rungs at the heights
    // it stops at (ascending); cut at `climbed` (minus infinity: the tray only).
    struct Climb
    {
        std::unique_ptr<QOpenGLFramebufferObject> scene;
        std::vector<float> stops;
        float climbed = 0.0f;
    };
    // Starts a climb to the missing rungs among `wanted`, from the highest rung below the lowest
    // of them or the plate; false when none is missing.
    bool planClimb(Climb& climb, std::vector<float> wanted);
    // Climbs while it sends at most `budget` triangles (infinity: to the end), or a spacing if that
    // is more, copying the climb into a free rung at each height it stops at; a rung is free when
    // it is invalid or none of `keep` names its height.
    void climbUp(Climb& climb, double budget, const std::vector<float>& keep);
    // The climbs of the last step down, if not run yet; a step down runs them first when
    // climbWhileWaiting() did not (`waiting`: while a layer is read).
    void climbAhead(bool waiting);
    // Whatever the kept scene holds is no longer what the models show.
    void sceneChanged() { ++m_sceneGeneration; }

    class SlabRim;

    float m_initialDistance = 0.0f;
    float m_currentDistance = 0.0f;
    float m_previousDistance = 0.0f;
    float m_frustumWidth = 0.0f;
    float m_frustumHeight = 0.0f;
    float m_aspectRatio = 1.0f;
    QMatrix4x4 m_projection;
    QMatrix4x4 m_modelView;
    QPoint m_lastPosition;
    QPoint m_lastDelta;
    QString m_printerType;
    QVector3D m_buildArea;

    std::unique_ptr<KivoRenderSceneVistor> m_renderVisitor;
    QSharedPointer<KivoGroup> m_root;
    QSharedPointer<KivoWorldViewTransfrom> m_camera;
    QSharedPointer<KivoWorldViewTray> m_tray;
    QSharedPointer<KivoClipGroup> m_clipGroup;
    QSharedPointer<KivoGroup> m_modelGroup;
    QSharedPointer<KivoGroup> m_supportGroup;
    QSharedPointer<KivoOutline> m_outline;
    QSharedPointer<KivoSliceLayer> m_sliceLayer;
    QSharedPointer<SlabRim> m_slabRim;

    std::unique_ptr<KivoTriangleBands> m_bands;
    bool m_drawsByHeight = true;
    long long m_unfilteredTriangles = 0;
    std::unique_ptr<QOpenGLFramebufferObject> m_keptScene;
    bool m_canKeepScene = false;
    bool m_keptValid = false;
    // What the kept scene was drawn with: the view, the scene's generation, the clip plane.
    QMatrix4x4 m_keptView;
    quint64 m_keptGeneration = 0;
    QVector4D m_keptPlane;
    // The ladder: scenes cut at heights on a grid, each drawn with the view and the scene's
    // generation the ladder was made for; steps down start from them.
    struct Rung
    {
        std::unique_ptr<QOpenGLFramebufferObject> buffer;
        float height = 0.0f;
        bool valid = false;
    };
    std::vector<Rung> m_rungs;
    QMatrix4x4 m_ladderView;
    quint64 m_ladderGeneration = ~quint64(0);
    float m_ladderSpacing = 0.0f;
    float m_ladderTop = 0.0f;
    // The climbs to the next cuts' rungs and to those farther down, each in its own buffer.
    Climb m_nearClimb;
    Climb m_farClimb;
    // The last step down, whose climbs wait for the event loop; `left` is what its band left of
    // the step's triangles.
    struct WaitingClimbs
    {
        float height = 0.0f;
        float step = 0.0f;
        double left = 0.0;
        bool waiting = false;
    };
    WaitingClimbs m_waitingClimbs;
    // The sizes of the last steps down, the latest last.
    std::vector<float> m_recentSteps;
    quint64 m_sceneGeneration = 0;
    int m_fullSceneDraws = 0;
    int m_modelDraws = 0;
};

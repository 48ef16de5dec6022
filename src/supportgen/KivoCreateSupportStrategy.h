#pragma once
// The generation strategy for one model: constructed empty, filled step by step, read through
// supportContainer() and supportInstanceList(), then destroyed. A full generation calls, in this
// order: setCurrentModel, setOpenGLContext, setOpenGLSurface, getWorldPoints,
// generateLowestPoints, filterLowestPoints, generateHangLinePoints, generateFacePoints,
// filterAllPoint, generateSupportTreeDatas, makeTree (Tree structure only),
// generateSupportFootTreeData, generateSupportConnectionTreeData (connections on only),
// GenerateSupportsFromTreeData(factory, true); each step reads what the steps before it wrote.
// The collision and ray tests are KivoModelProbe's; those the triangle grid cannot answer for are
// drawn off screen and need an OpenGL context current. A project
// rebuild uses only setCurrentModel, setTreeDataList, setTaskCanceled and
// GenerateSupportsFromTreeData(factory, false). Steps that test the cancel flag throw
// KivoCreateSupports::SUPPORT_WORK_CANCELED. Points and lengths are millimetres in scene
// coordinates (Z up, plate at 0). Every step reads the parameters of the strategy's own copy
// (setSupportSettings), never the panels' store: the panels may change that while a run goes on.
#include "KivoConflictVisitor.h"
#include "KivoDelaunayTrianglePoint.h"
#include "KivoHangPoint.h"
#include "KivoIntersectFaceVisitor.h"
#include "KivoModelProbe.h"
#include "KivoSupportPointerTypes.h"
#include "KivoSupportSettings.h"
#include "KivoSupportStrategy.h"
#include "TouchPoint.h"

#include <QList>
#include <QSharedPointer>
#include <QVector3D>
#include <QVector>

#include <atomic>
#include <vector>

class KivoRenderPool;
class KivoSupportTreeData;
template <typename P> class DelaunayTriangulator;

class KivoCreateSupportStrategy : public KivoSupportStrategy
{
    Q_OBJECT
public:
    KivoCreateSupportStrategy();
    ~KivoCreateSupportStrategy() override;

    // Stores the model and takes its world box.
    void setCurrentModel(KivoModelInstance* model) override;
    void setOpenGLContext(QOpenGLContext* context) override { m_context = context; }
    void setOpenGLSurface(QOffscreenSurface* surface) override { m_surface = surface; }
    // The long steps test the flag and throw KivoCreateSupports::SUPPORT_WORK_CANCELED. Any
    // thread may set it while a step runs.
    void setTaskCanceled(bool canceled) { m_taskCanceled.store(canceled); }
    // A flag the steps test besides their own, read and never written: a run's cancel raised on
    // another thread is then seen within the step that runs, by every thread the step uses. Not
    // owned; it must outlive the steps. Null (the default) follows none.
    void followCancel(const std::atomic<bool>* flag) { m_followedCancel = flag; }
    // The parameters the steps read; set before the first step. Without it, the store's starting
    // values (KivoSupportSettings()).
    void setSupportSettings(const KivoSupportSettings& settings) { m_settings = settings; }
    const KivoSupportSettings& supportSettings() const { return m_settings; }
    // Independent off-screen tests of a step run side by side: on every usable core when the
    // triangle grid answers them (no drawing), else on the pool; without one (or with null) they
    // run one after another on the calling thread. Either way the results are the same. Not owned.
    void setRenderPool(KivoRenderPool* pool) { m_probe.setRenderPool(pool); }
    // The preparation a render pool runs on each of its contexts (KivoModelProbe).
    static void prepareOffscreenTests() { KivoModelProbe::prepareOffscreenTests(); }
    void setTreeDataList(const QList<QSharedPointer<KivoSupportTreeData>>& records) { m_records = records; }
    const QList<QSharedPointer<KivoSupportTreeData>>& treeDataList() const { return m_records; }

    // Candidate points: the model's vertices in world coordinates; held until
    // generateLowestPoints has read them.
    virtual void getWorldPoints();
    // Hanging vertices with their hang lines.
    void generateLowestPoints() override;
    // Of two hang points closer than two touch radii, the lower (on a tie the earlier) goes.
    void filterLowestPoints() override;
    // Points spaced along the hang lines.
    void generateHangLinePoints() override;
    // Points on downward faces, from an off-screen render.
    void generateFacePoints() override;
    // Thins the face points and merges in the hang and hang-line points as touch points, then
    // adds one on each island of the model's sliced layers that no touch ball reaches.
    void filterAllPoint() override;
    // A chain (touch, head, joint, body) for every usable touch point.
    virtual void generateSupportTreeDatas();
    // Joins neighbouring bodies in pairs into Y-shaped trees.
    virtual void makeTree();
    // Gives every lowest body a foot or a seat on the model, straight down or, where that way is
    // blocked, from a knee it leans out to; else removes it with its upper tree.
    virtual void generateSupportFootTreeData();
    // Diagonal struts between neighbouring feet-standing bodies.
    virtual void generateSupportConnectionTreeData();
    // The struts between two bodies.
    void generateSupportConnectionTreeData(KivoSupportTreeData* a, KivoSupportTreeData* b);
    // One strut from `start` on a to `end` on b and, climbing, the ones above it.
    void generateSupportConnectionTreeData(QVector3D& start, QVector3D& end, KivoSupportTreeData* a,
                                           KivoSupportTreeData* b, float d);

    // Is the model in the way of the segment from a to b?
    void isConflict(QVector3D a, QVector3D b, float width, bool& conflict, KivoConflictVisitor::OBSERVATION_MODE mode);
    // Where does a ray first meet the model? `normal` is the met face's outward unit normal. A
    // start inside the model, or a face met above the start (the model stands beside the start
    // within the ray's width), is invalid.
    void getIntersection(QVector3D start, QVector3D direction, float width, float length, bool& invalid, bool& hit,
                         QVector3D& point, QVector3D& normal, KivoIntersectFaceVisitor::OBSERVATION_MODE mode);
    static bool filter_UpDirection_Support(QVector3D v) { return v.z() > 0.0f; }
    // The merge point of two body tops.
    static QVector3D InterSectionOfDoubleCone(QVector3D a, QVector3D b);
    // True when neither branch meets the model.
    bool canCollision(const QSharedPointer<KivoSupportTreeData>& a, const QSharedPointer<KivoSupportTreeData>& b);
    // Where a line from `start`, tilted away from the model's centre by `angle` degrees, meets
    // the plate; `out` is left alone when the line runs parallel to it.
    void rotateSupport(QVector3D start, QVector3D& out, float angle);
    // Marks the record and everything above it for removal.
    void removeInvalidSupport(QSharedPointer<KivoSupportTreeData>& record);
    void removeInvalidSupport(QList<QSharedPointer<KivoSupportTreeData>>& list,
                              const QSharedPointer<KivoSupportTreeData>& record);
    typedef KivoDelaunayTrianglePoint<float> PlanPoint;
    // Drops too long, too short and nearly parallel edges from the triangulation's edge list.
    static void filterConnectionEdges(DelaunayTriangulator<PlanPoint>& triangulator, float minLength, float maxLength);

    // Step results, for inspection.
    const QVector<QVector3D>& worldPoints() const { return m_worldPoints; }
    const QList<QSharedPointer<KivoHangPoint>>& hangPoints() const { return m_hangPoints; }
    void setHangPoints(const QList<QSharedPointer<KivoHangPoint>>& points) { m_hangPoints = points; }
    const QVector<QVector3D>& hangLinePoints() const { return m_hangLinePoints; }
    void setHangLinePoints(const QVector<QVector3D>& points) { m_hangLinePoints = points; }
    const QVector<QSharedPointer<TouchPoint>>& touchPoints() const { return m_touchPoints; }
    void setTouchPoints(const QVector<QSharedPointer<TouchPoint>>& points) { m_touchPoints = points; }
    // Bytes of model geometry the off-screen tests' triangle grid holds now; 0 when none is held.
    qint64 triangleGridBytes() { return m_probe.triangleGridBytes(); }
    // Bytes the model's sections (see holdSectionIslands) hold besides that grid; 0 when none
    // are held. They are made by filterAllPoint and let go once the chains are made.
    qint64 sectionIslandsBytes() { return m_probe.sectionIslandsBytes(); }

    // Further references to the results.
    spKivoGroup supportContainer() const { return m_container; }
    spSupportInstanceList supportInstanceList() const { return m_instanceList; }

    // One node per record in record order (three for a little support), each under the container
    // (touch balls at its front), then the base. A cancel seen after a record throws
    // KivoCreateSupports::SUPPORT_WORK_CANCELED; what was built is dropped with the strategy.
    void GenerateSupportsFromTreeData(KivoSupportFactory* factory, bool baseFromParameters) override;
    // The node or nodes of one record; none for a fresh, a base or an unknown record type.
    void strategyGenerateSupport(const QSharedPointer<KivoSupportTreeData>& record, KivoSupportFactory* factory);
    // The base node and its record under the feet, or, for the "Point" style, every foot marked
    // as standing alone. Without feet, or without a stored base record, nothing.
    void generateSupportBase(KivoSupportFactory* factory, bool baseFromParameters);

private:
    struct Strut
    {
        QVector3D start, end;
        KivoSupportTreeData* a;
        KivoSupportTreeData* b;
    };
    // The plan distance of the pair, and the first strut's ends.
    static float firstStrut(const KivoSupportTreeData* a, const KivoSupportTreeData* b, QVector3D& start,
                            QVector3D& end);
    // The zigzag's tests; the struts that pass, in climbing order. Adds no record.
    void planStruts(QVector3D& start, QVector3D& end, KivoSupportTreeData* a, KivoSupportTreeData* b, float d,
                    std::vector<Strut>& struts);
    void addStruts(const std::vector<Strut>& struts);
    // Where a slicer closes an open section across a narrow mouth, or joins overlapping pieces, a
    // layer can start a region in the air that no face looks down on and no hang point lies
    // under: the samplers miss it and it prints adrift. Each such island (see
    // KivoSectionIslands) that no touch ball reaches gets a touch point on its outline where the
    // model's faces bound it, at its first layer, pointing down, so that the ordinary chain
    // holds it from below.
    void holdSectionIslands();
    // Is the model clear of a head from touch point p along `direction`, at its real size: the
    // cone from q r wide at p to the body's width, and the joint ball at its end? The touch
    // ball's first r is left out.
    bool headClear(const QVector3D& p, const QVector3D& direction);
    // Is the way down from a plumb head's end to the plate, or to a seat on the model, open?
    bool bodyWayDownOpen(const QVector3D& top, float radius);
    // The ray cast straight down from a body's top, as the foot step reads it.
    struct WayDown
    {
        QVector3D point, normal;
        bool invalid = false;
        bool hit = false;
    };
    WayDown castWayDown(const QVector3D& top, float radius);
    // Where a body from `top` stands given the ray below it: on the plate (true, `onModel`
    // false), on a seat on the model (true, `seat` set), or nowhere (false).
    bool footing(const QVector3D& top, float radius, const WayDown& ray, bool& onModel, QVector3D& seat);
    // A knee for a body whose way straight down is blocked: a point reached from `top` leaning 45
    // degrees out (towards `outward` first, then round it) through free space, from which the way
    // down stands. Sets `onModel` and `seat` as footing() does for the knee.
    bool findKnee(const QVector3D& top, float radius, const QVector3D& outward, QVector3D& knee, bool& onModel,
                  QVector3D& seat);
    // The probe's ontoSurface, no deeper than two touch radii below the point.
    bool ontoSurface(float from, QVector3D& point, QVector3D& normal);
    void attach(const QSharedPointer<KivoSupportInstance>& node, const QSharedPointer<KivoSupportTreeData>& record,
                bool front);

    KivoSupportSettings m_settings;
    KivoModelInstance* m_currentModel = nullptr;
    QOpenGLContext* m_context = nullptr;
    QOffscreenSurface* m_surface = nullptr;
    float m_modelBox[6];
    QVector<QVector3D> m_worldPoints;
    QList<QSharedPointer<KivoHangPoint>> m_hangPoints;
    QVector<QVector3D> m_hangLinePoints;
    QVector<QSharedPointer<TouchPoint>> m_touchPoints;
    QList<QSharedPointer<KivoSupportTreeData>> m_records;
    QList<QSharedPointer<KivoSupportTreeData>> m_invalidRecords;
    spKivoGroup m_container;
    spSupportInstanceList m_instanceList;
    // Whether a step should stop: its own flag or the one it follows.
    bool canceled() const
    {
        return m_taskCanceled.load(std::memory_order_relaxed)
            || (m_followedCancel && m_followedCancel->load(std::memory_order_relaxed));
    }

    std::atomic<bool> m_taskCanceled{false};
    const std::atomic<bool>* m_followedCancel = nullptr;
    // While the records are built: nodes waiting for the container, in build order.
    bool m_collecting = false;
    QVector<QSharedPointer<KivoSupportInstance>> m_pendingFront;
    QVector<QSharedPointer<KivoSupportInstance>> m_pendingBack;
    // The model's geometry, for the tests the steps ask of it.
    KivoModelProbe m_probe;
};

// The arranger as the work area drives it, over a registry of placed cubes on the current
// printer's plate: what the page is told after a run, a model the nesting cannot take, and a
// cancel from the GUI thread while the run works on another thread; supports that reach past
// their models stay on the plate.
#include "KivoGroup.h"
#include "KivoModelInstance.h"
#include "KivoModelInstanceManager.h"
#include "KivoModelLayout.h"
#include "KivoTestModels.h"

#include <QMap>
#include <QRectF>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Meshes = KivoTest::Meshes;

namespace {

// Supports as the registry sees them: for each model a group whose box reaches `reach`
// millimetres past the model's own box in x and y, from its feet on the plate to the model.
class ReachingSupports : public KivoModelInstanceManager::SelectedModelSupportChangedDelegate
{
public:
    explicit ReachingSupports(float reach)
        : m_reach(reach)
    {
    }
    void add(KivoModelInstance* model)
    {
        const KivoBoundingBoxf box = model->getBoundingBox();
        const QVector3D lo(box.min.x() - m_reach, box.min.y() - m_reach, 0.0f);
        const QVector3D size = QVector3D(box.max.x() + m_reach, box.max.y() + m_reach, box.min.z()) - lo;
        Meshes::IndexedMesh block = Meshes::cube(1.0f);
        for (QVector3D& v : block.vertices)
            v = lo + v * size;
        auto group = QSharedPointer<KivoGroup>::create();
        group->addChild(KivoTest::modelData(block));
        m_groups.insert(model, group);
    }
    void onSelectedChanged(QVector<KivoModelInstance*>) override {}
    void onSelectedMoving(KivoModelInstance*, QVector3D) override {}
    void onSelectedBeginRotate(KivoModelInstance*, const QQuaternion&) override {}
    void onSelectedBeginScale(KivoModelInstance*) override {}
    void onAddSupportToTheInstance(KivoModelInstance*, QSharedPointer<KivoGroup>&, KivoSupportListPtr&) override {}
    void onRemoveSupportFromInstance(KivoModelInstance*) override {}
    void onRemoveSupportsFromInstance(QVector<KivoModelInstance*>) override {}
    void onRemoveSupportsDetached() override {}
    void onGetInstanceSupportInfo(KivoModelInstance* model, QSharedPointer<KivoGroup>& group,
                                  KivoSupportListPtr&) override
    {
        if (m_groups.contains(model))
            group = m_groups.value(model);
    }
    KivoBoundingBoxf onGetSelectedBoundingBox() override { return KivoBoundingBoxf(); }
    KivoBoundingBoxf onGetAllBoundingBox() override { return KivoBoundingBoxf(); }

private:
    float m_reach;
    QMap<KivoModelInstance*, QSharedPointer<KivoGroup>> m_groups;
};

struct LayoutFixture
{
    KivoModelInstanceManager manager{QSharedPointer<KivoGroup>::create()};
    KivoModelLayout layout;
    QVector<QSharedPointer<KivoModelInstance>> models;
    double width = 0;
    double depth = 0;

    LayoutFixture()
    {
        const KivoArrangeScene plate = KivoModelLayout::snapshotScene(nullptr);
        width = plate.plateWidth;
        depth = plate.plateDepth;
        layout.setModelInstanceManager(&manager);
    }

    // A cube of side `size` centred on its origin in x and y.
    KivoModelInstance* addCube(float size, const QVector3D& position)
    {
        auto instance = QSharedPointer<KivoModelInstance>::create();
        instance->setValueUnit(QStringLiteral("millimeter"));
        instance->addChild(
            KivoTest::modelData(Meshes::translated(Meshes::cube(size), QVector3D(-size / 2, -size / 2, 0))));
        instance->setPosition(position);
        auto entry = KivoModelInstanceManager::EntryPtr::create();
        entry->instance = instance;
        manager.addInstanceEntryListWithoutLocation({entry});
        models.append(instance);
        return instance.data();
    }

    bool onPlate(KivoModelInstance* model, float size)
    {
        const QVector3D p = layout.getInstancePostureMaps().value(model).first;
        return std::fabs(p.x()) + size / 2 <= width / 2 + 1e-3 && std::fabs(p.y()) + size / 2 <= depth / 2 + 1e-3;
    }
};

} // namespace

TEST(KivoModelLayout, tellsHowManyModelsDidNotFitOnThePlate)
{
    LayoutFixture f;
    ASSERT_GT(f.width, 40.0) << "the current printer has a plate";
    const float side = float(std::min(f.width, f.depth) / 2.2);
    const int count = int(std::ceil(f.width * f.depth / (side * side))) + 1;
    for (int i = 0; i < count; ++i)
        f.addCube(side, QVector3D(float(i), 0, 0));
    QSignalSpy done(&f.layout, &KivoModelLayout::emitStartLayoutInstances);
    f.layout.startAutoArrange(0);

    ASSERT_EQ(done.count(), 1);
    ASSERT_EQ(f.layout.getInstancePostureMaps().size(), count);
    int off = 0;
    for (const auto& model : f.models)
        off += f.onPlate(model.data(), side) ? 0 : 1;
    EXPECT_GT(off, 0) << "more cubes than the plate holds";
    EXPECT_EQ(f.layout.getArrangeReport().offPlate, off) << "every cube left off the plate is counted";
    EXPECT_EQ(f.layout.getArrangeReport().notArranged, 0);
    EXPECT_EQ(f.layout.arrangeNotice(),
              QStringLiteral("Models placed beside the plate because they did not fit on it: %1.").arg(off));

    // The next run starts from a clean report.
    LayoutFixture one;
    one.addCube(side, QVector3D());
    f.layout.setModelInstanceManager(&one.manager);
    f.layout.startAutoArrange(0);
    EXPECT_EQ(f.layout.getArrangeReport().offPlate, 0);
    EXPECT_TRUE(f.layout.arrangeNotice().isEmpty()) << "nothing to say when every model is on the plate";
}

// Supports made before the arrangement move with their models; the arrangement nests each model
// with its supports' footprint, so that on a crowded plate no model's supports end past the edge
// or under a neighbour.
TEST(KivoModelLayout, supportsThatReachPastTheirModelsStayOnThePlate)
{
    LayoutFixture f;
    ReachingSupports supports(3.0f);
    f.manager.setSelectedModelChangedDelegate(&supports);
    const float side = float(std::min(f.width, f.depth) / 5.0);
    for (int i = 0; i < 12; ++i)
        supports.add(f.addCube(side, QVector3D(float(i) * 2, 0, 0)));
    QMap<KivoModelInstance*, KivoBoundingBoxf> before;
    for (const auto& model : f.models) {
        QSharedPointer<KivoGroup> group;
        KivoSupportListPtr list;
        supports.onGetInstanceSupportInfo(model.data(), group, list);
        before.insert(model.data(), group->getBoundingBox());
    }
    f.layout.startAutoArrange(0);
    ASSERT_EQ(f.layout.getArrangeReport().offPlate, 0) << "twelve cubes of a fifth of the plate fit";

    QVector<QRectF> footprints;
    for (const auto& model : f.models) {
        // Where the arrangement's undo step carries the supports: by the model's shift.
        const QVector3D shift = f.layout.getInstancePostureMaps().value(model.data()).first - model->getPosition();
        const KivoBoundingBoxf box = before.value(model.data());
        const QRectF moved(box.min.x() + shift.x(), box.min.y() + shift.y(), box.max.x() - box.min.x(),
                           box.max.y() - box.min.y());
        EXPECT_TRUE(moved.left() >= -f.width / 2 && moved.right() <= f.width / 2 && moved.top() >= -f.depth / 2
                    && moved.bottom() <= f.depth / 2)
            << "supports within the plate: " << moved.left() << " " << moved.right() << " " << moved.top() << " "
            << moved.bottom();
        footprints.append(moved);
    }
    for (int i = 0; i < footprints.size(); ++i)
        for (int j = i + 1; j < footprints.size(); ++j)
            EXPECT_FALSE(footprints[i].intersects(footprints[j])) << "supports of two models apart: " << i << ", " << j;
}

TEST(KivoModelLayout, aModelTheNestingCannotTakeStaysAndIsReported)
{
    LayoutFixture f;
    KivoModelInstance* broken = f.addCube(10, QVector3D(5, 5, 0));
    auto vertices = QSharedPointer<QVector<QVector3D>>::create(*broken->getModelData()->getVertexArray());
    (*vertices)[2].setY(std::numeric_limits<float>::quiet_NaN());
    broken->getModelData()->setVertexArray(vertices);
    KivoModelInstance* sound = f.addCube(10, QVector3D(40, 0, 0));
    QSignalSpy done(&f.layout, &KivoModelLayout::emitStartLayoutInstances);

    f.layout.startAutoArrange(0);
    EXPECT_EQ(done.count(), 1) << "the run ends normally";
    EXPECT_FALSE(f.layout.getInstancePostureMaps().contains(broken)) << "the broken model keeps its place";
    EXPECT_TRUE(f.layout.getInstancePostureMaps().contains(sound));
    EXPECT_EQ(f.layout.getArrangeReport().notArranged, 1);
    EXPECT_EQ(f.layout.arrangeNotice(),
              QStringLiteral("Models left where they were because they could not be arranged: 1."));
}

TEST(KivoModelLayout, aCancelFromTheGuiThreadEndsARunningArrangement)
{
    LayoutFixture f;
    for (int i = 0; i < 12; ++i)
        f.addCube(8.0f + float(i % 3), QVector3D(float(i), 0, 0));
    QThread worker;
    f.layout.moveToThread(&worker);
    worker.start();
    QSignalSpy done(&f.layout, &KivoModelLayout::emitStartLayoutInstances);
    int reports = 0;
    // Runs on the worker thread after the first item is placed, as the page's direct connection
    // to cancelAutoArrange runs on the GUI thread while the worker is busy.
    QObject::connect(
        &f.layout, &KivoModelLayout::emitRedirectedProgress, &f.layout,
        [&f, &reports](int) {
            ++reports;
            f.layout.cancelAutoArrange();
        },
        Qt::DirectConnection);
    QMetaObject::invokeMethod(&f.layout, "startAutoArrange", Qt::QueuedConnection, Q_ARG(int, 0));
    ASSERT_TRUE(done.wait(30000)) << "the run ends and announces itself";
    QThread* gui = QThread::currentThread();
    QMetaObject::invokeMethod(
        &f.layout, [&f, gui] { f.layout.moveToThread(gui); }, Qt::BlockingQueuedConnection);
    worker.quit();
    worker.wait();
    EXPECT_EQ(reports, 1) << "no item is placed after the cancel";
    EXPECT_TRUE(f.layout.getInstancePostureMaps().isEmpty()) << "a cancelled run moves nothing";
}

// Lifted models without supports nested with the box of supports generated where they stood:
// where the nesting puts them their supports may take more (generation differs from place to
// place). The run asks for the boxes at the nested postures and nests again with boxes that hold
// both, so the supports then generated keep the spacing. Here the supports reach 4 mm further in
// x wherever a model's centre lies at y > 0, as a scan's did.
TEST(KivoModelLayout, liftedModelsAreNestedAgainWhereTheirSupportsTakeMoreRoom)
{
    const float side = 20.0f;
    const auto supportBox = [side](const QVector3D& position) {
        const float extra = position.y() > 0.0f ? 4.0f : 0.0f;
        return KivoBoundingBoxf(QVector3D(position.x() - side / 2 - 1, position.y() - side / 2 - 1, 0),
                                QVector3D(position.x() + side / 2 + 1 + extra, position.y() + side / 2 + 1, 5));
    };
    for (const bool asked : {false, true}) {
        LayoutFixture f;
        for (int i = 0; i < 16; ++i)
            f.addCube(side, QVector3D(float(i) * 0.5f, -30.0f, 5.0f));
        f.layout.prepareRun(KivoModelLayout::snapshotScene(&f.manager));
        QHash<KivoModelInstance*, KivoBoundingBoxf> where;
        for (const auto& model : f.models)
            where.insert(model.data(), supportBox(model->getPosition()));
        f.layout.takeSupportBoxes(where);
        int rounds = 0;
        if (asked)
            f.layout.setSupportBoxesAt([&](const KivoPostureMap& postures) {
                ++rounds;
                QHash<KivoModelInstance*, KivoBoundingBoxf> boxes;
                for (auto it = postures.cbegin(); it != postures.cend(); ++it)
                    boxes.insert(it.key(), supportBox(it.value().first));
                return boxes;
            });
        f.layout.startAutoArrange(0);
        ASSERT_EQ(f.layout.getArrangeReport().offPlate, 0) << "sixteen cubes of 20 mm fit";
        QVector<KivoBoundingBoxf> boxes;
        for (const auto& model : f.models)
            boxes.append(supportBox(f.layout.getInstancePostureMaps().value(model.data()).first));
        double smallest = std::numeric_limits<double>::max();
        for (int i = 0; i < boxes.size(); ++i)
            for (int j = i + 1; j < boxes.size(); ++j)
                smallest =
                    std::min(smallest,
                             double(std::max(
                                 std::max(boxes[j].min.x() - boxes[i].max.x(), boxes[i].min.x() - boxes[j].max.x()),
                                 std::max(boxes[j].min.y() - boxes[i].max.y(), boxes[i].min.y() - boxes[j].max.y()))));
        if (asked) {
            EXPECT_GE(smallest, f.layout.getModelSpance() - 0.01)
                << "the supports where the models went keep the spacing";
            EXPECT_GE(rounds, 1);
            EXPECT_LE(rounds, KivoModelLayout::kSupportBoxRounds);
        } else {
            EXPECT_LT(smallest, f.layout.getModelSpance() - 0.01) << "the case shows the fault when nobody is asked";
        }
    }
}

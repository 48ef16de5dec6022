// One whole generation on a corpus model, checked against the model: the invariants (nothing
// through the model, feet at Z 0, every chain ends) and the coverage goals (every hanging vertex
// and 99 % of the overhang area within the spacing of a touch point, nothing farther than twice
// the spacing). Each corpus model is scaled to 60 mm and lifted 5 mm, with the support panel's
// default parameters, as a user would generate it.
#include "FacePassFixtures.h"
#include "GenerationFixtures.h"
#include "KivoCreateSupportStrategy.h"
#include "KivoGLTest.h"
#include "KivoGenerationCheck.h"
#include "KivoMeshBuilder.h"
#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "KivoRenderPool.h"
#include "KivoSupportTreeData.h"
#include "SupportIslands.h"
#include "SupportSolids.h"

#include <QMatrix4x4>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QStringList>
#include <QVector2D>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace GenerationTest;

namespace {

class GenerationCoverageTest : public KivoTest::GLTest
{
protected:
    GenerationParams params{KivoSupportSettings::panelDefaults()};
};

// A whole generation on the model into `s`, on the application's choice of threads (the
// many-context path has tests of its own).
KivoTest::GenerationRun generateAsTheApplicationDoes(KivoModelInstance& model, KivoCreateSupportStrategy& s)
{
    KivoRenderPool pool(QOpenGLContext::currentContext(), QOpenGLContext::currentContext()->surface(),
                        KivoRenderPool::usefulThreads(), &KivoCreateSupportStrategy::prepareOffscreenTests);
    s.setCurrentModel(&model);
    s.setRenderPool(&pool);
    const KivoTest::GenerationRun run = KivoTest::runGeneration(s);
    s.setRenderPool(nullptr);
    return run;
}

// One line per island: its area, its box in plan at its layer, and the nearest record (whose
// point says what missed it, or what floats).
std::string describeIslands(const std::vector<Island>& islands, const KivoCreateSupportStrategy& s)
{
    const auto text = [](const QVector3D& p) {
        return "(" + std::to_string(p.x()) + ", " + std::to_string(p.y()) + ", " + std::to_string(p.z()) + ")";
    };
    std::string out;
    for (const Island& island : islands) {
        const QVector3D centre = (island.from + island.to) / 2;
        QSharedPointer<KivoSupportTreeData> nearest;
        for (const auto& record : s.treeDataList())
            if (!nearest || record->startPoint.distanceToPoint(centre) < nearest->startPoint.distanceToPoint(centre))
                nearest = record;
        out += std::to_string(island.area) + " mm² from " + text(island.from) + " to " + text(island.to);
        if (nearest)
            out +=
                ", nearest record of type " + std::to_string(int(nearest->type)) + " at " + text(nearest->startPoint);
        out += "\n";
    }
    return out;
}

// Generates on a corpus model at 60 mm and checks the invariants and the coverage goals: every
// hanging vertex within s of a touch point, 99 % of the overhang area within s and nothing
// farther than 2 s, over the faces within 60 degrees of straight down (what the generation
// samples) and over the steeper ones within 45 degrees (normal Z below -cos 45°), or only over
// those given. The islands are counted on the model's columns and, with `slicerFill`, also on
// its layers filled as a slicer fills them.
const float kWithin60 = 0.5f;
const float kWithin45 = float(M_SQRT1_2);
void expectHeldEverywhereItHangs(const QSharedPointer<KivoModelInstance>& model,
                                 std::initializer_list<float> overhangs = {kWithin60, kWithin45},
                                 bool slicerFill = false)
{
    ASSERT_TRUE(model) << "model file missing";
    KivoCreateSupportStrategy s;
    s.setSupportSettings(KivoSupportSettings::panelDefaults());
    const KivoTest::GenerationRun run = generateAsTheApplicationDoes(*model, s);

    const float spacing = 4.8f;
    for (const float overhangBelow : overhangs) {
        SCOPED_TRACE(overhangBelow == kWithin60 ? "within 60 degrees of down" : "within 45 degrees of down");
        const KivoTest::GenerationReport r = KivoTest::checkGeneration(
            *model, s.treeDataList(), run.lowest, run.candidates, run.chained, spacing, 0.5f, overhangBelow);
        const std::string figures = "candidates " + std::to_string(r.candidates) + ", rejected "
            + std::to_string(r.rejected) + ", supports " + std::to_string(r.supports) + ", feet "
            + std::to_string(r.feet) + ", struts " + std::to_string(r.struts) + ", seats " + std::to_string(r.seats)
            + ", within s " + std::to_string(r.withinS) + ", within 2s " + std::to_string(r.within2S) + ", farthest "
            + std::to_string(r.farthest);
        EXPECT_TRUE(r.crossings.isEmpty()) << r.crossings.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(r.floatingFeet.isEmpty()) << r.floatingFeet.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(r.openChains.isEmpty()) << r.openChains.join(QLatin1Char('\n')).toStdString();
        EXPECT_GT(r.lowestVertices, 0);
        EXPECT_EQ(r.lowestUncovered, 0) << "every hanging vertex within s of a touch point; " << figures;
        EXPECT_GE(r.withinS, 0.99) << figures;
        EXPECT_LE(r.farthest, 2 * spacing) << "at (" << r.farthestPoint.x() << ", " << r.farthestPoint.y() << ", "
                                           << r.farthestPoint.z() << "); " << figures;
    }
    EXPECT_FALSE(s.supportInstanceList()->isEmpty());
    // Printed with its supports, no layer starts anything in the air.
    EXPECT_EQ(describeIslands(printedIslands(*model, s), s), "");
    if (slicerFill) {
        EXPECT_EQ(describeIslands(printedIslands(*model, s, 0.05f, true), s), "") << "filled as a slicer fills it";
    }
}

// Closed and smooth.
TEST_F(GenerationCoverageTest, SpotAt60mmIsHeldEverywhereItHangs)
{
    expectHeldEverywhereItHangs(corpusAt60mm(QStringLiteral("spot.obj")));
}

// Open, with brows and ears that fold over the faces below them: under the brows the way straight
// down meets the walls of the eye sockets.
TEST_F(GenerationCoverageTest, SuzanneAt60mmIsHeldEverywhereItHangs)
{
    expectHeldEverywhereItHangs(corpusAt60mm(QStringLiteral("suzanne.obj")));
}

// Open, with a lid whose rim is a ring of downward faces narrower than the face sampling's step.
// Where that ring slopes 50-60 degrees from down it sits in the gap between lid and pot, too
// narrow for any head (10.2 mm from the nearest touch point at worst), so only the steeper
// overhang is held to the goals there. Its spout and handle pass open into the pot: a slicer
// closes their sections across the narrow mouths and starts regions in the air where no face
// looks down, and those are held too.
TEST_F(GenerationCoverageTest, TeapotAt60mmIsHeldEverywhereItHangs)
{
    expectHeldEverywhereItHangs(corpusAt60mm(QStringLiteral("teapot.obj")), {kWithin45}, true);
}

// 69,666 triangles of scanned fur, ears standing up and a chin over the chest.
TEST_F(GenerationCoverageTest, BunnyAt60mmIsHeldEverywhereItHangs)
{
    expectHeldEverywhereItHangs(bunnyAt60mm());
}

// Legs, udder and a head hanging out in front.
TEST_F(GenerationCoverageTest, CowAt60mmIsHeldEverywhereItHangs)
{
    expectHeldEverywhereItHangs(corpusAt60mm(QStringLiteral("cow.obj")));
}

// A scan left open at its base: the base itself is the plate's business (its rim rests on the
// supports' base), but every island above it that a layer would start in the air is held. Counted
// twice: on the model's own layers with a touch ball reaching the island, and as the printer meets
// it, on the layers of the model and its supports sliced together, where a ball that ends short of
// the island's first layer holds nothing.
TEST_F(GenerationCoverageTest, OpenBunnyLeavesNoIslandAboveItsBase)
{
    const QSharedPointer<KivoModelInstance> model = openBunnyAt60mm();
    ASSERT_TRUE(model) << "model file missing";
    KivoCreateSupportStrategy s;
    s.setSupportSettings(params.s);
    const KivoTest::GenerationRun run = generateAsTheApplicationDoes(*model, s);
    const KivoTest::GenerationReport r =
        KivoTest::checkGeneration(*model, s.treeDataList(), run.lowest, run.candidates, run.chained, 4.8f, 0.5f);
    EXPECT_TRUE(r.invariantsHold()) << r.crossings.join(QLatin1Char('\n')).toStdString();
    // Islands within a millimetre of the open base are the base's.
    float lowest = std::numeric_limits<float>::max();
    for (const auto& t : KivoTest::GenerationCheckDetail::worldTriangles(*model))
        lowest = std::min({lowest, t.a.z(), t.b.z(), t.c.z()});
    const auto aboveTheBase = [&](const std::vector<Island>& islands, int& base) {
        std::vector<Island> above;
        for (const Island& island : islands)
            if (island.z >= lowest + 1.0f)
                above.push_back(island);
        base = int(islands.size() - above.size());
        return describeIslands(above, s);
    };
    int base = 0;
    EXPECT_EQ(aboveTheBase(unheldIslands(*model, s.treeDataList(), 0.5f), base), "")
        << base << " on the base, touch balls reaching the model's layers";
    EXPECT_EQ(aboveTheBase(printedIslands(*model, s), base), "") << base << " on the base, printed with its supports";
}

// Nothing of a support inside the model, and every seat on it, on spot (closed and smooth), on
// Suzanne (an open head whose ears and brows fold over the faces below them, where the fallbacks
// come into play: a plumb head, a little support onto the model, a seat on the model), on the
// scanned bunny (also cut open at its base, as scans come) and on the rocker arm (bores and webs,
// where many bodies stand on the model).
class SupportSolidsTest : public GenerationCoverageTest
{
protected:
    struct Generated
    {
        QSharedPointer<KivoModelInstance> model;
        std::unique_ptr<KivoCreateSupportStrategy> strategy;
        KivoTest::GenerationReport report;
        const QList<QSharedPointer<KivoSupportTreeData>>& records() const { return strategy->treeDataList(); }
    };

    Generated generate(QSharedPointer<KivoModelInstance> model)
    {
        Generated g;
        g.model = std::move(model);
        if (!g.model)
            return g;
        g.strategy = std::make_unique<KivoCreateSupportStrategy>();
        g.strategy->setSupportSettings(params.s);
        const KivoTest::GenerationRun run = generateAsTheApplicationDoes(*g.model, *g.strategy);
        g.report =
            KivoTest::checkGeneration(*g.model, g.records(), run.lowest, run.candidates, run.chained, 4.8f, 0.5f);
        return g;
    }

    static std::string lines(const QStringList& list) { return list.join(QLatin1Char('\n')).toStdString(); }

    static QSharedPointer<KivoModelInstance> placed(const char* name)
    {
        if (qstrcmp(name, "bunny") == 0)
            return bunnyAt60mm();
        if (qstrcmp(name, "open bunny") == 0)
            return openBunnyAt60mm();
        return corpusAt60mm(QString::fromLatin1(name));
    }

    // Hands each model's generation to `check` in turn. The four checks look at the same five
    // generations, so each is made once for the suite, in a context of the suite's own that
    // outlives every test's (generating them again for each check was three quarters of the time).
    void forEachModel(const std::function<void(const Generated&)>& check)
    {
        for (const char* name : {"spot.obj", "suzanne.obj", "bunny", "open bunny", "rocker-arm.obj"}) {
            SCOPED_TRACE(name);
            std::unique_ptr<Generated>& g = generated[name];
            if (!g) {
                ASSERT_TRUE(shared().makeCurrent(&sharedSurface()));
                g = std::make_unique<Generated>(generate(placed(name)));
                ASSERT_TRUE(context.makeCurrent(&surface));
            }
            ASSERT_TRUE(g->model) << "model file missing";
            check(*g);
        }
    }

    static void TearDownTestSuite()
    {
        if (generated.empty())
            return;
        shared().makeCurrent(&sharedSurface());
        generated.clear();
        shared().doneCurrent();
    }

    static QOffscreenSurface& sharedSurface()
    {
        static QOffscreenSurface* surface = [] {
            auto* s = new QOffscreenSurface;
            s->create();
            return s;
        }();
        return *surface;
    }

    static QOpenGLContext& shared()
    {
        static QOpenGLContext* context = [] {
            auto* c = new QOpenGLContext;
            c->create();
            return c;
        }();
        return *context;
    }

    static std::map<std::string, std::unique_ptr<Generated>> generated;

    // The parts of the given types with a point inside the model, one line each.
    static std::string partsInside(const Generated& g, const QVector<KivoSupportTreeData::SupportDataType>& types)
    {
        return lines(solidsInside(*g.model, g.records(), types, 0.5f));
    }
};

std::map<std::string, std::unique_ptr<SupportSolidsTest::Generated>> SupportSolidsTest::generated;

TEST_F(SupportSolidsTest, BodiesNeverPassThroughTheModel)
{
    typedef KivoSupportTreeData R;
    forEachModel([](const Generated& g) {
        EXPECT_GT(g.report.supports, 10);
        EXPECT_TRUE(g.report.invariantsHold())
            << lines(g.report.crossings) << lines(g.report.floatingFeet) << lines(g.report.openChains);
        EXPECT_EQ(partsInside(g, {R::SUPPORT_DATA_BODY, R::SUPPORT_DATA_FOOT, R::SUPPORT_DATA_CONNECTION}), "");
    });
}

TEST_F(SupportSolidsTest, HeadsAndTheirJointBallsStayOutOfTheModel)
{
    typedef KivoSupportTreeData R;
    forEachModel([](const Generated& g) {
        EXPECT_EQ(partsInside(g, {R::SUPPORT_DATA_HEAD, R::SUPPORT_DATA_JOINT, R::SUPPORT_DATA_MODEL_JOINT}), "");
    });
}

// Little supports and bodies standing on the model stand on faces that face up (at most 60
// degrees from up), and their plumb heads do not sink into a sloped seat.
TEST_F(SupportSolidsTest, SupportsOnTheModelStandOnFacesThatFaceUp)
{
    typedef KivoSupportTreeData R;
    forEachModel([](const Generated& g) {
        for (const QSharedPointer<R>& r : g.records()) {
            if (r->type != R::SUPPORT_DATA_LITTLE)
                continue;
            const QVector3D q = r->endPoint;
            EXPECT_GE(seatFaceNormalZ(*g.model, q), 0.5f)
                << "little support to (" << q.x() << ", " << q.y() << ", " << q.z() << ")";
        }
        EXPECT_EQ(partsInside(g, {R::SUPPORT_DATA_LITTLE, R::SUPPORT_DATA_MODEL_HEAD}), "");
    });
}

// Every ball that holds the model or stands on it reaches its surface: a touch ball or a seat's
// ball whose centre lies farther than r from every face leaves its support holding, or standing
// on, nothing.
TEST_F(SupportSolidsTest, EveryTouchAndSeatBallReachesTheModel)
{
    typedef KivoSupportTreeData R;
    const float r = 0.5f;
    forEachModel([&](const Generated& g) {
        const ModelInside surface(*g.model);
        for (const QSharedPointer<R>& x : g.records()) {
            if (x->type != R::SUPPORT_DATA_TOUCH_POINT && x->type != R::SUPPORT_DATA_MODEL_TOUCH_POINT)
                continue;
            const float distance = surface.distanceToSurface(x->startPoint);
            EXPECT_LE(distance, r + 0.002f) << KivoTest::GenerationCheckDetail::where(*x).toStdString();
        }
    });
}

} // namespace

// The inside test the solids are checked with, on an open mesh: a box whose bottom is cut away
// holds the points inside it, right above the hole too, and nothing around it.
// A sheet bent into a U standing on its open side, 2 mm tall: a slicer closes each layer's open
// section across the U's mouth when its ends are within the closing gap, so the first layer starts
// a floor in the air that no face looks down on; a wider mouth stays open and nothing is filled.
TEST(SlicedIslandsTest, AnOpenSectionIsClosedAcrossANarrowMouthOnly)
{
    using GenerationTest::IslandDetail::Columns;
    using Triangle = GenerationTest::IslandDetail::Triangle;
    struct Case
    {
        float mouth;
        bool filled;
    };
    for (const Case c : {Case{1.5f, true}, Case{3.0f, false}}) {
        SCOPED_TRACE("mouth " + std::to_string(c.mouth) + " mm");
        const QVector2D corners[] = {{0, 0}, {0, 4}, {c.mouth, 4}, {c.mouth, 0}};
        std::vector<Triangle> sheet;
        for (int i = 0; i < 3; ++i) {
            const QVector3D p0(corners[i], 1.0f), q0(corners[i + 1], 1.0f);
            const QVector3D p1(corners[i], 3.0f), q1(corners[i + 1], 3.0f);
            sheet.push_back({p0, q0, q1});
            sheet.push_back({p0, q1, p1});
        }
        Columns faces(sheet);
        faces.add(sheet, Columns::OpenSurface);
        EXPECT_TRUE(faces.islands(0.05f, {}).empty()) << "a wall's faces close no column";

        Columns sliced(sheet);
        GenerationTest::IslandDetail::addSlicedModel(sliced, sheet);
        const int middle = int(2.0f / Columns::step);
        const int inside = int(std::lround(c.mouth / 2 / Columns::step));
        EXPECT_EQ(sliced.lit(inside, int(std::lround(2.0f / Columns::step)), middle), c.filled);
        const auto islands = sliced.islands(0.05f, {});
        ASSERT_EQ(islands.size(), c.filled ? 1u : 0u);
        if (c.filled) {
            EXPECT_NEAR(islands[0].z, 1.0f, Columns::step);
            EXPECT_NEAR(islands[0].area, c.mouth * 4.0f, 0.5f);
        }
    }
}

TEST(ModelInsideTest, APointAboveAHoleInTheBaseIsInside)
{
    KivoTest::Meshes::IndexedMesh open = FacePassTest::box(QVector3D(0, 0, 5), QVector3D(10, 10, 15));
    // The two bottom triangles (all three corners at Z 5) go.
    KivoTest::Meshes::IndexedMesh cut;
    cut.vertices = open.vertices;
    for (int i = 0; i + 2 < open.indices.size(); i += 3) {
        const unsigned int a = open.indices[i], b = open.indices[i + 1], c = open.indices[i + 2];
        if (open.vertices[int(a)].z() == 5.0f && open.vertices[int(b)].z() == 5.0f && open.vertices[int(c)].z() == 5.0f)
            continue;
        cut.indices << a << b << c;
    }
    ASSERT_EQ(cut.indices.size(), open.indices.size() - 6);
    const QSharedPointer<KivoModelInstance> model = FacePassTest::place(cut);
    const ModelInside inside(*model);
    const struct
    {
        const char* name;
        QVector3D point;
        bool inside;
    } rows[] = {
        {"right above the hole", QVector3D(5.3f, 4.7f, 5.2f), true},
        {"in the middle", QVector3D(5.3f, 4.7f, 10.0f), true},
        {"near a wall", QVector3D(0.2f, 4.7f, 12.0f), true},
        {"under the top", QVector3D(5.3f, 4.7f, 14.8f), true},
        {"above the box", QVector3D(5.3f, 4.7f, 15.2f), false},
        {"beside the box", QVector3D(-0.2f, 4.7f, 10.0f), false},
        {"below the hole", QVector3D(5.3f, 4.7f, 4.8f), false},
    };
    for (const auto& row : rows)
        EXPECT_EQ(inside.contains(row.point), row.inside) << row.name;
    EXPECT_NEAR(inside.distanceToSurface(QVector3D(5.3f, 4.7f, 15.5f)), 0.5f, 1e-4f);
    EXPECT_NEAR(inside.distanceToSurface(QVector3D(-0.5f, 4.7f, 10.0f)), 0.5f, 1e-4f);
}

namespace {

// A cone as fanCone cuts its sides (n slivers meeting at the apex), its base cut in rings instead
// of a fan: `rings` circles of n points inside the rim, the innermost closed round the centre by
// short triangles, so no base triangle is a sliver from the rim to the centre.
IndexedMesh ringBaseCone(int n, float radius, float height, int rings)
{
    const double pi = 3.14159265358979323846;
    IndexedMesh m;
    const auto ring = [&](float r) {
        const unsigned first = unsigned(m.vertices.size());
        for (int i = 0; i < n; ++i)
            m.vertices << QVector3D(float(r * std::cos(2 * pi * i / n)), float(r * std::sin(2 * pi * i / n)), 0.0f);
        return first;
    };
    const unsigned rim = ring(radius);
    const unsigned apex = unsigned(m.vertices.size());
    m.vertices << QVector3D(0, 0, height);
    for (int i = 0; i < n; ++i)
        m.indices << rim + unsigned(i) << rim + unsigned((i + 1) % n) << apex;
    unsigned outer = rim;
    for (int k = rings; k >= 1; --k) {
        const unsigned inner = ring(radius * float(k) / float(rings + 1));
        for (int i = 0; i < n; ++i) {
            const unsigned a = unsigned(i);
            const unsigned b = unsigned((i + 1) % n);
            m.indices << outer + a << inner + b << outer + b;
            m.indices << outer + a << inner + a << inner + b;
        }
        outer = inner;
    }
    const unsigned centre = unsigned(m.vertices.size());
    m.vertices << QVector3D(0, 0, 0);
    for (int i = 0; i < n; ++i)
        m.indices << centre << outer + unsigned((i + 1) % n) << outer + unsigned(i);
    return m;
}

// The mesh as the application loads it (welded, centred on its box) under an instance that
// lifts its lowest point `lift` above the plate.
QSharedPointer<KivoModelInstance> loadedAndLifted(const IndexedMesh& m, float lift)
{
    auto mesh = QSharedPointer<KivoModelData>::create();
    mesh->setVertexArray(QSharedPointer<QVector<QVector3D>>::create(m.vertices));
    mesh->setIndiceArray(QSharedPointer<QVector<unsigned int>>::create(m.indices));
    KivoMeshBuilder::build(*mesh);
    auto instance = QSharedPointer<KivoModelInstance>::create();
    instance->addChild(mesh);
    instance->setPosition(QVector3D(0, 0, lift - mesh->getOwnBoundBox().min.z()));
    return instance;
}

} // namespace

// A cone lifted 5 mm rests on its flat base, which hangs level: every touch point on it is held
// by a chain whose foot stands on the plate, whether the base is cut as one fan of slivers from
// the centre to the rim, as CAD tools cut a fine cone, or in rings.
TEST_F(GenerationCoverageTest, ALiftedConeIsHeldOnThePlateUnderItsWholeBase)
{
    struct Case
    {
        const char* name;
        IndexedMesh mesh;
    } cases[] = {
        {"fan base, 64 rim points", KivoTest::Meshes::fanCone(64, 20.0f, 30.0f)},
        {"fan base, 5000 rim points", KivoTest::Meshes::fanCone(5000, 20.0f, 30.0f)},
        {"ring base, 360 rim points", ringBaseCone(360, 20.0f, 30.0f, 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QSharedPointer<KivoModelInstance> model = loadedAndLifted(c.mesh, 5.0f);
        QMatrix4x4 toWorld;
        model->computeLocalToWorldMatrix(toWorld);
        const float base = model->getModelData()->computeBoundingBox(toWorld).min.z();
        ASSERT_NEAR(base, 5.0f, 1e-4f) << "the base hangs 5 mm above the plate";

        KivoCreateSupportStrategy s;
        s.setSupportSettings(params.s);
        generateAsTheApplicationDoes(*model, s);
        // Only the base hangs (the sides look up), so every touch point is on it, and each one's
        // chain is walked down to where it ends. The whole-model checker takes tens of seconds on
        // ten thousand slivers; a chain under a flat base has nothing of the model to cross.
        int onBase = 0;
        QStringList unheld;
        for (const auto& touch : s.touchPoints()) {
            const QVector3D p = touch->getTouchPoint();
            onBase += std::fabs(p.z() - base) <= 0.05f;
            QSharedPointer<KivoSupportTreeData> at;
            for (const auto& record : s.treeDataList())
                if (record->type == KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT
                    && record->startPoint.distanceToPoint(p) < 1e-4f)
                    at = record;
            for (int guard = 0; at && at->nextSupport() && guard < 1000; ++guard)
                at = at->nextSupport();
            if (!at || at->type != KivoSupportTreeData::SUPPORT_DATA_FOOT || std::fabs(at->endPoint.z()) > 1e-3f)
                unheld << QStringLiteral("(%1, %2, %3)").arg(double(p.x())).arg(double(p.y())).arg(double(p.z()));
        }
        // A disc 40 mm across at a spacing of 4.8 mm.
        EXPECT_GT(onBase, 40);
        EXPECT_EQ(onBase, s.touchPoints().size()) << "nothing but the base hangs";
        EXPECT_TRUE(unheld.isEmpty()) << unheld.size() << " of " << s.touchPoints().size()
                                      << " touch points not held on the plate: "
                                      << unheld.mid(0, 10).join(QLatin1Char(' ')).toStdString();
    }
}

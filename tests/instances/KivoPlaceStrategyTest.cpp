// The nesting against the plate: models that fit land wholly on it, by the float world boxes the
// work area judges them with and without any tolerance, the others wholly beside it and are
// counted; sets of the corpus's recipe near the limit land whole; outlines the nester cannot take, and whatever it throws, leave models where
// they were and are reported; a cancel reaches the search for one item's place; one thread and
// several give the same arrangement.
#include "../../tools/partgen/KivoArrangeRecipe.h"
#include "KivoGenerateNFP.h"
#include "KivoMeshFixtures.h"
#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "KivoPlaceStrategy.h"
#include "KivoSTLParser.h"
#include "KivoTestSupport.h"

#include <libnest2d/common.hpp>
#include <polyclipping/clipper.hpp>

#include <QFile>
#include <QPolygonF>
#include <QRandomGenerator>
#include <QtMath>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>

namespace Meshes = KivoTest::Meshes;

namespace {

// 1e-4 mm units, as the nesting uses.
constexpr double kUnits = 1e4;

// Posture-map keys; never dereferenced.
KivoModelInstance* key(int i)
{
    return reinterpret_cast<KivoModelInstance*>(quintptr(i + 1) * 16);
}

// A box of w × d × h centred on its origin in x and y, standing on z = 0.
KivoArrangeInput boxModel(int i, float w, float d, float h = 10.0f)
{
    KivoArrangeInput input;
    for (const QVector3D& v : Meshes::cube(1.0f).vertices)
        input.vertices.append(QVector3D((v.x() - 0.5f) * w, (v.y() - 0.5f) * d, v.z() * h));
    input.instance = key(i);
    input.position = QVector3D(float(i % 7) * 3.0f, float(i % 5) * 2.0f, 0.0f);
    return input;
}

// An upright prism over a regular n-gon (a cylinder for large n), turned about z.
KivoArrangeInput prismModel(int i, int n, float radius, float degrees)
{
    KivoArrangeInput input;
    for (int k = 0; k < n; ++k) {
        const float a = float(2 * M_PI * k / n);
        input.vertices << QVector3D(radius * std::cos(a), radius * std::sin(a), 0.0f)
                       << QVector3D(radius * std::cos(a), radius * std::sin(a), 8.0f);
    }
    input.attitude = QQuaternion::fromAxisAndAngle(0, 0, 1, degrees);
    input.instance = key(i);
    return input;
}

// The first `count` parts of the shared arrangement corpus (p00.stl ...), read by the STL reader
// the loader uses; each part stands where the file puts it, as a freshly loaded model does.
void addCorpusParts(KivoArrangeScene& scene, int count)
{
    for (int i = 0; i < count; ++i) {
        QFile file(KivoTest::corpusDir() + QStringLiteral("/arrange/p%1.stl").arg(i, 2, 10, QLatin1Char('0')));
        ASSERT_TRUE(file.exists()) << "corpus part missing: " << qPrintable(file.fileName());
        KivoReadControl control(file.fileName(), nullptr, nullptr);
        KivoArrangeInput input;
        input.vertices = *KivoSTLParser(control).read(file).vertices;
        input.instance = key(i);
        scene.items.append(input);
    }
}

// The parts of the corpus's recipe with another seed, each where the file puts it.
void addRecipeParts(KivoArrangeScene& scene, quint32 seed, int count)
{
    for (int i = 0; i < count; ++i) {
        KivoArrangeInput input;
        input.vertices = KivoArrangeRecipe::part(seed, i).triangles;
        input.instance = key(i);
        scene.items.append(input);
    }
}

KivoArrangeScene plate(double width, double depth)
{
    KivoArrangeScene scene;
    scene.plateWidth = width;
    scene.plateDepth = depth;
    return scene;
}

// Where the model's outline lies with its posture, in 1e-4 mm.
ClipperLib::Path placed(const KivoArrangeInput& input, const KivoPostureMap& postures)
{
    KivoArrangeInput posed = input;
    const auto posture = postures.value(input.instance);
    posed.attitude = posture.second;
    ClipperLib::Path path;
    for (const QPointF& p : KivoGenerateNFP::generateProjectPath(posed))
        path.emplace_back(std::llround((p.x() + posture.first.x()) * kUnits),
                          std::llround((p.y() + posture.first.y()) * kUnits));
    return path;
}

enum class Side
{
    On,
    Off,
    Across
};

// Which side of the plate's edges the model lies on with its posture, judged by its world box as
// the work area computes it (a real instance over the mesh) and without tolerance: on the edge is
// on the plate, a hair past it is across.
Side side(const KivoArrangeInput& input, const KivoPostureMap& postures, const KivoArrangeScene& scene)
{
    auto mesh = QSharedPointer<KivoModelData>::create();
    mesh->setVertexArray(QSharedPointer<QVector<QVector3D>>::create(input.vertices));
    KivoModelInstance instance;
    instance.addChild(mesh);
    instance.setPosition(postures.value(input.instance).first);
    instance.setAttitude(postures.value(input.instance).second);
    instance.setScale(input.scale);
    instance.setMirrorFlag(input.mirrorFlag);
    const KivoBoundingBoxf box = instance.getBoundingBox();
    const float w = float(scene.plateWidth / 2);
    const float d = float(scene.plateDepth / 2);
    if (box.min.x() >= -w && box.max.x() <= w && box.min.y() >= -d && box.max.y() <= d)
        return Side::On;
    const bool apart = box.max.x() <= -w || box.min.x() >= w || box.max.y() <= -d || box.min.y() >= d;
    return apart ? Side::Off : Side::Across;
}

// True when the two outlines come closer than `spacing`, less the unit their corners are rounded
// to here.
bool tooClose(const ClipperLib::Path& a, const ClipperLib::Path& b, double spacing)
{
    const auto grown = [spacing](const ClipperLib::Path& path) {
        ClipperLib::ClipperOffset offset;
        offset.AddPath(path, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
        ClipperLib::Paths out;
        offset.Execute(out, spacing / 2 * kUnits - 1);
        return out;
    };
    ClipperLib::Clipper clipper;
    clipper.AddPaths(grown(a), ClipperLib::ptSubject, true);
    clipper.AddPaths(grown(b), ClipperLib::ptClip, true);
    ClipperLib::Paths common;
    clipper.Execute(ClipperLib::ctIntersection, common);
    double area = 0;
    for (const ClipperLib::Path& p : common)
        area += std::fabs(ClipperLib::Area(p));
    return area > 0;
}

struct Layout
{
    int on = 0;
    int off = 0;
    int across = 0;
    int closePairs = 0;
};

Layout survey(const KivoArrangeScene& scene, const KivoPostureMap& postures, double spacing)
{
    Layout layout;
    QVector<ClipperLib::Path> paths;
    for (const KivoArrangeInput& input : scene.items) {
        if (!postures.contains(input.instance))
            continue;
        paths.append(placed(input, postures));
        const Side s = side(input, postures, scene);
        (s == Side::On ? layout.on : s == Side::Off ? layout.off : layout.across) += 1;
    }
    for (int i = 0; i < paths.size(); ++i)
        for (int j = i + 1; j < paths.size(); ++j)
            layout.closePairs += tooClose(paths[i], paths[j], spacing) ? 1 : 0;
    return layout;
}

struct FitCase
{
    const char* name;
    double width;
    double depth;
    double spacing;
    std::function<void(KivoArrangeScene&)> fill;
};

void PrintTo(const FitCase& c, std::ostream* os)
{
    *os << c.name;
}

class KivoPlaceStrategyFitTest : public ::testing::TestWithParam<FitCase>
{
};

} // namespace

TEST_P(KivoPlaceStrategyFitTest, everyModelThatFitsLandsOnThePlate)
{
    const FitCase& c = GetParam();
    KivoArrangeScene scene = plate(c.width, c.depth);
    c.fill(scene);
    KivoPostureMap postures;
    KivoArrangeReport report;
    EXPECT_TRUE(KivoPlaceStrategy::arrange(
        scene, postures, c.spacing, false, nullptr, [] { return false; }, &report))
        << c.name << ": one plate holds them all";
    EXPECT_EQ(postures.size(), scene.items.size()) << c.name << ": every model is nested";
    const Layout layout = survey(scene, postures, c.spacing);
    EXPECT_EQ(layout.on, scene.items.size()) << c.name << ": every model lies wholly on the plate";
    EXPECT_EQ(layout.closePairs, 0) << c.name << ": no two models closer than " << c.spacing << " mm";
    EXPECT_EQ(report.offPlate, 0) << c.name;
    EXPECT_EQ(report.notArranged, 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Plates, KivoPlaceStrategyFitTest,
    ::testing::Values(
        // A near-square pile of 4 × 4 is 86 mm deep: only a row of eight fits this plate.
        FitCase{"sixteen squares on a wide, shallow plate", 192, 60, 2.0,
                [](KivoArrangeScene& s) {
                    for (int i = 0; i < 16; ++i)
                        s.items.append(boxModel(i, 20, 20));
                }},
        FitCase{"mixed boxes and cylinders on a 192 x 120 plate", 192, 120, 2.0,
                [](KivoArrangeScene& s) {
                    QRandomGenerator random(79u);
                    for (int i = 0; i < 24; ++i) {
                        const float size = 8.0f + float(random.bounded(18));
                        if (i % 2)
                            s.items.append(prismModel(i, 32, size / 2, float(random.bounded(360))));
                        else
                            s.items.append(boxModel(i, size, 8.0f + float(random.bounded(18))));
                    }
                }},
        // 3 x 62.5 + 2 x 2 = 191.5 and 2 x 58.5 + 2 = 119: the spacing lies between
        // the boxes only, so the outer ones reach to within a millimetre of the edges.
        FitCase{"six boxes filling the plate to the edges", 192, 120, 2.0,
                [](KivoArrangeScene& s) {
                    for (int i = 0; i < 6; ++i)
                        s.items.append(boxModel(i, 62.5f, 58.5f));
                }},
        // Parts from outside the project, which the peer's arrangement all fits on
        // this plate; the 31 need most of it in both directions.
        FitCase{"the first 10 corpus parts", 192, 120, 2.0, [](KivoArrangeScene& s) { addCorpusParts(s, 10); }},
        FitCase{"the first 31 corpus parts", 192, 120, 2.0, [](KivoArrangeScene& s) { addCorpusParts(s, 31); }},
        // Sets of the corpus's recipe with other seeds, each the most parts the peer fits whole:
        // one part more and it fits no longer.
        FitCase{"34 recipe parts of seed 10, near the limit", 192, 120, 2.0,
                [](KivoArrangeScene& s) { addRecipeParts(s, 10, 34); }},
        FitCase{"26 recipe parts of seed 19, near the limit", 192, 120, 2.0,
                [](KivoArrangeScene& s) { addRecipeParts(s, 19, 26); }},
        // Fewer, larger parts: the peer fits these 23 whole, and with one part left over the
        // greedy placement had no room for the last large one.
        FitCase{"23 recipe parts of seed 41, near the limit", 192, 120, 2.0,
                [](KivoArrangeScene& s) { addRecipeParts(s, 41, 23); }},
        FitCase{"a tall, narrow plate with 5 mm spacing", 40, 150, 5.0,
                [](KivoArrangeScene& s) {
                    for (int i = 0; i < 8; ++i)
                        s.items.append(prismModel(i, 6, 7.0f, 15.0f * i));
                }}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return std::to_string(info.index); });

// Parts may reach the plate's edge; the float positions written back must not carry one a hair
// past it, where the work area would call it outside. Several piles of 32 parts of the corpus's
// kinds, each judged strictly by its world boxes.
TEST(KivoPlaceStrategy, noArrangedModelCrossesThePlatesEdgeByItsWorldBox)
{
    for (quint32 seed = 1; seed <= 10; ++seed) {
        KivoArrangeScene scene = plate(192, 120);
        addRecipeParts(scene, seed, 32);
        KivoPostureMap postures;
        const bool whole = KivoPlaceStrategy::arrange(scene, postures, 2.0, false, nullptr, [] { return false; });
        const Layout layout = survey(scene, postures, 2.0);
        EXPECT_EQ(layout.across, 0) << "seed " << seed << ": no model lies across the plate's edge";
        if (whole) {
            EXPECT_EQ(layout.on, scene.items.size()) << "seed " << seed << ": reported whole, and it is";
        }
    }
}

TEST(KivoPlaceStrategy, modelsThatDoNotFitLandBesideThePlateAndAreCounted)
{
    KivoArrangeScene scene = plate(100, 60);
    for (int i = 0; i < 12; ++i)
        scene.items.append(boxModel(i, 25, 25));
    KivoArrangeInput wide = boxModel(12, 120, 10, 6); // wider than the plate
    wide.position = QVector3D(7, 3, 2);
    scene.items.append(wide);

    KivoPostureMap postures;
    KivoArrangeReport report;
    EXPECT_FALSE(KivoPlaceStrategy::arrange(
        scene, postures, 2.0, false, nullptr, [] { return false; }, &report))
        << "twelve 25 mm squares need more than one 100 x 60 plate";
    ASSERT_EQ(postures.size(), scene.items.size()) << "every model gets a posture";
    EXPECT_EQ(postures.value(wide.instance).first, QVector3D(7, 30 + 5 + 1, 2))
        << "a model wider than the plate is moved behind it, x and z kept";

    const Layout layout = survey(scene, postures, 2.0);
    EXPECT_EQ(layout.across, 0) << "no model straddles the plate's edge";
    EXPECT_GE(layout.on, 6) << "the plate takes three columns of two";
    EXPECT_EQ(layout.on + layout.off, scene.items.size());
    EXPECT_EQ(layout.closePairs, 0) << "models beside the plate keep the spacing too";
    EXPECT_EQ(report.offPlate, layout.off) << "the report counts every model left off the plate";
    EXPECT_EQ(report.notArranged, 0);
}

namespace {

struct BadCase
{
    const char* name;
    std::function<void(KivoArrangeInput&)> spoil;
};

void PrintTo(const BadCase& c, std::ostream* os)
{
    *os << c.name;
}

class KivoPlaceStrategyBadOutlineTest : public ::testing::TestWithParam<BadCase>
{
};

} // namespace

TEST_P(KivoPlaceStrategyBadOutlineTest, isLeftWhereItWasAndReported)
{
    const BadCase& c = GetParam();
    KivoArrangeScene scene = plate(192, 120);
    for (int i = 0; i < 4; ++i)
        scene.items.append(boxModel(i, 15, 12));
    c.spoil(scene.items[1]);

    KivoPostureMap postures;
    KivoArrangeReport report;
    EXPECT_TRUE(KivoPlaceStrategy::arrange(
        scene, postures, 2.0, false, nullptr, [] { return false; }, &report))
        << c.name << ": the others still fit one plate";
    EXPECT_FALSE(postures.contains(scene.items[1].instance)) << c.name << ": the model keeps its place";
    EXPECT_EQ(postures.size(), 3) << c.name << ": the others are nested";
    EXPECT_EQ(report.notArranged, 1) << c.name;
    EXPECT_EQ(report.offPlate, 0) << c.name;
    EXPECT_EQ(survey(scene, postures, 2.0).on, 3) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Outlines, KivoPlaceStrategyBadOutlineTest,
    ::testing::Values(BadCase{"a vertex that is not a number",
                              [](KivoArrangeInput& m) { m.vertices[3].setX(std::numeric_limits<float>::quiet_NaN()); }},
                      BadCase{"an infinite scale",
                              [](KivoArrangeInput& m) {
                                  m.scale = QVector3D(std::numeric_limits<float>::infinity(), 1, 1);
                              }},
                      BadCase{"a vertex beyond the integer range of the nesting",
                              [](KivoArrangeInput& m) { m.vertices[0] = QVector3D(3.0e5f, 0, 0); }},
                      BadCase{"a position beyond the integer range of the nesting",
                              [](KivoArrangeInput& m) { m.position.setX(1.0e15f); }},
                      BadCase{"a position that is not a number",
                              [](KivoArrangeInput& m) { m.position.setY(std::numeric_limits<float>::quiet_NaN()); }}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::to_string(info.index); });

TEST(KivoPlaceStrategy, whatTheNesterThrowsIsCaughtAndNothingOfItIsPlaced)
{
    KivoArrangeScene scene = plate(100, 60);
    for (int i = 0; i < 3; ++i)
        scene.items.append(boxModel(i, 15, 15));
    KivoArrangeInput wide = boxModel(3, 120, 10);
    scene.items.append(wide);

    KivoPostureMap postures;
    KivoArrangeReport report;
    // The progress callback runs inside the nester's loop, after the first item is placed.
    const auto throwing = [](unsigned) { throw libnest2d::GeometryException(libnest2d::GeomErr::OFFSET); };
    bool returned = true;
    EXPECT_NO_THROW(returned = KivoPlaceStrategy::arrange(
                        scene, postures, 2.0, false, throwing, [] { return false; }, &report));
    EXPECT_FALSE(returned) << "a failed nesting is not reported as success";
    EXPECT_EQ(postures.keys(), QList<KivoModelInstance*>{wide.instance})
        << "none of the nested models is moved; the one moved aside keeps its posture";
    EXPECT_EQ(report.notArranged, 3);
    EXPECT_EQ(report.offPlate, 1);
    EXPECT_TRUE(report.error.startsWith(QStringLiteral("Offsetting could not be done!"))) << qPrintable(report.error);
}

TEST(KivoPlaceStrategy, aCancelReachesTheSearchForOneItemsPlace)
{
    KivoArrangeScene scene = plate(192, 120);
    for (int i = 0; i < 12; ++i)
        scene.items.append(prismModel(i, 24, 6.0f + float(i % 4), 10.0f * i));

    // The nester asks once per item before the search and three times per placed item; a stop
    // that first answers yes on its 60th call is raised while the second item's place is being
    // searched, which only a check inside that search can see.
    std::atomic<int> calls{0};
    int placedItems = 0;
    KivoPostureMap postures;
    const bool complete = KivoPlaceStrategy::arrange(
        scene, postures, 2.0, false, [&placedItems](unsigned) { ++placedItems; }, [&calls] { return ++calls > 60; });
    EXPECT_FALSE(complete) << "the run reports that it was stopped";
    EXPECT_TRUE(postures.isEmpty()) << "a stopped run nests nothing";
    EXPECT_LE(placedItems, 2) << "no item is searched for after the cancel";
}

// The passes and retries run side by side, but each is judged in the order one thread would run
// them: the same parts land in the same places on one thread as on several. Seeds 41 and 51 leave
// a part over in every first pass and land whole only through the retries.
TEST(KivoPlaceStrategy, theArrangementIsTheSameOnOneThreadAsOnSeveral)
{
    for (const auto& set : {std::make_pair(41u, 23), std::make_pair(51u, 35)}) {
        KivoArrangeScene scene = plate(192, 120);
        addRecipeParts(scene, set.first, set.second);
        std::vector<KivoPostureMap> results;
        std::vector<KivoArrangeReport> reports;
        for (int threads : {1, 2, 5}) {
            KivoPostureMap postures;
            KivoArrangeReport report;
            EXPECT_TRUE(KivoPlaceStrategy::arrange(
                scene, postures, 2.0, false, nullptr, [] { return false; }, &report, threads))
                << "seed " << set.first << " lands whole on " << threads << " threads";
            results.push_back(postures);
            reports.push_back(report);
        }
        for (size_t k = 1; k < results.size(); ++k) {
            EXPECT_EQ(reports[k].offPlate, reports[0].offPlate) << "seed " << set.first;
            ASSERT_EQ(results[k].size(), results[0].size()) << "seed " << set.first;
            for (auto it = results[0].cbegin(); it != results[0].cend(); ++it) {
                const auto other = results[k].constFind(it.key());
                ASSERT_NE(other, results[k].cend());
                // Exactly: a different pile would move some part by far more than any rounding.
                EXPECT_EQ(other->first, it->first) << "seed " << set.first << ", run " << k;
                EXPECT_EQ(other->second, it->second) << "seed " << set.first << ", run " << k;
            }
        }
    }
}

// The work of an arrangement, counted by the nester's stop checks: the score asks for one on
// every evaluation. Near-limit sets that a single pass lands, or a shallow retry, must not cost
// what running every local search to the end and hundreds of retry placements cost (several
// million evaluations for seed 41). A set that lands whole is nested twice more, on smaller
// plates, to tighten its pile, which takes seed 11 just past 600 000. On one thread, so no pass
// runs on speculation.
TEST(KivoPlaceStrategy, nearLimitSetsLandWholeWithinABoundedNumberOfEvaluations)
{
    struct WorkCase
    {
        quint32 seed;
        int count;
        long long evaluations;
    };
    for (const WorkCase& c : {WorkCase{41u, 23, 600000}, WorkCase{11u, 36, 650000}}) {
        KivoArrangeScene scene = plate(192, 120);
        addRecipeParts(scene, c.seed, c.count);
        std::atomic<long long> checks{0};
        KivoPostureMap postures;
        EXPECT_TRUE(KivoPlaceStrategy::arrange(
            scene, postures, 2.0, false, nullptr, [&checks] { return ++checks < 0; }, nullptr, 1))
            << "seed " << c.seed << " lands whole";
        EXPECT_LT(checks.load(), c.evaluations) << "seed " << c.seed << ": evaluations of the arrangement";
    }
}

// How much of the pile's box the parts' outlines cover, by the outlines the postures give. The
// floors are the densities prusa-slicer's arrangement reaches on the same parts and plate, which
// the nester's piles alone fell short of on these near-limit sets.
TEST(KivoPlaceStrategy, nearLimitRecipeSetsPackAsDenselyAsThePeer)
{
    struct DensityCase
    {
        quint32 seed;
        int count;
        double floor;
    };
    for (const DensityCase& c : {DensityCase{6u, 32, 0.670}, DensityCase{10u, 34, 0.685}, DensityCase{41u, 23, 0.701},
                                 DensityCase{53u, 26, 0.683}, DensityCase{45u, 29, 0.689}}) {
        KivoArrangeScene scene = plate(192, 120);
        addRecipeParts(scene, c.seed, c.count);
        KivoPostureMap postures;
        EXPECT_TRUE(KivoPlaceStrategy::arrange(
            scene, postures, 2.0, false, nullptr, [] { return false; }, nullptr))
            << "seed " << c.seed << " lands whole";
        double area = 0;
        QRectF box;
        for (const KivoArrangeInput& input : scene.items) {
            const ClipperLib::Path path = placed(input, postures);
            area += std::fabs(ClipperLib::Area(path)) / (kUnits * kUnits);
            QPolygonF outline;
            for (const ClipperLib::IntPoint& p : path)
                outline << QPointF(p.X / kUnits, p.Y / kUnits);
            box = box.isNull() ? outline.boundingRect() : box.united(outline.boundingRect());
        }
        const double density = area / (box.width() * box.height());
        EXPECT_GE(density, c.floor) << "seed " << c.seed << "/" << c.count;
    }
}

// Real files nobody here wrote: 3MF Consortium samples and classic OBJ models load with the
// triangle counts and bounding boxes their contents give; the malformed packages are refused.
#include "Kivo3MFParser.h"
#include "KivoOBJParser.h"
#include "KivoTestSupport.h"
#include "ReaderFixtures.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace ReaderFixtures;

namespace {

// Turns a thrown KivoMeshReadStatus into a plain int, so expectCase can compare a read and a
// refusal in the same way; an exception of another type passes through and fails the test. The
// file is handed to the parser unopened.
template <class Parser>
Outcome parseCorpusFile(const QString& relativePath)
{
    QFile file(KivoTest::corpusDir() + "/" + relativePath);
    KivoReadControl control(file.fileName(), nullptr, nullptr);
    Parser parser(control);
    Outcome outcome;
    try {
        outcome.mesh = parser.read(file);
    } catch (KivoMeshReadStatus status) {
        outcome.status = int(status);
    }
    return outcome;
}

// One expected result. A status of -1 means the file is read, and only then are triangles, min and
// max compared; a refusal row fills them with zeros that nothing looks at.
struct CorpusCase
{
    const char* file;
    int status;
    int triangles;
    QVector3D min;
    QVector3D max;
};

// The parse has already run when this is called, since its outcome is an argument. The ASSERT
// macros return from this helper only, so a caller that adds steps after it must check for a fatal
// failure itself.
void expectCase(const CorpusCase& c, const QString& folder, const Outcome& out)
{
    // A missing corpus is a broken test set-up, not a pass.
    ASSERT_TRUE(QFile::exists(KivoTest::corpusDir() + "/" + folder + "/" + c.file))
        << "corpus file missing: " << c.file << " (looked in " << qPrintable(KivoTest::corpusDir()) << ")";
    // Fatal, because the checks below dereference the mesh arrays, which a refused read need not
    // have filled.
    ASSERT_EQ(out.status, c.status) << c.file;
    if (c.status != -1)
        return;
    EXPECT_EQ(out.mesh.triangleCount(), c.triangles) << c.file;
    for (unsigned int i : *out.mesh.indices)
        ASSERT_LT(int(i), out.mesh.vertices->size()) << c.file << ": every index names a vertex";
    const Box box = bounds(*out.mesh.vertices);
    // The tolerance is absolute and per axis: an expected 30.000006 accepts a computed 30, as they
    // differ by 0.000006.
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(box.min[a], c.min[a], 1e-4) << c.file << " axis " << a;
        EXPECT_NEAR(box.max[a], c.max[a], 1e-4) << c.file << " axis " << a;
    }
}

} // namespace

class KivoCorpus3MF : public testing::TestWithParam<CorpusCase>
{
};

TEST_P(KivoCorpus3MF, loadsAsTheFileSays)
{
    expectCase(GetParam(), QStringLiteral("3mf"), parseCorpusFile<Kivo3MFParser>(QStringLiteral("3mf/") + GetParam().file));
}

// Tests are named by row index because a file name holds dots, which a test name may not.
// Inserting a row renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Samples, KivoCorpus3MF,
    testing::Values(CorpusCase{"box.3mf", -1, 12, {0, 0, 0}, {10, 20, 30}},
                    CorpusCase{"cylinder.3mf", -1, 88, {0, 0.00199986f, 0}, {20, 19.7984f, 20}},
                    CorpusCase{"multiple_cylinders.3mf", -1, 528, {0, 0.002f, 0}, {62, 40.5948f, 20}},
                    CorpusCase{"MUSTPASS_Chapter3.2c_MultipleItemsTransform.3mf", -1, 60, {0, 0, 0}, {70, 60, 30.000006f}},
                    CorpusCase{"MUSTPASS_Chapter4.2_Components.3mf", -1, 60, {0, 0, 0}, {70, 60, 30.000006f}},
                    CorpusCase{"MUSTFAIL_Chapter2.1.1a_PartsRelationships_NonExist3DModelPart.3mf", 1, 0, {}, {}},
                    CorpusCase{"MUSTFAIL_Chapter3.4.3.1a_NotMatchingObjectIdInBuildItem.3mf", 1, 0, {}, {}}),
    [](const testing::TestParamInfo<CorpusCase>& info) { return std::to_string(info.index); });

class KivoCorpusOBJ : public testing::TestWithParam<CorpusCase>
{
};

TEST_P(KivoCorpusOBJ, loadsAsTheFileSays)
{
    expectCase(GetParam(), QStringLiteral("obj"), parseCorpusFile<KivoOBJParser>(QStringLiteral("obj/") + GetParam().file));
}

INSTANTIATE_TEST_SUITE_P(
    Models, KivoCorpusOBJ,
    testing::Values(CorpusCase{"teapot.obj", -1, 6320, {-3, 0, -2}, {3.434f, 3.15f, 2}},
                    CorpusCase{"suzanne.obj", -1, 968, {-3.86125f, 0.267311f, 3.25233f}, {-1.126875f, 2.236061f, 4.955455f}},
                    CorpusCase{"spot.obj", -1, 5856, {-0.471552f, -0.736784f, -0.668909f}, {0.471552f, 0.953646f, 1.049f}},
                    CorpusCase{"cow.obj", -1, 5804, {-4.445835f, -3.637036f, -1.701405f}, {5.998088f, 2.75972f, 1.701405f}}),
    [](const testing::TestParamInfo<CorpusCase>& info) { return std::to_string(info.index); });

TEST(KivoCorpusOBJ, closedModelsComeOutWoundOutward)
{
    // Spot is closed: outward winding gives a positive signed volume.
    const Outcome out = parseCorpusFile<KivoOBJParser>(QStringLiteral("obj/spot.obj"));
    ASSERT_EQ(out.status, -1) << "spot.obj must be in the corpus and load";
    ASSERT_TRUE(out.mesh.vertices && !out.mesh.vertices->isEmpty());
    double volume = 0;
    const QVector<QVector3D>& v = *out.mesh.vertices;
    const QVector<unsigned int>& i = *out.mesh.indices;
    // Each triangle spans a tetrahedron with the origin, with signed volume a · (b × c) / 6.
    // Corners (1,0,0), (0,1,0), (0,0,1) give +1/6, and swapping two gives -1/6. Over a closed
    // surface the parts outside the model cancel, so the origin's position does not matter.
    for (int t = 0; t < i.size(); t += 3)
        volume += QVector3D::dotProduct(v[int(i[t])], QVector3D::crossProduct(v[int(i[t + 1])], v[int(i[t + 2])])) / 6.0;
    EXPECT_GT(volume, 0.0);
}

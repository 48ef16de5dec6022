// The four mesh importers as the model loader uses them: which files they accept, what readFile
// leaves in the mesh, and that a cancelled or refused read leaves the mesh's arrays untouched.
#include "Kivo3MFImporter.h"
#include "KivoAMFImporter.h"
#include "KivoModelData.h"
#include "KivoOBJImporter.h"
#include "KivoSTLImporter.h"
#include "KivoTestSupport.h"
#include "ReaderFixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace ReaderFixtures;

namespace {

// The QFile closes when the function returns, so the bytes are flushed before an importer opens
// the path. The file lasts as long as the QTemporaryDir, which must therefore outlive the reads.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// readFile's outcome: the status thrown, -1 when none.
int readStatus(BaseImporter& importer, const QString& path, KivoModelData& model)
{
    // The tests expect 0 for a cancelled read and 1 for a refused one, so -1 cannot be confused
    // with either. An exception of another type passes through and fails the test.
    try {
        importer.readFile(path, &model);
    } catch (BaseImporter::ImportStatus status) {
        return int(status);
    }
    return -1;
}

// One triangle with zero-based corner indices, in a unit other than the millimeter default so that
// a unit taken from the file can be told from the default.
const QByteArray kAmfInch = "<amf unit=\"inch\"><object id=\"1\"><mesh><vertices>"
                            "<vertex><coordinates><x>0</x><y>0</y><z>0</z></coordinates></vertex>"
                            "<vertex><coordinates><x>1</x><y>0</y><z>0</z></coordinates></vertex>"
                            "<vertex><coordinates><x>0</x><y>1</y><z>0</z></coordinates></vertex></vertices>"
                            "<volume><triangle><v1>0</v1><v2>1</v2><v3>2</v3></triangle></volume></mesh></object></amf>";

} // namespace

TEST(KivoImporters, acceptFilesByTheirLastSuffixInAnyCase)
{
    KivoSTLImporter stl;
    KivoOBJImporter obj;
    KivoAMFImporter amf;
    Kivo3MFImporter threeMF;
    // The refused names cover a known suffix that is not the last one, a bare "stl" without a dot,
    // and another importer's suffix. "/a.b/PART.STL" adds a dot in the directory to the upper-case
    // suffix.
    const struct
    {
        BaseImporter* importer;
        const char* yes[2];
        const char* no[3];
    } cases[] = {
        {&stl, {"part.stl", "/a.b/PART.STL"}, {"part.stl.zip", "stl", "part.obj"}},
        {&obj, {"m.obj", "M.Obj"}, {"m.obj.bak", "obj", "m.stl"}},
        {&amf, {"x.amf", "x.AMF"}, {"x.amf.zip", "amf", "x.3mf"}},
        {&threeMF, {"p.3mf", "p.3MF"}, {"p.3mf.zip", "3mf", "p.amf"}},
    };
    for (const auto& c : cases) {
        for (const char* name : c.yes)
            EXPECT_TRUE(c.importer->canRead(name)) << name;
        for (const char* name : c.no)
            EXPECT_FALSE(c.importer->canRead(name)) << name;
    }
}

TEST(KivoImporters, readFileHandsTheArraysAndTheUnitToTheMesh)
{
    QTemporaryDir dir;
    KivoModelData model;
    KivoSTLImporter stl;
    // Nine corners make three triangles, and the mesh gets one vertex and one index for each
    // corner. STL input names no unit here, so the default remains.
    stl.readFile(writeFile(dir, "three.stl", binarySTL(cubeSoup().mid(0, 9))), &model);
    ASSERT_NE(model.getVertexArray(), nullptr);
    EXPECT_EQ(model.getVertexArray()->size(), 9);
    EXPECT_EQ(model.getIndexArray()->size(), 9);
    EXPECT_EQ(model.getValueUnit(), QStringLiteral("millimeter"));

    KivoModelData inches;
    KivoAMFImporter amf;
    amf.readFile(writeFile(dir, "inch.amf", kAmfInch), &inches);
    EXPECT_EQ(inches.getValueUnit(), QStringLiteral("inch"));
    EXPECT_EQ(inches.getIndexArray()->size(), 3);
}

TEST(KivoImporters, cancelThrowsCancelledAndLeavesTheArraysUntouched)
{
    QTemporaryDir dir;
    // Paths and importers are paired by position, so both arrays must keep the same order. The
    // contents are well formed, which leaves the raised flag as the reason for the throw.
    const QString paths[] = {writeFile(dir, "a.stl", asciiSTL(cubeSoup())),
                             writeFile(dir, "a.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"),
                             writeFile(dir, "a.amf", kAmfInch)};
    KivoSTLImporter stl;
    KivoOBJImporter obj;
    KivoAMFImporter amf;
    BaseImporter* importers[] = {&stl, &obj, &amf};
    for (int i = 0; i < 3; ++i) {
        KivoModelData model;
        // The test keeps its own shared pointers to these marker arrays. They stay alive even if
        // the model drops them, so a replacement could not reuse their address and slip past the
        // pointer comparisons below.
        auto vertices = QSharedPointer<QVector<QVector3D> >::create(QVector<QVector3D>{{7, 7, 7}});
        auto indices = QSharedPointer<QVector<unsigned int> >::create(QVector<unsigned int>{0, 0, 0});
        model.setVertexArray(vertices);
        model.setIndiceArray(indices);
        const std::atomic<bool> cancel{true};
        importers[i]->setCancelFlag(&cancel);
        EXPECT_EQ(readStatus(*importers[i], paths[i], model), 0) << qPrintable(paths[i]);
        // The flag lives for one pass of the loop while the importers live on, so the pointer is
        // cleared before it would dangle.
        importers[i]->setCancelFlag(nullptr);
        EXPECT_EQ(model.getVertexArray(), vertices.data()) << qPrintable(paths[i]);
        EXPECT_EQ(model.getIndexArray(), indices.data()) << qPrintable(paths[i]);
        // The pointer comparison would miss an array changed in place; the size shows that nothing
        // was appended to it.
        EXPECT_EQ(model.getVertexArray()->size(), 1);
        EXPECT_EQ(model.getValueUnit(), QStringLiteral("millimeter")) << "a read that throws sets no unit of its own";
    }
}

TEST(KivoImporters, refusedPackagesLeaveTheArraysUntouched)
{
    const QString path = KivoTest::corpusDir() + "/3mf/MUSTFAIL_Chapter3.4.3.1a_NotMatchingObjectIdInBuildItem.3mf";
    // Without this check a missing corpus file would also give status 1, and the test would pass
    // without reading the package.
    if (!QFile::exists(path))
        GTEST_SKIP() << "corpus file missing";
    KivoModelData model;
    auto vertices = QSharedPointer<QVector<QVector3D> >::create(3);
    model.setVertexArray(vertices);
    Kivo3MFImporter importer;
    EXPECT_EQ(readStatus(importer, path, model), 1);
    EXPECT_EQ(model.getVertexArray(), vertices.data());
    // A path that cannot be opened gives the same status as a package whose content is refused.
    EXPECT_EQ(readStatus(importer, "/nonexistent/kivo/x.3mf", model), 1);
    // The same importer and model are used after two refusals, so a leftover from either would
    // show here.
    EXPECT_EQ(readStatus(importer, KivoTest::corpusDir() + "/3mf/box.3mf", model), -1) << "the importer is reusable";
    // 36 indices are 12 triangles, two for each of a box's six faces.
    EXPECT_EQ(model.getIndexArray()->size(), 36);
}

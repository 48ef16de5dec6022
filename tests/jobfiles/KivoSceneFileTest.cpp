// The project file frame: the document layout and value forms, saving through the archive (atomic,
// cancellable, failing loudly), reading back, and refusing damaged projects.
#include "KivoAttitudeChecks.h"
#include "KivoDefaltProgressHandler.h"
#include "SceneFileTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace SceneFileTest;
namespace Meshes = KivoTest::Meshes;

namespace {

// Within a hundredth of a degree: what a saved attitude must keep.
bool sameAttitude(const QQuaternion& a, const QQuaternion& b)
{
    // The result is an angle in degrees, so the bound holds for the turn as a whole and not for
    // single quaternion components.
    return KivoTest::turnBetween(a, b) < 0.01;
}

} // namespace

// The whole document is compared as text, so element order, indentation and number forms are all
// pinned. Any change to what is written shows up here, including one that this program's own
// reader would not notice.
TEST(KivoSceneFile, HandMadeDocumentLayoutAndValueForms)
{
    // Must be set before the document is written: the text after the colon becomes the Version of
    // the Scene.
    AppVersion version("VERSION:2.4.1.318");
    Meshes::IndexedMesh m;
    // Vertices are written with six fixed decimals: 0.125 gains zeros to become 0.125000, and
    // 0.0000004 is rounded to 0.000000.
    m.vertices = {{0.125f, -12.5f, 2.0f}, {0.0000004f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    m.indices = {0, 1, 2};
    KivoDB::KivoSceneWriteInfo info;
    // The placement uses the short form with six significant digits instead: 2000000 becomes 2e+06
    // and a third becomes 0.333333. The & in the name must come out as &amp; or the document would
    // not be well-formed.
    KivoDB::KivoModelInstanceWithSupports record =
        place(makeMesh(m), "/models/a&b.stl", {2000000.0f, 0.5f, 1.0f / 3.0f});
    // Two flags in one number, 1 for X and 4 for Z; the element holds their sum.
    record.instance->setMirrorFlag(5);
    info.instances.append(record);

    const QString expected =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<Scene Version=\"2.4.1.318\">\n"
                       "    <Metadata/>\n"
                       "    <Resource>\n"
                       "        <Models>\n"
                       "            <Model name=\"/models/a&amp;b.stl\">\n"
                       "                <Meshes>\n"
                       "                    <Mesh>\n"
                       "                        <Vertexes>\n"
                       "                            <Vertex x=\"0.125000\" y=\"-12.500000\" z=\"2.000000\"/>\n"
                       "                            <Vertex x=\"0.000000\" y=\"1.000000\" z=\"0.000000\"/>\n"
                       "                            <Vertex x=\"0.000000\" y=\"0.000000\" z=\"1.000000\"/>\n"
                       "                        </Vertexes>\n"
                       "                        <Triangles>\n"
                       "                            <Triangle v1=\"0\" v2=\"1\" v3=\"2\"/>\n"
                       "                        </Triangles>\n"
                       "                    </Mesh>\n"
                       "                </Meshes>\n"
                       "                <Objects>\n"
                       "                    <Object>\n"
                       "                        <Unit>millimeter</Unit>\n"
                       "                        <Mirror>5</Mirror>\n"
                       "                        <Transform>\n"
                       "                            <Translation x=\"2e+06\" y=\"0.5\" z=\"0.333333\"/>\n"
                       "                            <Rotation x=\"0\" y=\"0\" z=\"0\"/>\n"
                       "                            <Scale x=\"1\" y=\"1\" z=\"1\"/>\n"
                       "                        </Transform>\n"
                       "                    </Object>\n"
                       "                </Objects>\n"
                       "            </Model>\n"
                       "        </Models>\n"
                       "        <Slice/>\n"
                       "    </Resource>\n"
                       "</Scene>\n");
    EXPECT_EQ(QString::fromUtf8(writeToBytes(info)), expected);
}

// The other mesh stands between the placements of the shared one, so grouping only neighbours with
// the same mesh would give three models instead of two.
TEST(KivoSceneFile, SharedMeshIsWrittenOnceWithItsObjectsInRegistryOrder)
{
    QSharedPointer<KivoModelData> shared = makeMesh(Meshes::cube(10.0f));
    QSharedPointer<KivoModelData> other = makeMesh(Meshes::tetrahedron(5.0f));
    KivoDB::KivoSceneWriteInfo info;
    info.instances = {place(shared, "first.stl", {1, 0, 0}), place(other, "other.stl", {5, 0, 0}),
                      place(shared, "copy.stl", {2, 0, 0}), place(shared, "copy2.stl", {3, 0, 0})};
    const KivoSceneReadResult result = readBytes(writeToBytes(info));
    ASSERT_EQ(result.models.size(), 2);
    // The models are told apart by name, since their order in the result is not promised here. The
    // shared one bears the name of its first placement; "copy.stl" and "copy2.stl" do not appear
    // as models.
    for (const KivoSceneModelRecord& model : result.models) {
        if (model.name == QLatin1String("first.stl")) {
            ASSERT_EQ(model.objects.size(), 3) << "three placements of one mesh under one Model";
            // The x values 1, 2 and 3 mark the placements, so the order within the model can be
            // read off them.
            EXPECT_EQ(model.objects[0].instance->getPosition().x(), 1.0f);
            EXPECT_EQ(model.objects[1].instance->getPosition().x(), 2.0f);
            EXPECT_EQ(model.objects[2].instance->getPosition().x(), 3.0f);
            for (const auto& object : model.objects)
                EXPECT_EQ(object.instance->getModelData(), model.modelData.data()) << "instances share the mesh";
        } else {
            EXPECT_EQ(model.name, QStringLiteral("other.stl"));
            EXPECT_EQ(model.objects.size(), 1);
        }
    }
}

// Fields are compared in the way their written form allows: exactly where the text holds the whole
// value, within a tolerance where digits are cut or the attitude passes through angles.
TEST(KivoSceneFile, SaveThenOpenGivesTheSameSceneAndSegments)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("scene.kivo");
    Meshes::IndexedMesh sphere = Meshes::uvSphere(12, 8, 7.3f);
    sphere.vertices[3] = QVector3D(1.0f / 3.0f, -2.718281f, 1e-3f); // a value six decimals keep only roughly
    QSharedPointer<KivoModelData> mesh = makeMesh(sphere);
    KivoDB::KivoSceneWriteInfo info;
    info.fileName = path;
    // Values that are exact both in binary and in six digits, so the position can be compared with
    // == after the trip through text.
    KivoDB::KivoModelInstanceWithSupports a = place(mesh, "/data/sphere.stl", {12.25f, -3.5f, 0.75f});
    a.instance->setAttitude(QQuaternion::fromEulerAngles(30.0f, 45.0f, -60.0f));
    a.instance->setScale({1.5f, 1.0f, 0.5f});
    a.instance->setMirrorFlag(KivoModelInstance::MirrorX | KivoModelInstance::MirrorY);
    a.instance->setValueUnit(QStringLiteral("inch"));
    // The second object shares mesh and name, so the file must come back as one model with two
    // objects.
    info.instances = {a, place(mesh, "/data/sphere.stl", {40, 40, 0})};
    SliceSegment low;
    low.upRatio = 0.25;
    low.downRatio = 0.0;
    low.resinType = 1003;
    low.thickness = 0.05;
    low.exposure = 8.5f;
    low.cooldown = -1;
    low.pixelShrink = 0.02f;
    low.flicker = true;
    low.flickerValue = 0.7f;
    low.flickerRatio = 0.3f;
    low.ledPower = 180;
    low.speed = 3;
    low.height = 5;
    low.infill = 4;
    low.pause = true;
    low.rvm = true;
    // Only the ends are set. The rest stays at the defaults of SliceSegment, and those must be
    // values the reader accepts, as a thickness or exposure of 0 refuses the project.
    SliceSegment high;
    high.upRatio = 1.0;
    high.downRatio = 0.25;
    info.segments = {low, high};
    info.selectedSegment = 1;

    KivoSceneExporter exporter;
    // The spy has to be in place before the job. The job runs inside the call, so the count is
    // final when it returns and no event loop is needed.
    QSignalSpy written(&exporter, &KivoSceneExporter::writeFileFinished);
    exporter.onWriteSceneFile(info);
    ASSERT_EQ(written.count(), 1);
    EXPECT_FALSE(QFile::exists(path + ".tmp")) << "no temporary file stays behind";

    KivoSceneImporter reader;
    const KivoSceneReadResult result = reader.readScene(path);
    ASSERT_EQ(result.models.size(), 1);
    const KivoSceneModelRecord& model = result.models[0];
    EXPECT_EQ(model.name, QStringLiteral("/data/sphere.stl"));
    // The corners must come back in the same order as well, which keeps each triangle facing the
    // way it did.
    ASSERT_EQ(*model.modelData->getIndexArray(), sphere.indices);
    const QVector<QVector3D>& vertices = *model.modelData->getVertexArray();
    ASSERT_EQ(vertices.size(), sphere.vertices.size());
    for (int i = 0; i < vertices.size(); ++i) {
        for (int c = 0; c < 3; ++c) {
            // Six decimals: the read value is the written text, within half a millionth.
            EXPECT_NEAR(vertices[i][c], sphere.vertices[i][c], 5.1e-7) << "vertex " << i;
        }
    }
    ASSERT_EQ(model.objects.size(), 2);
    const KivoModelInstance& first = *model.objects[0].instance;
    EXPECT_EQ(first.getPosition(), QVector3D(12.25f, -3.5f, 0.75f));
    EXPECT_TRUE(sameAttitude(first.getAttitude(), a.instance->getAttitude()));
    EXPECT_EQ(first.getScale(), QVector3D(1.5f, 1.0f, 0.5f));
    // MirrorX is 1 and MirrorY is 2, so both together read as 3.
    EXPECT_EQ(first.getMirrorFlag(), 3);
    EXPECT_EQ(first.getValueUnit(), QStringLiteral("inch"));
    EXPECT_FALSE(model.objects[0].supports) << "no supports written, none read";

    ASSERT_EQ(result.segments.size(), 2);
    EXPECT_EQ(result.selectedSegment, 1);
    const SliceSegment& s = result.segments[0];
    EXPECT_EQ(s.upRatio, 0.25);
    EXPECT_EQ(s.resinType, 1003);
    EXPECT_EQ(s.thickness, 0.05);
    EXPECT_EQ(s.exposure, 8.5f);
    EXPECT_EQ(s.cooldown, -1);
    // 8.5 is exact in binary and compares with ==; 0.02, 0.7 and 0.3 are not, so these floats are
    // allowed the few last places that the way through text may cost.
    EXPECT_FLOAT_EQ(s.pixelShrink, 0.02f);
    EXPECT_TRUE(s.flicker);
    EXPECT_FLOAT_EQ(s.flickerValue, 0.7f);
    EXPECT_FLOAT_EQ(s.flickerRatio, 0.3f);
    EXPECT_EQ(s.ledPower, 180);
    EXPECT_EQ(s.speed, 3);
    EXPECT_EQ(s.height, 5);
    EXPECT_EQ(s.infill, 4);
    EXPECT_TRUE(s.pause);
    EXPECT_TRUE(s.rvm);
    // Not set in the segment above; this is the name a segment has when it was written without one
    // being chosen.
    EXPECT_EQ(s.preferenceName, QStringLiteral("Default"));
}

TEST(KivoSceneFile, VerticesAreExactWhenTheyFitSixDecimals)
{
    // Size and offsets are multiples of one eighth, which float and six decimals both hold
    // exactly. That is why the arrays can be compared with == here and need a tolerance in the
    // sphere test.
    Meshes::IndexedMesh cube = Meshes::translated(Meshes::cube(12.5f), QVector3D(-3.25f, 0.125f, 7.0f));
    KivoDB::KivoSceneWriteInfo info;
    info.instances = {place(makeMesh(cube), "c.stl")};
    const KivoSceneReadResult result = readBytes(writeToBytes(info));
    ASSERT_EQ(result.models.size(), 1);
    EXPECT_EQ(*result.models[0].modelData->getVertexArray(), cube.vertices);
}

// The same exporter saves twice to one path. The second scene differs in mesh and name, so
// anything left of the first would show.
TEST(KivoSceneFile, SavingOverAProjectReplacesItWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("p.kivo");
    KivoSceneExporter exporter;
    KivoDB::KivoSceneWriteInfo info;
    info.fileName = path;
    info.instances = {place(makeMesh(Meshes::cube()), "one.stl")};
    exporter.onWriteSceneFile(info);
    info.instances = {place(makeMesh(Meshes::tetrahedron()), "two.stl")};
    // Attached after the first save, so the count of 1 belongs to the second alone.
    QSignalSpy written(&exporter, &KivoSceneExporter::writeFileFinished);
    exporter.onWriteSceneFile(info);
    EXPECT_EQ(written.count(), 1);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"p.kivo"});
    KivoSceneImporter reader;
    EXPECT_EQ(reader.readScene(path).models.value(0).name, QStringLiteral("two.stl"));
}

// Three jobs on one exporter: a cancel that comes too early, one in the middle of the writing, and
// a save after it. Each job must end with its own signal, and none may inherit the cancel of
// another.
TEST(KivoSceneFile, CancelledSaveLeavesTheOldProjectAndEndsAsCancelled)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("p.kivo");
    // Not an archive but a plain text, so that a single changed byte at the target would be seen
    // when it is read back.
    ASSERT_TRUE(putOldProject(path));
    QFile old(path);

    KivoSceneExporter exporter;
    exporter.cancel(); // before the job: does not stop it
    KivoDB::KivoSceneWriteInfo info;
    info.fileName = dir.filePath("other.kivo");
    info.instances = {place(makeMesh(Meshes::cube()), "c.stl")};
    QSignalSpy finished(&exporter, &KivoSceneExporter::writeFileFinished);
    QSignalSpy canceled(&exporter, &KivoSceneExporter::writeFileCanceled);
    QSignalSpy failed(&exporter, &KivoSceneExporter::writeFileFailed);
    exporter.onWriteSceneFile(info);
    EXPECT_EQ(finished.count(), 1) << "a cancel issued before the job does not reach it";

    // A cancel while the vertices of a large mesh are written: the first progress report cancels.
    KivoDefaltProgressHandler* handler = exporter.findChild<KivoDefaltProgressHandler*>();
    // The handler is found as a child object of the exporter. The check stops the test if it is
    // not there, before connect() is given a null sender.
    ASSERT_TRUE(handler);
    // The call happens inside the write, at the report itself. The connection stays for the later
    // save too, but its cube has far fewer than the 20481 vertices that bring a report, so nothing
    // cancels it.
    QObject::connect(handler, &KivoDefaltProgressHandler::percentUpdate, &exporter, [&exporter] { exporter.cancel(); });
    info.fileName = path;
    // The mesh must be large enough to bring at least one report; otherwise the save would run
    // through and end as finished.
    info.instances = {place(makeMesh(Meshes::sphere(60000)), "big.stl")};
    exporter.onWriteSceneFile(info);
    EXPECT_EQ(finished.count(), 1) << "a cancelled save is not a finished one";
    // The three counts are taken together: a cancelled job gives exactly one ending, and it is
    // neither a success nor a failure. The finished signal counted here is still that of the first
    // job.
    EXPECT_EQ(canceled.count(), 1);
    EXPECT_EQ(failed.count(), 0);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old project"));
    EXPECT_FALSE(QFile::exists(path + ".tmp"));
    // Closed before the next save replaces this file, as some platforms do not let an open file be
    // replaced.
    old.close();

    // The next save after a cancel writes a whole document.
    info.instances = {place(makeMesh(Meshes::cube()), "after.stl")};
    exporter.onWriteSceneFile(info);
    // Two finished jobs in all, the first and this one; the cancelled one in between added
    // nothing.
    EXPECT_EQ(finished.count(), 2);
    KivoSceneImporter reader;
    EXPECT_EQ(reader.readScene(path).models.value(0).name, QStringLiteral("after.stl"));
}

// Both jobs report a failure through the same signal, so two calls must give two failures. Only
// their success signals differ, and neither may appear.
TEST(KivoSceneFile, UnwritableFolderEndsWithTheFailureSignal)
{
    KivoSceneExporter exporter;
    KivoDB::KivoSceneWriteInfo info;
    // The parent folder does not exist, so no file can be created there, whatever rights the test
    // runs with.
    info.fileName = QStringLiteral("/nonexistent-folder/p.kivo");
    info.instances = {place(makeMesh(Meshes::cube()), "c.stl")};
    QSignalSpy finished(&exporter, &KivoSceneExporter::writeFileFinished);
    QSignalSpy prepared(&exporter, &KivoSceneExporter::prepareSceneFileFinished);
    QSignalSpy failed(&exporter, &KivoSceneExporter::writeFileFailed);
    exporter.onWriteSceneFile(info);
    exporter.onPrepareSceneFile(info);
    EXPECT_EQ(failed.count(), 2);
    EXPECT_EQ(finished.count() + prepared.count(), 0);
}

// The job writes the same kind of archive as a save but ends with another signal. A listener for
// saves must not take the upload's copy for a finished save, hence the count of 0.
TEST(KivoSceneFile, PrepareJobEndsWithItsOwnSignal)
{
    QTemporaryDir dir;
    KivoSceneExporter exporter;
    KivoDB::KivoSceneWriteInfo info;
    info.fileName = dir.filePath("upload.kivo");
    info.instances = {place(makeMesh(Meshes::cube()), "c.stl")};
    QSignalSpy finished(&exporter, &KivoSceneExporter::writeFileFinished);
    QSignalSpy prepared(&exporter, &KivoSceneExporter::prepareSceneFileFinished);
    exporter.onPrepareSceneFile(info);
    EXPECT_EQ(prepared.count(), 1);
    EXPECT_EQ(finished.count(), 0);
    // The archive is opened with the library itself and not with the project reader, which takes
    // the first entry under any name and so would not notice a wrong one.
    QuaZip zip(info.fileName);
    ASSERT_TRUE(zip.open(QuaZip::mdUnzip));
    EXPECT_EQ(zip.getFileNameList(), QStringList{"scene.info"});
    QuaZipFileInfo64 entry;
    // QuaZip reports on the current entry, so one has to be selected before its details can be
    // asked for.
    ASSERT_TRUE(zip.goToFirstFile() && zip.getCurrentFileInfo(&entry));
    EXPECT_EQ(entry.method, Z_DEFLATED);
}

TEST(KivoSceneFile, ReaderTakesTheFirstEntryWhateverItsName)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("renamed.kivo");
    ASSERT_TRUE(writeArchive(path, "whatever.xml", document(triangleVertexes(), oneTriangle(), plainObject())));
    KivoSceneImporter reader;
    EXPECT_EQ(reader.readScene(path).models.size(), 1);
}

// Each case breaks one thing in a document that otherwise reads. Then the archive around a good
// document is damaged. Either way the answer must be the same status, not a partly filled result.
TEST(KivoSceneFile, DamagedProjectsAreRefusedWithoutACrash)
{
    const QByteArray good = document(triangleVertexes(), oneTriangle(), plainObject());
    struct Case
    {
        const char* what;
        QByteArray xml;
    };
    // The frame has the vertices 0 to 2, so a corner of 3 is the first one past them. It refuses
    // the project, unlike a corner that exists but is not finite. The cut takes the 20 bytes
    // before the closing tag as well, so it ends within the last object. The linked columns run 1
    // to 2 to 1, and 4 to itself.
    const Case cases[] = {
        {"triangle corner past the vertices",
         document(triangleVertexes(), "<Triangle v1=\"0\" v2=\"1\" v3=\"3\"/>", plainObject())},
        {"Triangles without a triangle", document(triangleVertexes(), "", plainObject())},
        {"Vertexes without a vertex", document("", oneTriangle(), plainObject())},
        {"Objects without an object", document(triangleVertexes(), oneTriangle(), "")},
        {"document cut inside Objects", good.left(good.indexOf("</Objects>") - 20)},
        {"malformed markup", document(triangleVertexes(), oneTriangle(), "<Object><Unit>mm</Object>")},
        {"support columns linked in a circle",
         document(triangleVertexes(), oneTriangle(),
                  plainObject("<Supports>"
                              "<Support><TopPoint x=\"0\" y=\"0\" z=\"5\"/><BottomPoint x=\"0\" y=\"0\" z=\"3\"/>"
                              "<Radius top=\"0.5\" mid=\"0.5\" bottom=\"0.5\"/><Index>1</Index><Next>2</Next></Support>"
                              "<Support><TopPoint x=\"1\" y=\"0\" z=\"5\"/><BottomPoint x=\"1\" y=\"0\" z=\"3\"/>"
                              "<Radius top=\"0.5\" mid=\"0.5\" bottom=\"0.5\"/><Index>2</Index><Next>1</Next></Support>"
                              "</Supports>"))},
        {"support column merging into itself",
         document(
             triangleVertexes(), oneTriangle(),
             plainObject("<Supports><Support><TopPoint x=\"0\" y=\"0\" z=\"5\"/><BottomPoint x=\"0\" y=\"0\" z=\"3\"/>"
                         "<Index>4</Index><Next>4</Next></Support></Supports>"))},
    };
    EXPECT_EQ(readBytesStatus(good), -1) << "the frame of the cases reads";
    for (const Case& c : cases)
        EXPECT_EQ(readBytesStatus(c.xml), int(KivoModelLoader::Unreadable)) << c.what;

    QTemporaryDir dir;
    const QString path = dir.filePath("t.kivo");
    // White space after the root is legal XML, so the document still reads; it only makes the
    // entry larger.
    ASSERT_TRUE(writeArchive(path, "scene.info", good + QByteArray(4000, ' ')));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray archive = file.readAll();
    file.close();
    const QString truncated = dir.filePath("truncated.kivo");
    QFile cut(truncated);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    // A ZIP keeps its directory at the end, so the front half has entry data but nothing to find
    // it by.
    cut.write(archive.left(archive.size() / 2));
    cut.close();
    EXPECT_EQ(readStatus(truncated), int(KivoModelLoader::Unreadable)) << "truncated archive";
    QByteArray flipped = archive;
    // The local header takes 30 bytes and the name "scene.info" 10, so byte 60 lies in the data
    // behind them. Size and directory stay intact: the archive still opens, and the damage shows
    // only when the entry is unpacked.
    flipped[60] = char(flipped[60] ^ 0x55); // inside the compressed entry
    const QString corrupt = dir.filePath("corrupt.kivo");
    QFile bad(corrupt);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(flipped);
    bad.close();
    EXPECT_EQ(readStatus(corrupt), int(KivoModelLoader::Unreadable)) << "damaged entry";
    EXPECT_EQ(readStatus(dir.filePath("missing.kivo")), int(KivoModelLoader::Unreadable)) << "no file";
    const QString empty = dir.filePath("empty.kivo");
    QuaZip zip(empty);
    // Created and closed with nothing in between, this is a valid archive with an empty directory,
    // so opening it succeeds and the refusal must come from the search for a first entry.
    ASSERT_TRUE(zip.open(QuaZip::mdCreate));
    zip.close();
    EXPECT_EQ(readStatus(empty), int(KivoModelLoader::Unreadable)) << "archive without an entry";
}

// The loader does not know the project format by itself: the reader is handed to it from outside.
// The same file is loaded before and after that, so the reader is the only difference.
TEST(KivoSceneFile, ModelLoaderOpensProjectsThroughTheReaderItIsGiven)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("one.kivo");
    ASSERT_TRUE(writeArchive(path, "scene.xml", document(triangleVertexes(), oneTriangle(), plainObject())));
    KivoModelLoader loader;
    QSignalSpy failed(&loader, &KivoModelLoader::loadedFailed);
    QSignalSpy finished(&loader, &KivoModelLoader::loadSceneFinished);

    loader.loadScene(path);
    EXPECT_EQ(failed.count(), 1) << "a loader without a project reader opens no project";
    EXPECT_EQ(finished.count(), 0);

    loader.setSceneReader(KivoSceneImporter::sceneReader());
    loader.loadScene(path);
    ASSERT_EQ(finished.count(), 1);
    // Still the one failure from before the reader was set; the second load added none.
    EXPECT_EQ(failed.count(), 1);
    // The signal carries its result as its first argument, which the spy keeps as a QVariant to be
    // converted back.
    const auto info = finished.takeFirst().at(0).value<KivoModelLoader::SceneInfo>();
    ASSERT_EQ(info.models.items.size(), 1);
    EXPECT_TRUE(info.models.items[0].loaded);
    EXPECT_EQ(info.sceneFile, path);
}

TEST(KivoSceneFile, CancelWhileReadingMeshes)
{
    KivoDB::KivoSceneWriteInfo info;
    info.instances = {place(makeMesh(Meshes::cube()), "c.stl")};
    const QByteArray xml = writeToBytes(info);
    // Already set when the read begins. The document of a cube is short, so the flag must be
    // looked at even there and not only after many elements.
    const std::atomic<bool> cancel{true};
    EXPECT_EQ(readBytesStatus(xml, &cancel), int(KivoModelLoader::Cancelled));
}

// The mirror has been written as a word and as a number. TRUE reads as 1, FALSE as 0, "3" as the
// flags 3, and a text that is neither as 0, without refusing the project.
TEST(KivoSceneFile, ObjectValuesAsOlderAndOddFilesHoldThem)
{
    struct Case
    {
        const char* what;
        QByteArray inner;
        int mirror;
        QVector3D position;
        QVector3D scale;
    };
    // The Fonts block comes first and holds a Unit and a Mirror of its own. A reader that took the
    // first element of that name at any depth would end up with inch and 7.
    auto object = [](const QByteArray& mirror, const QByteArray& translation, const QByteArray& scale,
                     const QByteArray& extra) {
        return "<Object><Fonts><Unit>inch</Unit><Font><Mirror>7</Mirror></Font></Fonts><Unit>millimeter</Unit><Mirror>"
            + mirror + "</Mirror><Transform><Translation " + translation
            + "/><Rotation x=\"0\" y=\"0\" z=\"0\"/><Scale " + scale + "/></Transform>" + extra + "</Object>";
    };
    // In the row with flags 3 only x is not a number, yet the whole translation falls back to 0,
    // 0, 0; the 2 and the 3 are not kept.
    const Case cases[] = {
        {"TRUE", object("TRUE", "x=\"1\" y=\"2\" z=\"3\"", "x=\"1\" y=\"1\" z=\"1\"", ""), 1, {1, 2, 3}, {1, 1, 1}},
        {"FALSE", object("FALSE", "x=\"1\" y=\"2\" z=\"3\"", "x=\"2\" y=\"1\" z=\"1\"", ""), 0, {1, 2, 3}, {2, 1, 1}},
        {"flags 3", object("3", "x=\"nan\" y=\"2\" z=\"3\"", "x=\"1\" y=\"1\" z=\"1\"", ""), 3, {0, 0, 0}, {1, 1, 1}},
        {"not a number",
         object("yes", "x=\"1\" y=\"2\" z=\"3\"", "x=\"1\" y=\"1\" z=\"1\"", ""),
         0,
         {1, 2, 3},
         {1, 1, 1}},
    };
    for (const Case& c : cases) {
        const KivoSceneReadResult result = readBytes(document(triangleVertexes(), oneTriangle(), c.inner));
        ASSERT_EQ(result.models.size(), 1) << c.what;
        const KivoModelInstance& instance = *result.models[0].objects.value(0).instance;
        EXPECT_EQ(instance.getMirrorFlag(), c.mirror) << c.what;
        EXPECT_EQ(instance.getPosition(), c.position) << c.what;
        EXPECT_EQ(instance.getScale(), c.scale) << c.what;
        EXPECT_EQ(instance.getValueUnit(), QStringLiteral("millimeter")) << c.what << ": Fonts is passed over";
    }
    const KivoSceneReadResult nanScale = readBytes(document(
        triangleVertexes(), oneTriangle(), object("0", "x=\"1\" y=\"1\" z=\"1\"", "x=\"nan\" y=\"1\" z=\"1\"", "")));
    // NaN is not equal to itself, so isnan() is needed. Unlike the translation, the scale has no
    // fallback.
    EXPECT_TRUE(std::isnan(nanScale.models[0].objects[0].instance->getScale().x())) << "a scale is used as read";
}

// The same three angles mean different attitudes depending on the version of the file. Turns about
// a single axis agree under both conventions, so only the case with two angles tells them apart.
TEST(KivoSceneFile, RotationConventionFollowsTheWritingVersion)
{
    auto attitude = [](const QByteArray& version, const QByteArray& rotation) {
        const QByteArray object = "<Object><Transform><Rotation " + rotation + "/></Transform></Object>";
        const QByteArray xml = version.isNull()
            ? document(triangleVertexes(), oneTriangle(), object).replace(" Version=\"\"", "")
            : document(triangleVertexes(), oneTriangle(), object, version);
        return readBytes(xml).models[0].objects[0].instance->getAttitude();
    };
    const QByteArray aboutZ = "x=\"0\" y=\"0\" z=\"90\"";
    EXPECT_TRUE(sameAttitude(attitude("", aboutZ), attitude("2.4.1.318", aboutZ))) << "a turn about Z alone";
    const QByteArray aboutX = "x=\"90\" y=\"0\" z=\"0\"";
    EXPECT_TRUE(sameAttitude(attitude("", aboutX), QQuaternion::fromAxisAndAngle(1, 0, 0, 90)));
    EXPECT_TRUE(sameAttitude(attitude("2.4.1.318", aboutX), QQuaternion::fromAxisAndAngle(1, 0, 0, 90)));
    const QByteArray both = "x=\"90\" y=\"0\" z=\"90\"";
    // In a quaternion product the right factor acts first. Under rx * rz the X axis goes to Y by
    // the turn about Z and then to Z by the turn about X; under rz * rx it is left alone by the
    // first turn and ends at Y.
    const QQuaternion rx = QQuaternion::fromAxisAndAngle(1, 0, 0, 90), rz = QQuaternion::fromAxisAndAngle(0, 0, 1, 90);
    EXPECT_TRUE(sameAttitude(attitude("2.4.1.318", both), rx * rz)) << "current: roll first, then pitch";
    EXPECT_TRUE(sameAttitude(attitude("0.9.8", both), rz * rx)) << "older: X first, then Z";
    // Guards the two checks before it: if both orders gave one attitude, they would pass under
    // either convention.
    EXPECT_FALSE(sameAttitude(rx * rz, rz * rx));
}

TEST(KivoSceneFile, VersionRules)
{
    struct Case
    {
        QString version;
        // The expected answer of the function under test. The second table uses the same field for
        // compareVersion, where it does not mean the rotation convention.
        bool current;
    };
    // The line runs at 0.9.9. Parts compare as numbers, so 0.9.10 comes after 0.9.9 although it
    // sorts before it as text. A version cut short counts as current when the parts it has agree,
    // as 0.9 does; an empty one counts as older.
    const Case conventions[] = {{"0.9.9.0", true},  {"0.9.10", true}, {"1", true}, {"2.4.1.318", true},
                                {"0.9.8.9", false}, {"0.8", false},   {"", false}, {"0.9", true}};
    for (Case c : conventions)
        EXPECT_EQ(KivoSceneImporter::checkNewVersion(c.version), c.current) << c.version.toStdString();

    AppVersion version("VERSION:2.4.1.318");
    // Measured against 2.4.1.318. A higher last part, 999, does not make a file newer. 2.5.0 is
    // turned down, while 2.5 with only two parts and an empty version pass.
    const Case notNewer[] = {{"2.4.1.999", true}, {"2.5", true}, {"2.5.0", false}, {"2.3.9.9", true}, {"", true}};
    for (Case c : notNewer)
        EXPECT_EQ(KivoSceneImporter::compareVersion(c.version), c.current) << c.version.toStdString();
}

// A save writes the segments twice. The older form lists them from the top down, with one extra
// entry in front and heights in tenths; the newer form lists them from the bottom up. The test
// checks both texts, then reads each form alone, then both together.
TEST(KivoSceneFile, SegmentsInBothFormsAndTheirFallbacks)
{
    auto read = [](const QByteArray& slice, const QByteArray& version = "2.4.1.318") {
        return readBytes(document(triangleVertexes(), oneTriangle(), plainObject(), version, slice));
    };
    // Written from three segments selected 0: the older form has Selected 3 and four entries.
    SliceSegment s0, s1, s2;
    s0.upRatio = 0.2;
    s0.downRatio = 0.0;
    s0.height = 5;
    s1.upRatio = 0.6;
    s1.downRatio = 0.2;
    s1.resinType = 7;
    s2.upRatio = 1.0;
    s2.downRatio = 0.6;
    s2.ledPower = 99;
    KivoDB::KivoSceneWriteInfo info;
    info.instances = {place(makeMesh(Meshes::cube()), "c.stl")};
    info.segments = {s0, s1, s2};
    info.selectedSegment = 0;
    const QByteArray xml = writeToBytes(info);
    // The older form counts the selection from the other end: three segments less index 0 gives 3.
    // Reading turns it round again, as in the two segments below, where Selected 1 gives 2 - 1 =
    // 1.
    EXPECT_TRUE(xml.contains("<Segments Selected=\"3\">")) << xml.constData();
    // The space in the pattern keeps the enclosing Segments element out of the count, and the
    // bracket keeps out the NewSegment entries.
    EXPECT_EQ(xml.count("<Segment "), 4);
    EXPECT_TRUE(xml.contains("Ratio=\"1\" ")) << "the first entry carries the top";
    EXPECT_TRUE(xml.contains("Height=\"50\"")) << "older form: tenths of a millimetre";
    EXPECT_TRUE(xml.contains("<NewSegment ResinType=\"0\" UpRatio=\"0.2\" DownRatio=\"0\"")) << xml.constData();

    // The older form alone reads back as the same segments.
    const int start = xml.indexOf("<NewSegments"), end = xml.indexOf("</NewSegments>") + 14;
    QByteArray oldOnly = xml;
    // The 14 added to the end is the length of the closing tag, so the newer list goes out whole
    // and the document stays well-formed.
    oldOnly.remove(start, end - start);
    const KivoSceneReadResult old = readBytes(oldOnly);
    ASSERT_EQ(old.segments.size(), 3);
    EXPECT_EQ(old.selectedSegment, 0);
    EXPECT_EQ(old.segments[0].height, 5);
    EXPECT_EQ(old.segments[1].resinType, 7);
    EXPECT_EQ(old.segments[2].ledPower, 99);
    // The lowest segment comes first again, although it was the last entry of the older list.
    EXPECT_EQ(old.segments[0].upRatio, 0.2);
    EXPECT_EQ(old.segments[2].upRatio, 1.0);

    const QByteArray oldEntry =
        "<Segment ResinType=\"2\" Ratio=\"%1\" Thickness=\"0.05\" Exposure=\"2\" Height=\"57\" Hollowing=\"%2\"/>";
    // The ratios fall by a quarter per entry: a count of 3 gives 1, 0.75 and 0.5, from which two
    // segments are read.
    auto oldForm = [&oldEntry](int count, int hollowing) {
        QByteArray segments = "<Segments Selected=\"1\">";
        for (int k = 0; k < count; ++k)
            segments += QString::fromLatin1(oldEntry).arg(1.0 - k * 0.25).arg(hollowing).toLatin1();
        return segments + "</Segments>";
    };
    const KivoSceneReadResult three = read(oldForm(3, 30));
    ASSERT_EQ(three.segments.size(), 2);
    EXPECT_EQ(three.selectedSegment, 1);
    EXPECT_EQ(three.segments[0].height, 5) << "57 tenths read as 5 mm";
    EXPECT_EQ(three.segments[0].ledPower, 250) << "a Segment without LEDPower";
    EXPECT_FALSE(three.segments[0].rvm);
    EXPECT_EQ(three.segments[0].infill, 30);
    // Two entries are too few for the older form: the result is an empty list with no selection,
    // not a single segment.
    EXPECT_EQ(read(oldForm(2, 1)).segments.size(), 0);
    EXPECT_EQ(read(oldForm(2, 1)).selectedSegment, -1);
    EXPECT_EQ(read(oldForm(3, 1), "1.1.0.0").segments[0].infill, 0);
    EXPECT_EQ(read(oldForm(3, 0), "1.1.0.0").segments[0].infill, 10);
    EXPECT_EQ(read(oldForm(3, 30), "1.1.0.0").segments[0].infill, 10);

    const KivoSceneReadResult both = read(
        oldForm(3, 30) + "<NewSegments><NewSegment UpRatio=\"1\" Thickness=\"0.1\" Exposure=\"3\"/></NewSegments>");
    ASSERT_EQ(both.segments.size(), 1) << "NewSegments wins";
    EXPECT_EQ(both.selectedSegment, 0) << "a missing Selected reads as 0";
    // The two forms have different fallbacks for the same attribute: 0 here, 250 in the older
    // form. They cannot share one default.
    EXPECT_EQ(both.segments[0].ledPower, 0) << "a NewSegment without LEDPower";
    // An empty newer list does not win merely by being there; both its entries and its selection
    // of -1 give way to the older list.
    EXPECT_EQ(read(oldForm(3, 30) + "<NewSegments Selected=\"-1\"/>").segments.size(), 2)
        << "empty NewSegments falls back";
    EXPECT_EQ(read("<NewSegments Selected=\"-1\"><NewSegment Thickness=\"0.1\" Exposure=\"2\"/></NewSegments>")
                  .selectedSegment,
              -1);
    const KivoSceneReadResult none = read("");
    EXPECT_TRUE(none.segments.isEmpty());
    // With no list at all the selection is -1, not the 0 that a list without a Selected attribute
    // gives.
    EXPECT_EQ(none.selectedSegment, -1);
}

TEST(KivoSceneFile, MeshProgressIsReportedOncePer20481Vertices)
{
    // One vertex short of the first report, exactly at it, and exactly at the second: whole-number
    // division by 20481 gives 0, 1 and 2.
    for (const int vertices : {20480, 20481, 40962}) {
        Meshes::IndexedMesh m;
        // Only the number of vertices matters here, so they may all be the same point, and a
        // single triangle is enough.
        m.vertices = QVector<QVector3D>(vertices, QVector3D(1, 2, 3));
        m.indices = {0, 1, 2};
        KivoDB::KivoSceneWriteInfo info;
        info.instances = {place(makeMesh(m), "m.stl")};
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        KivoSceneExporter exporter;
        KivoDefaltProgressHandler* handler = exporter.findChild<KivoDefaltProgressHandler*>();
        ASSERT_TRUE(handler);
        QSignalSpy reports(handler, &KivoDefaltProgressHandler::percentUpdate);
        // Writes the document straight into the buffer, without archive or target file, so the
        // reports counted come from the document alone.
        exporter.writeDocument(&buffer, info);
        EXPECT_EQ(reports.count(), vertices / 20481) << vertices << " vertices";
    }
}

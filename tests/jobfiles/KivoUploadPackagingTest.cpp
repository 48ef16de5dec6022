// Upload packaging: the entry map and archive path from the temporary folder, the print
// information JSON, the archive the worker writes (entries, order, failures), the part splitter,
// and the upload copy of a project naming its model files without local folders.
#include "KivoCrossOS.h"
#include "KivoPrepareUpload.h"
#include "KivoUploadFileProcess.h"
#include "KivoUploadWorker.h"
#include "SceneFileTestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace {

// Looks the folder up by its tag on each call. Setup, checks and the cleanup in SceneFiles go
// through here, so they agree on one folder.
QString packagingTempDir()
{
    return CROSS_OS_GetDirectoryFromLocationTag(QStringLiteral("TEMP_DIR"));
}

// Returns void because ASSERT_TRUE needs that. A failed open ends only this helper, not the
// calling test. The QFile destructor closes the file, so the bytes are on disk when the call
// returns, and Truncate replaces an existing file.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// Reads each entry into a map keyed by name. The map sorts its keys, so the order stored in the
// archive is visible only through `order`. An archive that can't be opened gives an empty map,
// just like one without entries.
QMap<QString, QByteArray> archiveEntries(const QString& path, QStringList* order = nullptr)
{
    QMap<QString, QByteArray> entries;
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return entries;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        // The entry object reads whichever file the archive points at. It is created anew in each
        // round, so its destructor closes it before goToNextFile moves on.
        QuaZipFile entry(&zip);
        entry.open(QIODevice::ReadOnly);
        entries.insert(zip.getCurrentFileName(), entry.readAll());
        if (order)
            *order << zip.getCurrentFileName();
    }
    return entries;
}

// Removes the scene files a test put into the temporary folder.
struct SceneFiles
{
    explicit SceneFiles(QString name)
        : name(std::move(name))
    {
    }
    // Runs also when an ASSERT leaves the test early, so a failed run leaves no files to disturb
    // the next one.
    ~SceneFiles()
    {
        // For "scene2" this matches scene2.kstl, scene2.kivo, scene2.zip and scene2_a.zip, but not
        // a numbered name such as scene2(1).kstl.
        for (const QString& file : QDir(packagingTempDir()).entryList({name + ".*", name + "_a.*"}, QDir::Files))
            QFile::remove(packagingTempDir() + "/" + file);
    }
    QString name;
};

} // namespace

// A layer job of the slicer's own result, in the folder it was written to.
static KivoSliceResult layerJob(const QString& path)
{
    // Only fills in the record and doesn't touch the disk, so tests can also describe jobs whose
    // file is missing.
    KivoSliceResult job;
    job.filePath = path;
    job.format = KivoSliceResult::Format::LayerFile;
    job.printerType = QStringLiteral("MORVO PLUS");
    return job;
}

// Files are added one at a time to the same folder and one KivoPrepareUpload is reused, so each
// step shows which missing file is reported and that a success clears the earlier error.
TEST(KivoPrepareUpload, PacksTheJobsOwnFileAndTheProjectBesideIt)
{
    QTemporaryDir history;
    const QString folder = history.path();
    KivoPrepareUpload upload{QString()};
    // With both files missing, the slice is the one reported. The project is reported only once
    // the slice exists.
    EXPECT_FALSE(upload.prepareFile(layerJob(folder + "/scene1.kstl")));
    EXPECT_EQ(upload.getErrorInfo(), "Slice not found, please slice a model first") << "both missing";

    writeFile(folder + "/scene1.kstl", "layers");
    EXPECT_FALSE(upload.prepareFile(layerJob(folder + "/scene1.kstl")));
    EXPECT_EQ(upload.getErrorInfo(), "Kivo not found, please add a model first");
    EXPECT_TRUE(upload.getZipFiles().isEmpty()) << "a failure keeps the previous entries";

    writeFile(folder + "/scene1.kivo", "project");
    ASSERT_TRUE(upload.prepareFile(layerJob(folder + "/scene1.kstl"))) << upload.getErrorInfo().toStdString();
    EXPECT_TRUE(upload.getErrorInfo().isEmpty());
    EXPECT_EQ(upload.getZipFile(), folder + "/scene1.zip") << "a null tag adds nothing";
    // The entry key spells the extension kStl, with a capital S. That also decides the order: 'S'
    // sorts before the 'i' of kivo, while a small 's' would sort after it.
    EXPECT_EQ(upload.getZipFiles().keys(), (QStringList{folder + "/scene1.kStl", folder + "/scene1.kivo"}));
    // The map holds plain devices, so the cast is needed to ask for the file name. It gives null
    // for another kind of device, which the ASSERT catches before the pointer is used.
    auto* slice = qobject_cast<QFile*>(upload.getZipFiles().value(folder + "/scene1.kStl"));
    ASSERT_NE(slice, nullptr);
    EXPECT_EQ(slice->fileName(), folder + "/scene1.kstl") << "the file by its real name";

    // The tag goes between the base name and the extension of the archive: scene1 with "_a"
    // becomes scene1_a.zip.
    KivoPrepareUpload tagged{QStringLiteral("_a")};
    ASSERT_TRUE(tagged.prepareFile(layerJob(folder + "/scene1.kstl")));
    EXPECT_EQ(tagged.getZipFile(), folder + "/scene1_a.zip");

    // The job numbered by the slicer is packed, not an older file of the scene's name; a file of
    // the same name in the history of the type chosen now is not looked at.
    writeFile(folder + "/scene1(1).kstl", "newer layers");
    // The project is looked for under the job's full base name, number included, so scene1(1).kstl
    // needs its own scene1(1).kivo. The older scene1 files stay in the folder, and a wrong choice
    // would show in the file name.
    writeFile(folder + "/scene1(1).kivo", "project");
    ASSERT_TRUE(upload.prepareFile(layerJob(folder + "/scene1(1).kstl")));
    slice = qobject_cast<QFile*>(upload.getZipFiles().value(folder + "/scene1(1).kStl"));
    ASSERT_NE(slice, nullptr);
    EXPECT_EQ(slice->fileName(), folder + "/scene1(1).kstl");
}

// The decision rests on the job's format and not on its extension or on what lies beside it.
TEST(KivoPrepareUpload, RefusesAJobThatIsNoLayerFile)
{
    QTemporaryDir history;
    const QString folder = history.path();
    // The folder holds a slice and a project under the same base name, so a refusal can't come
    // from a missing file.
    writeFile(folder + "/box.kcode", "package");
    writeFile(folder + "/box.kstl", "an older layer job of the same name");
    writeFile(folder + "/box.kivo", "project");
    KivoSliceResult package = layerJob(folder + "/box.kcode");
    package.format = KivoSliceResult::Format::Package;
    package.printerType = QStringLiteral("MORVO C");
    // The path names an existing .kstl file, yet without the LayerFile format the job is still
    // refused.
    KivoSliceResult named = layerJob(folder + "/box.kstl");
    named.format = KivoSliceResult::Format::None; // a file known by its path only
    for (const KivoSliceResult& job : {package, named, KivoSliceResult()}) {
        // A fresh object for each job, so an empty entry map can't be left over from the job
        // before.
        KivoPrepareUpload upload{QString()};
        EXPECT_FALSE(upload.prepareFile(job)) << job.filePath.toStdString();
        EXPECT_EQ(upload.getErrorInfo(), "Slice not found, please slice a model first");
        EXPECT_TRUE(upload.getZipFiles().isEmpty());
    }
}

TEST(KivoPrepareUpload, PrintInformationIsCompactWithTheRightTypes)
{
    KivoSliceResult job;
    job.modelLength = 12.5f;
    job.printSeconds = 3600;
    job.volume = 2.25f;
    KivoPrepareUpload upload{QString()};
    // The price goes in as text. As a number, "1.50" would lose its last zero.
    ASSERT_TRUE(upload.preparePrintInfo("Vase", "Ann", "A vase", "Home", "1.50", 2, job, "SN123"));
    const QByteArray json = upload.getPrintInfo();
    // None of the values passed in contains these sequences, so a match could only be whitespace
    // between keys and values.
    EXPECT_FALSE(json.contains("\": ") || json.contains(", \"") || json.contains('\n')) << json.toStdString();
    const QJsonObject info = QJsonDocument::fromJson(json).object();
    EXPECT_EQ(info.size(), 15);
    EXPECT_TRUE(info.value("model_price").isString());
    EXPECT_EQ(info.value("model_price").toString(), "1.50");
    // Checked in the raw text because parsed JSON numbers compare alike whether written 2 or 2.0.
    // The closing comma also rules out a longer number such as 25.
    EXPECT_TRUE(json.contains("\"lic\":2,")) << "an integer";
    EXPECT_TRUE(json.contains("\"print_time\":3600,")) << "an integer";
    // 12.5 and 2.25 are exact in single precision, so widening them to double adds no stray
    // digits.
    EXPECT_DOUBLE_EQ(info.value("model_length").toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(info.value("resin_consumption").toDouble(), 2.25);
    EXPECT_EQ(info.value("printer_sn").toString(), "SN123");
    EXPECT_TRUE(json.startsWith("{\"author_name\":\"Ann\"")) << "keys in ascending order";
}

// Shows the call order an upload needs: preparePrintInfo first, then the pictures, then
// prepareFile, which keeps the pictures already added. The worker then packs the map in key order.
TEST(KivoPrepareUpload, WorkerArchivesFilesAndPicturesInKeyOrder)
{
    SceneFiles files("scene2");
    writeFile(packagingTempDir() + "/scene2.kstl", QByteArray(10000, 's'));
    writeFile(packagingTempDir() + "/scene2.kivo", "project bytes");
    // QBuffer keeps a pointer to its array and does not copy it. The arrays are declared before
    // the buffers and so outlive them while the worker reads.
    QByteArray topBytes = "top", oldFront = "old", frontBytes = "front", allBytes = "all";
    QBuffer top(&topBytes), stale(&oldFront), front(&frontBytes), all(&allBytes);

    KivoPrepareUpload upload{QString()};
    // Added before preparePrintInfo on purpose: this picture must not reach the archive.
    upload.prepareImageView("dropped.png", top);
    upload.preparePrintInfo("n", "a", "d", "c", "0", 0, KivoSliceResult(), QString());
    EXPECT_FALSE(upload.prepareFile(layerJob(packagingTempDir() + "/nothing.kstl"))) << "no such scene";
    upload.prepareImageView("scene_top.png", top);
    // The same name is given twice. The second device replaces the first, so only "front" is
    // packed.
    upload.prepareImageView("scene_front.png", stale);
    upload.prepareImageView("scene_front.png", front);
    upload.prepareImageView("scene_all.png", all);
    ASSERT_TRUE(upload.prepareFile(layerJob(packagingTempDir() + "/scene2.kstl")));

    KivoUploadWorker worker;
    // The spy must be connected before the call. The worker is called directly in this thread, so
    // the signal has been recorded by the time the call returns and no event loop is needed.
    QSignalSpy done(&worker, &KivoUploadWorker::compressFinished);
    worker.compressFromIoDeveice(upload.getZipFiles(), upload.getZipFile(), upload.getPrintInfo());
    ASSERT_EQ(done.count(), 1);
    EXPECT_EQ(done.first().at(0).toString(), upload.getZipFile());
    EXPECT_EQ(done.first().at(1).toByteArray(), upload.getPrintInfo()) << "handed back unchanged";
    QStringList order;
    const auto entries = archiveEntries(upload.getZipFile(), &order);
    // The pictures were added as top, front, all but come out by key. The two scene files have
    // full paths as keys, which sort ahead of the bare picture names, and the folders are gone
    // from the entry names.
    EXPECT_EQ(order, (QStringList{"scene2.kStl", "scene2.kivo", "scene_all.png", "scene_front.png", "scene_top.png"}))
        << "the picture dropped by preparePrintInfo is gone";
    EXPECT_EQ(entries.value("scene2.kStl"), QByteArray(10000, 's'));
    EXPECT_EQ(entries.value("scene_front.png"), "front") << "the later picture wins";
}

// The two variants differ on failure: the device variant emits compressFinished with empty
// arguments, while the file variant emits nothing.
TEST(KivoUploadWorker, FailuresOfBothVariants)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("a.txt"), "aaa");
    QFile first(dir.filePath("a.txt"));
    QFile missing(dir.filePath("missing.txt"));
    KivoUploadWorker worker;
    QSignalSpy done(&worker, &KivoUploadWorker::compressFinished);

    // The prefixes "1/" and "2/" fix the key order, so the good file is packed before the missing
    // one fails. They don't appear in the entry name, which is just a.txt.
    worker.compressFromIoDeveice({{"1/a.txt", &first}, {"2/missing.txt", &missing}}, dir.filePath("dev.zip"), "info");
    ASSERT_EQ(done.count(), 1);
    // An empty archive path is how a listener recognises the failure, since the signal is the same
    // one as for success.
    EXPECT_TRUE(done.first().at(0).toString().isEmpty());
    EXPECT_TRUE(done.first().at(1).toByteArray().isEmpty());
    EXPECT_EQ(archiveEntries(dir.filePath("dev.zip")).keys(), QStringList{"a.txt"}) << "entries before it stay";

    // Empties the spy so that the counts below belong to compressFiles alone.
    done.clear();
    worker.compressFiles({dir.filePath("a.txt"), dir.filePath("missing.txt")}, dir.filePath("files.zip"), "info");
    EXPECT_EQ(done.count(), 0) << "the file variant reports failures on the debug stream only";
    EXPECT_EQ(archiveEntries(dir.filePath("files.zip")).keys(), QStringList{"a.txt"});

    // The same worker succeeds after two failures, so no error state is carried over.
    worker.compressFiles({dir.filePath("a.txt")}, dir.filePath("ok.zip"), "info");
    ASSERT_EQ(done.count(), 1);
    EXPECT_EQ(done.first().at(0).toString(), dir.filePath("ok.zip"));
    EXPECT_EQ(done.first().at(1).toByteArray(), "info");
}

TEST(KivoUploadFileProcess, SplitsIntoNumberedPartsAndMergesBack)
{
    QTemporaryDir dir;
    // A file size and the sizes of the parts it must give at 4096 bytes each.
    struct Case
    {
        int size;
        QVector<int> parts;
    };
    // 10000 bytes give 4096 + 4096 and a rest of 1808. 8192 is exactly two parts and still gets a
    // third, empty one.
    for (const Case& c : {Case{10000, {4096, 4096, 1808}}, Case{8192, {4096, 4096, 0}}}) {
        QByteArray bytes(c.size, Qt::Uninitialized);
        for (int i = 0; i < c.size; ++i)
            bytes[i] = char(i * 7);
        // The size is part of the name so that the parts of the two cases don't mix in the shared
        // folder.
        const QString path = dir.filePath(QString("model%1.zip").arg(c.size));
        writeFile(path, bytes);
        KivoUploadFileProcess process;
        ASSERT_TRUE(process.splitFile(path, 4096));
        // Must hold before the loop below indexes the list by the expected count.
        ASSERT_EQ(process.getSubFiles().size(), c.parts.size()) << c.size;
        // Numbering starts at 1, and the number goes before the extension, beside the source file.
        EXPECT_EQ(process.getSubFiles().first(), dir.filePath(QString("model%1_1.zip").arg(c.size)));
        for (int i = 0; i < c.parts.size(); ++i)
            EXPECT_EQ(QFileInfo(process.getSubFiles()[i]).size(), c.parts[i]) << c.size << " part " << i;
        // With the source gone, the comparison below can only pass on a file rebuilt from the
        // parts.
        QFile::remove(path);
        ASSERT_TRUE(process.mergeFile(path));
        QFile merged(path);
        ASSERT_TRUE(merged.open(QIODevice::ReadOnly));
        EXPECT_EQ(merged.readAll(), bytes) << c.size;
    }
}

TEST(KivoUploadCopy, ProjectCopyNamesModelFilesWithoutTheirFolders)
{
    using namespace SceneFileTest;
    QTemporaryDir dir;
    KivoDB::KivoSceneWriteInfo info;
    // The folder need not exist: the mesh is built in memory and the path is only recorded as its
    // source.
    info.instances = {place(makeMesh(KivoTest::Meshes::cube()), "/home/someone/models/cube.stl")};
    KivoSceneExporter exporter;
    // Returns the content of the first entry of the archive, which is where the scene text is
    // expected.
    const auto sceneText = [](const QString& path) {
        QuaZip zip(path);
        zip.open(QuaZip::mdUnzip);
        zip.goToFirstFile();
        QuaZipFile entry(&zip);
        entry.open(QIODevice::ReadOnly);
        return entry.readAll();
    };
    info.fileName = dir.filePath("upload.kivo");
    // Same scene and exporter as the later onWriteSceneFile call. Only the method and the target
    // file differ, so the difference in the names comes from the method.
    exporter.onPrepareSceneFile(info);
    const QByteArray upload = sceneText(info.fileName);
    EXPECT_TRUE(upload.contains("name=\"cube.stl\"")) << upload.left(300).toStdString();
    // Searches the whole text, so the folder may not turn up in another attribute either.
    EXPECT_FALSE(upload.contains("/home/someone"));

    info.fileName = dir.filePath("saved.kivo");
    exporter.onWriteSceneFile(info);
    EXPECT_TRUE(sceneText(info.fileName).contains("name=\"/home/someone/models/cube.stl\"")) << "a local save keeps it";
}

// Whole slicing jobs for the package printer: the package reads back to the job's layer records,
// its "task.xml" matches the job, the masks have the printer's resolution and the expected lit
// area, the G-code decodes to the template text; refusals and cancels leave nothing behind.
#include "KivoJobKeyFixture.h"
#include "KivoJobPackageOutput.h"
#include "KivoParseKcode.h"
#include "KivoSliceTestScene.h"
#include "KivoSliceWoker.h"

#include "KivoCrossOS.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cmath>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

using KivoSliceTest::box;
using KivoSliceTest::FakeScene;
using KivoSliceTest::sliceMesh;

namespace {

const QString kPackagePrinter = QStringLiteral("MORVO C"); // 3840 × 2400 pixels of 50 µm

// The package printer's history, where its jobs are written whatever type is chosen.
QString tempDir()
{
    return CROSS_OS_GetHistoryDirectory(kPackagePrinter);
}

// The cooldown of 3 s, speed, lift and exposure reappear in the G-code as P3000, F5, 8 mm and
// P2000. An infill of 10 gives solid masks; the cancel test lowers it to get a lattice. The upper
// ratio ends the segment as a share of the range's end height.
SliceSegment packageSegment(double thickness, double upRatio = 1.0)
{
    SliceSegment s;
    s.thickness = thickness;
    s.upRatio = upRatio;
    s.exposure = 2.0f;
    s.cooldown = 3;
    s.speed = 5;
    s.height = 8;
    s.infill = 10;
    s.ledPower = 200;
    return s;
}

// An unreadable package and a missing entry both give an empty array, so callers see the failure
// when they parse or decode the result.
QByteArray entry(const QString& package, const QString& name)
{
    QuaZip zip(package);
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(name))
        return QByteArray();
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// The names keep the order of the archive, which the package test relies on for its first two
// entries.
QStringList entryNames(const QString& package)
{
    QuaZip zip(package);
    zip.open(QuaZip::mdUnzip);
    return zip.getFileNameList();
}

// Needs an image with one byte per pixel. Only full white counts, so a grey edge pixel is not lit.
int packageLitPixels(const QImage& image)
{
    int lit = 0;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            lit += line[x] == 255;
    }
    return lit;
}

// Runs whole jobs of a 10 × 10 × 1 mm box through the worker with a fake scene. A test sets the
// range, calls run(), and then reads the task, the error text and what is left in the folder.
class PackageJob : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder is the test process's own; other suites of this executable leave their jobs
        // (and the layer-file printers' folders) in it.
        QDir temp(tempDir());
        // leftovers() lists the whole folder, so anything from an earlier suite would fail the
        // comparisons.
        for (const QString& name : temp.entryList(QDir::Files))
            temp.remove(name);
        for (const QString& name : temp.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            QDir(temp.filePath(name)).removeRecursively();
        ASSERT_TRUE(keys.isValid());
        // The pair must be installed before the worker is given the configured key file below. The
        // codec gets only the public half, which is enough to decode what the job signed.
        pair = KivoJobTest::installKeyPair(keys);
        codec.loadPublicKeyPem(pair.publicPem);

        worker = std::make_unique<KivoSliceWoker>();
        auto source = std::make_unique<FakeScene>();
        // The raw pointer is taken before ownership moves to the worker; it stays usable only
        // while the worker keeps this source.
        scene = source.get();
        scene->input.models.append(sliceMesh(box(-5, -5, 0, 5, 5, 1)));
        worker->setSliceSource(std::move(source));
        worker->setPackageOutputFactory(&KivoJobPackageOutput::create);
        worker->updateType(kPackagePrinter);
        worker->setJobKeyFile(KivoRSATools::configuredPrivateKeyFile());
        worker->nameChanged(QStringLiteral("part"));
        worker->setThreadCount(2);
        // The 3D view stores the preview on the GUI thread; here it is stored at once.
        QObject::connect(worker.get(), &KivoSliceWoker::savePreviewImage, [](const QString& path) {
            QImage preview(8, 8, QImage::Format_RGB32);
            preview.fill(Qt::blue);
            preview.save(path);
        });
    }
    void TearDown() override { KivoJobTest::removeKeySettings(); }

    void setRange(double start, double end, QVector<SliceSegment> segments)
    {
        SliderInfo info;
        info.startHeight = start;
        info.endHeight = end;
        info.segments = segments;
        worker->onSliderInfoChanged(info);
    }
    // Returns 0 for a finished job, otherwise the code of the failure. The job has to end within
    // onSlicingModel(), with exactly one of the two signals. After a failure the task still holds
    // the last finished job, while the error text is replaced on each run.
    int run()
    {
        QSignalSpy finished(worker.get(), &KivoSliceWoker::sliceWorkFinished);
        QSignalSpy failed(worker.get(), &KivoSliceWoker::sliceWorkFailed);
        QSignalSpy error(worker.get(), &KivoSliceWoker::sliceWorkError);
        worker->onSlicingModel();
        EXPECT_EQ(finished.count() + failed.count(), 1);
        lastError = error.isEmpty() ? QString() : error.first().first().toString();
        if (!failed.isEmpty())
            return failed.first().first().toInt();
        task = finished.first().first().value<KivoSliceWoker::SliceTaskInfo>();
        return 0;
    }
    QStringList decodedGcode(const QString& package)
    {
        QStringList lines;
        for (const QByteArray& line : entry(package, "lcd.gcode").split('\n'))
            if (!line.isEmpty()) {
                // A 512-bit key gives blocks of 64 bytes, and Base64 turns 64 bytes into 22 groups
                // of 4, which is 88 characters.
                EXPECT_EQ(line.size(), 88);
                lines << codec.rsa_pub_decrypt_base64(QString::fromLatin1(line));
            }
        return lines;
    }
    QStringList leftovers() const { return QDir(tempDir()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot); }

    QTemporaryDir keys;
    KivoJobTest::KeyPair pair;
    KivoRSATools codec;
    std::unique_ptr<KivoSliceWoker> worker;
    FakeScene* scene = nullptr;
    KivoSliceWoker::SliceTaskInfo task;
    QString lastError;
};

TEST_F(PackageJob, PackageReadsBackToTheJobsLayerRecords)
{
    // Planes at 0.05, 0.15 and so on up to 0.95 make 10 layers, each cut at the middle of its 0.1
    // mm.
    setRange(0.05, 1.0, {packageSegment(0.1)});
    ASSERT_EQ(run(), 0) << lastError.toStdString();
    EXPECT_EQ(task.filePath, tempDir() + "/part.kcode");
    EXPECT_EQ(leftovers(), QStringList({"part.kcode"})) << "the export folder is gone";
    ASSERT_EQ(task.layerCount, 10);

    QStringList names = entryNames(task.filePath);
    // Only these two entries have a fixed place, at the front. The masks and the preview may come
    // in any order, so the rest is sorted before it is compared.
    EXPECT_EQ(names.mid(0, 2), QStringList({"task.xml", "lcd.gcode"}));
    names = names.mid(2);
    names.sort();
    QStringList expected{"preview.png"};
    for (int n = 1; n <= 10; ++n)
        expected << QString::number(n) + ".png";
    // Sorted as text, "10.png" comes between "1.png" and "2.png", so the expected list needs the
    // same sort as the names.
    expected.sort();
    EXPECT_EQ(names, expected) << "one mask per layer, no second masks, the preview";

    auto read = QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>::create();
    ASSERT_TRUE(KivoParseKcode(task.filePath).executeParse(read));
    ASSERT_EQ(read->size(), task.layerCount);
    for (int i = 0; i < read->size(); ++i) {
        const KivoSliceWoker::LayerInfo& made = task.layers->at(i);
        const KivoSliceWoker::LayerInfo& back = read->at(i);
        // The reader works the thickness out from heights written with three decimals, hence the
        // tolerance.
        EXPECT_NEAR(back.thickness, made.thickness, 1e-4) << "layer " << i;
        EXPECT_FLOAT_EQ(back.exposure, made.exposure) << "layer " << i;
        EXPECT_FLOAT_EQ(back.cooldown, made.cooldown) << "layer " << i;
        EXPECT_EQ(back.speed, made.speed) << "layer " << i;
        EXPECT_EQ(back.liftHeight, made.liftHeight) << "layer " << i;
    }

    QImage mask;
    ASSERT_TRUE(mask.loadFromData(entry(task.filePath, "5.png"), "PNG"));
    EXPECT_EQ(mask.size(), QSize(3840, 2400)) << "the printer's resolution";
    EXPECT_EQ(mask.format(), QImage::Format_Grayscale8);
    // 10 mm / 0.05 mm is 200 pixels a side. The allowance of 401 is one more row and column: 201 ×
    // 201 = 40401.
    EXPECT_NEAR(packageLitPixels(mask), 200 * 200, 2 * 200 + 1) << "10 × 10 mm at 50 µm";
    EXPECT_EQ(qGray(mask.pixel(1920, 1200)), 255) << "the plate centre is the mask centre";

    QDomDocument document;
    ASSERT_TRUE(document.setContent(entry(task.filePath, "task.xml")));
    const QDomElement root = document.documentElement();
    EXPECT_EQ(root.firstChildElement("Device").attribute("type"), kPackagePrinter);
    const QDomElement job = root.firstChildElement("Job");
    EXPECT_EQ(job.firstChildElement("name").text(), QFileInfo(task.filePath).fileName()) << "no local folders";
    EXPECT_EQ(job.firstChildElement("layers").text(), "10");
    EXPECT_EQ(job.firstChildElement("time").text(), QString::number(task.printTime));
    // The lookup needs the element name exactly as the job writes it, "volumn" included.
    EXPECT_EQ(job.firstChildElement("volumn").text(), QString::number(task.volume, 'f', 3));
    EXPECT_EQ(job.firstChildElement("height").text(), "1.000");
}

TEST_F(PackageJob, GcodeDecodesToTheTemplateText)
{
    SliceSegment flicker = packageSegment(0.1);
    flicker.flicker = true;
    flicker.flickerRatio = 1.0f;
    flicker.flickerValue = 4.0f;
    flicker.exposure = 4.0f;
    // The planes are 0.05, 0.15, 0.25 and 0.35. The first segment ends at 0.5 × 0.4 = 0.2 mm, so
    // layers 1 and 2 are plain and 3 and 4 flicker.
    setRange(0.05, 0.4, {packageSegment(0.1, 0.5), flicker});
    ASSERT_EQ(run(), 0) << lastError.toStdString();
    ASSERT_EQ(task.layerCount, 4);

    QStringList expected{"G21;", "G90;", "M106 S0;", "G28 Z0;"};
    // The return height is the top of the layer, the plane at 0.05 plus half the thickness, and
    // the lift goes 8 mm above it.
    expected +=
        {"M6054 \"1.png\";", "G0 Z8.100 F5;", "G0 Z0.100 F5;", "G4 P3000;", "M106 S300;", "G4 P2000;", "M106 S0;"};
    expected +=
        {"M6054 \"2.png\";", "G0 Z8.200 F5;", "G0 Z0.200 F5;", "G4 P3000;", "M106 S300;", "G4 P2000;", "M106 S0;"};
    // The 4 s are split into 2 s for the "_f" mask and 2 s for the plain one. The second exposure
    // follows without another lift or cooldown.
    expected += {"M6054 \"3_f.png\";", "G0 Z8.300 F5;",    "G0 Z0.300 F5;", "G4 P3000;", "M106 S300;", "G4 P2000;",
                 "M106 S0;",           "M6054 \"3.png\";", "M106 S300;",    "G4 P2000;", "M106 S0;"};
    expected += {"M6054 \"4_f.png\";", "G0 Z8.400 F5;",    "G0 Z0.400 F5;", "G4 P3000;", "M106 S300;", "G4 P2000;",
                 "M106 S0;",           "M6054 \"4.png\";", "M106 S300;",    "G4 P2000;", "M106 S0;"};
    expected += {"M106 S0;", "G1 Z500 F10;", "M18;"};
    EXPECT_EQ(decodedGcode(task.filePath), expected);

    const QStringList names = entryNames(task.filePath);
    EXPECT_TRUE(names.contains("3_f.png") && names.contains("4_f.png"));
    EXPECT_FALSE(names.contains("2_f.png"));
    QImage plain, eroded;
    ASSERT_TRUE(plain.loadFromData(entry(task.filePath, "3.png")));
    ASSERT_TRUE(eroded.loadFromData(entry(task.filePath, "3_f.png")));
    // The full mask is 200 pixels wide and loses 2 at each side, which leaves 196. The allowance
    // is about one pixel along each of the four edges.
    EXPECT_NEAR(packageLitPixels(eroded), 196 * 196, 4 * 196) << "eroded by 2 pixels at every edge";
    EXPECT_GT(packageLitPixels(plain), packageLitPixels(eroded));

    auto read = QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>::create();
    ASSERT_TRUE(KivoParseKcode(task.filePath).executeParse(read));
    ASSERT_EQ(read->size(), 4);
    EXPECT_FLOAT_EQ(read->at(2).exposure, 4.0f) << "both parts of a flicker layer";
    EXPECT_FLOAT_EQ(read->at(3).exposure, 4.0f) << "also the last flicker layer";
    EXPECT_FLOAT_EQ(read->at(1).exposure, 2.0f) << "a plain layer before a flicker one counts once";
}

TEST_F(PackageJob, NamesCountUpAndAJobThatCutsNoModelLeavesNoPackage)
{
    setRange(0.05, 1.0, {packageSegment(0.1)});
    ASSERT_EQ(run(), 0) << lastError.toStdString();
    EXPECT_EQ(task.filePath, tempDir() + "/part.kcode");
    ASSERT_EQ(run(), 0) << lastError.toStdString();
    EXPECT_EQ(task.filePath, tempDir() + "/part(1).kcode");

    // A range that starts at its end cuts no model: a package of no layers would print nothing.
    setRange(1.0, 1.0, {packageSegment(0.1)});
    EXPECT_EQ(run(), int(KivoSliceWoker::FlatModel)) << lastError.toStdString();
    // The first job's package is still there beside the second. The listing is sorted by name, and
    // "(" comes before ".".
    EXPECT_EQ(leftovers(), QStringList({"part(1).kcode", "part.kcode"}));
}

TEST_F(PackageJob, WithoutAKeyTheJobIsRefusedAndLeavesNothing)
{
    KivoJobTest::removeKeySettings();
    // The worker keeps the path it got in SetUp, so clearing the settings alone would not take the
    // key away from it.
    worker->setJobKeyFile(KivoJobPackageOutput::configuredKeyFile());
    setRange(0.05, 1.0, {packageSegment(0.1)});
    EXPECT_EQ(run(), KivoSliceWoker::WriteFailed);
    // The message is all a user has to go on: where the setting lives and what the file holds.
    for (const QString& part : {QStringLiteral("Slice/JobPrivateKeyFile"), QSettings().fileName(),
                                QStringLiteral("512-bit RSA private key"), QStringLiteral("PEM")})
        EXPECT_TRUE(lastError.contains(part)) << part.toStdString() << " missing from " << lastError.toStdString();
    EXPECT_EQ(leftovers(), QStringList());

    worker->setJobKeyFile(keys.filePath("job-public.pem"));
    EXPECT_EQ(run(), KivoSliceWoker::WriteFailed) << "a public key cannot sign";
    EXPECT_FALSE(lastError.contains("BEGIN")) << "no key material in messages";
    EXPECT_EQ(leftovers(), QStringList());

    worker->setPackageOutputFactory(nullptr);
    KivoJobTest::installKeyPair(keys);
    EXPECT_EQ(run(), KivoSliceWoker::WriteFailed);
    EXPECT_EQ(leftovers(), QStringList());
}

// The job signs with the key file of its request: the setting changed or removed after the
// request was gathered is the next request's.
TEST_F(PackageJob, TheKeyFileIsTheRequestsNotTheSettingsOfTheMoment)
{
    setRange(0.05, 1.0, {packageSegment(0.1)});
    // The setting now names the public key, with which a job is refused as the test above shows. A
    // job that read the setting while running would therefore fail here.
    QSettings().setValue("Slice/JobPrivateKeyFile", keys.filePath("job-public.pem"));
    EXPECT_EQ(run(), 0) << lastError.toStdString();
    KivoJobTest::removeKeySettings();
    EXPECT_EQ(run(), 0) << lastError.toStdString();
    // The public half of the original pair decodes the line, so it was the original private key
    // that signed it.
    EXPECT_EQ(decodedGcode(task.filePath).value(0), QStringLiteral("G21;")) << "signed with the request's key";
}

TEST_F(PackageJob, ValuesTheLayerFileRefusesAreRefusedHereToo)
{
    // The default segment's -10 mm and a project's Height="-5" became "G0 Z0.000": a move into
    // the vat, reported as a finished job.
    for (const int height : {-10, -5}) {
        SliceSegment lowered = packageSegment(0.1);
        lowered.height = height;
        setRange(0.05, 1.0, {lowered});
        EXPECT_EQ(run(), KivoSliceWoker::InvalidParameter) << height;
        EXPECT_TRUE(lastError.contains(QStringLiteral("lift height"))) << lastError.toStdString();
        EXPECT_EQ(leftovers(), QStringList());
    }
    SliceSegment tooLong = packageSegment(0.1);
    // The layer file stores the exposure as tenths in one byte, at most 255 or 25.5 s; 25.6 s
    // would need 256.
    tooLong.exposure = 25.6f;
    setRange(0.05, 1.0, {tooLong});
    EXPECT_EQ(run(), KivoSliceWoker::InvalidParameter);
    EXPECT_TRUE(lastError.contains(QStringLiteral("exposure"))) << lastError.toStdString();
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(PackageJob, KeysOtherThanThePrintersKindAreRefusedNamingTheSetting)
{
    // A 1024-bit key wrote lines of 172 characters the printers cannot read, reported as a job.
    for (const unsigned int bits : {1024u, 2048u}) {
        // A folder of its own for each size; it lives until the end of the round, so the key file
        // exists while the job runs.
        QTemporaryDir other;
        KivoJobTest::installKeyPair(other, bits);
        // The worker has to be given the path again, since it still holds the key file of the
        // previous setting.
        worker->setJobKeyFile(KivoJobPackageOutput::configuredKeyFile());
        setRange(0.05, 1.0, {packageSegment(0.1)});
        EXPECT_EQ(run(), KivoSliceWoker::WriteFailed) << bits;
        EXPECT_TRUE(lastError.contains(QStringLiteral("Slice/JobPrivateKeyFile"))) << lastError.toStdString();
        // The message has to state the size of the key that was found, not only the size that is
        // needed.
        EXPECT_TRUE(lastError.contains(QString::number(bits))) << lastError.toStdString();
        EXPECT_EQ(leftovers(), QStringList());
    }
}

TEST_F(PackageJob, CancelledJobsLeaveNoTemporaryFiles)
{
    SliceSegment lattice = packageSegment(0.1);
    lattice.infill = 5;
    setRange(0.05, 1.0, {lattice});
    // The lattice is built after the package folder exists.
    scene->onBoundingBox = [this]() { worker->cancel(); };
    EXPECT_EQ(run(), KivoSliceWoker::Canceled);
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(PackageJob, TaskXmlAndGcodeAgreeOnTheBottomLayers)
{
    // A tall column whose bottom segment ends 2 µm below the plane at 1.25 mm: three decimals of
    // its ratio (0.0208) can only describe a top past that plane.
    scene->input.models = {sliceMesh(box(-1, -1, 0, 1, 1, 60))};
    // 0.0208 × 60 mm is 1.248 mm, just below the plane at 1.25. Rounded to three decimals the
    // ratio is 0.021, which gives 1.26 mm and takes that plane in: 0.25, 0.75 and 1.25 are then
    // the bottom layers.
    SliceSegment bottom = packageSegment(0.5, 0.0208);
    bottom.exposure = 6.0f;
    SliceSegment rest = packageSegment(0.5);
    // The upper segment starts where the lower one ends, so no plane falls between them.
    rest.downRatio = bottom.upRatio;
    setRange(0.25, 60.0, {bottom, rest});
    ASSERT_EQ(run(), 0) << lastError.toStdString();
    ASSERT_EQ(task.layerCount, 120);

    // Counts the layers from the bottom up to the first whose exposure is not 6 s; the other
    // segment has 2 s, so the tolerance cannot confuse them.
    const auto bottomLayers = [](const QVector<KivoSliceWoker::LayerInfo>& layers) {
        int n = 0;
        while (n < layers.size() && std::fabs(layers[n].exposure - 6.0f) < 1e-3f)
            ++n;
        return n;
    };
    auto fromGcode = QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>::create();
    ASSERT_TRUE(KivoParseKcode(task.filePath).executeParse(fromGcode));
    QTemporaryDir scratch;
    QFile taskFile(scratch.filePath("task.xml"));
    ASSERT_TRUE(taskFile.open(QIODevice::WriteOnly));
    taskFile.write(entry(task.filePath, "task.xml"));
    // parseTask() reads from a path, so the entry is put on disk and must be closed, and with that
    // flushed, before it is parsed.
    taskFile.close();
    auto fromTask = QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>::create();
    ASSERT_TRUE(KivoParseKcode(task.filePath).parseTask(taskFile.fileName(), fromTask));

    EXPECT_EQ(bottomLayers(*task.layers), 3) << "the written ratio 0.021 reaches past the plane at 1.25 mm";
    EXPECT_EQ(bottomLayers(*fromGcode), bottomLayers(*task.layers)) << "the G-code exposes the job's layers";
    EXPECT_EQ(bottomLayers(*fromTask), bottomLayers(*fromGcode)) << "task.xml describes the layers the G-code exposes";
    EXPECT_EQ(fromTask->size(), fromGcode->size());
}

TEST(PackageOutput, CancelDuringTheImagesRemovesTheExport)
{
    QTemporaryDir keys, out;
    KivoJobTest::installKeyPair(keys);
    KivoJobPackageOutput output;
    QString error;
    const QString package = out.filePath("job.kcode");
    // prepare() comes first, then addLayer() for each layer, and finish() last.
    ASSERT_TRUE(output.prepare(package, "MORVO C", KivoPrinterProperty(64, 32, 10, 50.0f),
                               KivoRSATools::configuredPrivateKeyFile(), &error))
        << error.toStdString();
    KivoSliceWoker::SliceTaskInfo task;
    task.layers = QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>::create(20);
    task.layerCount = 20;
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(output.addLayer(i, {QPolygonF(QRectF(-0.5, -0.5, 1, 1))}, task.layers->at(i), SliceSegment(), 0.05,
                                    &error));
    // The flag is set only after all 20 layers were accepted, so finish() is the call that has to
    // notice it.
    const std::atomic<bool> cancelled{true};
    EXPECT_FALSE(output.finish(task, {SliceSegment()}, nullptr, cancelled, &error));
    // The output object is still alive here, so the clean-up is the work of finish() and not of a
    // destructor.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    KivoJobTest::removeKeySettings();
}

TEST(PackageOutput, LayersWhoseLinesCannotBeWrittenFailTheJob)
{
    QTemporaryDir keys, out;
    KivoJobTest::installKeyPair(keys);
    const struct
    {
        const char* what;
        // As a float, 1e38 is slightly less than the round number, which is why the expected text
        // begins with 999999968 and not with a 1.
        float planeHeight;
        int liftHeight;
        const char* reason;
    } rows[] = {
        // "{8+<39 digits>.000}" has a number longer than the evaluator takes.
        {"a height of 39 digits", 1e38f, 8, "G0 Z{8+999999968"},
        // "{-10+0.050}" starts with an operator: the evaluator gave 0, "G0 Z0.000", a move into the vat.
        {"a negative lift height", 0.05f, -10, "G0 Z{-10+0.050}"},
    };
    for (const auto& row : rows) {
        KivoJobPackageOutput output;
        QString error;
        ASSERT_TRUE(output.prepare(out.filePath("job.kcode"), "MORVO C", KivoPrinterProperty(64, 32, 10, 50.0f),
                                   KivoRSATools::configuredPrivateKeyFile(), &error));
        KivoSliceWoker::LayerInfo layer;
        layer.planeHeight = row.planeHeight;
        layer.liftHeight = row.liftHeight;
        layer.speed = 5;
        // No polygons are passed, so the refusal can only come from the layer's values and not
        // from its mask.
        EXPECT_FALSE(output.addLayer(0, {}, layer, SliceSegment(), 0.0, &error)) << row.what;
        EXPECT_TRUE(error.contains(QString::fromLatin1(row.reason))) << row.what << ": " << error.toStdString();
        // finish() is not called after a refused layer: addLayer() itself must have removed the
        // export. The next row uses the same folder and path, so it also starts from an empty one.
        EXPECT_EQ(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList()) << row.what;
    }
    KivoJobTest::removeKeySettings();
}

} // namespace

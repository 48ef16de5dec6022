// The package writer: "task.xml" values, the image threads, and the archive's entries, order,
// compression and clean-up.
#include "KivoExportSlice.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

namespace {

// The document belongs to the caller, so it stays alive as long as the returned element is used.
// The checks do not stop the test: an unreadable file gives empty bytes, fails the prefix check
// and ends in a null element.
QDomElement readTask(const QString& path, QDomDocument& document)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << bytes.left(60).constData();
    EXPECT_TRUE(document.setContent(bytes));
    return document.documentElement();
}

// The three fields set to -1 are expected in the Segment element as plain converted numbers, so
// the writer must pass them through and not replace or drop them.
SliceSegment segment(double thickness, float exposure, int ledPower, bool flicker)
{
    SliceSegment s;
    s.thickness = thickness;
    s.exposure = exposure;
    s.ledPower = ledPower;
    s.flicker = flicker;
    s.cooldown = -1;
    s.speed = -1;
    s.height = -1;
    s.pixelShrink = 0.5f;
    return s;
}

// Every layer gets different values so that a test can see which record a number came from: with
// four layers the first holds 2, 6 and 3, the last 5, 9 and 6. With 0 layers the list is empty but
// not null.
KivoSliceWoker::SliceTaskInfo task(int layers)
{
    KivoSliceWoker::SliceTaskInfo t;
    t.filePath = QStringLiteral("/tmp/job.kcode");
    t.printTime = 3725;
    t.volume = 12.5f;
    t.layerCount = layers;
    t.modelHeight = 20.0f;
    t.layers = QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>::create(layers);
    for (int i = 0; i < layers; ++i) {
        (*t.layers)[i].cooldown = 2.0f + i;
        (*t.layers)[i].liftHeight = 6 + i;
        (*t.layers)[i].speed = 3 + i;
    }
    return t;
}

// The four numbers reappear in the Device element as width, height, z and pixel_size.
const KivoPrinterProperty kProperty(3840, 2400, 200, 50.0f);

struct Attr
{
    const char* name;
    const char* value;
};

// Values are compared as text, so the number of decimals counts: 0.05 does not match 0.050. A
// missing attribute reads as an empty string and fails in the same way.
void expectAttributes(const QDomElement& e, std::initializer_list<Attr> attrs)
{
    for (const Attr& a : attrs)
        EXPECT_EQ(e.attribute(a.name).toStdString(), a.value) << e.tagName().toStdString() << " " << a.name;
}

TEST(ExportSliceTask, SlicingJobValuesFollowTheSegmentsAndTheLayerRecords)
{
    QTemporaryDir dir;
    KivoExportSlice writer;
    writer.setPrinterType(QStringLiteral("MORVO C"));
    // The segments differ in thickness, exposure and LED power, which makes the source of each
    // value in the Slice element visible.
    const QVector<SliceSegment> segments{segment(0.05, 8.0f, 250, true), segment(0.1, 2.5f, 280, true)};
    ASSERT_TRUE(writer.saveSliceInfo(dir.filePath("task.xml"), task(4), kProperty, segments, 1.1f, 0.0f, "USD", "s",
                                     "l", "e", nullptr));
    QDomDocument document;
    const QDomElement root = readTask(dir.filePath("task.xml"), document);
    EXPECT_EQ(root.tagName(), "Print");
    QStringList order;
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        order << e.tagName();
    EXPECT_EQ(order, QStringList({"Device", "Profile", "Job"}));
    expectAttributes(
        root.firstChildElement("Device"),
        {{"type", "MORVO C"}, {"width", "3840"}, {"height", "2400"}, {"z", "200"}, {"pixel_size", "50.000"}});

    const QDomElement profile = root.firstChildElement("Profile");
    const QDomNodeList segs = profile.elementsByTagName("Segment");
    ASSERT_EQ(segs.size(), 2);
    // Times are written in milliseconds, so 8 seconds become 8000, and the -1 of the cooldown goes
    // through the same conversion to -1000. Height and speed keep their unit and get three
    // decimals.
    expectAttributes(segs.at(0).toElement(),
                     {{"index", "0"},
                      {"thickness", "0.050"},
                      {"downratio", "0.000"},
                      {"upratio", "1.000"},
                      {"exposure", "8000"},
                      {"cooldown", "-1000"},
                      {"height", "-1.000"},
                      {"speed", "-1.000"},
                      {"led_power", "250"},
                      {"flicker", "1"},
                      {"shrink", "0.500"}});
    EXPECT_EQ(profile.lastChildElement().tagName(), "Slice") << "Slice follows the segments";
    // The element mixes its sources. Thickness, LED power and exposure_bottom follow the second
    // segment, exposure the first. The other plain values come from the first layer record and
    // their bottom counterparts from the last: cooldown is 2 s and 2 + 3 = 5 s, height 6 and 9,
    // speed 3 and 6.
    expectAttributes(profile.firstChildElement("Slice"),
                     {{"thickness", "0.100"},
                      {"bottom_layers", "3"},
                      {"exposure", "8000"},
                      {"cooldown", "2000"},
                      {"height", "6.000"},
                      {"speed", "3.000"},
                      {"exposure_bottom", "2500"},
                      {"cooldown_bottom", "5000"},
                      {"height_bottom", "9.000"},
                      {"speed_bottom", "6.000"},
                      {"led_power", "280"},
                      {"flicker", "1"},
                      {"anti_aliasing", "4"}});
    // Tags and texts are joined so that one comparison covers names, values and order. The name is
    // the file name without its folder, and the weight is the volume times the 1.1 passed in: 12.5
    // * 1.1 = 13.75.
    const QDomElement job = root.firstChildElement("Job");
    QStringList jobFields;
    for (QDomElement e = job.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        jobFields << e.tagName() + "=" + e.text();
    EXPECT_EQ(jobFields,
              QStringList({"name=job.kcode", "previewImage=preview.png", "layers=4", "time=3725", "volumn=12.500",
                           "price=0.000", "weight=13.750", "height=20.000"}));
}

TEST(ExportSliceTask, OneSegmentRepeatsItsValuesWithFlickerOffAndConvertedJobsHaveNoSegments)
{
    QTemporaryDir dir;
    KivoExportSlice writer;
    writer.setPrinterType(QStringLiteral("MORVO C"));
    // With a single segment both exposures come from it, and flicker is written as 0 although the
    // segment asks for it.
    ASSERT_TRUE(writer.saveSliceInfo(dir.filePath("a.xml"), task(2), kProperty, {segment(0.05, 3.0f, 260, true)}, 1.1f,
                                     0.0f, "USD", "", "", "", nullptr));
    QDomDocument a;
    const QDomElement slice =
        readTask(dir.filePath("a.xml"), a).firstChildElement("Profile").firstChildElement("Slice");
    expectAttributes(slice,
                     {{"thickness", "0.050"},
                      {"exposure", "3000"},
                      {"exposure_bottom", "3000"},
                      {"led_power", "260"},
                      {"flicker", "0"}});

    // This overload takes one layer record in place of segments, and the property before the task.
    // The task has no layers here, so the plain and the bottom values can both come only from this
    // record.
    KivoSliceWoker::LayerInfo layer;
    layer.thickness = 0.05f;
    layer.exposure = 2.5f;
    layer.cooldown = 3.0f;
    layer.liftHeight = 8;
    layer.speed = 5;
    ASSERT_TRUE(writer.saveSliceInfo(dir.filePath("b.xml"), kProperty, task(0), layer, 1.1f, 0.0f, "USD", "", "", ""));
    QDomDocument b;
    const QDomElement profile = readTask(dir.filePath("b.xml"), b).firstChildElement("Profile");
    EXPECT_TRUE(profile.elementsByTagName("Segment").isEmpty());
    expectAttributes(profile.firstChildElement("Slice"),
                     {{"exposure", "2500"},
                      {"exposure_bottom", "2500"},
                      {"cooldown", "3000"},
                      {"cooldown_bottom", "3000"},
                      {"height", "8.000"},
                      {"height_bottom", "8.000"},
                      {"led_power", "300"},
                      {"flicker", "0"}});

    // The folder does not exist, so the file cannot be opened. Since the segment list is empty
    // too, the file name in the error text confirms that the path was the cause.
    EXPECT_FALSE(writer.saveSliceInfo(dir.filePath("no/such/task.xml"), task(1), kProperty, {}, 1.1f, 0, "", "", "", "",
                                      nullptr));
    EXPECT_TRUE(writer.lastError().contains("task.xml"));
}

TEST(ExportSliceImages, SmallJobsUseOneThreadLargerOnesFive)
{
    // The counts sit on both sides of the limit, 10 and 11, and include ones that five ranges
    // cannot share evenly: 23 layers make 4 each with 3 left over, which must not be lost. No
    // layers at all must finish as well.
    for (int layers : {0, 10, 11, 23}) {
        QTemporaryDir dir;
        KivoExportSlice writer;
        QVector<QVector<QPolygonF>> polygons(layers, {QPolygonF(QRectF(1, 1, 4, 4))});
        ASSERT_TRUE(writer.saveImages(dir.path(), task(layers), polygons, 16, 8, nullptr));
        // A false result means the wait ran out first, so it is repeated. The counts below are
        // valid only once all images are on disk.
        while (!writer.waitForImages(1000)) {
        }
        EXPECT_EQ(QDir(dir.path()).entryList({"*.png"}).size(), layers) << layers << " layers";
        EXPECT_EQ(writer.failedImageCount(), 0);
        // Files are numbered from 1, so the last layer's file carries the layer count as its name.
        EXPECT_TRUE(QFile::exists(dir.filePath(QString::number(layers) + ".png")) || layers == 0)
            << "the last range ends at the last layer";
    }
}

TEST(ExportSlicePackage, EntriesAreTaskGcodeThenPngsDeflatedAndTheFolderIsRemoved)
{
    QTemporaryDir out;
    KivoExportSlice writer;
    const QString package = out.filePath("job.kcode");
    const QString folder = writer.prepareExport(package);
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(QFileInfo(folder).fileName().startsWith("tmp"));
    EXPECT_EQ(QFileInfo(folder).fileName().size(), 3 + 17) << "tmp + yyyyMMddhhmmsszzz";
    // Besides the files to pack, the folder gets two that must be left out, 3.PNG and notes.txt.
    // Each holds 4000 equal bytes, which compress well; the size comparison on the entries depends
    // on that.
    for (const char* name : {"task.xml", "lcd.gcode", "1.png", "2.png", "preview.png", "3.PNG", "notes.txt"}) {
        QFile f(folder + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4000, name[0]));
    }
    // Both spies must be attached before packaging, because the signals are sent during that call
    // and are counted as soon as it returns.
    QSignalSpy progress(&writer, &KivoExportSlice::updateProcess);
    QSignalSpy done(&writer, &KivoExportSlice::compressFinished);
    ASSERT_TRUE(writer.packageSlice(package, folder + "/task.xml", folder + "/lcd.gcode", folder, nullptr));
    EXPECT_EQ(done.count(), 1);
    ASSERT_FALSE(progress.isEmpty());
    // Packaging reports only the last part of the whole export's progress, from 92 to 100.
    EXPECT_EQ(progress.first().first().toInt(), 92);
    EXPECT_EQ(progress.last().first().toInt(), 100);

    QuaZip zip(package);
    ASSERT_TRUE(zip.open(QuaZip::mdUnzip));
    QStringList names;
    // The walk follows the order of the archive's directory, so the collected names also show the
    // order in which entries were written.
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        zip.getCurrentFileInfo(&info);
        names << info.name;
        EXPECT_EQ(info.method, 8) << "deflate";
        EXPECT_LT(info.compressedSize, info.uncompressedSize);
    }
    ASSERT_GE(names.size(), 2);
    EXPECT_EQ(names.mid(0, 2), QStringList({"task.xml", "lcd.gcode"}));
    // Only the first two entries have a fixed place. The images are sorted before comparing, so
    // their order in the archive is left open.
    QStringList pngs = names.mid(2);
    pngs.sort();
    EXPECT_EQ(pngs, QStringList({"1.png", "2.png", "preview.png"})) << "only the exact suffix png";
    EXPECT_TRUE(QFile::exists(folder + "/3.PNG")) << "files not packed stay";
    EXPECT_FALSE(QFile::exists(folder + "/1.png"));
    // Packed files are already gone, but 3.PNG and notes.txt remain, so the removal has to cope
    // with a folder that is not empty.
    KivoExportSlice::removeExport(folder);
    EXPECT_FALSE(QFile::exists(folder));
}

TEST(ExportSlicePackage, FailuresAreReportedAndLeaveNoArchive)
{
    QTemporaryDir out;
    KivoExportSlice writer;
    EXPECT_FALSE(writer.packageSlice(out.filePath("no/such/job.kcode"), "t", "g", out.path(), nullptr))
        << "Could not create zip";
    // Here the archive's own folder exists and only the inputs are missing, so the failure comes
    // after the target could be created, and what was begun must be deleted again.
    EXPECT_FALSE(writer.packageSlice(out.filePath("job.kcode"), "t", "g", out.filePath("gone"), nullptr));
    EXPECT_FALSE(QFile::exists(out.filePath("job.kcode"))) << "no partial archive";
    // A folder that cannot be created is reported by an empty path, with the reason in lastError.
    EXPECT_TRUE(writer.prepareExport(out.filePath("no/such/job.kcode")).isEmpty());
    EXPECT_TRUE(writer.lastError().startsWith("Failed to create folder:"));
}

} // namespace

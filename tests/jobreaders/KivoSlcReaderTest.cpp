// The SLC reader: layers of a cube and a ring read back as written, header forms, and truncated or
// oversized-count files failing cleanly with a reason.
#include "KivoSlcReader.h"
#include "KivoSlcTestFiles.h"

#include <gtest/gtest.h>

#include <QBuffer>

using namespace KivoSlcTest;

namespace {

struct ReadResult
{
    bool headerOk = false;
    QMap<float, float> sampling;
    QVector<KivoSlcReader::Layer> layers;
    // Starts as Error, so a result whose header failed, and which never read a layer, counts as
    // failed.
    KivoSlcReader::Status last = KivoSlcReader::Status::Error;
    QString error;
};

// Takes the bytes by value because QBuffer needs an array it may modify. Reads in the order the
// reader requires: header, then layers until a status other than Layer.
ReadResult readAll(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    KivoSlcReader reader(&buffer);
    ReadResult result;
    result.headerOk = reader.readHeader();
    result.sampling = reader.samplingTable();
    if (!result.headerOk) {
        result.error = reader.errorString();
        return result;
    }
    // The limit keeps a reader that never ends from hanging the tests. If it is reached, `last`
    // stays at Layer and fails checks for End or Error.
    for (int guard = 0; guard < 100000; ++guard) {
        KivoSlcReader::Layer layer;
        result.last = reader.readLayer(layer);
        // End and Error both stop here, before the append, so a layer that failed halfway is not
        // in the result.
        if (result.last != KivoSlcReader::Status::Layer)
            break;
        result.layers << layer;
    }
    result.error = reader.errorString();
    return result;
}

} // namespace

TEST(KivoSlcReader, CubeAndRingLayersReadBackAsWritten)
{
    const ReadResult cube = readAll(cubeFile(3));
    ASSERT_TRUE(cube.headerOk) << cube.error.toStdString();
    EXPECT_EQ(cube.last, KivoSlcReader::Status::End);
    ASSERT_EQ(cube.layers.size(), 3);
    // Third layer at 0.05 per layer: 3 x 0.05 = 0.15.
    EXPECT_FLOAT_EQ(cube.layers[2].z, 0.15f);
    ASSERT_EQ(cube.layers[0].boundaries.size(), 1);
    EXPECT_EQ(cube.layers[0].boundaries[0], square(5.0)) << "every vertex, the closing one included";
    EXPECT_EQ(cube.sampling.size(), 1);
    // The lookup needs the exact float key. A missing key would give 0 and fail the check.
    EXPECT_FLOAT_EQ(cube.sampling.value(0.0f), 0.05f);

    // The ring has a second boundary in each layer, the inner square, stored after the outer one.
    const ReadResult ring = readAll(cubeFile(2, true));
    ASSERT_EQ(ring.layers.size(), 2);
    ASSERT_EQ(ring.layers[1].boundaries.size(), 2);
    EXPECT_EQ(ring.layers[1].boundaries[1], square(2.0, true));
}

TEST(KivoSlcReader, HeaderEndsAfterTheFirstMarkerOrAt2048Bytes)
{
    // The minimum Z of 5.0 appears twice, so three stored entries become two in the map.
    const QByteArray rest = samplingTable({{0.0f, 0.1f}, {5.0f, 0.05f}, {5.0f, 0.02f}}) + endMarker();
    {
        QByteArray bytes = header("-SLCVER 2.0\r\n") + rest; // ends in 0D 0A 0D 0A 1A
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        KivoSlcReader reader(&buffer);
        ASSERT_TRUE(reader.readHeader()) << reader.errorString().toStdString();
        // The text is 13 bytes with its line end, and 0D 0A 1A adds three: 16.
        EXPECT_EQ(reader.headerLength(), 16) << "after the 1A";
        EXPECT_FLOAT_EQ(reader.samplingTable().value(5.0f), 0.02f) << "a repeated minimum Z keeps the later thickness";
        EXPECT_EQ(reader.samplingTable().size(), 2);
    }
    {
        // No marker anywhere in these bytes, so only the size limit can end the header.
        QByteArray bytes(2048, 'x');
        bytes += QByteArray(256, '\0') + rest;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        KivoSlcReader reader(&buffer);
        ASSERT_TRUE(reader.readHeader());
        EXPECT_EQ(reader.headerLength(), 2048);
        KivoSlcReader::Layer layer;
        // End is reached only if the 256 reserved bytes and the table were read from the right
        // offset. A shift would misread the table's count.
        EXPECT_EQ(reader.readLayer(layer), KivoSlcReader::Status::End) << "reserved area starts at byte 2048";
    }
}

TEST(KivoSlcReader, EveryTruncationFailsWithAReason)
{
    const QByteArray whole = cubeFile(2, true);
    // Every cut point: inside the header, the reserved area, the table, a layer, a boundary's
    // counts and vertices, and the end marker.
    for (int cut = 0; cut < whole.size(); ++cut) {
        // A cut exactly between two layers must fail too, because the end marker is then missing.
        const ReadResult r = readAll(whole.left(cut));
        EXPECT_TRUE(!r.headerOk || r.last == KivoSlcReader::Status::Error) << "cut at " << cut;
        EXPECT_FALSE(r.error.isEmpty()) << "cut at " << cut;
    }
    // The uncut file reads to its end, so the failures above come from the cuts.
    EXPECT_EQ(readAll(whole).last, KivoSlcReader::Status::End);
}

TEST(KivoSlcReader, CountsBeyondTheBytesLeftAreRefusedBeforeAllocating)
{
    struct Case
    {
        const char* name;
        QByteArray body;
        // A word the reason must contain. ReadResult also starts as Error, so this text is what
        // proves that the intended check refused the file.
        const char* says;
    };
    QByteArray hugeBoundaries;
    putFloat(hugeBoundaries, 1.0f);
    // Announces 2,147,483,647 boundaries with only the end marker behind it.
    putU32(hugeBoundaries, 0x7FFFFFFFu);
    QByteArray hugeVertices;
    putFloat(hugeVertices, 1.0f);
    putU32(hugeVertices, 1);
    // 4,294,967,280 vertices. Taken as a signed 32-bit number this is -16, which would slip under
    // a plain upper limit.
    putU32(hugeVertices, 0xFFFFFFF0u);
    putU32(hugeVertices, 0);
    // The counts are right here and the one vertex is complete, so only its value can be refused.
    QByteArray notANumber;
    putFloat(notANumber, 1.0f);
    putU32(notANumber, 1);
    putU32(notANumber, 1);
    putU32(notANumber, 0);
    putU32(notANumber, 0x7FC00000u); // NaN
    putFloat(notANumber, 0.0f);
    const Case cases[] = {{"boundary count", hugeBoundaries + endMarker(), "boundaries"},
                          {"vertex count", hugeVertices + endMarker(), "vertices"},
                          {"NaN vertex", notANumber + endMarker(), "invalid vertex"}};
    for (const Case& c : cases) {
        // Header and table are valid in each case, which puts the failure in the layer data.
        const ReadResult r = readAll(header() + samplingTable({{0.0f, 0.05f}}) + c.body);
        EXPECT_EQ(r.last, KivoSlcReader::Status::Error) << c.name;
        EXPECT_TRUE(r.error.contains(QLatin1String(c.says))) << c.name << ": " << r.error.toStdString();
    }
}

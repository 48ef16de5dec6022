// The bounded picture loader against the service stand-in and its file server on loopback: what
// it decodes and refuses (by header size, by bytes, by address), how many pictures it takes at a
// time, and that a request given up ends its transfer.
#include "KivoStandinFileServer.h"
#include "KivoStorePictureLoader.h"
#include "KivoTestPictures.h"
#include "StoreTestSupport.h"

#include <QImage>
#include <QPointer>
#include <QSignalSpy>
#include <QThread>
#include <QtEndian>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using KivoStore::PictureLoader;
using KivoStore::PictureRequest;
using KivoStoreTest::waitFor;

namespace {

quint32 pngCrc(const QByteArray& bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char c : bytes) {
        crc ^= static_cast<quint8>(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A small PNG whose header claims another size: what a hostile server needs to make a decoder
// allocate far more than it sent.
QByteArray pictureClaiming(quint32 width, quint32 height)
{
    QByteArray bytes = KivoTest::pngBytes(QSize(4, 4));
    // Signature (8), IHDR length (4) and type (4), then width and height; the CRC covers the type
    // and the 13 data bytes.
    qToBigEndian(width, bytes.data() + 16);
    qToBigEndian(height, bytes.data() + 20);
    qToBigEndian(pngCrc(bytes.mid(12, 17)), bytes.data() + 29);
    return bytes;
}

struct Outcome
{
    bool delivered = false;
    bool failed = false;
    QImage image;
    bool onGuiThread = false;
};

// Follows one request until it has finished.
bool follow(PictureRequest* request, Outcome* outcome, int timeoutMs = 10000)
{
    QObject::connect(request, &PictureRequest::delivered, request, [outcome](const QImage& image) {
        outcome->delivered = true;
        outcome->image = image;
        outcome->onGuiThread = QThread::currentThread() == qApp->thread();
    });
    QObject::connect(request, &PictureRequest::failed, request, [outcome] { outcome->failed = true; });
    QPointer<PictureRequest> guarded(request);
    return waitFor([&] { return !guarded || guarded->isFinished(); }, timeoutMs);
}

class PictureLoaderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.listen());
        ASSERT_TRUE(files.listen());
    }
    void TearDown() override
    {
        owner.reset();
        EXPECT_TRUE(waitFor([] { return PictureLoader::getInstance()->inFlight() == 0; }));
    }
    PictureLoader* loader() const { return PictureLoader::getInstance(); }

    KivoServiceStandin service;
    KivoStandinFileServer files;
    std::unique_ptr<QObject> owner = std::make_unique<QObject>();
};

} // namespace

// The size is read from the header first: a picture claiming more than the pixel limit is not
// decoded at all, whatever its few bytes would have cost.
TEST(PictureDecode, HeaderSizeDecidesBeforeDecoding)
{
    const struct
    {
        const char* name;
        QByteArray bytes;
        QSize fitInto;
        QSize expected; // invalid: a null image
    } cases[] = {
        {"a small picture", KivoTest::pngBytes(QSize(40, 30)), QSize(), QSize(40, 30)},
        {"scaled into a box, keeping its shape", KivoTest::pngBytes(QSize(40, 30)), QSize(300, 300), QSize(300, 225)},
        {"a large picture shrunk for display", KivoTest::pngBytes(QSize(3000, 1500)), QSize(), QSize(1024, 512)},
        {"16000 x 16000 in a few hundred bytes", pictureClaiming(16000, 16000), QSize(), QSize()},
        {"one pixel over the limit", pictureClaiming(4097, 4096), QSize(), QSize()},
        {"text", QByteArray("<html>not a picture</html>"), QSize(), QSize()},
        {"nothing", QByteArray(), QSize(), QSize()},
        {"more bytes than allowed", QByteArray(PictureLoader::kMaxBytes + 1, 'x'), QSize(), QSize()},
    };
    for (const auto& c : cases) {
        const QImage image = PictureLoader::decode(c.bytes, c.fitInto);
        EXPECT_EQ(image.isNull(), !c.expected.isValid()) << c.name;
        if (!image.isNull()) {
            EXPECT_EQ(image.size(), c.expected) << c.name;
        }
    }
}

TEST_F(PictureLoaderTest, PicturesArriveDecodedOffTheGuiThreadAndFailuresDeliverNothing)
{
    service.servePicture("/a.png", KivoTest::pngBytes(QSize(40, 30), Qt::blue));
    service.setReply("GET", "/text.png", KivoServiceStandin::Reply{200, "text/html", "<html>no</html>", 0, false, {}});
    service.servePicture("/huge.png", pictureClaiming(16000, 16000));
    service.serveRedirect("/to-file", "file:///etc/hostname");
    service.serveRedirect("/to-elsewhere", "http://192.0.2.1/a.png");
    service.serveRedirect("/to-picture", "/a.png");
    const struct
    {
        const char* name;
        QString address;
        bool delivered;
        QSize size; // of a delivered picture; invalid: null
    } cases[] = {
        {"a picture", service.baseUrl() + "/a.png", true, QSize(40, 30)},
        {"a redirect to a picture of the same server", service.baseUrl() + "/to-picture", true, QSize(40, 30)},
        {"a text page", service.baseUrl() + "/text.png", true, QSize()},
        {"a header claiming 16000 x 16000", service.baseUrl() + "/huge.png", true, QSize()},
        {"a missing picture", service.baseUrl() + "/missing.png", false, QSize()},
        {"a closed port", "http://127.0.0.1:1/a.png", false, QSize()},
        {"a local file", "file:///etc/hostname", false, QSize()},
        {"plain http elsewhere", "http://192.0.2.1/a.png", false, QSize()},
        {"a redirect to a local file", service.baseUrl() + "/to-file", false, QSize()},
        {"a redirect to plain http elsewhere", service.baseUrl() + "/to-elsewhere", false, QSize()},
    };
    for (const auto& c : cases) {
        Outcome outcome;
        ASSERT_TRUE(follow(loader()->fetch(c.address, owner.get()), &outcome)) << c.name;
        EXPECT_EQ(outcome.delivered, c.delivered) << c.name;
        EXPECT_EQ(outcome.failed, !c.delivered) << c.name;
        EXPECT_EQ(outcome.image.isNull() ? QSize() : outcome.image.size(), c.size) << c.name;
        if (c.delivered) {
            EXPECT_TRUE(outcome.onGuiThread) << c.name << ": results come back to the GUI thread";
        }
    }
    for (const KivoServiceStandin::Request& request : service.requests())
        EXPECT_NE(request.path, QByteArray("/etc/hostname"));
}

// A body over the byte limit ends the transfer as soon as that is known, announced or not: the
// server never gets to send the whole of it.
TEST_F(PictureLoaderTest, BodiesOverTheByteLimitEndTheTransferEarly)
{
    const QByteArray huge(PictureLoader::kMaxBytes * 3, 'p');
    files.serveBytes("/huge", huge, "image/png");
    QSignalSpy wholeBodies(&files, &KivoStandinFileServer::bodySent);
    for (const auto fault : {KivoStandinFileServer::Fault::None, KivoStandinFileServer::Fault::CutOffUnannounced}) {
        files.setFault(fault);
        files.setCutAfter(huge.size());
        Outcome outcome;
        ASSERT_TRUE(follow(loader()->fetch(files.baseUrl() + "/huge", owner.get()), &outcome));
        EXPECT_TRUE(outcome.delivered) << "a body that is no usable picture";
        EXPECT_TRUE(outcome.image.isNull());
    }
    EXPECT_EQ(files.requestCount(), 2);
    EXPECT_EQ(wholeBodies.count(), 0) << "neither body was taken to its end";
}

// However many pictures a page asks for, only a few transfers run at once; the others wait in
// order, and a request given up ends its transfer and frees its place.
TEST_F(PictureLoaderTest, AFewAtATimeTheRestInOrder)
{
    KivoServiceStandin::Reply held;
    held.neverAnswer = true;
    service.setReply("GET", "/held.png", held);
    std::vector<QPointer<PictureRequest>> requests;
    for (int i = 0; i < 50; ++i)
        requests.push_back(loader()->fetch(service.baseUrl() + "/held.png?n=" + QString::number(i), owner.get()));
    ASSERT_TRUE(waitFor([&] { return service.requests().size() == PictureLoader::kMaxInFlight; }));
    EXPECT_EQ(loader()->inFlight(), PictureLoader::kMaxInFlight);
    EXPECT_EQ(loader()->waiting(), 50 - PictureLoader::kMaxInFlight);

    // The first two are given up: the next two in line take their places.
    delete requests[0].data();
    delete requests[1].data();
    ASSERT_TRUE(waitFor([&] { return service.requests().size() == PictureLoader::kMaxInFlight + 2; }));
    EXPECT_EQ(loader()->inFlight(), PictureLoader::kMaxInFlight);
    // Parallel connections may overtake each other: the order is that of the two batches.
    QStringList first;
    QStringList next;
    for (const KivoServiceStandin::Request& request : service.requests())
        (first.size() < PictureLoader::kMaxInFlight ? first : next) << QString::fromLatin1(request.query);
    first.sort();
    next.sort();
    EXPECT_EQ(first, QStringList({"n=0", "n=1", "n=2", "n=3"}));
    EXPECT_EQ(next, QStringList({"n=4", "n=5"}));

    // The owner goes: every request goes with it, and every transfer ends.
    owner.reset();
    EXPECT_TRUE(waitFor([&] { return loader()->inFlight() == 0 && loader()->waiting() == 0; }));
    EXPECT_EQ(service.requests().size(), PictureLoader::kMaxInFlight + 2) << "nothing more was asked for";
}

TEST_F(PictureLoaderTest, ATransferThatTakesTooLongFails)
{
    KivoServiceStandin::Reply held;
    held.neverAnswer = true;
    service.setReply("GET", "/held.png", held);
    Outcome outcome;
    ASSERT_TRUE(follow(loader()->fetch(service.baseUrl() + "/held.png", owner.get(), QSize(), 200), &outcome, 5000));
    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(loader()->inFlight(), 0);
}

// The blocking HTTP helpers against the service stand-in on loopback.
#include "KivoServiceStandin.h"
#include "KivoSeverCommunication.h"
#include "KivoStoreHttpOper.h"
#include "KivoStoreImpl.h"

#include <QBuffer>
#include <QImage>
#include <QJsonObject>
#include <QNetworkReply>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class KivoSeverCommunicationTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(standin.listen()); }
    // Runs even when an ASSERT ends the body early, so a 300 ms time-out cannot leak into the next
    // test.
    void TearDown() override { QSettings().remove(QStringLiteral("Network/TransferTimeoutMs")); }

    // Sets only the body and the type and leaves the rest of the Reply at its defaults; tests that
    // need silence or a fault build the Reply themselves.
    void reply(const QByteArray& method, const QByteArray& path, const QByteArray& body,
               const QByteArray& type = "application/json")
    {
        KivoServiceStandin::Reply r;
        r.body = body;
        r.contentType = type;
        standin.setReply(method, path, r);
    }
    QString url(const char* path) const { return standin.baseUrl() + QLatin1String(path); }

    // A new fixture object is made for each test, so the recorded requests start empty and a count
    // of 1 means this test's own call.
    KivoServiceStandin standin;
};

} // namespace

TEST_F(KivoSeverCommunicationTest, postSendsCompactJsonAndReadsTheObject)
{
    reply("POST", "/echo", "{\"code\": 0, \"data\": {\"n\": 2}}");
    QJsonObject object;
    // "name" goes in before "count", yet "count" is expected first in the body: QJsonObject keeps
    // its keys sorted, so the order of insertion does not matter.
    object.insert(QStringLiteral("name"), QStringLiteral("a b"));
    object.insert(QStringLiteral("count"), 3);
    const QVariantMap map = KivoSeverCommunication::PostDataMap(url("/echo"), object);
    EXPECT_EQ(map.value(QStringLiteral("code")).toInt(), 0);
    EXPECT_EQ(map.value(QStringLiteral("data")).toMap().value(QStringLiteral("n")).toInt(), 2);
    ASSERT_EQ(standin.requests().size(), 1);
    const KivoServiceStandin::Request& request = standin.requests().first();
    EXPECT_EQ(request.body, QByteArray("{\"count\":3,\"name\":\"a b\"}")) << "compact JSON, no spaces or line breaks";
    EXPECT_EQ(request.headers.value("content-type"), QByteArray("application/json"));

    // The spaces after the colons in the canned reply must survive, which shows that the raw bytes
    // come back and not a parsed and rewritten copy.
    EXPECT_EQ(KivoSeverCommunication::PostDataArray(url("/echo"), object),
              QByteArray("{\"code\": 0, \"data\": {\"n\": 2}}"));
}

TEST_F(KivoSeverCommunicationTest, arraysAndNonJsonGiveEmptyMaps)
{
    // Valid JSON, but with no object at the top there are no keys to fill a map from.
    reply("GET", "/array", "[1, 2]");
    reply("GET", "/text", "not json", "text/plain");
    reply("GET", "/object", "{\"a\": \"b\"}");
    EXPECT_TRUE(KivoSeverCommunication::GetDataMap(url("/array")).isEmpty());
    EXPECT_TRUE(KivoSeverCommunication::GetDataMap(url("/text")).isEmpty());
    EXPECT_EQ(KivoSeverCommunication::GetDataMap(url("/object")).value(QStringLiteral("a")).toString(),
              QStringLiteral("b"));
    EXPECT_EQ(KivoSeverCommunication::GetDataArray(url("/text")), QByteArray("not json"));
    // Relies on nothing listening on port 1 of the loopback address.
    EXPECT_TRUE(KivoSeverCommunication::GetDataMap(QStringLiteral("http://127.0.0.1:1/refused")).isEmpty())
        << "a refused connection gives an empty map";
    ASSERT_FALSE(standin.requests().isEmpty());
    EXPECT_FALSE(standin.requests().first().headers.contains("content-type")) << "a GET carries no body type";
}

TEST_F(KivoSeverCommunicationTest, picturesAreDecodedAndAnEmptyReplyIsNull)
{
    // Unequal sides would show a swapped width and height, and PNG is lossless, so the exact
    // colour comparison further down holds.
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    reply("GET", "/p.png", png, "image/png");
    reply("GET", "/empty", QByteArray(), "image/png");
    const QPixmap pixmap = KivoSeverCommunication::GetPixmap(url("/p.png"));
    ASSERT_FALSE(pixmap.isNull());
    EXPECT_EQ(pixmap.size(), QSize(3, 2));
    EXPECT_EQ(pixmap.toImage().pixelColor(1, 1), QColor(Qt::red));
    EXPECT_TRUE(KivoSeverCommunication::GetPixmap(url("/empty")).isNull());
}

TEST_F(KivoSeverCommunicationTest, aSilentPeerEndsAtTheTransferTimeOut)
{
    KivoServiceStandin::Reply silent;
    silent.neverAnswer = true;
    standin.setReply("GET", "/silent", silent);
    // Must be stored before the call. With the default of 30000 ms the silent peer would hold the
    // test for half a minute.
    QSettings().setValue(QStringLiteral("Network/TransferTimeoutMs"), 300);
    EXPECT_EQ(KivoSeverCommunication::transferTimeoutMs(), 300);
    EXPECT_TRUE(KivoSeverCommunication::GetDataArray(url("/silent")).isEmpty()) << "the call returns, empty";
    // The request did arrive, so the empty result comes from the time-out and not from a failed
    // connection, and the call was not repeated.
    EXPECT_EQ(standin.requests().size(), 1);
    // The check of the default needs the key gone already here; TearDown would be too late for it.
    QSettings().remove(QStringLiteral("Network/TransferTimeoutMs"));
    EXPECT_EQ(KivoSeverCommunication::transferTimeoutMs(), 30000) << "the default";
}

// A peer that never ends its body is given up at the size bound of every service reply: the
// blocking helpers give nothing, and the reply to a picture upload (read by the model editor
// itself) ends given up as well.
TEST_F(KivoSeverCommunicationTest, aReplyPastTheSizeBoundIsGivenUp)
{
    // The cap is twice the 128 MB allowed below, so a client that read everything on offer would
    // clearly exceed the bound.
    standin.setUnboundedCap(256 * 1024 * 1024);
    standin.setReply("POST", "/state", KivoServiceStandin::faultReply(KivoServiceStandin::Fault::Unbounded, "{}"));
    // The counter is read before each transfer and only the difference is judged, so the upload is
    // not charged with the bytes of the blocking call.
    qint64 sentBefore = standin.unboundedBytesSent();
    EXPECT_TRUE(KivoSeverCommunication::PostDataArray(url("/state"), {}).isEmpty());
    EXPECT_LT(standin.unboundedBytesSent() - sentBefore, 128 * 1024 * 1024) << "blocking transfer";

    qputenv("KIVO_SERVICE_URL", standin.baseUrl().toUtf8());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString picture = folder.filePath(QStringLiteral("cover.jpg"));
    ASSERT_TRUE(QImage(8, 8, QImage::Format_RGB32).save(picture, "JPG"));
    standin.setReply("POST", "/operate/uploadImg",
                     KivoServiceStandin::faultReply(KivoServiceStandin::Fault::Unbounded, "{}"));
    sentBefore = standin.unboundedBytesSent();
    QNetworkReply* upload = KivoStore::HttpOper::getInstance()->requireUploadModelUpdatePic(7, picture);
    ASSERT_NE(upload, nullptr);
    QSignalSpy finished(upload, &QNetworkReply::finished);
    // The reply may have ended before the spy was connected, and wait() would then miss the signal
    // and run into its limit; isFinished() is therefore asked first.
    EXPECT_TRUE(upload->isFinished() || finished.wait(30000)) << "the upload's reply always ends";
    EXPECT_TRUE(KivoStore::Impl::givenUp(upload));
    EXPECT_LT(standin.unboundedBytesSent() - sentBefore, 128 * 1024 * 1024) << "picture upload";
    // The test deletes the reply itself, and only after givenUp() has read it.
    delete upload;
    qunsetenv("KIVO_SERVICE_URL");
}

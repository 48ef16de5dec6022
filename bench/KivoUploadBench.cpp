// The publishing window posting a large archive to a loopback sink that reads and drops the body:
//   BM_StreamedUpload  KivoUpLoadWin::uploadInfo (hashed in chunks, posted from disk)
//   BM_InMemoryUpload  the same body built whole in memory and posted as one QByteArray
//   BM_CurlUpload      `curl -F` of the same file to the same sink (its own process; its peak
//                      memory from /usr/bin/time)
// Counter peak_rss_mb: the process's peak resident memory during the run above what it held
// before (VmHWM after resetting it through /proc/self/clear_refs).
//   kivo_bench_upload [--mb=N] [benchmark options]
#include "KivoPrompts.h"
#include "KivoUpLoadWin.h"
#include "KivoUploadBodyDevice.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <cstring>
#include <fstream>
#include <string>

namespace {

// Compares the time and peak memory of three ways to upload one generated archive. A fixture,
// built on first use, writes the archive and runs a small HTTP server on its own thread, so the
// server keeps reading while a benchmark blocks the main thread. The size option has to be read,
// the application created and the silent prompts installed before the first benchmark runs.
int g_megabytes = 300;

// Reads each request to its end without keeping it, then answers a success envelope.
class UploadBenchSink : public QTcpServer
{
public:
    // One signal can stand for several waiting connections, hence the loop. The handlers run in
    // the thread the sink has been moved to.
    UploadBenchSink()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QTcpSocket::readyRead, socket, [socket] { onRead(socket); });
            }
        });
    }

private:
    // Called for every arriving piece of a request. Progress is kept in the socket's dynamic
    // properties, which read as 0, false or empty until set, so separate uploads don't mix.
    static void onRead(QTcpSocket* socket)
    {
        qint64 remaining = socket->property("remaining").toLongLong();
        if (!socket->property("headerDone").toBool()) {
            QByteArray head = socket->property("head").toByteArray() + socket->readAll();
            const int end = head.indexOf("\r\n\r\n");
            if (end < 0) {
                socket->setProperty("head", head);
                return;
            }
            const QByteArray lower = head.left(end).toLower();
            const int at = lower.indexOf("content-length:");
            // 15 is the length of "content-length:". The cut-off head has no final line break, so
            // for a last header indexOf gives -1 and the negative length makes mid run to the end.
            // Without this header the body counts as empty.
            remaining = at < 0 ? 0 : lower.mid(at + 15, lower.indexOf('\r', at) - at - 15).trimmed().toLongLong();
            // curl may hold back a large body until it gets this interim answer or its own wait
            // runs out, which would be added to the measured time.
            if (lower.contains("expect: 100-continue"))
                socket->write("HTTP/1.1 100 Continue\r\n\r\n");
            // Takes off the body bytes that came along with the header: 200 bytes read with the
            // blank line at 180 hold 200 - 180 - 4 = 16 of them.
            remaining -= head.size() - end - 4;
            socket->setProperty("headerDone", true);
        } else {
            remaining -= socket->readAll().size();
        }
        socket->setProperty("remaining", remaining);
        if (remaining <= 0) {
            const QByteArray body = R"({"code":1,"msg":"","data":{"file_name":"bench.zip"}})";
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                          + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
            // Closes only after the answer has been written out; the disconnected signal then
            // deletes the socket.
            socket->disconnectFromHost();
        }
    }
};

struct UploadBenchFixture
{
    UploadBenchFixture()
    {
        // The sink changes thread before it listens, so its socket is set up where its events are
        // handled. The call blocks until the system has picked a free port, which the address
        // below needs.
        sink.moveToThread(&thread);
        thread.start();
        QMetaObject::invokeMethod(
            &sink, [this] { sink.listen(QHostAddress::LocalHost, 0); }, Qt::BlockingQueuedConnection);
        base = QStringLiteral("http://127.0.0.1:%1").arg(sink.serverPort());
        qputenv("KIVO_SERVICE_URL", base.toUtf8());
        archive = dir.filePath(QStringLiteral("bench.zip"));
        QFile file(archive);
        file.open(QIODevice::WriteOnly);
        QByteArray chunk(1 << 20, Qt::Uninitialized);
        QRandomGenerator random(7);
        for (int i = 0; i < g_megabytes; ++i) {
            random.fillRange(reinterpret_cast<quint32*>(chunk.data()), chunk.size() / 4);
            file.write(chunk);
        }
    }
    ~UploadBenchFixture()
    {
        // The sink has to be closed in its own thread, which is then stopped and waited for, as a
        // QThread must not be destroyed while running.
        QMetaObject::invokeMethod(
            &sink, [this] { sink.close(); }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }

    QTemporaryDir dir;
    QThread thread;
    UploadBenchSink sink;
    QString base;
    QString archive;
};

UploadBenchFixture& uploadBenchFixture()
{
    static UploadBenchFixture fixture;
    return fixture;
}

// The key must include the colon and match the start of a line. stol skips the blanks and stops
// before the unit, so "VmRSS:   20480 kB" gives 20480; no matching line gives 0.
long readStatusKb(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(std::strlen(key)));
    }
    return 0;
}

// Resets the peak to the current resident size; returns that size.
long resetPeakKb()
{
    // The temporary stream is closed at the end of the statement, so the reset is written before
    // the size is read.
    std::ofstream("/proc/self/clear_refs") << "5";
    return readStatusKb("VmRSS:");
}

// The outcome box would wait for a click.
struct UploadBenchPrompts : KivoPrompts
{
    int error(QWidget*, QPoint, const QString&, const QString&, const QString&, QWidget*) override { return 0; }
    int message(QWidget*, QPoint, const QString&, const QString&, const QString&, QWidget*) override { return 0; }
};

const QByteArray kUploadBenchInfo = R"({"model_name":"bench"})";

void BM_StreamedUpload(benchmark::State& state)
{
    UploadBenchFixture& f = uploadBenchFixture();
    for (auto _ : state) {
        const long before = resetPeakKb();
        KivoUpLoadWin window;
        // The window lives on the stack and must not delete itself when closed.
        window.setAttribute(Qt::WA_DeleteOnClose, false);
        QEventLoop loop;
        QObject::connect(&window, &KivoUpLoadWin::publicationEnded, &loop, &QEventLoop::quit);
        window.uploadInfo(f.archive, kUploadBenchInfo);
        loop.exec();
        state.counters["peak_rss_mb"] = double(readStatusKb("VmHWM:") - before) / 1024.0;
    }
}

void BM_InMemoryUpload(benchmark::State& state)
{
    UploadBenchFixture& f = uploadBenchFixture();
    for (auto _ : state) {
        const long before = resetPeakKb();
        {
            QNetworkAccessManager manager;
            QFile file(f.archive);
            file.open(QIODevice::ReadOnly);
            const QByteArray bytes = file.readAll();
            const QByteArray md5 = QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
            const QByteArray boundary = KivoUpLoadWin::boundary();
            // bytes stays alive beside body, so a 300 MB archive needs at least 600 MB here.
            const QByteArray body = KivoUploadBodyDevice::multipartHead(boundary, md5, QStringLiteral("bench.zip"))
                + bytes + KivoUploadBodyDevice::multipartTail(boundary, kUploadBenchInfo);
            QNetworkRequest request(QUrl(f.base + QStringLiteral("/file/upload")));
            request.setHeader(QNetworkRequest::ContentTypeHeader, "multipart/form-data; boundary=" + boundary);
            QNetworkReply* reply = manager.post(request, body);
            QEventLoop loop;
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
            reply->deleteLater();
        }
        state.counters["peak_rss_mb"] = double(readStatusKb("VmHWM:") - before) / 1024.0;
    }
}

void BM_CurlUpload(benchmark::State& state)
{
    UploadBenchFixture& f = uploadBenchFixture();
    for (auto _ : state) {
        QProcess curl;
        curl.start(QStringLiteral("/usr/bin/time"),
                   {QStringLiteral("-f"), QStringLiteral("%M"), QStringLiteral("curl"), QStringLiteral("-s"),
                    QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-F"),
                    QStringLiteral("filename=@") + f.archive, f.base + QStringLiteral("/file/upload")});
        if (!curl.waitForFinished(600000) || curl.exitCode() != 0) {
            state.SkipWithError("curl failed");
            continue;
        }
        // The peak in KiB is the last line of the error output: 12288 gives 12. It covers the
        // whole curl process, not growth over an earlier size.
        const QList<QByteArray> lines = curl.readAllStandardError().trimmed().split('\n');
        state.counters["peak_rss_mb"] = lines.last().trimmed().toDouble() / 1024.0;
    }
}

} // namespace

// With one upload per run the peak belongs to a single transfer. Real time is used because
// waiting, the sink's thread and the curl process don't show in the main thread's CPU time.
BENCHMARK(BM_StreamedUpload)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InMemoryUpload)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CurlUpload)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--mb=", 5) == 0)
            g_megabytes = std::atoi(argv[i] + 5);
    }
    QApplication app(argc, argv);
    KivoPrompts::setInstance(std::make_unique<UploadBenchPrompts>());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

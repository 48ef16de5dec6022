#pragma once
// Shared pieces of the store page benchmarks: a PNG of one colour, running the event loop until
// a condition holds, and the process's thread count.
#include <QBuffer>
#include <QColor>
#include <QEventLoop>
#include <QImage>
#include <QTimer>

#include <fstream>
#include <functional>
#include <string>

namespace KivoBench {

inline QByteArray storePng(const QColor& colour, int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The "Threads:" line of /proc/self/status.
inline int storeThreadCount()
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "Threads:") {
            int n = 0;
            status >> n;
            return n;
        }
    }
    return 0;
}

// Runs the event loop until done() holds, checking every millisecond; tick() runs at each check.
// False when it did not within the time.
inline bool storeRunUntil(const std::function<bool()>& done, const std::function<void()>& tick = {},
                          int timeoutMs = 30000)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (tick)
            tick();
        if (done())
            loop.quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    poll.start();
    limit.start(timeoutMs);
    loop.exec();
    return done();
}

} // namespace KivoBench

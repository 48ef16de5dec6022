// The status poller: one status query per interval, sent on the command object's own thread,
// and a stop that takes effect within one interval.
#include "KivoDeviceStatus.h"
#include "KivoPrinterTransport.h"
#include "WinUSBCommand.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Records the frames sent and the thread that sent them.
class CaptureTransport : public QObject, public KivoPrinterTransport
{
    Q_OBJECT
public:
    // The inner braces release the mutex before sent() goes out, so a receiver that runs directly
    // inside the emit can lock it again without a deadlock.
    int sendData(unsigned char* buffer, int size) override
    {
        {
            QMutexLocker lock(&mutex);
            frames.append(QByteArray(reinterpret_cast<const char*>(buffer), size));
            threads.append(QThread::currentThread());
        }
        emit sent();
        return 0;
    }

    // Guards both lists: frames are added on the command thread while the test runs on its own.
    QMutex mutex;
    QList<QByteArray> frames;
    QList<QThread*> threads;

signals:
    void sent();
};

} // namespace

TEST(KivoDeviceStatus, pollsOnTheCommandThreadUntilStopped)
{
    QThread commandThread;
    WinUSBCommand command;
    CaptureTransport transport;
    command.bindWifiDevice(&transport);
    command.moveToThread(&commandThread);
    commandThread.start();

    KivoDeviceStatus poller(&command);
    poller.setIntervalMs(40);
    poller.setQueryStatus(false); // overridden when the thread starts
    QSignalSpy sent(&transport, &CaptureTransport::sent);
    poller.start();
    // Three frames show that the query repeats. Each wait gives up after 5 s, so a poller that
    // stays silent fails the test instead of hanging it.
    while (sent.size() < 3)
        ASSERT_TRUE(sent.wait(5000)) << "a query each interval, also after a stop before start()";

    QElapsedTimer stopping;
    stopping.start();
    poller.setQueryStatus(false);
    ASSERT_TRUE(poller.wait(5000));
    // The limit is one 40 ms interval plus 500 ms of slack for a busy machine, 540 ms in all.
    EXPECT_LT(stopping.elapsed(), 40 + 500) << "the poller stops within one interval";

    // The command thread is joined before the lists are read, so no frame can arrive during the
    // checks, and a QThread must have finished before its destructor runs.
    commandThread.quit();
    commandThread.wait();
    QMutexLocker lock(&transport.mutex);
    for (QThread* thread : transport.threads)
        EXPECT_EQ(thread, &commandThread) << "queries run on the command object's thread";
    ASSERT_FALSE(transport.frames.isEmpty());
    // A second command object, called directly on the test thread, produces the expected frame, so
    // the test holds no copy of the bytes.
    WinUSBCommand reference;
    CaptureTransport expected;
    reference.bindWifiDevice(&expected);
    reference.queryDeviceStatus();
    EXPECT_EQ(transport.frames.first(), expected.frames.first()) << "the status-query frame";
}

#include "KivoDeviceStatusTest.moc"

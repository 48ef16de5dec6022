#pragma once
// A hold on a worker thread, for tests that change on the GUI thread what a run requested just
// before must not see.
#include <QMetaObject>
#include <QObject>
#include <QSemaphore>

#include <atomic>

namespace KivoTest {

// Holds the thread of onWorkerThread from the moment it reaches the gate until open() (or the
// gate goes).
class WorkerGate
{
public:
    explicit WorkerGate(QObject* onWorkerThread)
    {
        QMetaObject::invokeMethod(
            onWorkerThread,
            [this] {
                m_reached.release();
                m_open.acquire();
            },
            Qt::QueuedConnection);
    }
    ~WorkerGate() { open(); }
    bool waitUntilHeld() { return m_reached.tryAcquire(1, 60000); }
    void open()
    {
        if (!m_opened.exchange(true))
            m_open.release();
    }

private:
    QSemaphore m_reached;
    QSemaphore m_open;
    std::atomic<bool> m_opened{false};
};

} // namespace KivoTest

#pragma once
// Runs a job on the global thread pool and hands its result to a callback on this object's thread
// (the GUI thread for the pages). Only the latest job counts: starting another, drop() or
// destroying this object leaves the results of the jobs before unseen. Their work still runs to
// its end on the pool; the job must therefore own everything it reads (copies, not the page's
// members). start, drop and busy: this object's thread only.
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <utility>

class KivoLatestResult : public QObject
{
    Q_OBJECT
public:
    explicit KivoLatestResult(QObject* parent = nullptr);
    ~KivoLatestResult() override;

    template <typename Result> void start(std::function<Result()> job, std::function<void(const Result&)> done);
    // The job under way, if any, will not be delivered.
    void drop();
    // A job was started and its result has not been delivered or dropped yet.
    bool busy() const { return m_busy; }

private:
    // What the pool's threads may touch: the owner while it lives, under the lock, so that a result
    // is never posted to an object being destroyed.
    struct Mailbox
    {
        QMutex mutex;
        KivoLatestResult* owner = nullptr;
    };
    void deliver(quint64 serial, const std::function<void()>& call);

    std::shared_ptr<Mailbox> m_mailbox;
    quint64 m_serial = 0;
    bool m_busy = false;
};

template <typename Result>
void KivoLatestResult::start(std::function<Result()> job, std::function<void(const Result&)> done)
{
    const quint64 serial = ++m_serial;
    m_busy = true;
    std::shared_ptr<Mailbox> mailbox = m_mailbox;
    QThreadPool::globalInstance()->start([mailbox, serial, job = std::move(job), done = std::move(done)] {
        auto result = std::make_shared<const Result>(job());
        std::function<void()> call = [done, result] { done(*result); };
        QMutexLocker lock(&mailbox->mutex);
        KivoLatestResult* owner = mailbox->owner;
        if (!owner)
            return;
        QMetaObject::invokeMethod(
            owner, [owner, serial, call = std::move(call)] { owner->deliver(serial, call); }, Qt::QueuedConnection);
    });
}

/*
 * Runs file work as lambdas invoked on a Sink that lives on a worker thread, with answers queued
 * back to the writer. After construction the counters are touched only on the writer's thread and
 * the Sink's fields only on the worker, so neither side needs a lock.
 */
#include "KivoPartialFileWriter.h"

#include <QFile>
#include <QMetaObject>
#include <QThread>

// The file, on the writer's thread.
class KivoPartialFileWriter::Sink : public QObject
{
public:
    QFile file;
    bool failed = false;
};

KivoPartialFileWriter::KivoPartialFileWriter(QObject* parent)
    : QObject(parent)
    , m_thread(new QThread(this))
    , m_sink(new Sink)
{
    m_thread->setObjectName(QStringLiteral("download-writer"));
    m_sink->moveToThread(m_thread);
    m_thread->start();
}

KivoPartialFileWriter::~KivoPartialFileWriter()
{
    // close() waits on the worker's event loop, so it must come before quit(); the sink is deleted
    // only once the thread has ended.
    close();
    m_thread->quit();
    m_thread->wait();
    delete m_sink;
}

bool KivoPartialFileWriter::open(const QString& path, bool truncate)
{
    // Raised before the reset, so that late answers to old blocks cannot lower the new count.
    ++m_generation;
    m_pending = 0;
    bool opened = false;
    Sink* sink = m_sink;
    // The call blocks until the lambda has run, which keeps the reference to the local opened
    // valid.
    QMetaObject::invokeMethod(
        sink,
        [sink, path, truncate, &opened] {
            sink->file.close();
            sink->file.setFileName(path);
            // Unbuffered: a write that fails shows in its own result, not later at a flush.
            const QIODevice::OpenMode mode =
                QIODevice::WriteOnly | QIODevice::Unbuffered | (truncate ? QIODevice::Truncate : QIODevice::Append);
            opened = sink->file.open(mode);
            sink->failed = !opened;
        },
        Qt::BlockingQueuedConnection);
    return opened;
}

void KivoPartialFileWriter::write(const QByteArray& bytes)
{
    m_pending += bytes.size();
    const quint64 generation = m_generation;
    Sink* sink = m_sink;
    QMetaObject::invokeMethod(
        sink,
        [this, sink, bytes, generation] {
            // If 1000 of 4096 bytes are written, the answer is (1000, false) and failed stays set
            // until the next open().
            const qint64 done = sink->failed || !sink->file.isOpen() ? -1 : sink->file.write(bytes);
            const bool ok = done == bytes.size();
            sink->failed = sink->failed || !ok;
            const qint64 size = bytes.size();
            QMetaObject::invokeMethod(
                this,
                [this, generation, size, done, ok] {
                    if (generation != m_generation)
                        return;
                    m_pending -= size;
                    emit written(qMax<qint64>(done, 0), ok);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void KivoPartialFileWriter::close()
{
    ++m_generation;
    m_pending = 0;
    Sink* sink = m_sink;
    QMetaObject::invokeMethod(
        sink, [sink] { sink->file.close(); }, Qt::BlockingQueuedConnection);
}

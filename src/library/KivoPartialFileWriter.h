#pragma once
// Writes the body of one download to its partial file on a thread of its own, so that a slow
// disk never holds the window up.
//
// Threads: open(), write(), close() and pending() are called on the thread that made the writer
// (the GUI thread); written() is delivered there. The file work runs on the writer's own thread,
// in call order. open() and close() wait for that thread: close() first lets every block handed
// over before it reach the file, so a caller that bounds pending() bounds how long it waits.
//
// Failure: written(bytes, ok) answers each block with the bytes that reached the file; ok is
// false when the write fell short (a full disk, a size limit), and every later block until the
// next open() is answered with (0, false) without being written. Answers to blocks handed over
// before an open() or close() are not delivered.
#include <QByteArray>
#include <QObject>
#include <QString>

class QThread;

class KivoPartialFileWriter : public QObject
{
    Q_OBJECT
public:
    explicit KivoPartialFileWriter(QObject* parent = nullptr);
    // Closes the file (waiting for the blocks handed over) and stops the thread.
    ~KivoPartialFileWriter() override;

    // Opens the file for appending, or emptied first when truncate is set. False when it cannot
    // be opened; nothing is written then.
    bool open(const QString& path, bool truncate);
    // Hands a block over; it counts towards pending() until its answer is delivered.
    void write(const QByteArray& bytes);
    void close();
    // Bytes handed over whose answer has not been delivered.
    qint64 pending() const { return m_pending; }

signals:
    void written(qint64 bytes, bool ok);

private:
    class Sink;

    QThread* m_thread = nullptr;
    Sink* m_sink = nullptr;
    qint64 m_pending = 0;
    // Answers carry the generation of their block; open() and close() start a new one.
    quint64 m_generation = 0;
};

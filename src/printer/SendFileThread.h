#pragma once
// Sends a firmware file to the printer on a thread of its own: pieces of at most kPieceSize bytes
// as UPDATE_PIECE commands, one every piece interval (150 ms), then UPDATE_END so that the printer
// checks what arrived. Stopped (onSetThreadRunning(false)) it sends no end command and keeps the
// file; otherwise the file is deleted after its last piece.
//
// The commands go out through the page's signal sendUpdateCommand(UPDATE_COMMAND, void*, int),
// emitted from this thread; each payload is a malloc'd block that the command layer frees. The
// page is any QObject with that signal (the printer control page); it is not owned and must
// outlive the thread's run.
#include "PrinterCommandKinds.h"

#include <QString>
#include <QThread>

#include <atomic>

class SendFileThread : public QThread
{
    Q_OBJECT

public:
    static constexpr int kPieceSize = 3000;

    SendFileThread(QString filePath, QObject* page, QObject* parent = nullptr);
    // Stops the loop and waits for run() to end.
    ~SendFileThread() override;

    // The pause between two pieces (150 ms) of threads started from now on; for tests.
    static void setPieceInterval(int ms);
    // Whether the thread was told to stop (it then sends no end command).
    bool wasStopped() const { return m_stop.load(); }

public slots:
    void onSetThreadRunning(bool running);

signals:
    void sig_readfileprogress(qint64 read);
    // Re-emitted as the page's sendUpdateCommand.
    void sendUpdateCommand(UPDATE_COMMAND type, void* data, int datasize);

protected:
    void run() override;

private:
    QString m_filePath;
    QObject* m_page = nullptr;
    std::atomic<bool> m_stop{false};
};

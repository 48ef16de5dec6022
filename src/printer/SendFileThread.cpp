/*
 * Reads the firmware file piece by piece, copies each piece to the heap and emits it through the
 * page's signal, pausing between pieces. One atomic flag decides the ending: a stop leaves the
 * file in place, while a run that finishes deletes it before emitting the end command. The
 * destructor sets the same flag and waits.
 */
#include "SendFileThread.h"
#include "KivoLogCategories.h"

#include <QDebug>
#include <QFile>

#include <cstdlib>
#include <cstring>

namespace {

std::atomic<int> s_pieceIntervalMs{150};

} // namespace

SendFileThread::SendFileThread(QString filePath, QObject* page, QObject* parent)
    : QThread(parent)
    , m_filePath(std::move(filePath))
    , m_page(page)
{
    setObjectName(QStringLiteral("SendFileThread"));
    qRegisterMetaType<UPDATE_COMMAND>("UPDATE_COMMAND");
    // Direct: the page's signal is emitted from this thread and reaches the command worker queued.
    if (page
        && !connect(this, SIGNAL(sendUpdateCommand(UPDATE_COMMAND, void*, int)), page,
                    SIGNAL(sendUpdateCommand(UPDATE_COMMAND, void*, int)), Qt::DirectConnection))
        qWarning() << "firmware upload: the page has no sendUpdateCommand signal";
}

SendFileThread::~SendFileThread()
{
    m_stop.store(true);
    wait();
}

void SendFileThread::setPieceInterval(int ms)
{
    s_pieceIntervalMs.store(ms);
}

void SendFileThread::onSetThreadRunning(bool running)
{
    m_stop.store(!running);
}

void SendFileThread::run()
{
    const int interval = s_pieceIntervalMs.load();
    QFile file(m_filePath);
    if (file.open(QIODevice::ReadOnly)) {
        while (!file.atEnd()) {
            const QByteArray piece = file.read(kPieceSize);
            if (piece.isEmpty())
                break;
            // The signal carries a bare pointer that may be read after piece is gone, so each
            // piece gets its own block. A 7000-byte file gives blocks of 3000, 3000 and 1000
            // bytes.
            void* block = std::malloc(static_cast<size_t>(piece.size()));
            std::memcpy(block, piece.constData(), static_cast<size_t>(piece.size()));
            emit sig_readfileprogress(piece.size());
            emit sendUpdateCommand(UPDATE_PIECE, block, piece.size());
            qCDebug(kivoPrinter) << "firmware upload:" << file.pos() << "of" << file.size();
            if (interval > 0)
                QThread::msleep(static_cast<unsigned long>(interval));
            // Looked at after the piece and its pause, so a stop can take effect up to one
            // interval late.
            if (m_stop.load())
                break;
        }
        file.close();
    } else {
        qWarning() << "firmware upload: cannot open" << m_filePath;
    }
    if (m_stop.load())
        return;
    QFile::remove(m_filePath);
    emit sendUpdateCommand(UPDATE_END, nullptr, 0);
}

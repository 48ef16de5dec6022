#pragma once
// Stands in for the printer control page in the firmware tests: the page's two firmware signals,
// the command encoder bound to a transport that hands each frame to an emulated printer, and the
// page's own handling of the printer's answers (an end answer other than 0 sends the install; the
// install answer ends the update).
#include "KivoEmuFrame.h"
#include "KivoEmuPrinter.h"
#include "KivoPrinterTransport.h"
#include "PrinterCommandKinds.h"
#include "WinUSBCommand.h"

#include <QByteArray>
#include <QMetaObject>
#include <QMutex>
#include <QObject>
#include <QStringList>

namespace PrinterTest {

class FirmwarePage : public QObject, private KivoPrinterTransport
{
    Q_OBJECT
public:
    explicit FirmwarePage(KivoEmuPrinter& printer)
        : m_printer(printer)
    {
        qRegisterMetaType<UPDATE_COMMAND>("UPDATE_COMMAND");
        m_command.bindWifiDevice(this);
        // Direct: the sending thread emits the page's signal; the encoder is used by one thread
        // at a time and guarded anyway.
        connect(this, &FirmwarePage::sendUpdateCommand, this, &FirmwarePage::onCommand, Qt::DirectConnection);
    }

    // What the page saw, in order: "start", "check ok", "check failed", "install ok", "install
    // failed" (GUI thread).
    QStringList events;
    // Update commands sent, as "start N", "piece N", "end", "install" (any thread, guarded).
    QStringList sent() const
    {
        QMutexLocker lock(&m_mutex);
        return m_sent;
    }

signals:
    void sendUpdateCommand(UPDATE_COMMAND type, void* data, int datasize);
    void sig_recevicedCommand(UPDATE_COMMAND commtype, void* data, int dataSize);
    void updateEnded();

private:
    void onCommand(UPDATE_COMMAND type, void* data, int size)
    {
        QMutexLocker lock(&m_mutex);
        switch (type) {
        case UPDATE_START:
            m_sent << QStringLiteral("start %1").arg(size);
            break;
        case UPDATE_PIECE:
            m_sent << QStringLiteral("piece %1").arg(size);
            break;
        case UPDATE_END:
            m_sent << QStringLiteral("end");
            break;
        case UPDATE_INSTALL:
            m_sent << QStringLiteral("install");
            break;
        default:
            m_sent << QStringLiteral("other %1").arg(int(type));
            break;
        }
        m_command.runUpdateCommand(type, data, size);
    }

    int sendData(unsigned char* buffer, int size) override
    {
        const QList<QByteArray> replies = m_printer.handle(QByteArray(reinterpret_cast<const char*>(buffer), size));
        for (const QByteArray& bytes : replies) {
            KivoEmuFrame frame;
            if (!KivoEmuFrame::parse(bytes, &frame))
                continue;
            QMetaObject::invokeMethod(
                this, [this, frame] { onReply(frame); }, Qt::QueuedConnection);
        }
        return 0;
    }

    void onReply(KivoEmuFrame frame)
    {
        UPDATE_COMMAND kind;
        switch (frame.code) {
        case 16:
            kind = UPDATE_START;
            break;
        case 23:
            kind = UPDATE_END;
            break;
        case 18:
            kind = UPDATE_INSTALL;
            break;
        default:
            return; // the pieces' answers are not awaited
        }
        QByteArray payload = frame.payload;
        emit sig_recevicedCommand(kind, payload.isEmpty() ? nullptr : payload.data(), payload.size());
        const bool ok = !payload.isEmpty() && payload.at(0) != 0;
        if (kind == UPDATE_START) {
            events << QStringLiteral("start");
        } else if (kind == UPDATE_END) {
            events << (ok ? QStringLiteral("check ok") : QStringLiteral("check failed"));
            if (ok)
                emit sendUpdateCommand(UPDATE_INSTALL, nullptr, 0);
            else
                emit updateEnded();
        } else {
            events << (ok ? QStringLiteral("install ok") : QStringLiteral("install failed"));
            emit updateEnded();
        }
    }

    KivoEmuPrinter& m_printer;
    WinUSBCommand m_command;
    mutable QMutex m_mutex;
    QStringList m_sent;
};

} // namespace PrinterTest

/*
 * Logs cancellation and failure and then throws them as KivoMeshReadStatus values, and passes
 * clamped progress to the handler. The device guard closes its device on scope exit, so also when
 * such a throw unwinds the reader.
 */
#include "KivoReadControl.h"

#include "KivoProgressHandler.h"

#include <QDebug>
#include <QIODevice>

#include <cmath>

KivoReadControl::KivoReadControl(const QString& fileName, KivoProgressHandler* handler,
                                 std::function<bool()> isCancelled)
    : m_fileName(fileName)
    , m_handler(handler)
    , m_isCancelled(std::move(isCancelled))
{
}

void KivoReadControl::cancelled(const char* message, bool asInfo) const
{
    if (asInfo)
        qInfo().noquote() << message;
    else
        qDebug().noquote() << message;
    throw KivoMeshReadStatus::Cancelled;
}

void KivoReadControl::report(double fraction) const
{
    // A NaN, such as 0/0 gives, has no place in the range and is dropped.
    if (!m_handler || std::isnan(fraction))
        return;
    m_handler->updateStep(static_cast<float>(qBound(0.0, fraction, 1.0)));
}

void KivoReadControl::fail(const QString& reason) const
{
    fail(m_fileName, reason);
}

void KivoReadControl::fail(const QString& subject, const QString& reason) const
{
    // nospace() joins the parts directly, so the reason has to bring its own leading blank.
    qCritical().noquote().nospace() << "Loading Error:" << subject << reason;
    throw KivoMeshReadStatus::Unreadable;
}

KivoReadControl::DeviceGuard::~DeviceGuard()
{
    m_device.close();
}

/*
 * Turns a parse's refusals, cancellation and progress into log lines, exceptions and handler
 * calls. Each fail variant logs the untranslated reason, stores the translated one in a string
 * kept per thread, and only then throws, so the catcher can fetch the text with takeLastFailure on
 * that same thread. Cancelling throws too but leaves the stored text as it was.
 */
#include "KivoReadControl.h"

#include "KivoLogCategories.h"
#include "KivoProgressHandler.h"

#include <QDebug>
#include <QIODevice>

#include <cmath>

const char* const KivoReadControl::kEveryTriangleDegenerate = QT_TRANSLATE_NOOP(
    "KivoReadControl", " has no usable triangle: each of its %1 triangles has two corners at the same point.");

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
        qCInfo(kivoMesh).noquote() << message;
    else
        qCDebug(kivoMesh).noquote() << message;
    throw KivoMeshReadStatus::Cancelled;
}

void KivoReadControl::report(double fraction) const
{
    // NaN compares false with everything, so the clamp cannot place it: 0/0 is dropped here, while
    // 5/0 is infinity and is reported as 1.
    if (!m_handler || std::isnan(fraction))
        return;
    m_handler->updateStep(static_cast<float>(qBound(0.0, fraction, 1.0)));
}

namespace {

thread_local QString t_lastFailure;

} // namespace

QString KivoReadControl::takeLastFailure()
{
    QString reason;
    // Swapping with an empty string clears the note, so a second call returns nothing.
    reason.swap(t_lastFailure);
    return reason;
}

void KivoReadControl::noteFailure(const char* reason)
{
    t_lastFailure = QCoreApplication::translate("KivoReadControl", reason);
}

void KivoReadControl::fail(const char* reason) const
{
    fail(m_fileName, reason);
}

void KivoReadControl::fail(const QString& subject, const char* reason) const
{
    // For a subject other than the file name, the reason itself reaches only this log line.
    qCritical().noquote().nospace() << "Loading Error:" << subject << reason;
    // A part inside a package is named, since the user sees only the package's name.
    t_lastFailure = subject == m_fileName
        ? QCoreApplication::translate("KivoReadControl", reason)
        : QCoreApplication::translate("KivoReadControl", " has a part that cannot be read: %1").arg(subject);
    throw KivoMeshReadStatus::Unreadable;
}

void KivoReadControl::failWithNumber(const char* reason, qint64 number) const
{
    failWithText(QString::fromLatin1(reason).arg(number),
                 QCoreApplication::translate("KivoReadControl", reason).arg(number));
}

void KivoReadControl::failWithNumbers(const char* reason, qint64 first, qint64 second) const
{
    // Each arg call fills the lowest-numbered placeholder left, so `first` goes to %1 and `second`
    // to %2.
    failWithText(QString::fromLatin1(reason).arg(first).arg(second),
                 QCoreApplication::translate("KivoReadControl", reason).arg(first).arg(second));
}

void KivoReadControl::failWithText(const QString& english, const QString& translated) const
{
    qCritical().noquote().nospace() << "Loading Error:" << m_fileName << english;
    t_lastFailure = translated;
    throw KivoMeshReadStatus::Unreadable;
}

KivoReadControl::DeviceGuard::~DeviceGuard()
{
    m_device.close();
}

#include "KivoLatestResult.h"

KivoLatestResult::KivoLatestResult(QObject* parent)
    : QObject(parent)
    , m_mailbox(std::make_shared<Mailbox>())
{
    m_mailbox->owner = this;
}

KivoLatestResult::~KivoLatestResult()
{
    // After this no job posts here; what was posted already goes with the object.
    QMutexLocker lock(&m_mailbox->mutex);
    m_mailbox->owner = nullptr;
}

void KivoLatestResult::drop()
{
    ++m_serial;
    m_busy = false;
}

void KivoLatestResult::deliver(quint64 serial, const std::function<void()>& call)
{
    if (serial != m_serial)
        return;
    m_busy = false;
    call();
}

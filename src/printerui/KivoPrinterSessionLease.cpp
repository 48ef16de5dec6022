#include "KivoPrinterSessionLease.h"

#include "KivoPrinterSession.h"

KivoPrinterSessionLease::KivoPrinterSessionLease(KivoPrinterSession* session)
    : m_session(session)
{
}

KivoPrinterSessionLease::~KivoPrinterSessionLease()
{
    end();
}

void KivoPrinterSessionLease::pageHidden()
{
    // The session keeps what is under way (a job, a print, a firmware update) by itself.
    if (m_session && !m_keepWhileHidden)
        m_session->deactivate();
}

void KivoPrinterSessionLease::keepWhileHidden(bool keep, bool pageVisible)
{
    m_keepWhileHidden = keep;
    if (m_session && !keep && !pageVisible)
        m_session->deactivate();
}

void KivoPrinterSessionLease::stopOwnLink()
{
    if (m_owned && m_session)
        m_session->abortLink();
}

void KivoPrinterSessionLease::end()
{
    if (m_owned)
        delete m_session;
    m_session = nullptr;
}

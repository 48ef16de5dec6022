/*
 * Holds one current model text and pushes each update to the registered listeners. A worker reads
 * the text through a copy taken under the mutex, while updates and the listener list belong to the
 * GUI thread and the list has no lock. The two series tests use neither the text nor the list.
 */
#include "KivoPrinterTypeMgr.h"

#include "KivoPrinterTypeUpdater.h"

#include <QMutexLocker>

KivoPrinterTypeMgr* KivoPrinterTypeMgr::s_pInst = nullptr;

KivoPrinterTypeMgr* KivoPrinterTypeMgr::getInstance()
{
    // A function-local static makes the first creation safe even if a worker asks first.
    static KivoPrinterTypeMgr* const instance = (s_pInst = new KivoPrinterTypeMgr());
    return instance;
}

QString KivoPrinterTypeMgr::getPrinterType() const
{
    QMutexLocker lock(&m_typeMutex);
    return m_type;
}

void KivoPrinterTypeMgr::updatePrinterType(const QString& type)
{
    {
        // The lock ends before the listeners run: QMutex is not recursive, so a listener that
        // calls getPrinterType() would otherwise block forever.
        QMutexLocker lock(&m_typeMutex);
        m_type = type;
    }
    // Only the GUI thread writes m_type, so handing listeners a reference to it is safe here.
    for (KivoPrinterTypeUpdater* updater : m_updaters)
        updater->updateType(m_type);
}

void KivoPrinterTypeMgr::registerUpdater(KivoPrinterTypeUpdater* updater)
{
    if (!m_updaters.contains(updater))
        m_updaters.append(updater);
}

void KivoPrinterTypeMgr::unRegisterUpdater(KivoPrinterTypeUpdater* updater)
{
    m_updaters.removeOne(updater);
}

bool KivoPrinterTypeMgr::isSeriesOne(const QString& type)
{
    static const char* const seriesOne[] = {
        "T1", "MORVO", "MORVO+", "MORVO DJ", "MORVO DO2", "MORVO J", "MORVO J RVM",
        "MORVO MED", "MORVO OL", "MORVO PLUS", "MORVO PLUS RVM", "MORVO PRO", "MORVO PRO OL",
        "MORVO PRO RVM", "kRUVA 13 FF", "kRUVA 15", "kRUVA 23"};
    // Exact, case-sensitive comparison: "MORVO PRO" matches, while "MORVO 2" and "morvo pro" do
    // not.
    for (const char* name : seriesOne) {
        if (type == QLatin1String(name))
            return true;
    }
    return false;
}

bool KivoPrinterTypeMgr::isSeriesMORVOC(const QString& type)
{
    return type == QLatin1String("MORVO C");
}

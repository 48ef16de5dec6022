#include "KivoStoreHttpOper.h"

#include "KivoStoreImpl.h"

namespace KivoStore {

HttpOper* HttpOper::getInstance()
{
    static HttpOper* const instance = new HttpOper();
    return instance;
}

HttpOper::HttpOper()
    : m_pImpl(new Impl())
{
}

HttpOper::~HttpOper()
{
    delete m_pImpl;
}

void HttpOper::registerHttpDelegate(HttpDelegate* delegate)
{
    if (delegate)
        m_delegates.append(Listener{delegate, m_nextListenerId++});
}

void HttpOper::unRegisterHttpDelegate(HttpDelegate* delegate)
{
    for (int i = 0; i < m_delegates.size(); ++i) {
        if (m_delegates.at(i).delegate == delegate) {
            m_delegates.remove(i);
            return;
        }
    }
}

bool HttpOper::isRegistered(quint64 id) const
{
    for (const Listener& listener : m_delegates) {
        if (listener.id == id)
            return true;
    }
    return false;
}

void HttpOper::NotifyDelegate(HttpOper::OperType type, const QByteArray& body, QNetworkReply* reply)
{
    Q_UNUSED(reply)
    // Walk a copy: listeners may register and unregister (and so destroy each other) from inside
    // their handler. Entries are told apart by registration, not by address, so a listener removed
    // here is skipped even if another one is created at its address meanwhile.
    const QVector<Listener> listeners = m_delegates;
    for (const Listener& listener : listeners) {
        if (isRegistered(listener.id))
            listener.delegate->httpRequireResult(type, body);
    }
}

void HttpOper::setSortBy(const QString& modelName, const QString& sortBy, int priceBegin, int priceEnd)
{
    m_modelName = modelName;
    if (sortBy == QLatin1String("Newest"))
        m_condition = QString();
    else if (sortBy == QLatin1String("Popular"))
        m_condition = QStringLiteral("purchase");
    else if (sortBy == QLatin1String("Price"))
        m_condition = QStringLiteral("price");
    else if (sortBy == QLatin1String("Best Rated"))
        m_condition = QStringLiteral("score");
    m_priceBegin = priceBegin;
    m_priceEnd = priceEnd;
}

void HttpOper::updateStatistics(const QString& email, const QString& serialNumber, int code, int connection)
{
    m_pImpl->updateStatistics(email, serialNumber, code, connection);
}

void HttpOper::requireUpdateVersion(const QString& serialNumber, const QString& printerCode, const QString& version,
                                    const QString& series, const QString& hardwareVersion)
{
    m_pImpl->requireUpdateVersion(eRequireUpdateVersion, serialNumber, printerCode, version, series, hardwareVersion);
}

void HttpOper::requireCompareUserPrinter(const QString& serialNumber, const QString& email)
{
    m_pImpl->requireCompareUserPrinter(eRequireCompareUserPrinter, serialNumber, email);
}

void HttpOper::requireRegisterPrinterMonitor(const QString& serialNumber)
{
    m_pImpl->requireRegisterPrinterMonitor(eRequireRegisterPrinterMonitor, serialNumber);
}

void HttpOper::requireModelImage(const QString& address)
{
    m_pImpl->requireModelImage(eRequireModelImage, address);
}

void HttpOper::setTimeouts(int standardMs, int paymentMs)
{
    m_pImpl->setTimeouts(standardMs, paymentMs);
}

} // namespace KivoStore

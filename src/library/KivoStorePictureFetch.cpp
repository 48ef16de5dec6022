/*
 * Checks an address on its text alone, and only an accepted one reaches the store client; fetch()
 * returns null for the rest.
 */
#include "KivoStorePictureFetch.h"

#include "KivoStoreHttpOper.h"

#include <QHostAddress>
#include <QUrl>

bool KivoStorePictureFetch::isAllowed(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // QHostAddress parses literal addresses without a name lookup, so any host name other than
    // "localhost" is null here and refused.
    const QHostAddress host(url.host());
    return !host.isNull() && host.isLoopback();
}

QNetworkReply* KivoStorePictureFetch::fetch(const QString& address)
{
    if (!isAllowed(address))
        return nullptr;
    return KivoStore::HttpOper::getInstance()->requireImageFromServer(address);
}

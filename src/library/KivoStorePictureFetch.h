#pragma once
// Picture addresses come from the service's replies, so they are outside input: they are fetched
// over https only (plain http only on a loopback host, for local stand-ins). Everything else is
// refused without a request.
#include <QString>

class QNetworkReply;

class KivoStorePictureFetch
{
public:
    static bool isAllowed(const QString& address);
    // The store client's GET of the picture (the reply is the caller's), or null when refused.
    static QNetworkReply* fetch(const QString& address);
};

#include "KivoPurchasePaths.h"

#include <QDir>
#include <QHostAddress>
#include <QUrl>

QString KivoPurchasePaths::safeName(const QString& name)
{
    QString safe = name;
    for (QChar& c : safe) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    }
    while (safe.contains(QLatin1String("..")))
        safe.replace(QLatin1String(".."), QLatin1String("_"));
    return safe;
}

bool KivoPurchasePaths::isUnder(const QString& folder, const QString& path)
{
    const QString base = QDir::cleanPath(folder);
    const QString cleaned = QDir::cleanPath(path);
    return !base.isEmpty() && cleaned.startsWith(base + QLatin1Char('/')) && cleaned.size() > base.size() + 1;
}

bool KivoPurchasePaths::isFetchable(const QUrl& url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    if (scheme != QLatin1String("http"))
        return false;
    const QString host = url.host().toLower();
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

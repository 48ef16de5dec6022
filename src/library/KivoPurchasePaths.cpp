/*
 * Turns names from the store into single path components and checks, purely on the text of the
 * paths, that a target stays below a folder.
 */
#include "KivoPurchasePaths.h"

#include "KivoStorePictureLoader.h"

#include <QDir>
#include <QUrl>

QString KivoPurchasePaths::safeName(const QString& name)
{
    QString safe = name;
    for (QChar& c : safe) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    }
    // Separators are already gone here: "../a" has become ".._a" and now ends as "__a".
    while (safe.contains(QLatin1String("..")))
        safe.replace(QLatin1String(".."), QLatin1String("_"));
    return safe;
}

bool KivoPurchasePaths::isUnder(const QString& folder, const QString& path)
{
    const QString base = QDir::cleanPath(folder);
    const QString cleaned = QDir::cleanPath(path);
    // The added slash keeps "/a/bc" from passing as inside "/a/b".
    return !base.isEmpty() && cleaned.startsWith(base + QLatin1Char('/')) && cleaned.size() > base.size() + 1;
}

bool KivoPurchasePaths::isFetchable(const QUrl& url)
{
    // The same rule as every picture the store names.
    return KivoStore::PictureLoader::isAllowed(url);
}

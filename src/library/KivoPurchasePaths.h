#pragma once
// Rules for what the store hands the library by name or address: names become path components
// that cannot leave the account's purchase folder, and files are fetched over https only (plain
// http is allowed to a loopback host, where the stand-ins run).
#include <QString>

class QUrl;

class KivoPurchasePaths
{
public:
    // The name with every "/", "\", control character and ".." replaced by "_"; an ordinary name
    // comes back unchanged.
    static QString safeName(const QString& name);
    // Whether path, cleaned, lies strictly inside folder.
    static bool isUnder(const QString& folder, const QString& path);
    // https, or http to 127.0.0.0/8, ::1 or "localhost".
    static bool isFetchable(const QUrl& url);
};

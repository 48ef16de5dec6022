#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>

namespace KivoLog {

// Quoted-printable coding of bodies and header words.
class QuotedPrintable : public QObject
{
    Q_OBJECT

public:
    // The space and the printable bytes 33..126 other than "=" stay; every other byte becomes
    // "=" and two upper-case hexadecimal digits. No line breaks are inserted (the content
    // formatter wraps the result).
    static QString encode(const QByteArray& input);

    // "=" with two hexadecimal digits (either case) gives one byte; "=" before a line break is a
    // soft break and gives nothing; any other "=" is kept as it stands. Other characters give
    // their Latin-1 byte (0 above 255).
    static QByteArray decode(const QString& input);
};

} // namespace KivoLog

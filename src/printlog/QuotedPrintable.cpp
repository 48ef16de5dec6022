/*
 * Turns bytes into quoted-printable text and back, with no state kept between calls. encode()
 * works byte by byte, so a character that takes two bytes in UTF-8 becomes two escapes.
 */
#include "QuotedPrintable.h"

namespace KivoLog {

namespace {

// Hexadecimal value of a digit; the characters ":" to "@" between the digits and the letters
// count as 0, as the encoder's peers read them. -1 for anything else.
int hexValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= ':' && u <= '@')
        return 0;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

} // namespace

QString QuotedPrintable::encode(const QByteArray& input)
{
    static const char hex[] = "0123456789ABCDEF";
    QString output;
    output.reserve(input.size() * 3);
    for (const char ch : input) {
        // Where char is signed, bytes from 128 up are negative; without the cast the shift below
        // would index outside hex.
        const auto byte = static_cast<unsigned char>(ch);
        if (byte == ' ' || (byte >= 33 && byte <= 126 && byte != '=')) {
            output.append(QLatin1Char(ch));
        } else {
            output.append(QLatin1Char('='));
            // High half first: byte 0xC3 gives 12 and 3, so "=C3".
            output.append(QLatin1Char(hex[byte >> 4]));
            output.append(QLatin1Char(hex[byte & 0x0F]));
        }
    }
    return output;
}

QByteArray QuotedPrintable::decode(const QString& input)
{
    QByteArray output;
    output.reserve(input.size());
    const int size = input.size();
    for (int i = 0; i < size; ++i) {
        const QChar c = input.at(i);
        if (c != QLatin1Char('=')) {
            output.append(c.unicode() > 255 ? char(0) : char(c.unicode()));
            continue;
        }
        // Skips the line break here; the loop's own ++i passes the "=".
        if (i + 1 < size && input.at(i + 1) == QLatin1Char('\n')) {
            i += 1;
            continue;
        }
        if (i + 2 < size && input.at(i + 1) == QLatin1Char('\r') && input.at(i + 2) == QLatin1Char('\n')) {
            i += 2;
            continue;
        }
        const int high = i + 1 < size ? hexValue(input.at(i + 1)) : -1;
        const int low = i + 2 < size ? hexValue(input.at(i + 2)) : -1;
        // Only the "=" is consumed, so the characters after it are read again as ordinary ones:
        // "=G1" comes out unchanged.
        if (high < 0 || low < 0) {
            output.append('=');
            continue;
        }
        // "=3D" gives 3 * 16 + 13 = 61, the "=" itself.
        output.append(char(high * 16 + low));
        i += 2;
    }
    return output;
}

} // namespace KivoLog

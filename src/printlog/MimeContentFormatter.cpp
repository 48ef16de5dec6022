/*
 * Copies encoded text character by character, counting the places used on the current line and
 * inserting a break before a character that no longer fits.
 */
#include "MimeContentFormatter.h"

namespace KivoLog {

MimeContentFormatter::MimeContentFormatter(int maxLength)
    : m_maxLength(maxLength)
{
}

void MimeContentFormatter::setMaxLength(int length)
{
    m_maxLength = length;
}

int MimeContentFormatter::getMaxLength() const
{
    return m_maxLength;
}

QString MimeContentFormatter::format(const QString& content, bool quotedPrintable) const
{
    QString out;
    // Reserves three characters per expected break, the length of a soft break; qMax keeps a
    // maximum of 0 from dividing by zero.
    out.reserve(content.size() + content.size() / qMax(1, m_maxLength) * 3 + 3);
    int chars = 0;
    for (const QChar c : content) {
        if (quotedPrintable) {
            if (c == QLatin1Char('\n')) {
                out.append(c);
                chars = 0;
                continue;
            }
            // The "=" stands for a soft break's own character; an escape needs three places.
            if (chars >= m_maxLength - 1 || (c == QLatin1Char('=') && chars >= m_maxLength - 3)) {
                // With a maximum of 76, an escape may start after at most 72 characters: it fills
                // places 73 to 75 and leaves place 76 for the "=" of a soft break.
                out.append(QLatin1String("=\r\n"));
                chars = 0;
            }
        } else if (chars >= m_maxLength) {
            out.append(QLatin1String("\r\n"));
            chars = 0;
        }
        out.append(c);
        ++chars;
    }
    return out;
}

} // namespace KivoLog

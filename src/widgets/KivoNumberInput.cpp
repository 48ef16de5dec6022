/*
 * Brings number text into the form the fields read: full-width signs become ASCII, and a typed
 * point becomes the locale's decimal sign.
 */
#include "KivoNumberInput.h"

namespace KivoNumberInput {

QLocale locale(QLocale language)
{
    language.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return language;
}

bool localize(QString& text, const QLocale& locale)
{
    const QString point = locale.decimalPoint();
    if (point != QLatin1String("."))
        text.replace(QLatin1Char('.'), point);
    // Checked after the replacement: in German "2.5" is already "2,5" here, so its point is not
    // taken for the group separator.
    const QString group = locale.groupSeparator();
    return group.isEmpty() || !text.contains(group);
}

QString asciiForm(QString text)
{
    for (QChar& c : text) {
        const char16_t code = c.unicode();
        if (code >= 0xFF10 && code <= 0xFF19)
            c = QChar(u'0' + (code - 0xFF10));
        else if (code == 0xFF0E || code == 0x3002)
            c = QLatin1Char('.');
        else if (code == 0xFF0C)
            c = QLatin1Char(',');
    }
    return text;
}

} // namespace KivoNumberInput

/*
 * Formats through a locale built per call: 1234.5, 'f', 2 reads "1234,50" in Spanish.
 */
#include "KivoShownPrice.h"

#include <QLocale>

namespace KivoShownPrice {

QString number(double value, char format, int precision)
{
    QLocale shown;
    shown.setNumberOptions(QLocale::OmitGroupSeparator);
    return shown.toString(value, format, precision);
}

} // namespace KivoShownPrice

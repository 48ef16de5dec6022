/*
 * Formats numbers with the locale KivoNumberInput supplies, so both use the same decimal
 * separator.
 */
#include "KivoShownNumber.h"

#include "KivoNumberInput.h"

namespace KivoShownNumber {

QLocale locale()
{
    return KivoNumberInput::locale();
}

QString text(double value, char format, int precision)
{
    return locale().toString(value, format, precision);
}

} // namespace KivoShownNumber

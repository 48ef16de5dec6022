#include "KivoShownNumber.h"

namespace KivoShownNumber {

QLocale locale()
{
    QLocale shown;
    shown.setNumberOptions(QLocale::OmitGroupSeparator);
    return shown;
}

QString text(double value, char format, int precision)
{
    return locale().toString(value, format, precision);
}

} // namespace KivoShownNumber

#include "KivoShortestNumber.h"

#include <QLocale>

#include <cmath>

QString KivoShortestNumber::fromDouble(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString KivoShortestNumber::fromFloat(float value)
{
    // Nine significant digits read back to the same float unless rounding up pushes the text past
    // the largest float, which QString::toFloat then reads as infinity; the double's own shortest
    // text is exact and serves there, and for infinities and NaN.
    if (std::isfinite(value)) {
        for (int precision = 1; precision <= 9; ++precision) {
            const QString text = QString::number(double(value), 'g', precision);
            if (text.toFloat() == value)
                return text;
        }
    }
    return fromDouble(double(value));
}

double KivoShortestNumber::floatAsShortestDouble(float value)
{
    return fromFloat(value).toDouble();
}

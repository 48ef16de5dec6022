/*
 * Converts stored settings so that a text and a typed value of the same meaning give the same
 * result. isText() splits the cases: texts are trimmed and parsed, with 0 on failure, while other
 * types go mostly through QVariant's own conversions.
 */
#include "KivoSettingValue.h"

#include <QString>

#include <cmath>
#include <limits>

namespace {

bool isText(const QVariant& value)
{
    return value.userType() == QMetaType::QString || value.userType() == QMetaType::QByteArray;
}

} // namespace

double KivoSettingValue::toDouble(const QVariant& value)
{
    if (isText(value)) {
        bool ok = false;
        const double number = value.toString().trimmed().toDouble(&ok);
        return ok ? number : 0.0;
    }
    return value.toDouble();
}

float KivoSettingValue::toFloat(const QVariant& value)
{
    if (value.userType() == QMetaType::Float)
        return value.toFloat();
    if (isText(value)) {
        bool ok = false;
        const float number = value.toString().trimmed().toFloat(&ok);
        return ok ? number : 0.0f;
    }
    return float(value.toDouble());
}

namespace {

int truncated(double real)
{
    // Casting a double outside int's range is undefined in C++, so such values, infinities and NaN
    // give 0. The bounds lie one past each end because 2147483647.9 still truncates to a valid
    // int.
    if (!std::isfinite(real) || real >= double(std::numeric_limits<int>::max()) + 1.0 ||
        real <= double(std::numeric_limits<int>::min()) - 1.0)
        return 0;
    return int(real);
}

} // namespace

int KivoSettingValue::toInt(const QVariant& value)
{
    if (isText(value)) {
        const QString text = value.toString().trimmed();
        bool ok = false;
        const int number = text.toInt(&ok);
        if (ok)
            return number;
        // Texts such as "7.5" or "1e3" fail as integers and come through here as 7 and 1000.
        const double real = text.toDouble(&ok);
        return ok ? truncated(real) : 0;
    }
    // QVariant rounds a typed double; truncate it like its text.
    if (value.userType() == QMetaType::Double || value.userType() == QMetaType::Float)
        return truncated(value.toDouble());
    return value.toInt();
}

bool KivoSettingValue::toBool(const QVariant& value)
{
    if (isText(value)) {
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        return toDouble(value) != 0.0;
    }
    return value.toBool();
}

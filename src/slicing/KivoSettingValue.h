#pragma once
#include <QVariant>

// Conversions of values read from the settings store. Values a previous run wrote come back from
// the INI file as text ("7.5", "true"), values written by this run keep their type; both must
// give the same number. Texts are converted in the C locale; a text that is no number gives 0.
class KivoSettingValue
{
public:
    static double toDouble(const QVariant& value);
    static float toFloat(const QVariant& value);
    // Whole numbers as they stand; a fractional text is truncated toward zero ("7.5" gives 7).
    static int toInt(const QVariant& value);
    // "true" and "false" (any case) as such, any other value as a number: non-zero is true.
    static bool toBool(const QVariant& value);
};

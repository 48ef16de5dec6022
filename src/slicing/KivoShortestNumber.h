#pragma once
#include <QString>

// Number texts for the system's files: C locale, point as decimal separator, and the shortest
// text that reads back to the same value. QDomElement::setAttribute(double) writes 17 digits
// ("0.050000000000000003") and the float overload only 6, which can lose a float's value.
class KivoShortestNumber
{
public:
    // The shortest decimal text whose conversion to double gives `value` back ("0.05", "15").
    static QString fromDouble(double value);
    // The shortest decimal text whose conversion to float gives `value` back ("2.2" for 2.2f,
    // not the double's "2.200000047683716").
    static QString fromFloat(float value);
    // `value` as the double of its shortest float text, so that a store that keeps doubles as
    // text (the settings store's INI files) holds "2.2" for 2.2f and reads back the same float.
    static double floatAsShortestDouble(float value);
};

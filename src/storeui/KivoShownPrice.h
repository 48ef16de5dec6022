#pragma once
// Prices and amounts as the store pages show them: in the user's number format (the default
// locale, which the application takes from the system along with its language), without group
// separators, so 2.5 dollars reads "2,5" in Spanish. What the payment service is sent stays in C.
#include <QString>

namespace KivoShownPrice {

// 'g' gives the shortest form with up to `precision` significant digits, 'f' fixed decimals.
QString number(double value, char format = 'g', int precision = 6);

} // namespace KivoShownPrice

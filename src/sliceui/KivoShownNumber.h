#pragma once
// Numbers as the slice pages show them and take them typed: in the user's locale (the default
// one, which the application takes from the system along with its language), without group
// separators. Job files, settings and the slicer get values or C texts, never these.
#include <QLocale>
#include <QString>

namespace KivoShownNumber {

QLocale locale();
// 'g' gives the shortest form with up to `precision` significant digits, 'f' fixed decimals.
QString text(double value, char format = 'g', int precision = 6);

} // namespace KivoShownNumber

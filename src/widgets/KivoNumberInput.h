#pragma once
// How a number field reads what the user types. The decimal sign is the one of the user's
// language, but many keyboards type a point from the keypad's decimal key: in a language whose
// sign is a comma, a typed point can only mean the decimal sign there, so it is read as one. A
// group separator is never taken inside a typed number: Qt's own spin boxes would read "3.5" in
// Spanish as 35, a model 10 times farther than meant.
#include <QLocale>
#include <QString>

namespace KivoNumberInput {

// `language` as number fields show and read numbers: without group separators, shown or taken.
QLocale locale(QLocale language = QLocale());
// Rewrites a typed point as the locale's decimal sign where that is another sign. False when the
// text (then) holds a group separator of the locale, which no number field takes.
bool localize(QString& text, const QLocale& locale);
// `text` with the full-width digits and the full-width point and comma (and the ideographic full
// stop), which a Chinese input method commits in its full-width mode, as the ASCII ones; then
// read as typed ones are. Every other sign is left as it is, for the field to refuse.
QString asciiForm(QString text);

} // namespace KivoNumberInput

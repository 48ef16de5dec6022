#include "KivoDoubleSpinBox.h"

#include "KivoNumberInput.h"

KivoDoubleSpinBox::KivoDoubleSpinBox(QWidget* parent)
    : QDoubleSpinBox(parent)
{
    setLocale(KivoNumberInput::locale(locale()));
}

QValidator::State KivoDoubleSpinBox::validate(QString& text, int& position) const
{
    // Only the number between prefix and suffix is the user's; a unit may hold any sign.
    const int begin = text.startsWith(prefix()) ? prefix().size() : 0;
    const int end =
        text.endsWith(suffix()) && text.size() - suffix().size() >= begin ? text.size() - suffix().size() : text.size();
    QString number = text.mid(begin, end - begin);
    if (!KivoNumberInput::localize(number, locale()))
        return QValidator::Invalid;
    text.replace(begin, end - begin, number);
    return QDoubleSpinBox::validate(text, position);
}

/*
 * Checks number text in two steps, group separators first and then the pattern; a typed point is
 * rewritten in the caller's text on the way.
 */
#include "KivoNumberPatternValidator.h"

#include "KivoNumberInput.h"

KivoNumberPatternValidator::KivoNumberPatternValidator(const QRegExp& pattern, const QLocale& numbers, QObject* parent)
    : QRegExpValidator(pattern, parent)
    , m_numbers(numbers)
{
}

QValidator::State KivoNumberPatternValidator::validate(QString& text, int& position) const
{
    if (!KivoNumberInput::localize(text, m_numbers))
        return QValidator::Invalid;
    return QRegExpValidator::validate(text, position);
}

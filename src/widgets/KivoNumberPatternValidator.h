#pragma once
// A pattern for a number field's text whose decimal sign is the user's: a typed point is that sign
// in a language whose sign is a comma, and a group separator is refused (see KivoNumberInput).
// The pattern is written with the locale's own sign.
#include <QLocale>
#include <QRegExpValidator>

class KivoNumberPatternValidator : public QRegExpValidator
{
    Q_OBJECT
public:
    KivoNumberPatternValidator(const QRegExp& pattern, const QLocale& numbers, QObject* parent);

    QValidator::State validate(QString& text, int& position) const override;

private:
    QLocale m_numbers;
};

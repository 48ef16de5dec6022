#pragma once
// The spin box of every decimal number field: a typed point is the decimal sign in a language
// whose sign is a comma, and a group separator is refused instead of read as thousands (see
// KivoNumberInput). Everything else is QDoubleSpinBox's. GUI thread only.
#include <QDoubleSpinBox>

class KivoDoubleSpinBox : public QDoubleSpinBox
{
    Q_OBJECT
public:
    explicit KivoDoubleSpinBox(QWidget* parent = nullptr);

    QValidator::State validate(QString& text, int& position) const override;
};

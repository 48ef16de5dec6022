#pragma once
// Combo box for values the user picks or types (layer thickness, cool-down, lift height), with a
// unit picture at the right end of its text field. A validator given before the picture makes
// the box editable with that validator; without one the text field is read-only. A typed entry
// never becomes an item and nothing completes it: the owner takes the text when the entry ends,
// and Return only picks an item whose text the entry already is.
#include <QComboBox>

class QLabel;
class QRegExpValidator;

class KivoComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit KivoComboBox(QWidget* parent = nullptr);

    // Not owned. Takes effect at the next mmlabelshow / secondlabelshow only.
    void setRegExpValidator(QRegExpValidator* validator) { m_validator = validator; }
    QRegExpValidator* regExpValidator() const { return m_validator; }
    // Rebuild the text field with the millimetre or the seconds picture.
    void mmlabelshow();
    void secondlabelshow();

private:
    void buildLineEdit(const QString& picture);

    QRegExpValidator* m_validator = nullptr;
    QLabel* m_unitLabel = nullptr;
};

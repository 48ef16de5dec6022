#pragma once
// Keeps a number field showing the value in use. A validator alone refuses keys without a word
// and leaves a half-typed text ("0", "0.") standing while the program goes on with the previous
// value. The guard names the allowed range in the field's tooltip, says so when a key or an entry
// is refused, and when the user ends an entry that is no value (Return, Enter, focus leaving)
// puts the text of the value in use back. It never sets a value itself: the owner decides what is
// in use and hands its text over through `inUse`.
//
// A spin box corrects its own text back to its value when the entry ends; for it the guard only
// names the range and says when a key is refused.
//
// Owned by the field it watches; GUI thread only.
#include <QObject>
#include <QString>

#include <functional>

class QAbstractSpinBox;
class QDoubleSpinBox;
class QLineEdit;

class KivoNumberFieldGuard : public QObject
{
    Q_OBJECT
public:
    // `rule` names the allowed values in the user's language ("0.1 to 25.5 s"); `inUse` gives the
    // text the field shows for the value in use.
    KivoNumberFieldGuard(QLineEdit* field, const QString& rule, std::function<QString()> inUse);
    KivoNumberFieldGuard(QAbstractSpinBox* spinBox, const QString& rule);
    // A guard naming a decimal spin box's range as it stands, in the box's number format.
    static KivoNumberFieldGuard* forRange(QDoubleSpinBox* spinBox);

    QString rule() const { return m_rule; }
    // The message of the last refusal, empty before the first one.
    QString lastRefusal() const { return m_lastRefusal; }
    // For a text the owner put in the field itself (a preset, a segment taken over): when it is
    // no acceptable value, puts the value in use back and says so, as at the end of an entry.
    // True when it did.
    bool settle() { return m_inUse && restoreIfRefused(); }

signals:
    void refused(const QString& message);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refuse();
    // Puts the value in use back when the text is no acceptable value; true when it did.
    bool restoreIfRefused();

    QLineEdit* m_field;
    // Where the rule and the refusal are shown: the field, or the spin box around it.
    QWidget* m_shownOn;
    QString m_rule;
    QString m_lastRefusal;
    std::function<QString()> m_inUse;
};

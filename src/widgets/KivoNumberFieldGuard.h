#pragma once
// The one entry rule of every number field: spin boxes, editable list boxes and line edits with
// a validator. The guard owns the moment a typed number is taken; the field's owner owns the
// value in use and hears of an entry only once it is taken.
//
// - While the user types, every key stands where it was typed, even one the field cannot take
//   ("." in a whole-number field, "," in English): a field that dropped it and went on with the
//   next key would read "2.5" as 25.
// - The entry ends on Return or Enter, the focus leaving (Tab, a click away), a step (arrow keys,
//   page keys, the wheel) or a pick from the list. Then the whole text is read: when it is one
//   number of the field's kind within its range it is taken, once; otherwise nothing is taken, the
//   text of the value in use is put back, Return goes no further (no dialog accepts on it) and the
//   field says why in its tooltip, which names the range, never the key.
// - A spin box takes a value only when its entry ends (no keyboard tracking), so coupled fields,
//   proposals and undo steps follow taken values only: one entry is one change. An out-of-range
//   entry is refused, never clamped, unless the box itself mends it into a value on purpose (its
//   fixup, as the angle fields clamp to a full turn); thousands are never mended away.
//
// - Text an input method commits (a Chinese one in its full-width mode, an on-screen keyboard)
//   goes by the same rule as keys: full-width digits, point and comma (and the ideographic full
//   stop) are read as the ASCII ones, and a piece the field cannot take stands as committed.
//
// The events of an editable list box reach the box, which hands them to its line edit directly;
// the guard watches the box as well as the edit for that reason, and a spin box the same way.
// The guard never sets a value itself: for a line edit or a list box the owner hands over the
// text of the value in use through `inUse`, or lets the guard remember the last text taken; a
// spin box's own value is the one in use.
//
// The guard stops judging once the field, its box or a widget around it is being destroyed: Qt
// takes the focus from a widget in its destructor (and from a window it closes there), when the
// box's own parts or the owner's members are gone, and the text checked or the value put back
// then would be read from freed memory.
//
// Owned by the field it watches; GUI thread only.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>

#include <functional>
#include <typeindex>

class QAbstractSpinBox;
class QDoubleSpinBox;
class QLineEdit;

class KivoNumberFieldGuard : public QObject
{
    Q_OBJECT
public:
    // `rule` names the allowed values in the user's language ("0.1 to 25.5 s"); `inUse` gives the
    // text the field shows for the value in use. A list box's line edit is watched with its box.
    KivoNumberFieldGuard(QLineEdit* field, const QString& rule, std::function<QString()> inUse);
    // For a line edit whose owner reads its text when it acts (a dialog's Submit): the value in
    // use is the last text the field held outside typing, the owner's own or a step button's, or
    // the last entry taken.
    KivoNumberFieldGuard(QLineEdit* field, const QString& rule);
    KivoNumberFieldGuard(QAbstractSpinBox* spinBox, const QString& rule);
    // A guard naming a decimal spin box's range, in the box's number format, as it stands when
    // the field is entered, hovered or refuses an entry (a bound another field moves included).
    static KivoNumberFieldGuard* forRange(QDoubleSpinBox* spinBox);
    // The guard of a field, null when the field is under no guard (the check over every window
    // uses it).
    static KivoNumberFieldGuard* of(const QWidget* field);

    QString rule() const { return m_rule; }
    // True while the user types in a line edit or list box and the entry has not ended: a text
    // changed now is no value yet.
    bool entryOpen() const { return m_typing; }
    // For a field whose range follows something else (the layers of a job).
    void setRule(const QString& rule);
    // Advice of the field's owner ("5mm Recommended"), shown in the tooltip above the rule.
    void setNote(const QString& note);
    // The message of the last refusal, empty before the first one.
    QString lastRefusal() const { return m_lastRefusal; }
    // For a text the owner put in the field itself (a preset, a segment taken over): when it is
    // no acceptable value, puts the value in use back and says so, as at the end of an entry.
    // True when it did.
    bool settle() { return restoreIfRefused(); }
    // Ends an open entry as Return would, for a control beside the field that acts on its value
    // (a step button): the whole text is taken, or refused and the value in use put back.
    void endEntry();

signals:
    void refused(const QString& message);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QWidget* entry);
    void refuse();
    static QString rangeOf(const QDoubleSpinBox* spinBox);
    // Names the range of a guard made by forRange as the box has it now.
    void followRange();
    void showRule();
    bool acceptable() const;
    bool holdsGroupSeparator(const QString& text) const;
    // Puts the value in use back when the text is no acceptable value; true when it did.
    bool restoreIfRefused();
    // The field's text with `typed` put in at the cursor, over the selection; `position` is the
    // cursor after it.
    QString withTyped(const QString& typed, int& position) const;
    // True when the validator would drop `typed` (or it makes thousands of a spin box's number).
    bool wouldRefuse(const QString& typed) const;
    // Puts a typed text the validator would drop into the field as typed; true when it did.
    bool keepRefusedKey(const QString& typed);
    // Types `typed` as the field would, once it is in the ASCII form: true when it did.
    bool retype(QObject* watched, QEvent* event, const QString& typed);
    // Remembers the field and its box, and with `around` the widgets around them up to the
    // window (which are built by then), each with its own class.
    void holdLineage(bool around);
    // True once a widget remembered by holdLineage is being destroyed.
    bool lineageGoing();

    QLineEdit* m_field;
    // The widget the user is in and where the rule and the refusal are shown: the field, or the
    // spin box or list box around it.
    QWidget* m_shownOn;
    QAbstractSpinBox* m_spinBox = nullptr;
    // The box whose range is the rule, for a guard made by forRange.
    const QDoubleSpinBox* m_decimalRange = nullptr;
    QString m_rule;
    QString m_note;
    QString m_lastRefusal;
    std::function<QString()> m_inUse;
    QString m_taken;
    // An entry is open: the user typed since it last ended.
    bool m_typing = false;
    struct Held
    {
        QPointer<QWidget> widget;
        std::type_index type;
        const QMetaObject* meta;
    };
    QVector<Held> m_lineage;
};

#include "KivoNumberFieldGuard.h"

#include "KivoNumberInput.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolTip>
#include <QValidator>

namespace {

// A key that puts text into the field, as opposed to a shortcut or a movement.
bool typesText(const QKeyEvent* key)
{
    if (key->text().isEmpty() || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    for (const QChar c : key->text())
        if (!c.isPrint())
            return false;
    return true;
}

bool isStepKey(int key)
{
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
}

} // namespace

KivoNumberFieldGuard::KivoNumberFieldGuard(QLineEdit* field, const QString& rule, std::function<QString()> inUse)
    : QObject(field)
    , m_field(field)
    , m_shownOn(field)
    , m_rule(rule)
    , m_inUse(std::move(inUse))
{
    auto* box = qobject_cast<QComboBox*>(field->parentWidget());
    if (box && box->lineEdit() == field)
        m_shownOn = box;
    showRule();
    watch(m_field);
    if (m_shownOn != m_field)
        watch(m_shownOn);
    // Qt says textEdited before textChanged, also for a typed text its validator rewrote.
    connect(m_field, &QLineEdit::textEdited, this, [this] { m_typing = true; });
    connect(m_field, &QLineEdit::editingFinished, this, [this] { m_typing = false; });
    // A paste the validator refuses is dropped whole by the field: nothing was taken, so say why.
    connect(m_field, &QLineEdit::inputRejected, this, [this, box] {
        // Qt reports a text its box put in itself (the "Auto" entry picked) as rejected input;
        // an entry's own text is a value, not a refused key.
        if (!box || box->findText(m_field->text()) < 0)
            refuse();
    });
}

KivoNumberFieldGuard::KivoNumberFieldGuard(QLineEdit* field, const QString& rule)
    : KivoNumberFieldGuard(field, rule, [this] { return m_taken; })
{
    m_taken = field->text();
    // A text the owner or a step button puts in (not typed, so not modified) is the owner's value
    // and taken as it stands; a typed one only when its entry ends.
    connect(field, &QLineEdit::textChanged, this, [this] {
        if (!m_typing)
            m_taken = m_field->text();
    });
    connect(field, &QLineEdit::editingFinished, this, [this] { m_taken = m_field->text(); });
}

KivoNumberFieldGuard::KivoNumberFieldGuard(QAbstractSpinBox* spinBox, const QString& rule)
    : QObject(spinBox)
    , m_field(spinBox->findChild<QLineEdit*>())
    , m_shownOn(spinBox)
    , m_spinBox(spinBox)
    , m_rule(rule)
{
    // A value is taken when its entry ends, and an entry out of range is refused, not clamped.
    spinBox->setKeyboardTracking(false);
    spinBox->setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    spinBox->setLocale(KivoNumberInput::locale(spinBox->locale()));
    showRule();
    watch(spinBox);
    if (m_field) {
        watch(m_field);
        connect(m_field, &QLineEdit::inputRejected, this, &KivoNumberFieldGuard::refuse);
    }
}

KivoNumberFieldGuard* KivoNumberFieldGuard::forRange(QDoubleSpinBox* spinBox)
{
    auto* guard = new KivoNumberFieldGuard(spinBox, rangeOf(spinBox));
    guard->m_decimalRange = spinBox;
    return guard;
}

QString KivoNumberFieldGuard::rangeOf(const QDoubleSpinBox* spinBox)
{
    const QLocale numbers = spinBox->locale();
    const int decimals = spinBox->decimals();
    const QString unit = spinBox->suffix().trimmed();
    QString rule = tr("%1 to %2")
                       .arg(numbers.toString(spinBox->minimum(), 'f', decimals),
                            numbers.toString(spinBox->maximum(), 'f', decimals));
    if (!unit.isEmpty())
        rule += QLatin1Char(' ') + unit;
    return rule;
}

void KivoNumberFieldGuard::followRange()
{
    // A bound another field moves (a touch point capped by the diameter) is named as it stands.
    if (!m_decimalRange)
        return;
    const QString rule = rangeOf(m_decimalRange);
    if (rule != m_rule) {
        m_rule = rule;
        showRule();
    }
}

KivoNumberFieldGuard* KivoNumberFieldGuard::of(const QWidget* field)
{
    if (!field)
        return nullptr;
    if (auto* guard = field->findChild<KivoNumberFieldGuard*>(QString(), Qt::FindDirectChildrenOnly))
        return guard;
    if (const auto* box = qobject_cast<const QComboBox*>(field))
        return box->lineEdit() ? of(box->lineEdit()) : nullptr;
    return nullptr;
}

void KivoNumberFieldGuard::setRule(const QString& rule)
{
    m_rule = rule;
    showRule();
}

void KivoNumberFieldGuard::endEntry()
{
    if (!m_typing)
        return;
    // The field's owner takes an entry when it hears it finished, as after Return.
    if (!restoreIfRefused())
        emit m_field->editingFinished();
    m_typing = false;
}

void KivoNumberFieldGuard::setNote(const QString& note)
{
    m_note = note;
    showRule();
}

void KivoNumberFieldGuard::showRule()
{
    m_shownOn->setToolTip(m_note.isEmpty() ? m_rule : m_note + QLatin1Char('\n') + m_rule);
}

void KivoNumberFieldGuard::watch(QWidget* entry)
{
    entry->installEventFilter(this);
}

void KivoNumberFieldGuard::refuse()
{
    followRange();
    m_lastRefusal = tr("Not taken: allowed are %1.").arg(m_rule);
    m_shownOn->setToolTip(m_lastRefusal);
    if (m_shownOn->isVisible())
        QToolTip::showText(m_shownOn->mapToGlobal(QPoint(0, m_shownOn->height())), m_lastRefusal, m_shownOn);
    emit refused(m_lastRefusal);
}

bool KivoNumberFieldGuard::holdsGroupSeparator(const QString& text) const
{
    // Qt's own spin boxes read "2.5" in Spanish as 25; no number field takes thousands.
    const QString group = m_shownOn->locale().groupSeparator();
    return m_spinBox && !group.isEmpty() && text.contains(group);
}

bool KivoNumberFieldGuard::acceptable() const
{
    if (!m_field)
        return true;
    if (m_spinBox) {
        QString text = m_field->text();
        if (holdsGroupSeparator(text))
            return false;
        int position = 0;
        if (m_spinBox->validate(text, position) == QValidator::Acceptable)
            return true;
        // A box may mend an entry into a value itself (an angle beyond a turn is clamped to it).
        QString mended = text;
        m_spinBox->fixup(mended);
        return mended != text && m_spinBox->validate(mended, position) == QValidator::Acceptable;
    }
    if (m_field->hasAcceptableInput())
        return true;
    // A choice's own text ("Auto") stands for a value without being one the validator takes.
    return m_inUse && m_field->text() == m_inUse();
}

bool KivoNumberFieldGuard::restoreIfRefused()
{
    if (acceptable())
        return false;
    // A spin box's value is the one in use. Its own way back (interpretText) first drops group
    // separators and would take "3,5" in English as 35, so the text of its value is put back.
    if (auto* whole = qobject_cast<QSpinBox*>(m_spinBox))
        whole->setValue(whole->value());
    else if (auto* decimal = qobject_cast<QDoubleSpinBox*>(m_spinBox))
        decimal->setValue(decimal->value());
    else if (m_spinBox)
        m_spinBox->interpretText();
    else if (m_inUse)
        m_field->setText(m_inUse());
    m_typing = false;
    refuse();
    return true;
}

bool KivoNumberFieldGuard::keepRefusedKey(const QString& typed)
{
    const QValidator* validator = m_field->validator();
    if (!validator || m_field->isReadOnly())
        return false;
    QString text = m_field->text();
    int position = m_field->cursorPosition();
    if (m_field->hasSelectedText()) {
        position = m_field->selectionStart();
        text.remove(position, m_field->selectedText().size());
    }
    text.insert(position, typed);
    position += typed.size();
    QString checked = text;
    int checkedPosition = position;
    if (validator->validate(checked, checkedPosition) != QValidator::Invalid && !holdsGroupSeparator(checked))
        return false;
    m_typing = true;
    m_field->setText(text);
    m_field->setCursorPosition(position);
    return true;
}

bool KivoNumberFieldGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_field || (watched != m_field && watched != m_shownOn))
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The entry ends here; a refused one must not reach the owner or the dialog as if taken.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            return restoreIfRefused();
        if (m_spinBox && isStepKey(key->key()))
            return restoreIfRefused();
        if (typesText(key) && keepRefusedKey(key->text())) {
            refuse();
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
    case QEvent::ToolTip:
        followRange();
        break;
    case QEvent::Wheel:
        if (m_spinBox)
            return restoreIfRefused();
        break;
    case QEvent::FocusOut:
        restoreIfRefused();
        m_typing = false;
        break;
    default:
        break;
    }
    return false;
}

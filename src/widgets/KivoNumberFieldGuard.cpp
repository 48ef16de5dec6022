#include "KivoNumberFieldGuard.h"

#include "KivoNumberInput.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolTip>
#include <QValidator>

#include <typeinfo>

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

// The events the guard acts on; every other one passes without a look.
bool judged(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::ToolTip:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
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
    holdLineage(false);
}

void KivoNumberFieldGuard::holdLineage(bool around)
{
    m_lineage.clear();
    const auto hold = [this](QWidget* widget) {
        m_lineage.append({widget, std::type_index(typeid(*widget)), widget->metaObject()});
    };
    if (m_field)
        hold(m_field);
    if (m_shownOn != m_field)
        hold(m_shownOn);
    if (around)
        for (QWidget* w = m_shownOn->isWindow() ? nullptr : m_shownOn->parentWidget(); w;
             w = w->isWindow() ? nullptr : w->parentWidget())
            hold(w);
}

bool KivoNumberFieldGuard::lineageGoing()
{
    // In a destructor a widget's dynamic type is the class whose destructor runs: a widget whose
    // type is no longer the one held is being destroyed. One that became a class derived from
    // the one held was still being built when it was held.
    for (Held& held : m_lineage) {
        QWidget* widget = held.widget.data();
        if (!widget || std::type_index(typeid(*widget)) == held.type)
            continue;
        if (widget != m_field && widget != m_shownOn && !widget->isAncestorOf(m_shownOn))
            continue;
        const QMetaObject* now = widget->metaObject();
        if (now != held.meta && now->inherits(held.meta)) {
            held = {widget, std::type_index(typeid(*widget)), now};
            continue;
        }
        return true;
    }
    return false;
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

QString KivoNumberFieldGuard::withTyped(const QString& typed, int& position) const
{
    QString text = m_field->text();
    position = m_field->cursorPosition();
    if (m_field->hasSelectedText()) {
        position = m_field->selectionStart();
        text.remove(position, m_field->selectedText().size());
    }
    text.insert(position, typed);
    position += typed.size();
    return text;
}

bool KivoNumberFieldGuard::wouldRefuse(const QString& typed) const
{
    const QValidator* validator = m_field->validator();
    if (!validator || m_field->isReadOnly())
        return false;
    int position = 0;
    QString checked = withTyped(typed, position);
    return validator->validate(checked, position) == QValidator::Invalid || holdsGroupSeparator(checked);
}

bool KivoNumberFieldGuard::keepRefusedKey(const QString& typed)
{
    if (!wouldRefuse(typed))
        return false;
    int position = 0;
    const QString text = withTyped(typed, position);
    m_typing = true;
    m_field->setText(text);
    m_field->setCursorPosition(position);
    return true;
}

bool KivoNumberFieldGuard::retype(QObject* watched, QEvent* event, const QString& typed)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (typed == key->text())
            return false;
        QKeyEvent ascii(QEvent::KeyPress, key->key(), key->modifiers(), typed, key->isAutoRepeat(), key->count());
        QCoreApplication::sendEvent(watched, &ascii);
        return true;
    }
    const auto* input = static_cast<QInputMethodEvent*>(event);
    if (typed == input->commitString())
        return false;
    QInputMethodEvent ascii(input->preeditString(), input->attributes());
    ascii.setCommitString(typed, input->replacementStart(), input->replacementLength());
    QCoreApplication::sendEvent(watched, &ascii);
    return true;
}

bool KivoNumberFieldGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_field || (watched != m_field && watched != m_shownOn) || !judged(event->type()))
        return false;
    if (lineageGoing()) {
        m_typing = false;
        return false;
    }
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The entry ends here; a refused one must not reach the owner or the dialog as if taken.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            return restoreIfRefused();
        if (m_spinBox && isStepKey(key->key()))
            return restoreIfRefused();
        if (!typesText(key))
            break;
        const QString typed = KivoNumberInput::asciiForm(key->text());
        if (keepRefusedKey(typed)) {
            refuse();
            return true;
        }
        return retype(watched, event, typed);
    }
    case QEvent::InputMethod: {
        const auto* input = static_cast<QInputMethodEvent*>(event);
        if (input->commitString().isEmpty() || m_field->isReadOnly())
            break;
        const QString typed = KivoNumberInput::asciiForm(input->commitString());
        // The field's validator would drop a piece it cannot take and go on with the next one
        // ("2" "." "5" would be 25): the piece stands as committed, like a key, and the entry is
        // judged whole when it ends. The composition the commit ends is ended first.
        QInputMethodEvent composing(input->preeditString(), input->attributes());
        if (wouldRefuse(typed)) {
            QCoreApplication::sendEvent(watched, &composing);
            keepRefusedKey(typed);
            refuse();
            return true;
        }
        return retype(watched, event, typed);
    }
    case QEvent::FocusIn:
        // The widgets around the field are built by now, and may have changed since it was.
        holdLineage(true);
        followRange();
        break;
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

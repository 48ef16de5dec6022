#include "KivoNumberFieldGuard.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolTip>

KivoNumberFieldGuard::KivoNumberFieldGuard(QLineEdit* field, const QString& rule, std::function<QString()> inUse)
    : QObject(field)
    , m_field(field)
    , m_shownOn(field)
    , m_rule(rule)
    , m_inUse(std::move(inUse))
{
    m_shownOn->setToolTip(m_rule);
    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::inputRejected, this, [this] {
        // Qt reports a text its box put in itself (the "Auto" entry picked) as rejected input;
        // an entry's own text is a value, not a refused key.
        const auto* box = qobject_cast<const QComboBox*>(m_field->parentWidget());
        if (!box || box->findText(m_field->text()) < 0)
            refuse();
    });
}

KivoNumberFieldGuard::KivoNumberFieldGuard(QAbstractSpinBox* spinBox, const QString& rule)
    : QObject(spinBox)
    , m_field(spinBox->findChild<QLineEdit*>())
    , m_shownOn(spinBox)
    , m_rule(rule)
{
    m_shownOn->setToolTip(m_rule);
    if (m_field)
        connect(m_field, &QLineEdit::inputRejected, this, &KivoNumberFieldGuard::refuse);
}

KivoNumberFieldGuard* KivoNumberFieldGuard::forRange(QDoubleSpinBox* spinBox)
{
    const QLocale numbers = spinBox->locale();
    const int decimals = spinBox->decimals();
    const QString unit = spinBox->suffix().trimmed();
    QString rule = tr("%1 to %2")
                       .arg(numbers.toString(spinBox->minimum(), 'f', decimals),
                            numbers.toString(spinBox->maximum(), 'f', decimals));
    if (!unit.isEmpty())
        rule += QLatin1Char(' ') + unit;
    return new KivoNumberFieldGuard(spinBox, rule);
}

void KivoNumberFieldGuard::refuse()
{
    m_lastRefusal = tr("Not taken: allowed are %1.").arg(m_rule);
    m_shownOn->setToolTip(m_lastRefusal);
    if (m_shownOn->isVisible())
        QToolTip::showText(m_shownOn->mapToGlobal(QPoint(0, m_shownOn->height())), m_lastRefusal, m_shownOn);
    emit refused(m_lastRefusal);
}

bool KivoNumberFieldGuard::restoreIfRefused()
{
    // A choice's own text ("Auto") stands for a value without being one the validator takes.
    const QString inUse = m_inUse();
    if (m_field->hasAcceptableInput() || m_field->text() == inUse)
        return false;
    m_field->setText(inUse);
    refuse();
    return true;
}

bool KivoNumberFieldGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_field || !m_inUse)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The entry ends here; a refused one must not reach the owner as if it were taken.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && restoreIfRefused())
            return true;
        break;
    }
    case QEvent::FocusOut:
        restoreIfRefused();
        break;
    default:
        break;
    }
    return false;
}

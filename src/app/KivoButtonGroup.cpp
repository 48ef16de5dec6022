/*
 * Keeps a set of buttons exclusive: a click that checks one unchecks all others, and buttonToggled
 * reports every button's id and state. A click that unchecks a button reports that button alone,
 * so none may remain checked.
 */
#include "KivoButtonGroup.h"

#include <QPushButton>

KivoButtonGroup::KivoButtonGroup(QObject* parent)
    : QObject(parent)
{
}

void KivoButtonGroup::addButton(QPushButton* button, int id)
{
    if (!button || m_buttons.contains(button))
        return;
    m_buttons.insert(button, id);
    connect(button, &QPushButton::clicked, this, &KivoButtonGroup::onOneButtonClicked);
}

void KivoButtonGroup::removeButton(QPushButton* button)
{
    if (!m_buttons.remove(button))
        return;
    disconnect(button, &QPushButton::clicked, this, &KivoButtonGroup::onOneButtonClicked);
}

void KivoButtonGroup::setId(QPushButton* button, int id)
{
    auto it = m_buttons.find(button);
    if (it != m_buttons.end())
        it.value() = id;
}

void KivoButtonGroup::onOneButtonClicked(bool checked)
{
    auto* clicked = qobject_cast<QPushButton*>(sender());
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
        if (checked && it.key() != clicked) {
            // setChecked does not emit clicked, so this slot is not entered again.
            it.key()->setChecked(false);
            emit buttonToggled(it.value(), it.key()->isChecked());
        }
    }
    emit buttonToggled(m_buttons.value(clicked), checked);
}

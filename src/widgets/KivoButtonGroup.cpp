#include "KivoButtonGroup.h"

#include <QPair>
#include <QPointer>
#include <QPushButton>
#include <QVector>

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
    // The group does not own its buttons: one that is deleted leaves the group with it. The key
    // is only compared, never used, once the button is gone.
    connect(button, &QObject::destroyed, this, [this, button] { m_buttons.remove(button); });
}

void KivoButtonGroup::removeButton(QPushButton* button)
{
    if (!m_buttons.remove(button))
        return;
    disconnect(button, nullptr, this, nullptr);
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
    const int clickedId = m_buttons.value(clicked);
    // A receiver of buttonToggled may delete members: walk a guarded copy of the group.
    QVector<QPair<QPointer<QPushButton>, int>> members;
    members.reserve(m_buttons.size());
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it)
        members.append({QPointer<QPushButton>(it.key()), it.value()});
    for (const auto& member : qAsConst(members)) {
        if (checked && member.first && member.first != clicked) {
            member.first->setChecked(false);
            emit buttonToggled(member.second, member.first ? member.first->isChecked() : false);
        }
    }
    emit buttonToggled(clickedId, checked);
}

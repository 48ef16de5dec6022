/*
 * Files the page's buttons by object name and switches a list of them on or off in one call.
 */
#include "KivoLayoutButtons.h"

#include <QPushButton>
#include <QVariant>

QPushButton* KivoLayoutButtons::add(const QString& name, const QString& toolTip, const QString& sprite)
{
    auto* button = new QPushButton();
    button->setObjectName(name);
    button->setToolTip(toolTip);
    button->setProperty("sprite", sprite);
    // A second button under the same name replaces the first one here, without deleting it.
    m_buttons.insert(name, button);
    return button;
}

void KivoLayoutButtons::insert(QAbstractButton* button)
{
    m_buttons.insert(button->objectName(), button);
}

void KivoLayoutButtons::setEnabled(const QStringList& names, bool enabled) const
{
    for (const QString& name : names)
        if (QAbstractButton* button = m_buttons.value(name))
            button->setEnabled(enabled);
}

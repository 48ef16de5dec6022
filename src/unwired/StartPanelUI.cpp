/*
 * Gives a bare widget its object name, starting size and title.
 */
#include "StartPanelUI.h"

StartPanelUI::StartPanelUI(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("StartPanelUI"));
    resize(647, 500);
    setWindowTitle(tr("Form"));
}

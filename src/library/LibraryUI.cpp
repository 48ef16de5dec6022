#include "LibraryUI.h"

#include <QLabel>
#include <QVBoxLayout>

LibraryUI::LibraryUI(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("LibraryUI"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(tr("Library"), this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}

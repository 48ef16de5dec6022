#include "StoreWidget.h"

#include <QLabel>
#include <QVBoxLayout>

StoreWidget::StoreWidget(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("StoreWidget"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(tr("Store"), this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}

#include "KivoPrintProcessWid.h"

#include <QLabel>
#include <QVBoxLayout>

KivoPrintProcessWid::KivoPrintProcessWid(const QString& serialNumber, const QString& printerType, QWidget* parent)
    : QWidget(parent)
    , m_serialNumber(serialNumber)
    , m_printerType(printerType)
{
    setFixedSize(300, 420);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(printerType + QStringLiteral("\n") + serialNumber, this));
}

void KivoPrintProcessWid::onMoving()
{
}

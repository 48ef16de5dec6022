/*
 * Builds a small widget that centres one fixed-size push button between two stretches and turns
 * its click into sig_startPrint, so an owner can listen to the cell itself.
 */
#include "ButtonUI.h"

#include <QFont>
#include <QHBoxLayout>
#include <QPushButton>

ButtonUI::ButtonUI(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ButtonUI"));
    resize(121, 64);
    auto* layout = new QHBoxLayout(this);
    m_pBtnPrint = new QPushButton(this);
    m_pBtnPrint->setObjectName(QStringLiteral("m_pBtnPrint"));
    m_pBtnPrint->setFixedSize(63, 32);
    m_pBtnPrint->setFont(QFont(QStringLiteral("Calibri")));
    m_pBtnPrint->setToolTip(tr("Print"));
    layout->addStretch();
    layout->addWidget(m_pBtnPrint);
    layout->addStretch();
    connect(m_pBtnPrint, &QPushButton::clicked, this, &ButtonUI::on_m_pBtnPrint_clicked);
}

void ButtonUI::setBtnText(const QString& text)
{
    m_pBtnPrint->setText(text);
}

void ButtonUI::on_m_pBtnPrint_clicked()
{
    // The argument is fixed at 1, so receivers cannot tell cells apart by it.
    emit sig_startPrint(1);
}

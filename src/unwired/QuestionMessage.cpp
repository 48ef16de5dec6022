/*
 * Builds a small dialog in code, with a prompt over two buttons, and makes it application-modal.
 * Both buttons lead to the same step: request the current customer's purchased models from the
 * store, then close. Which button was pressed is not passed on.
 */
#include "QuestionMessage.h"

#include "KivoStoreHttpOper.h"
#include "KivoStoreUser.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

QuestionMessage::QuestionMessage(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("QuestionMessage"));
    resize(244, 77);
    // No title of its own to show: the window carries the application's name.
    setWindowTitle(QCoreApplication::applicationName());
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(tr("Do you finish your bill?"), this);
    label->setObjectName(QStringLiteral("label"));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("widget"));
    auto* buttons = new QHBoxLayout(row);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pBtnFinishPayment = new QPushButton(tr("Complete payment"), row);
    m_pBtnFinishPayment->setObjectName(QStringLiteral("m_pBtnFinishPayment"));
    buttons->addWidget(m_pBtnFinishPayment);
    m_pBtnPaymentQuestion = new QPushButton(tr("Have problems"), row);
    m_pBtnPaymentQuestion->setObjectName(QStringLiteral("m_pBtnPaymentQuestion"));
    buttons->addWidget(m_pBtnPaymentQuestion);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addWidget(row);
    // Pairs each slot named on_<objectName>_clicked with the child of that object name. It has to
    // run after both buttons exist and are named; a renamed button would leave its slot
    // unconnected.
    QMetaObject::connectSlotsByName(this);
    initWidget();
}

void QuestionMessage::initWidget()
{
    // Qt ignores a change of modality on a visible window, so this is set during construction,
    // before show().
    setWindowModality(Qt::ApplicationModal);
}

void QuestionMessage::requirePurchasedAndClose()
{
    KivoStore::HttpOper::getInstance()->requireBuyedModelList(0, 21, KivoStore::User::getInstance()->customer_id());
    close();
}

void QuestionMessage::on_m_pBtnFinishPayment_clicked()
{
    requirePurchasedAndClose();
}

void QuestionMessage::on_m_pBtnPaymentQuestion_clicked()
{
    requirePurchasedAndClose();
}

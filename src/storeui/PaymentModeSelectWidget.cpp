/*
 * Builds a frameless dialog that offers two ways to pay one amount and reports the choice by
 * signal. Filling it stores the amounts, writes the labels, selects PayPal by a simulated click
 * and shows it. Each radio button's handler records its mode and rewrites the pay button's caption
 * with the stored amount, so the mode and the caption change together. The pay button then picks
 * its signal from the recorded mode, not from the radio buttons, and the dialog carries out no
 * payment itself.
 */
#include "PaymentModeSelectWidget.h"

#include "KivoShownPrice.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// One choice row: icon, name and radio button, as both rows are laid out alike.
QHBoxLayout* paymentChoiceRow(QWidget* body, const QString& iconName, const QString& iconImage, QLabel* name,
                              QRadioButton* radio)
{
    // The layout starts without a parent; the grid's addLayout() in setupForm() takes ownership of
    // it.
    auto* row = new QHBoxLayout;
    row->setContentsMargins(30, 5, 30, 5);
    auto* icon = new QLabel(body);
    icon->setObjectName(iconName);
    icon->setFixedSize(25, 25);
    icon->setStyleSheet(QStringLiteral("border-image: url(%1);").arg(iconImage));
    row->addWidget(icon);
    row->addWidget(name);
    // The radio button carries no text, so its width is cut down to the indicator and the separate
    // label names the choice.
    radio->setMaximumWidth(15);
    row->addWidget(radio);
    return row;
}

} // namespace

PaymentModeSelectWidget::PaymentModeSelectWidget(QWidget* parent)
    : QDialog(parent)
{
    setupForm();
    // Without the system frame there is no title bar, so the form supplies its own title and close
    // button. Changing window flags hides a visible widget, which is why this belongs before the
    // first show().
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    connect(m_pRadioBalance, &QRadioButton::clicked, this, &PaymentModeSelectWidget::procButtonBalancePushdown);
    connect(m_pRadioPaypal, &QRadioButton::clicked, this, &PaymentModeSelectWidget::procButtonPaypelPushdown);
    connect(m_pBtnClose, &QPushButton::clicked, this, &PaymentModeSelectWidget::procButtonClosePushdown);
    connect(m_pBtnPayment, &QPushButton::clicked, this, &PaymentModeSelectWidget::procButtonPaymentPushdown);
}

void PaymentModeSelectWidget::setupForm()
{
    setObjectName(QStringLiteral("PaymentModeSelect"));
    setWindowTitle(tr("Payment Mode"));
    resize(234, 277);
    // This style has no selector and so reaches the child widgets too; the body and the pay button
    // set their own colours against it.
    setStyleSheet(QStringLiteral("background-color: rgb(0, 163, 224);\ncolor:rgb(255,255,255);"));
    auto* outer = new QVBoxLayout(this);

    auto* titleRow = new QHBoxLayout;
    auto* title = new QLabel(tr("Payment Mode"), this);
    title->setObjectName(QStringLiteral("title_label"));
    QFont titleFont = title->font();
    titleFont.setPointSize(14);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setMinimumHeight(26);
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    titleRow->addWidget(title);
    m_pBtnClose = new QPushButton(this);
    m_pBtnClose->setObjectName(QStringLiteral("pushButton_Close"));
    m_pBtnClose->setMaximumSize(16, 16);
    m_pBtnClose->setFlat(true);
    QFont closeFont(QStringLiteral("方正等线"), 14);
    closeFont.setBold(true);
    m_pBtnClose->setFont(closeFont);
    m_pBtnClose->setStyleSheet(QStringLiteral("QPushButton{border-image: url(:/image/msb_close.png);}\n"
                                              "QPushButton:hover{border-image: url(:/image/msb_close_hover.png);}\n"
                                              "QPushButton:pressed{border-image: url(:/image/msb_close.png);}"));
    titleRow->addWidget(m_pBtnClose);
    outer->addLayout(titleRow);

    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("widget"));
    body->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);\ncolor:rgb(0,0,0);"));
    auto* grid = new QGridLayout(body);
    grid->setObjectName(QStringLiteral("gridLayout_2"));
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(15);
    grid->setContentsMargins(0, 10, 0, 5);

    m_pLabelConsume = new QLabel(body);
    m_pLabelConsume->setObjectName(QStringLiteral("label_consume"));
    m_pLabelConsume->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pLabelConsume->setContentsMargins(0, 0, 10, 0);
    grid->addWidget(m_pLabelConsume, 0, 0);

    auto* paypalName = new QLabel(tr(" Paypal"), body);
    paypalName->setObjectName(QStringLiteral("label_Paypal"));
    // Both radio buttons have body as their parent, which makes them exclude each other by Qt's
    // auto-exclusive rule without a button group.
    m_pRadioPaypal = new QRadioButton(body);
    m_pRadioPaypal->setObjectName(QStringLiteral("radioButton_Paypal"));
    grid->addLayout(paymentChoiceRow(body, QStringLiteral("label_PaypalIcon"),
                                     QStringLiteral(":/img/image/balance/paypalIcon.png"), paypalName, m_pRadioPaypal),
                    1, 0);

    m_pLabelBalance = new QLabel(body);
    m_pLabelBalance->setObjectName(QStringLiteral("label_Balance"));
    m_pRadioBalance = new QRadioButton(body);
    m_pRadioBalance->setObjectName(QStringLiteral("radioButton_Balance"));
    grid->addLayout(paymentChoiceRow(body, QStringLiteral("label_BalanceIcon"),
                                     QStringLiteral(":/img/image/balance/balanceIcon.png"), m_pLabelBalance,
                                     m_pRadioBalance),
                    2, 0);

    // The expanding spacer takes up spare height and keeps the pay button at the bottom.
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 0);
    m_pBtnPayment = new QPushButton(body);
    m_pBtnPayment->setObjectName(QStringLiteral("pushButton_Payment"));
    m_pBtnPayment->setStyleSheet(QStringLiteral("background-color: rgb(0, 163, 224);\ncolor:rgb(255,255,255);"));
    grid->addWidget(m_pBtnPayment, 4, 0);
    outer->addWidget(body);
}

void PaymentModeSelectWidget::setUserBalanceAndConsume(double balance, double consume)
{
    // The amounts must be stored before the click below, because its handler reads m_consume for
    // the caption.
    m_balance = balance;
    m_consume = consume;
    m_pLabelConsume->setText(tr("Need Pay for: $ ") + KivoShownPrice::number(consume, 'f', 2));
    m_pLabelBalance->setText(tr("balance ($ ") + KivoShownPrice::number(balance, 'f', 2) + QStringLiteral(" )"));
    m_pBtnPayment->setText(tr("Payment"));
    // click() is used rather than setChecked() because it emits clicked even when PayPal is
    // already chosen, so the caption is rebuilt for the new amount. For 12.5 the plain "Payment"
    // becomes "Paypal pay $ " followed by that amount.
    m_pRadioPaypal->click();
    m_payMode = 1;
    show();
}

void PaymentModeSelectWidget::procButtonPaypelPushdown()
{
    m_pBtnPayment->setText(tr("Paypal ") + tr("pay $ ") + KivoShownPrice::number(m_consume, 'f', 2));
    m_payMode = 1;
}

void PaymentModeSelectWidget::procButtonBalancePushdown()
{
    m_pBtnPayment->setText(tr("Balance ") + tr("pay $ ") + KivoShownPrice::number(m_consume, 'f', 2));
    m_payMode = 0;
}

void PaymentModeSelectWidget::procButtonPaymentPushdown()
{
    if (m_payMode == 1)
        emit sig_paypalPaymentmodeSelect();
    else
        emit sig_balancePaymentModeSelect();
    // Hiding comes after the signal, so directly connected slots run while the dialog is still up;
    // a slot that showed it again would find it hidden afterwards.
    hide();
}

void PaymentModeSelectWidget::procButtonClosePushdown()
{
    // The dialog is hidden, not destroyed, and this happens before the signal, so a slot may show
    // it again.
    hide();
    emit sig_PaymentmodeSelectWidgetClose();
}

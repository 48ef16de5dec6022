#pragma once
#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;

// The payment-mode choice: pay the order from the account balance or through PayPal. The grid
// page keeps one, hidden, and re-fills and shows it (not modal) for each order; the pay button
// reports the choice by signal and hides the dialog.
class PaymentModeSelectWidget : public QDialog
{
    Q_OBJECT
public:
    explicit PaymentModeSelectWidget(QWidget* parent = nullptr);

    // Fills the dialog for the balance and the amount to pay and shows it with PayPal chosen.
    void setUserBalanceAndConsume(double balance, double consume);

    int payMode() const { return m_payMode; }
    QLabel* consumeLabel() const { return m_pLabelConsume; }
    QLabel* balanceLabel() const { return m_pLabelBalance; }
    QRadioButton* paypalButton() const { return m_pRadioPaypal; }
    QRadioButton* balanceButton() const { return m_pRadioBalance; }
    QPushButton* paymentButton() const { return m_pBtnPayment; }
    QPushButton* closeButton() const { return m_pBtnClose; }

signals:
    void sig_balancePaymentModeSelect();
    void sig_paypalPaymentmodeSelect();
    void sig_PaymentmodeSelectWidgetClose();

public slots:
    void procButtonBalancePushdown();
    void procButtonPaypelPushdown();
    void procButtonClosePushdown();
    void procButtonPaymentPushdown();

private:
    void setupForm();

    double m_balance = 0.0;
    double m_consume = 0.0;
    int m_payMode = 1; // 1 PayPal, 0 balance
    QLabel* m_pLabelConsume = nullptr;
    QLabel* m_pLabelBalance = nullptr;
    QRadioButton* m_pRadioPaypal = nullptr;
    QRadioButton* m_pRadioBalance = nullptr;
    QPushButton* m_pBtnPayment = nullptr;
    QPushButton* m_pBtnClose = nullptr;
};

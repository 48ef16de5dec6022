#pragma once
#include <QDialog>

class QPushButton;

// Asks whether the bill was paid; either answer asks for the purchased models and closes.
class QuestionMessage : public QDialog
{
    Q_OBJECT
public:
    explicit QuestionMessage(QWidget* parent = nullptr);

    void initWidget();
    QPushButton* finishButton() const { return m_pBtnFinishPayment; }
    QPushButton* questionButton() const { return m_pBtnPaymentQuestion; }

public slots:
    void on_m_pBtnFinishPayment_clicked();
    void on_m_pBtnPaymentQuestion_clicked();

private:
    void requirePurchasedAndClose();

    QPushButton* m_pBtnFinishPayment = nullptr;
    QPushButton* m_pBtnPaymentQuestion = nullptr;
};

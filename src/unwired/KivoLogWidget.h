#pragma once
#include <QWidget>

class QCheckBox;
class QLineEdit;
class QPushButton;

// A login form on a plain widget under the store's style sheet. Its buttons do nothing.
class KivoLogWidget : public QWidget
{
    Q_OBJECT
public:
    explicit KivoLogWidget(QWidget* parent = nullptr);

    void initWidget();
    QLineEdit* emailEdit() const { return m_pLineEditEmail; }
    QLineEdit* passwordEdit() const { return m_pLineEditPassword; }

private:
    QLineEdit* m_pLineEditEmail = nullptr;
    QLineEdit* m_pLineEditPassword = nullptr;
};

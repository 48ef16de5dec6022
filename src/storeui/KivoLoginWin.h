#pragma once
#include <QWidget>

class QLineEdit;

// The account login window: a frameless, application-modal top-level window. For now it holds
// the fields the application frame touches; the store pages build the real dialog.
class KivoLoginWin : public QWidget
{
    Q_OBJECT
public:
    explicit KivoLoginWin(QWidget* parent = nullptr);

    // The password field, object name "password_edit".
    QLineEdit* passwordEdit() const { return m_pPasswordEdit; }

private:
    QLineEdit* m_pUserEdit = nullptr;
    QLineEdit* m_pPasswordEdit = nullptr;
};

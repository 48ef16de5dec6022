#pragma once
#include <QDialog>

class KivoTextButton;
class QLabel;
class QLineEdit;
class QNetworkAccessManager;
class QUrl;
class QVBoxLayout;

// The account registration form. The login dialog keeps it on a page that nothing shows; it
// sends the four fields to the service's registration endpoint and only logs what comes back.
class KivoRegisterWin : public QDialog
{
    Q_OBJECT
public:
    explicit KivoRegisterWin(QWidget* parent = nullptr);

    // Settings (group "Services") naming the registration endpoint's base address and the
    // request-signing text shared with the service. The signing text has no default.
    static QString addressSettingsKey() { return QStringLiteral("Services/AccountRegistration"); }
    static QString signingTextSettingsKey() { return QStringLiteral("Services/AccountRegistrationSigningText"); }
    // The configured base, else the service host on port 8080; empty when it is neither https
    // nor on the loopback.
    static QUrl registrationUrl();
    // 40 lower-case hexadecimal digits of SHA-1(signing text, salt).
    static QString token(const QString& signingText, const QString& salt);

    // How long a submission waits; tests shorten it, 0 or less restores 7000 ms.
    static void setTimeoutMs(int ms);

    QLineEdit* firstNameEdit() const { return m_pFirstName; }
    QLineEdit* lastNameEdit() const { return m_pLastName; }
    QLineEdit* emailEdit() const { return m_pEmail; }
    QLineEdit* passwordEdit() const { return m_pPassword; }
    KivoTextButton* cancelButton() const { return m_pBtnCancel; }

public slots:
    void submit_clicked();

private:
    QLabel* m_pPicture = nullptr;
    QLineEdit* m_pFirstName = nullptr;
    QLineEdit* m_pLastName = nullptr;
    QLineEdit* m_pEmail = nullptr;
    QLineEdit* m_pPassword = nullptr;
    QVBoxLayout* m_pLayout = nullptr;
    KivoTextButton* m_pBtnSubmit = nullptr;
    KivoTextButton* m_pBtnCancel = nullptr;
    QNetworkAccessManager* m_pNetwork = nullptr;
};

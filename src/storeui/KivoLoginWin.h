#pragma once
#include <QDialog>
#include <QParallelAnimationGroup>
#include <QPoint>

class KivoRegisterWin;
class KivoTextButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QNetworkAccessManager;
class QPainter;
class QPropertyAnimation;
class QPushButton;
class QVBoxLayout;

// The account login dialog of the online service. The main window keeps one for the whole run;
// a caller that needs an account clears m_pLabelMessage, centres the dialog over the main window,
// raises it, runs exec() and reads m_isLoginSuccess (above 0: logged in). The rest of the system
// hears of the login through the session (User::sig_logIsSuccess and the login listeners).
class KivoLoginWin : public QDialog
{
    Q_OBJECT
public:
    explicit KivoLoginWin(QWidget* parent = nullptr);

    void init();
    void showAnimation(bool show);
    // Saves or clears the remembered login; runs after a successful login only.
    void remeberPassword(bool remember);
    void drawShadow(QPainter& painter);
    static bool isContainsInvalidSymbol(const QString& text);
    // Whether a body is the service's answer at all: a JSON object whose "code" is a number.
    // Only such an answer can say that the e-mail or the password is wrong.
    static bool isServiceEnvelope(const QByteArray& body);

    QLineEdit* nameEdit() const { return m_pNameEdit; }
    QLineEdit* passwordEdit() const { return m_pPasswordEdit; }
    KivoRegisterWin* registerWin() const { return m_pRegisterWin; }

    // How long an attempt waits for the service; tests shorten it, 0 or less restores 7000 ms.
    static int loginTimeoutMs();
    static void setLoginTimeoutMs(int ms);
    // The system locale's name decides the larger Spanish layout; tests name another one (the
    // empty text restores the system's).
    static void setLocaleNameForTesting(const QString& name);
    // The length of the suffix that older versions appended to a password kept in the settings.
    static constexpr int kLegacyPasswordSuffixLength = 28;

    QLabel* m_pLabelMessage = nullptr;
    int m_isLoginSuccess = 0;

public slots:
    void onLogin_clicked();
    void onSign_clicked();
    void onForgetpassword_clicked();
    void onClose_clicked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* m_pLoginPage = nullptr;
    QWidget* m_pRegisterPage = nullptr;
    KivoRegisterWin* m_pRegisterWin = nullptr;
    QVBoxLayout* m_pLoginLayout = nullptr;
    QVBoxLayout* m_pRegisterLayout = nullptr;
    QLabel* m_pLogoLabel = nullptr;
    QLabel* m_pTitleLabel = nullptr;
    QPushButton* m_pBtnClose = nullptr;
    KivoTextButton* m_pBtnSignIn = nullptr;
    KivoTextButton* m_pBtnSignUp = nullptr;
    QCheckBox* m_pRememberMe = nullptr;
    KivoTextButton* m_pBtnForgetPassword = nullptr;
    QLineEdit* m_pNameEdit = nullptr;
    QLineEdit* m_pPasswordEdit = nullptr;
    QPoint m_dragOffset;
    QParallelAnimationGroup m_animationGroup;
    QPropertyAnimation* m_pOpacityAnimation = nullptr;
    QNetworkAccessManager* m_pNetwork = nullptr;
    bool m_attemptRunning = false;
};

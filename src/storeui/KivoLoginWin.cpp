/*
 * Shows a frameless login dialog that draws its own title strip and shadow, posts the entered
 * e-mail and password to the service and waits for the answer in a local event loop. The result is
 * left in m_isLoginSuccess, which the caller reads once the dialog has closed. After a successful
 * login the e-mail is kept in QSettings and the password in the credential store, if the user
 * asked for that, and the next show event fills the fields from there. Painting, dragging and key
 * handling are done by hand, since there is no system frame.
 */
#include "KivoLoginWin.h"

#include "KivoCredentialStore.h"
#include "KivoLogCategories.h"
#include "KivoRegisterWin.h"
#include "KivoSharedConstants.h"
#include "KivoStoreImpl.h"
#include "KivoStoreJsonParse.h"
#include "KivoStoreUser.h"
#include "KivoTextButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDebug>
#include <QDesktopServices>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kDefaultLoginTimeoutMs = 7000;
// Shared by all login windows of the process and read at each attempt, so a change takes effect
// from the next login on.
int g_loginTimeoutMs = kDefaultLoginTimeoutMs;
QString g_localeNameOverride;

const QString kSettingsGroup = QStringLiteral("USERINFO");
const QString kKeyRemember = QStringLiteral("isRemeber");
const QString kKeyUserName = QStringLiteral("username");
const QString kKeyPassword = QStringLiteral("userpassword");

} // namespace

int KivoLoginWin::loginTimeoutMs()
{
    return g_loginTimeoutMs;
}

void KivoLoginWin::setLoginTimeoutMs(int ms)
{
    // Zero or a negative value brings back the default of 7000 ms.
    g_loginTimeoutMs = ms > 0 ? ms : kDefaultLoginTimeoutMs;
}

// The name is read in init(), so it has to be set before the window is constructed; an empty name
// means the system locale.
void KivoLoginWin::setLocaleNameForTesting(const QString& name)
{
    g_localeNameOverride = name;
}

KivoLoginWin::KivoLoginWin(QWidget* parent)
    : QDialog(parent)
{
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint);
    setWindowModality(Qt::ApplicationModal);
    QPalette pal = palette();
    pal.setColor(QPalette::All, QPalette::Window, QColor(233, 233, 233));
    setPalette(pal);
    setContentsMargins(0, 0, 0, 0);

    // Both pages must exist before init(), which creates the controls as their children.
    m_pLoginPage = new QWidget(this);
    m_pRegisterPage = new QWidget(this);
    init();
    showAnimation(true);
}

void KivoLoginWin::init()
{
    m_isLoginSuccess = 0;
    // Null makes the first showAnimation call create the animation.
    m_pOpacityAnimation = nullptr;

    m_pLogoLabel = new QLabel(m_pLoginPage);
    m_pLabelMessage = new QLabel(m_pLoginPage);
    m_pLabelMessage->setStyleSheet(QStringLiteral("color:red"));
    // A message longer than the page's width wraps instead of being cut at both ends.
    m_pLabelMessage->setWordWrap(true);
    m_pLabelMessage->setAlignment(Qt::AlignCenter);
    m_pTitleLabel = new QLabel(tr("Login"), this);
    setWindowTitle(m_pTitleLabel->text());
    m_pTitleLabel->setObjectName(QStringLiteral("title_label"));
    m_pTitleLabel->setStyleSheet(QStringLiteral("color:white"));
    m_pBtnClose = new QPushButton(this);
    m_pBtnClose->setObjectName(QStringLiteral("m_pBtnAboutusClose"));
    m_pNameEdit = new QLineEdit(m_pLoginPage);
    m_pNameEdit->setObjectName(QStringLiteral("name_edit"));
    m_pNameEdit->setPlaceholderText(tr("E-mail"));
    m_pPasswordEdit = new QLineEdit(m_pLoginPage);
    m_pPasswordEdit->setObjectName(QStringLiteral("password_edit"));
    m_pPasswordEdit->setPlaceholderText(tr("Password"));
    m_pPasswordEdit->setEchoMode(QLineEdit::Password);
    m_pRememberMe = new QCheckBox(tr("Remember Me"), m_pLoginPage);
    m_pRememberMe->setObjectName(QStringLiteral("remeber_me"));
    m_pBtnForgetPassword = new KivoTextButton(m_pLoginPage);
    m_pBtnForgetPassword->setObjectName(QStringLiteral("forgetpassword"));
    m_pBtnForgetPassword->setText(tr("Forgot Password?"));
    m_pBtnSignIn = new KivoTextButton(m_pLoginPage);
    m_pBtnSignIn->setText(tr("Sign in"));
    m_pBtnSignIn->setDefault(true);
    m_pBtnSignUp = new KivoTextButton(m_pLoginPage);
    m_pBtnSignUp->setObjectName(QStringLiteral("signup"));
    m_pBtnSignUp->setText(tr("Sign up"));

    m_pBtnForgetPassword->setFixedSize(120, 22);
    m_pBtnSignIn->setFixedSize(100, 28);
    m_pBtnSignUp->setFixedSize(100, 22);
    // The casts give the braced list one element type; without them the compiler could not deduce
    // it from KivoTextButton pointers for a QPushButton loop unless the types matched by chance.
    for (QPushButton* button : {static_cast<QPushButton*>(m_pBtnForgetPassword),
                                static_cast<QPushButton*>(m_pBtnSignIn), static_cast<QPushButton*>(m_pBtnSignUp)})
        button->setCursor(Qt::PointingHandCursor);
    m_pLogoLabel->setFixedSize(78, 62);
    m_pLogoLabel->setPixmap(QPixmap(QStringLiteral(":/image/logwin_logo")));
    const QSize nameSize = QPixmap(QStringLiteral(":/image/logwin_nameedit.png")).size();
    const QSize passwordSize = QPixmap(QStringLiteral(":/image/logwin_password.png")).size();
    // A picture that fails to load has an empty size, and the field then falls back to 196 by 27.
    m_pNameEdit->setFixedSize(nameSize.isEmpty() ? QSize(196, 27) : nameSize);
    m_pPasswordEdit->setFixedSize(passwordSize.isEmpty() ? QSize(196, 27) : passwordSize);
    m_pNameEdit->setTextMargins(25, 0, 0, 0);
    m_pPasswordEdit->setTextMargins(25, 0, 0, 0);

    m_pLoginLayout = new QVBoxLayout(m_pLoginPage);
    m_pLoginLayout->addWidget(m_pLogoLabel, 0, Qt::AlignCenter);
    m_pLoginLayout->addSpacing(25);
    m_pLoginLayout->addWidget(m_pNameEdit, 0, Qt::AlignCenter);
    m_pLoginLayout->addSpacing(10);
    m_pLoginLayout->addWidget(m_pPasswordEdit, 0, Qt::AlignCenter);
    m_pLoginLayout->addWidget(m_pRememberMe, 100, Qt::AlignCenter);
    m_pLoginLayout->addSpacing(10);
    m_pLoginLayout->addWidget(m_pLabelMessage);
    auto* row = new QHBoxLayout;
    row->addWidget(m_pBtnForgetPassword);
    row->addWidget(m_pBtnSignIn);
    m_pLoginLayout->addLayout(row);
    m_pLoginLayout->addSpacing(5);
    m_pLoginLayout->addWidget(m_pBtnSignUp, 0, Qt::AlignCenter);
    m_pLoginLayout->addStretch(1);

    m_pRegisterWin = new KivoRegisterWin(this);
    // A child form on the page, not a window of its own.
    m_pRegisterWin->setWindowFlags(Qt::Widget);
    m_pRegisterLayout = new QVBoxLayout(m_pRegisterPage);
    m_pRegisterLayout->addWidget(m_pRegisterWin);
    m_pRegisterPage->close();
    // One click runs both connections in the order they were made: the register page closes, then
    // the login page shows.
    connect(m_pRegisterWin->cancelButton(), &QPushButton::clicked, m_pRegisterPage, &QWidget::close);
    connect(m_pRegisterWin->cancelButton(), &QPushButton::clicked, m_pLoginPage, &QWidget::show);

    connect(m_pBtnSignIn, &QPushButton::clicked, this, &KivoLoginWin::onLogin_clicked);
    connect(m_pBtnSignUp, &QPushButton::clicked, this, &KivoLoginWin::onSign_clicked);
    connect(m_pBtnForgetPassword, &QPushButton::clicked, this, &KivoLoginWin::onForgetpassword_clicked);
    connect(m_pBtnClose, &QPushButton::clicked, this, &KivoLoginWin::onClose_clicked);

    const QString locale = g_localeNameOverride.isEmpty() ? QLocale::system().name() : g_localeNameOverride;
    // The match is on the language part, so "es_ES" and "es_MX" both get the wider buttons and the
    // 360 by 400 window, while "en_US" gets 308 by 363.
    if (locale.startsWith(QLatin1String("es_"))) {
        m_pBtnForgetPassword->setFixedSize(150, 22);
        m_pBtnSignIn->setFixedSize(110, 28);
        m_pBtnSignUp->setFixedSize(110, 22);
        setFixedSize(360, 400);
    } else {
        setFixedSize(308, 363);
    }
}

void KivoLoginWin::showAnimation(bool show)
{
    if (!m_pOpacityAnimation) {
        m_pOpacityAnimation = new QPropertyAnimation(this, "windowOpacity");
        m_pOpacityAnimation->setDuration(500);
        m_pOpacityAnimation->setEasingCurve(QEasingCurve::OutQuad);
        // The group takes ownership of the animation and is given it just once; later calls only
        // swap the start and end values.
        m_animationGroup.addAnimation(m_pOpacityAnimation);
    }
    m_pOpacityAnimation->setStartValue(show ? 0.0 : 1.0);
    m_pOpacityAnimation->setEndValue(show ? 1.0 : 0.0);
    m_animationGroup.start();
}

bool KivoLoginWin::isServiceEnvelope(const QByteArray& body)
{
    // Broken JSON gives a null document, for which isObject() is false, so the code is looked up
    // only in a real object.
    const QJsonDocument document = QJsonDocument::fromJson(body);
    int code = 0;
    return document.isObject()
        && KivoStore::JsonParse::readCode(document.object().value(QStringLiteral("code")), &code);
}

void KivoLoginWin::onLogin_clicked()
{
    // The key path reaches here too; one attempt at a time.
    if (m_attemptRunning)
        return;
    m_pLabelMessage->setText(QString());
    const QString email = m_pNameEdit->text();
    const QString password = m_pPasswordEdit->text();
    if (email.isEmpty() || password.isEmpty()) {
        m_pLabelMessage->setText(tr("Please enter email or password."));
        m_isLoginSuccess = 0;
        return;
    }

    const QNetworkRequest request =
        KivoStore::Impl::makeRequest(KivoSharedConstants::URL_CUSTOMER_LOGIN.toUrl(), "application/json");
    QJsonObject body;
    // Both values travel as Base64 of their local 8-bit bytes, so "abc" is sent as "YWJj". The
    // output is plain ASCII, which fromLatin1 turns into a string without loss.
    body.insert(QStringLiteral("email"), QString::fromLatin1(email.toLocal8Bit().toBase64()));
    body.insert(QStringLiteral("password"), QString::fromLatin1(password.toLocal8Bit().toBase64()));
    if (!m_pNetwork)
        m_pNetwork = new QNetworkAccessManager(this);
    QNetworkReply* reply = m_pNetwork->post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    // As a child of the dialog, the reply cannot outlive it.
    reply->setParent(this);
    KivoStore::Impl::boundReply(reply, 0);
    // A reply that has already failed is reported here, before the cursor and the button are
    // changed.
    if (reply->error() != QNetworkReply::NoError) {
        m_pLabelMessage->setText(tr("Failed to connect to server.Please try again later."));
        m_isLoginSuccess = 0;
        return;
    }

    // The local loop below keeps delivering input. Disabling the button would not hold back the
    // Return key, as keyPressEvent calls this method directly, so the flag has to.
    m_attemptRunning = true;
    m_pBtnSignIn->setEnabled(false);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(loginTimeoutMs());
    // If the reply has already finished, its signal is past and the loop would sit idle until the
    // timer fired.
    if (!reply->isFinished())
        loop.exec();
    // Undoes the override cursor set above. Qt keeps these on a stack, so each set needs its
    // restore or the busy cursor would stay.
    QApplication::restoreOverrideCursor();
    m_pBtnSignIn->setEnabled(true);
    m_attemptRunning = false;

    // Only an answer the service gave in full and without an HTTP error is read as one: a
    // success body sent with an error status is no login, and no answer at all (refused, reset,
    // cut off, too large, too slow) is the network's fault, not the password's.
    // Nor is a reply that is not the service's envelope (a JSON object with a number "code"): an
    // HTML page, broken JSON or a redirect elsewhere says nothing about the password.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Integer division keeps the hundreds: 200 and 204 give 2 and pass, 302 gives 3 and does not.
    // The status is invalid when no HTTP answer came in.
    const bool answered = reply->isFinished() && reply->error() == QNetworkReply::NoError && status.isValid()
        && status.toInt() / 100 == 2;
    const QByteArray answer = answered ? reply->readAll() : QByteArray();
    if (!answered || !isServiceEnvelope(answer)) {
        qCDebug(kivoStoreUi) << "ERROR--->" << reply->errorString();
        m_pLabelMessage->setText(tr("Failed to connect to server.Please try again later."));
        m_isLoginSuccess = 0;
    } else if (QString msg; KivoStore::User::getInstance()->isLogSuccessful(answer, msg)) {
        // Set before close(), because the code waiting in exec() reads it as soon as the dialog is
        // gone. The fields are also saved first, while they still hold what was typed.
        m_isLoginSuccess = 1;
        remeberPassword(m_pRememberMe->isChecked());
        close();
    } else {
        qCDebug(kivoStoreUi) << "ERROR--->" << reply->errorString();
        m_pLabelMessage->setText(tr("Invalid email or password."));
        m_isLoginSuccess = 0;
    }
    // A reply held past the wait is left to finish; it goes with its finished signal.
    if (reply->isFinished())
        reply->deleteLater();
    else
        connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}

// Splits what is remembered: the flag and the e-mail go to QSettings, the password to the
// credential store under that e-mail.
void KivoLoginWin::remeberPassword(bool remember)
{
    KivoCredentialStore* store = KivoCredentialStore::instance();
    QSettings settings;
    settings.beginGroup(kSettingsGroup);
    // Read before the name is overwritten, because the password stored under the old name can be
    // found only with it. If one user was remembered and another logs in, the first one's entry is
    // removed.
    const QString previous = settings.value(kKeyUserName).toString();
    settings.setValue(kKeyRemember, remember);
    if (remember) {
        const QString email = m_pNameEdit->text();
        settings.setValue(kKeyUserName, email);
        if (!previous.isEmpty() && previous != email)
            store->removePassword(previous);
        // Without a working credential store only the e-mail is remembered.
        if (!store->setPassword(email, m_pPasswordEdit->text()))
            store->removePassword(email);
    } else {
        settings.setValue(kKeyUserName, QString());
        if (!previous.isEmpty())
            store->removePassword(previous);
        // The typed e-mail may differ from the remembered one, so its entry is removed as well.
        store->removePassword(m_pNameEdit->text());
    }
    // The old settings entry is left empty in both cases, so showEvent takes the password from the
    // credential store.
    settings.setValue(kKeyPassword, QString());
    settings.endGroup();
}

void KivoLoginWin::showEvent(QShowEvent* event)
{
    m_pBtnSignIn->setEnabled(true);
    QSettings settings;
    settings.beginGroup(kSettingsGroup);
    // The fields are refilled only if remembering was switched on and a name or password entry
    // exists; otherwise they keep their present content.
    if ((settings.contains(kKeyUserName) || settings.contains(kKeyPassword)) && settings.value(kKeyRemember).toBool()) {
        const QString email = settings.value(kKeyUserName).toString();
        KivoCredentialStore* store = KivoCredentialStore::instance();
        const QString legacy = settings.value(kKeyPassword).toString();
        QString password;
        if (!legacy.isEmpty()) {
            // An older version kept the password here; it moves to the credential store once.
            password = legacy.left(qMax(0, legacy.size() - kLegacyPasswordSuffixLength));
            if (!email.isEmpty() && !password.isEmpty())
                store->setPassword(email, password);
            // Emptied so that the next show takes the other branch and asks the credential store.
            settings.setValue(kKeyPassword, QString());
        } else {
            password = store->password(email);
        }
        m_pNameEdit->setText(email);
        m_pPasswordEdit->setText(password);
        m_pRememberMe->setChecked(true);
    }
    settings.endGroup();
    QDialog::showEvent(event);
}

void KivoLoginWin::onSign_clicked()
{
    QDesktopServices::openUrl(KivoSharedConstants::HELP_ACCOUNT_CREATE.toUrl());
}

void KivoLoginWin::onForgetpassword_clicked()
{
    QDesktopServices::openUrl(KivoSharedConstants::HELP_FORGOT_PASSWORD.toUrl());
}

void KivoLoginWin::onClose_clicked()
{
    // Cleared before closing, so the caller sees a cancelled login.
    m_isLoginSuccess = 0;
    close();
}

void KivoLoginWin::closeEvent(QCloseEvent* event)
{
    QDialog::closeEvent(event);
}

void KivoLoginWin::resizeEvent(QResizeEvent* event)
{
    m_pTitleLabel->move(15, 10);
    m_pBtnClose->move(width() - 35, 15);
    // The pages are placed by hand, as the dialog itself has no layout. At 308 by 363 they get 258
    // by 303 at (25, 40), just below the 40 pixel title strip, and both share that place.
    const QRect pageRect(25, 40, width() - 50, height() - 60);
    m_pLoginPage->setGeometry(pageRect);
    m_pRegisterPage->setGeometry(pageRect);
    QDialog::resizeEvent(event);
}

void KivoLoginWin::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The order matters: the shadow lies at the bottom, the white body covers its inner part and
    // the title strip is painted over both.
    drawShadow(painter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // A QRect made from two points includes both corners, so at a width of 308 the body covers x
    // 12 to 295 and leaves 12 pixels on either side.
    painter.drawRect(QRect(QPoint(12, 12), QPoint(width() - 13, height() - 13)));
    painter.fillRect(QRect(QPoint(0, 0), QPoint(width() - 1, 39)), QColor(0, 161, 222));
    painter.setPen(QPen(QColor(0, 0, 0, 50), 1));
    painter.setBrush(Qt::NoBrush);
    // An outline one pixel wide reaches one pixel past the right and bottom of its rectangle; the
    // adjustment keeps it inside the strip.
    painter.drawRect(QRect(QPoint(0, 0), QPoint(width() - 1, 39)).adjusted(0, 0, -1, -1));
}

void KivoLoginWin::drawShadow(QPainter& painter)
{
    // The shadow's thickness comes from a picture's width, or is 20 if that picture cannot be
    // loaded.
    const int w = QPixmap(QStringLiteral(":/image/shadow_left_top1")).width() > 0
        ? QPixmap(QStringLiteral(":/image/shadow_left_top1")).width()
        : 20;
    // Clockwise from the top left corner, so even indexes are corners and odd ones are edges. The
    // lookups by index below rely on this order.
    static const char* const names[] = {"shadow_left_top",     "shadow_top",    "shadow_right_top",   "shadow_right",
                                        "shadow_right_bottom", "shadow_bottom", "shadow_left_bottom", "shadow_left"};
    QList<QPixmap> pieces;
    for (const char* name : names)
        pieces.append(QPixmap(QStringLiteral(":/image/") + QLatin1String(name)));
    const auto scaled = [](const QPixmap& piece, int sw, int sh) {
        // A missing picture is passed on as it is, and drawing a null pixmap paints nothing.
        return piece.isNull() ? piece : piece.scaled(sw, sh, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    };
    const QPixmap top = scaled(pieces[1], 1, w);
    const QPixmap right = scaled(pieces[3], w, 1);
    const QPixmap bottom = scaled(pieces[5], 1, w);
    const QPixmap left = scaled(pieces[7], w, 1);
    // The edges are built from slices one pixel wide between the corners: with w = 20 and a width
    // of 308, x runs from 20 to 287 and the corners fill the rest.
    for (int x = w; x < width() - w; ++x) {
        painter.drawPixmap(x, 0, top);
        painter.drawPixmap(x, height() - w, bottom);
    }
    for (int y = w; y < height() - w; ++y) {
        painter.drawPixmap(width() - w, y, right);
        painter.drawPixmap(0, y, left);
    }
    painter.drawPixmap(0, 0, scaled(pieces[0], w, w));
    painter.drawPixmap(width() - w, 0, scaled(pieces[2], w, w));
    painter.drawPixmap(width() - w, height() - w, scaled(pieces[4], w, w));
    painter.drawPixmap(0, height() - w, scaled(pieces[6], w, w));
}

void KivoLoginWin::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Remembers where inside the window the press happened, so the window keeps its place
        // under the pointer. Pressed at (130, 110) on a window at (100, 100), the offset is (30,
        // 10), and a move to (150, 115) puts the window at (120, 105).
        m_dragOffset = event->globalPos() - frameGeometry().topLeft();
        event->accept();
    }
}

void KivoLoginWin::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() != Qt::NoButton) {
        move(event->globalPos() - m_dragOffset);
        event->accept();
    }
}

void KivoLoginWin::keyPressEvent(QKeyEvent* event)
{
    // QDialog's own key handling is not called, so Return does not click the default button as
    // well and start the login a second time.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        onLogin_clicked();
    // Every other key is swallowed, so Escape does not close the dialog.
    event->accept();
}

bool KivoLoginWin::isContainsInvalidSymbol(const QString& text)
{
    // These are the characters Windows does not allow in file names. One match is enough, so "a:b"
    // gives true, while an empty text gives false.
    static const QString invalid = QStringLiteral("\\/:*?\"<>|");
    for (const QChar c : text)
        if (invalid.contains(c))
            return true;
    return false;
}

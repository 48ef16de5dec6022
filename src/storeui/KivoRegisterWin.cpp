/*
 * Builds a four-field form and, on Submit, posts it as JSON, then waits in a local event loop
 * until the reply finishes or the time runs out. submit_clicked() takes its address from
 * registrationUrl() and its query from token(); an empty address or signing text ends it before
 * anything is sent. The outcome goes to the debug log alone, so neither the form nor a caller
 * learns it. Both settings are read afresh for each submission, while the wait limit is shared by
 * all instances.
 */
#include "KivoRegisterWin.h"

#include "KivoLogCategories.h"
#include "KivoServiceConfig.h"
#include "KivoStoreImpl.h"
#include "KivoStoreJsonParse.h"
#include "KivoTextButton.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPixmap>
#include <QRandomGenerator>
#include <QSettings>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {

constexpr int kDefaultTimeoutMs = 7000;
// Read when the timer starts, so a change applies to the next submission, not to one already
// waiting.
int g_timeoutMs = kDefaultTimeoutMs;
// The fields' size; the picture that would give it is not among the built-in resources.
const QSize kFieldSize(196, 27);

} // namespace

KivoRegisterWin::KivoRegisterWin(QWidget* parent)
    : QDialog(parent)
{
    m_pPicture = new QLabel(this);
    m_pPicture->setFixedSize(50, 50);
    m_pPicture->setPixmap(QPixmap(QStringLiteral(":/image/register_img.png")));
    m_pFirstName = new QLineEdit(this);
    m_pFirstName->setPlaceholderText(tr("Firstname"));
    m_pLastName = new QLineEdit(this);
    m_pLastName->setPlaceholderText(tr("Lastname"));
    m_pEmail = new QLineEdit(this);
    m_pEmail->setPlaceholderText(tr("Email"));
    m_pPassword = new QLineEdit(this);
    m_pPassword->setPlaceholderText(tr("Password"));
    m_pPassword->setEchoMode(QLineEdit::Password);

    m_pLayout = new QVBoxLayout(this);
    m_pLayout->addWidget(m_pPicture, 0, Qt::AlignCenter);
    m_pLayout->addSpacing(10);
    for (QLineEdit* field : {m_pFirstName, m_pLastName, m_pEmail, m_pPassword}) {
        field->setTextMargins(25, 0, 0, 0);
        field->setFixedSize(kFieldSize);
        m_pLayout->addWidget(field, 0, Qt::AlignCenter);
    }
    m_pLayout->addSpacing(10);
    m_pBtnSubmit = new KivoTextButton(this);
    m_pBtnSubmit->setText(tr("Submit"));
    m_pBtnSubmit->setDefault(true);
    m_pBtnCancel = new KivoTextButton(this);
    m_pBtnCancel->setText(tr("Cancel"));
    auto* row = new QHBoxLayout;
    row->addWidget(m_pBtnSubmit);
    row->addWidget(m_pBtnCancel);
    m_pLayout->addLayout(row);
    m_pLayout->addStretch(1);

    // Only Submit is connected here; cancelButton() hands the other button to the owner.
    connect(m_pBtnSubmit, &QPushButton::clicked, this, &KivoRegisterWin::submit_clicked);
}

void KivoRegisterWin::setTimeoutMs(int ms)
{
    g_timeoutMs = ms > 0 ? ms : kDefaultTimeoutMs;
}

QUrl KivoRegisterWin::registrationUrl()
{
    QString base = QSettings().value(addressSettingsKey()).toString().trimmed();
    QUrl url;
    if (base.isEmpty()) {
        // Port 8080 is forced on the default host only; a configured base keeps the port it names.
        url = QUrl(KivoServiceConfig::baseAddress(KivoServiceAddress::Service));
        url.setPort(8080);
    } else {
        url = QUrl(base);
    }
    // The body carries a password: plain http only where it cannot leave the machine.
    if (!KivoServiceConfig::isSafeTransport(url))
        return QUrl();
    // Trailing slashes are dropped so that the join has exactly one: "/api//" becomes
    // "/api/customer/create", and an empty path gives "/customer/create".
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QStringLiteral("/customer/create"));
    return url;
}

QString KivoRegisterWin::token(const QString& signingText, const QString& salt)
{
    // The salt follows the signing text with no separator: "abc" and "7" hash as "abc7". Swapping
    // them would change the digest.
    return QString::fromLatin1(
        QCryptographicHash::hash(signingText.toUtf8() + salt.toUtf8(), QCryptographicHash::Sha1).toHex());
}

void KivoRegisterWin::submit_clicked()
{
    const QString signingText = QSettings().value(signingTextSettingsKey()).toString();
    QUrl url = registrationUrl();
    if (signingText.isEmpty() || url.isEmpty()) {
        qCDebug(kivoStoreUi) << "Register_ no registration address or signing text configured";
        return;
    }
    // The upper bound is exclusive, so the salt is "0" to "999", without padding. The same text
    // must go into the digest and the query.
    const QString salt = QString::number(QRandomGenerator::global()->bounded(1000));
    // Copied before setQuery(), which then leaves this one without the token.
    const QUrl logged = url;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("token"), token(signingText, salt));
    query.addQueryItem(QStringLiteral("salt"), salt);
    url.setQuery(query);
    // The token signs the request: the log names the address only.
    qCDebug(kivoStoreUi) << "Register_" << logged.toString();

    QJsonObject body;
    body.insert(QStringLiteral("firstname"), m_pFirstName->text());
    body.insert(QStringLiteral("lastname"), m_pLastName->text());
    body.insert(QStringLiteral("email"), m_pEmail->text());
    body.insert(QStringLiteral("password"), m_pPassword->text());
    const QNetworkRequest request = KivoStore::Impl::makeRequest(url, "application/json");
    // Made at the first submission and reused by later ones; as a child, it is deleted with the
    // dialog.
    if (!m_pNetwork)
        m_pNetwork = new QNetworkAccessManager(this);
    QNetworkReply* reply = m_pNetwork->post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    KivoStore::Impl::boundReply(reply, 0);

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(g_timeoutMs);
    // A reply that has already finished would not emit finished() again, and the loop would then
    // sit until the timer fired.
    if (!reply->isFinished())
        loop.exec();

    // After a timeout this reads only what has arrived; empty or cut-off JSON gives a null
    // document, and nothing is logged.
    const QJsonDocument answer = QJsonDocument::fromJson(reply->readAll());
    if (answer.isObject()) {
        const QJsonObject object = answer.object();
        int code = 0;
        if (KivoStore::JsonParse::readCode(object.value(QStringLiteral("code")), &code))
            qCDebug(kivoStoreUi) << code;
        // Each value is checked separately, so one missing does not hide the others. A customer_id
        // sent as the number 12 is not a string and is skipped.
        if (object.value(QStringLiteral("customer_id")).isString())
            qCDebug(kivoStoreUi) << object.value(QStringLiteral("customer_id")).toString();
        if (object.value(QStringLiteral("created_at")).isString())
            qCDebug(kivoStoreUi) << object.value(QStringLiteral("created_at")).toString();
    }
    // After a timeout the request is still running: it is not aborted, and the reply is deleted
    // once it finishes.
    if (reply->isFinished())
        reply->deleteLater();
    else
        connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}

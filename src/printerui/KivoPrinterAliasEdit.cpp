/*
 * Lets the user rename a printer in place and passes the new name to the printer and to the online
 * service. A double click seen by filter() opens the field; Return or Enter runs commit(), which
 * closes it, checks the firmware version, emits the rename command and calls post(). Both the
 * empty-name box and the wait in post() can let other events run, so code after them works through
 * guarded pointers or returns. The field's read-only flag doubles as the editing state that
 * showName() respects.
 */
#include "KivoPrinterAliasEdit.h"

#include "KivoLogCategories.h"
#include "KivoMaintenanceDialogs.h"
#include "KivoPlainTip.h"
#include "KivoPrinterSession.h"
#include "KivoPrompts.h"
#include "KivoSharedConstants.h"
#include "KivoStoreImpl.h"
#include "KivoStoreJsonParse.h"
#include "PrinterWidgetForm.h"

#include <QDebug>
#include <QEvent>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QPushButton>
#include <QRegExp>
#include <QRegExpValidator>
#include <QTimer>

namespace {

constexpr int kAliasWaitMs = 7000;

// 1 to 15 characters, none of ~ ! # $ % ^ + * & \ / ? | : . { } ( ) ' ; = " @.
const QString kAliasPattern = QStringLiteral("[^~!#$%^+*&\\\\/?|:.{}()';=\"@]{1,15}$");

} // namespace

KivoPrinterAliasEdit::KivoPrinterAliasEdit(QWidget* page, PrinterWidgetForm* form, KivoPrinterSession* session)
    : m_page(page)
    , m_form(form)
    , m_session(session)
    , m_network(new QNetworkAccessManager(page))
{
    // The validator limits what is typed, not what setText() writes, so showName() can still show
    // a longer name. Spaces fit the pattern, and an empty field is possible while typing, so
    // commit() trims and checks again.
    m_form->printerAlias_edit->setValidator(
        new QRegExpValidator(QRegExp(kAliasPattern, Qt::CaseSensitive, QRegExp::RegExp), page));
}

bool KivoPrinterAliasEdit::filter(QEvent* event)
{
    QLineEdit* alias = m_form->printerAlias_edit;
    // Once the field is editable, a double click passes through and selects a word as usual.
    if (event->type() == QEvent::MouseButtonDblClick && alias->isReadOnly()) {
        alias->setFrame(true);
        alias->setReadOnly(false);
        alias->setStyleSheet(QStringLiteral("QLineEdit{background:white;}"));
        alias->setFocus();
        alias->selectAll();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !alias->isReadOnly()) {
            QPointer<QLineEdit> field(alias);
            // The result is false while the field lives, so the key press still reaches it; true
            // keeps the event from going to a deleted field.
            commit();
            // The field goes with the page, which a box or the rename wait may outlive.
            return !field;
        }
    }
    return false;
}

void KivoPrinterAliasEdit::commit()
{
    QLineEdit* alias = m_form->printerAlias_edit;
    const QString name = alias->text().trimmed();
    // Checked before the field is closed, so that the user can go on typing after the box.
    if (name.isEmpty()) {
        KivoPrompts::instance()->error(KivoMaintenanceDialogs::boxParent(), KivoMaintenanceDialogs::boxPosition(),
                                       tr("Error"), tr("Printer name cannot be empty."), tr("OK"), m_page);
        return;
    }
    alias->setFrame(false);
    alias->deselect();
    // Closed before the version check and the wait: a second Return cannot start another commit,
    // and showName() may write the field again even if no rename is sent.
    alias->setReadOnly(true);
    alias->setStyleSheet(QStringLiteral("QLineEdit{background:transparent;}"));
    // Exactly two parts are needed; "3.10.1" has three and ends the rename here.
    const QStringList parts = m_form->printerVersion_lbl->text().trimmed().split(QLatin1Char('.'));
    if (parts.size() != 2)
        return;
    // Compared as two whole numbers: "3.9" fails because 9 is not above 9, "3.10" passes with 10,
    // and "4.0" passes by its major number. Read as a decimal, 3.10 would rank below 3.9.
    const int major = parts.at(0).toInt();
    const int minor = parts.at(1).toInt();
    // Firmware 3.10 and later can be renamed.
    if (!(major > 3 || (major == 3 && minor > 9)))
        return;
    emit m_session->sendGeneralCommand(6, name);
    // Comes last because the editor may be gone when it returns.
    post(name);
}

void KivoPrinterAliasEdit::post(const QString& name)
{
    QNetworkRequest request =
        KivoStore::Impl::makeRequest(KivoSharedConstants::URL_PRINTER_ALIAS, QByteArrayLiteral("application/json"));
    const QJsonObject object{{QStringLiteral("sn"), m_serialNumber}, {QStringLiteral("alias"), name}};
    QPointer<QNetworkReply> reply = m_network->post(request, QJsonDocument(object).toJson(QJsonDocument::Compact));
    KivoStore::Impl::boundReply(reply, 0);
    QPointer<QWidget> page(m_page);
    {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // The page (and the reply with its manager) may go during the wait.
        QObject::connect(reply, &QObject::destroyed, &loop, &QEventLoop::quit);
        timer.start(kAliasWaitMs);
        // A reply that has already finished would not signal again, and the loop would then run
        // until the timer ends it.
        if (!reply->isFinished())
            loop.exec();
    }
    // From here on only locals are used, as the editor may have gone with the page.
    if (!page || !reply)
        return;
    if (!reply->isFinished()) {
        // Too late: the answer no longer counts.
        reply->abort();
        reply->deleteLater();
        return;
    }
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject() || !document.object().contains(QStringLiteral("code")))
        return;
    int code = 0;
    if (KivoStore::JsonParse::readCode(document.object().value(QStringLiteral("code")), &code) && code == 1)
        qCDebug(kivoPrinterUi) << " Update MORVO's alias successfully";
    else
        qCDebug(kivoPrinterUi) << "Failed to update MORVO's alias";
}

void KivoPrinterAliasEdit::showName(const QString& name)
{
    // Text being edited is left alone. The cursor goes to the start so that a name wider than the
    // field shows its beginning.
    if (m_form->printerAlias_edit->isReadOnly()) {
        m_form->printerAlias_edit->setText(name);
        m_form->printerAlias_edit->setCursorPosition(0);
    }
    if (m_printerButtons) {
        // The lookup falls back to null, so a serial number without a button changes nothing.
        if (QPushButton* button = m_printerButtons->value(m_serialNumber, nullptr)) {
            button->setToolTip(kivoPlainTip(name));
            button->update();
        }
    }
}

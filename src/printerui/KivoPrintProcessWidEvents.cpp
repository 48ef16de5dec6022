// The control page around its printer: the task report of an issued job, the command log, the
// printer-name editing with its rename request, and what showing, hiding, resizing and moving do.
#include "KivoPrintProcessWid.h"

#include "FactorySetting.h"
#include "KivoAdvanceSettingModel.h"
#include "KivoLogCategories.h"
#include "KivoMessageCollection.h"
#include "KivoPrinterSession.h"
#include "KivoPrompts.h"
#include "KivoSharedConstants.h"
#include "KivoSliceSettingManager.h"
#include "KivoStartedTaskReport.h"
#include "KivoStoreImpl.h"
#include "KivoStoreJsonParse.h"
#include "PrinterWidgetForm.h"
#include "SettingDialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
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
#include <QTextStream>
#include <QTimer>

namespace {

constexpr int kAliasWaitMs = 7000;

} // namespace

// --- Task report and command log --------------------------------------------------------------

void KivoPrintProcessWid::generateReports()
{
    const KivoAdvanceSettingModel* advanced =
        Singleton<KivoSliceSettingManager>::getInstance()->getSliceAdvanceSettingModel();
    if (!advanced->getOutReports())
        return;
    // The type the job was sliced for (the job only reaches this page's type): the type chosen
    // in the title bar may have changed since.
    KivoStartedTaskReport report(m_session->taskFacts(), {m_printerType, deviceSerialNumber}, getSliceFilePath(),
                                 m_heldJob.printerType);
    // Only a job issued from the work area shows the models on its tray.
    QWidget* workArea = boxParent();
    if (workArea && workArea->isVisible()) {
        KivoMessageCollection* collection = KivoMessageCollection::getInstance();
        collection->collectOverviewInfo();
        report.setOverview(collection->getOverviewImage());
    }
    report.write(advanced->getOutReportsDir(), QDateTime::currentDateTime());
}

void KivoPrintProcessWid::Record_Command(QString str)
{
    QFile file(QCoreApplication::applicationDirPath() + QStringLiteral("/command.txt"));
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append))
        return;
    QTextStream stream(&file);
    stream << str << "\n";
}

// --- Printer name -----------------------------------------------------------------------------

bool KivoPrintProcessWid::eventFilter(QObject* watched, QEvent* event)
{
    QLineEdit* alias = ui->printerAlias_edit;
    if (watched == alias) {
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
                commitAlias();
                // The field goes with the page, which a box or the rename wait may outlive.
                return !field;
            }
        }
    } else if (watched == ui->m_pLabelUpdateFlag && event->type() == QEvent::MouseButtonDblClick
               && ui->m_pLabelUpdateFlag->isVisible()) {
        onUpdatePrinterVersion();
        return true;
    }
    return KivoWidget::eventFilter(watched, event);
}

void KivoPrintProcessWid::commitAlias()
{
    QLineEdit* alias = ui->printerAlias_edit;
    const QString name = alias->text().trimmed();
    if (name.isEmpty()) {
        KivoPrompts::instance()->error(boxParent(), boxPosition(), tr("Error"), tr("Printer name cannot be empty."),
                                       tr("OK"), this);
        return;
    }
    alias->setFrame(false);
    alias->deselect();
    alias->setReadOnly(true);
    alias->setStyleSheet(QStringLiteral("QLineEdit{background:transparent;}"));
    const QStringList parts = ui->printerVersion_lbl->text().trimmed().split(QLatin1Char('.'));
    if (parts.size() != 2)
        return;
    const int major = parts.at(0).toInt();
    const int minor = parts.at(1).toInt();
    // Firmware 3.10 and later can be renamed.
    if (!(major > 3 || (major == 3 && minor > 9)))
        return;
    emit m_session->sendGeneralCommand(6, name);
    postAlias(name);
}

void KivoPrintProcessWid::postAlias(const QString& name)
{
    QNetworkRequest request =
        KivoStore::Impl::makeRequest(KivoSharedConstants::URL_PRINTER_ALIAS, QByteArrayLiteral("application/json"));
    const QJsonObject object{{QStringLiteral("sn"), deviceSerialNumber}, {QStringLiteral("alias"), name}};
    QPointer<QNetworkReply> reply = networkManager->post(request, QJsonDocument(object).toJson(QJsonDocument::Compact));
    KivoStore::Impl::boundReply(reply, 0);
    QPointer<KivoPrintProcessWid> self(this);
    {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // The page (and the reply with its manager) may go during the wait.
        connect(reply, &QObject::destroyed, &loop, &QEventLoop::quit);
        timer.start(kAliasWaitMs);
        if (!reply->isFinished())
            loop.exec();
    }
    if (!self || !reply)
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

// --- Showing, hiding, resizing, moving --------------------------------------------------------

void KivoPrintProcessWid::showEvent(QShowEvent* event)
{
    m_session->activate();
    QTimer::singleShot(5000, this, [this] {
        if (isVisible())
            startupCheck();
    });
    KivoWidget::showEvent(event);
}

void KivoPrintProcessWid::hideEvent(QHideEvent* event)
{
    emit sig_settingclose();
    // The session keeps what is under way (a job, a print, a firmware update) by itself.
    if (!m_keepLinkWhileHidden)
        m_session->deactivate();
    if (m_pSettingDialog)
        destroySettingDialog();
    KivoWidget::hideEvent(event);
}

void KivoPrintProcessWid::placeSettingDialog()
{
    if (!m_pSettingDialog)
        return;
    // A window of its own: left of the settings button, top edges aligned, 5 pixels apart.
    const QPoint button = ui->m_pBtnPrinterSetting->mapToGlobal(QPoint(0, 0));
    m_pSettingDialog->move(button.x() - m_pSettingDialog->width() - 5, button.y());
}

void KivoPrintProcessWid::resizeEvent(QResizeEvent* event)
{
    if (m_pSettingDialog) {
        placeSettingDialog();
        m_pSettingDialog->raise();
        m_pSettingDialog->show();
    }
    KivoWidget::resizeEvent(event);
}

void KivoPrintProcessWid::onMoving()
{
    if (!m_pSettingDialog)
        return;
    placeSettingDialog();
    m_pSettingDialog->raise();
}

void KivoPrintProcessWid::hideSettingDialog(bool hide)
{
    if (!m_pSettingDialog)
        return;
    if (hide)
        m_pSettingDialog->hide();
    else
        m_pSettingDialog->show();
}

void KivoPrintProcessWid::onMenuFactory_clicked()
{
    auto* dialog = new FactorySetting(nullptr, getDeviceReceiver());
    if (!dialog->initSN(deviceSerialNumber)) {
        delete dialog;
        return;
    }
    if (QWidget* workArea = boxParent())
        dialog->move(workArea->mapToGlobal(workArea->rect().center()) - dialog->rect().center());
    QPointer<KivoPrintProcessWid> self(this);
    QPointer<FactorySetting> guarded(dialog);
    // The page may go while the dialog runs: the dialog closes with it.
    connect(this, &QObject::destroyed, dialog, &QDialog::reject);
    dialog->exec();
    delete guarded;
}

// --- Settings popup ---------------------------------------------------------------------------

void KivoPrintProcessWid::paintEvent(QPaintEvent* event)
{
    KivoWidget::paintEvent(event);
}

void KivoPrintProcessWid::destroySettingDialog()
{
    delete m_pSettingDialog;
    m_pSettingDialog = nullptr;
    ui->m_pBtnPrinterSetting->setChecked(false);
}

void KivoPrintProcessWid::on_m_pBtnPrinterSetting_clicked(bool checked)
{
    if (!checked) {
        destroySettingDialog();
        return;
    }
    if (getPrinterVersion().isEmpty())
        return;
    if (lowerLevelThan3_12_14(getPrinterVersion())) {
        QPointer<KivoPrintProcessWid> self(this);
        KivoPrompts::instance()->warning(
            this, QPoint(), tr("Warning"),
            tr("Your Printer's firmware version is lower than 3.14, please update firmware to the "
               "latest version in Printer Web Interface."),
            tr("OK"), this);
        if (!self)
            return;
        ui->m_pBtnPrinterSetting->setChecked(false);
        return;
    }
    if (!m_pSettingDialog)
        m_pSettingDialog = new SettingDialog(this, this);
    placeSettingDialog();
    const KivoMaintenanceState::Wear& wear = m_maintenance.wear();
    m_pSettingDialog->setLEDTime(wear.led);
    m_pSettingDialog->setLCDTime(wear.lcd);
    m_pSettingDialog->setAirPumpTime(wear.airPump);
    m_pSettingDialog->setWaterPumpTime(wear.waterPump);
    m_pSettingDialog->setResinPumpTime(wear.resinPump);
    m_pSettingDialog->raise();
    m_pSettingDialog->show();
}

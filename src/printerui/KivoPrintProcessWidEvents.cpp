// The control page around its printer: the task report of an issued job, the command log, the
// printer-name field's events, and what showing, hiding, resizing and moving do.
#include "KivoPrintProcessWid.h"

#include "FactorySetting.h"
#include "KivoAdvanceSettingModel.h"
#include "KivoFirmwareUpgrade.h"
#include "KivoLogCategories.h"
#include "KivoMaintenanceDialogs.h"
#include "KivoMessageCollection.h"
#include "KivoPrinterAliasEdit.h"
#include "KivoPrinterSession.h"
#include "KivoPrinterSettingPopup.h"
#include "KivoPrompts.h"
#include "KivoSliceSettingManager.h"
#include "KivoStartedTaskReport.h"
#include "PrinterWidgetForm.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>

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
                                 m_heldJob.slicedType());
    // Only a job issued from the work area shows the models on its tray.
    QWidget* workArea = KivoMaintenanceDialogs::boxParent();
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
    if (watched == ui->printerAlias_edit) {
        if (m_alias->filter(event))
            return true;
    } else if (watched == ui->m_pLabelUpdateFlag && event->type() == QEvent::MouseButtonDblClick
               && ui->m_pLabelUpdateFlag->isVisible()) {
        onUpdatePrinterVersion();
        return true;
    }
    return KivoWidget::eventFilter(watched, event);
}

// --- Showing, hiding, resizing, moving --------------------------------------------------------

void KivoPrintProcessWid::showEvent(QShowEvent* event)
{
    m_session->activate();
    QTimer::singleShot(5000, this, [this] {
        if (isVisible())
            m_firmware->startupCheck();
    });
    KivoWidget::showEvent(event);
}

void KivoPrintProcessWid::hideEvent(QHideEvent* event)
{
    emit sig_settingclose();
    m_lease.pageHidden();
    if (m_settingPopup->dialog())
        m_settingPopup->destroy();
    KivoWidget::hideEvent(event);
}

void KivoPrintProcessWid::resizeEvent(QResizeEvent* event)
{
    m_settingPopup->follow(true);
    KivoWidget::resizeEvent(event);
}

void KivoPrintProcessWid::onMoving()
{
    m_settingPopup->follow(false);
}

void KivoPrintProcessWid::hideSettingDialog(bool hide)
{
    m_settingPopup->setHidden(hide);
}

void KivoPrintProcessWid::onMenuFactory_clicked()
{
    auto* dialog = new FactorySetting(nullptr, getDeviceReceiver());
    if (!dialog->initSN(deviceSerialNumber)) {
        delete dialog;
        return;
    }
    if (QWidget* workArea = KivoMaintenanceDialogs::boxParent())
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

void KivoPrintProcessWid::on_m_pBtnPrinterSetting_clicked(bool checked)
{
    if (!checked) {
        m_settingPopup->destroy();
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
    m_settingPopup->open(m_maintenance.wear());
}

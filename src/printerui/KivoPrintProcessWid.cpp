#include "KivoPrintProcessWid.h"

#include "KivoAdvanceSettingModel.h"
#include "KivoAlertClearDialog.h"
#include "KivoButton.h"
#include "KivoCircleWid.h"
#include "KivoLogCategories.h"
#include "KivoLogManager.h"
#include "KivoMaintenanceDialogs.h"
#include "KivoMessageBox.h"
#include "KivoMessageCollection.h"
#include "KivoPrinterReceiver.h"
#include "KivoPrinterType.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoPrinterWorker.h"
#include "KivoProgressBar.h"
#include "KivoResetZAxizDlg.h"
#include "KivoResinLevelDialog.h"
#include "KivoShellAccess.h"
#include "KivoSliceSettingManager.h"
#include "KivoWifiDevice.h"
#include "PrinterFeedbackTypes.h"
#include "PrinterUpdateObject.h"
#include "PrinterWidgetForm.h"
#include "SettingDialog.h"
#include "USBDevice.h"
#include "WinUSBCommand.h"
#include "kivoInputTime.h"
#include "kivofineadjustzdialog.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRegExp>
#include <QRegExpValidator>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// 1 to 15 characters, none of ~ ! # $ % ^ + * & \ / ? | : . { } ( ) ' ; = " @.
const QString kAliasPattern = QStringLiteral("[^~!#$%^+*&\\\\/?|:.{}()';=\"@]{1,15}$");

} // namespace

KivoPrintProcessWid::KivoPrintProcessWid(QWidget* parent)
    : KivoWidget(parent)
{
    qRegisterMetaType<GeneralTransferFrame>("GeneralTransferFrame");
    qRegisterMetaType<USBDevice*>("USBDevice*");
    qRegisterMetaType<KivoWifiDevice*>("KivoWifiDevice*");
    qRegisterMetaType<WIFI_COMMAND>("WIFI_COMMAND");
    qRegisterMetaType<UPDATE_COMMAND>("UPDATE_COMMAND");
    qRegisterMetaType<ETHNET_COMMAND>("ETHNET_COMMAND");
    qRegisterMetaType<QAbstractSocket::SocketError>("QAbstractSocket::SocketError");

    ui = new PrinterWidgetForm();
    ui->setupUi(this);
    initWidget();
    initRightButtonStatus();

    usbCommand = new WinUSBCommand();
    m_pWifiDevice = new KivoWifiDevice();
    printerWorker = new KivoPrinterWorker(usbCommand);
    m_pWorkerThread = new QThread(this);
    m_pWorkerThread->setObjectName(QStringLiteral("PrinterWorker"));
    printerWorker->moveToThread(m_pWorkerThread);
    m_pWifiDevice->moveToThread(m_pWorkerThread);
    // The encoder's transfer loop runs inside the worker's slots: its timers and signals belong
    // to the worker thread too.
    usbCommand->moveToThread(m_pWorkerThread);
    connect(m_pWorkerThread, &QThread::finished, printerWorker, &QObject::deleteLater);

    using W = KivoPrinterWorker;
    using P = KivoPrintProcessWid;
    connect(this, &P::requestBindUSBDevice, printerWorker, &W::onBindUSBDevice);
    connect(this, &P::requestUnbindUSBdevice, printerWorker, &W::onUnbindUSBDevice);
    connect(printerWorker, &W::bindedUSBDevice, this, &P::onBindedUSBDevice);
    connect(printerWorker, &W::unbindedUSBDevice, this, &P::onUnbindedUSBDevice);
    connect(this, &P::requestBindWifiDevice, printerWorker, &W::onBindWifiDevice);
    connect(this, &P::requestUnbindWifiDevice, printerWorker, &W::onUnbindWifiDevice);
    connect(printerWorker, &W::bindedWifiDevice, this, &P::onBindedWifiDevice);
    connect(printerWorker, &W::unbindedWifiDevice, this, &P::onUnbindedWifiDevice);
    connect(printerWorker, &W::wifiErrorOccurred, this, &P::onWifiErrorOccurred);
    connect(this, QOverload<int>::of(&P::sendGeneralCommand), printerWorker,
            QOverload<int>::of(&W::execGeneralCommand));
    connect(this, QOverload<int, int>::of(&P::sendGeneralCommand), printerWorker,
            QOverload<int, int>::of(&W::execGeneralCommand));
    connect(this, QOverload<int, QString>::of(&P::sendGeneralCommand), printerWorker,
            QOverload<int, QString>::of(&W::execGeneralCommand));
    connect(this, QOverload<int, QString, QString>::of(&P::sendGeneralCommand), printerWorker,
            QOverload<int, QString, QString>::of(&W::execGeneralCommand));
    connect(this, QOverload<int>::of(&P::sendUserCommand), printerWorker, QOverload<int>::of(&W::execUserCommand));
    connect(this, QOverload<int, int>::of(&P::sendUserCommand), printerWorker,
            QOverload<int, int>::of(&W::execUserCommand));
    connect(this, QOverload<int, QString, QString>::of(&P::sendUserCommand), printerWorker,
            QOverload<int, QString, QString>::of(&W::execUserCommand));
    connect(this, QOverload<int>::of(&P::sendFactoryCommand), printerWorker,
            QOverload<int>::of(&W::execFactoryCommand));
    connect(this, QOverload<int, int>::of(&P::sendFactoryCommand), printerWorker,
            QOverload<int, int>::of(&W::execFactoryCommand));
    connect(this, QOverload<int, QString>::of(&P::sendFactoryCommand), printerWorker,
            QOverload<int, QString>::of(&W::execFactoryCommand));

    connect(m_pWorkerThread, &QThread::finished, m_pWifiDevice, &QObject::deleteLater);
    connect(this, &P::connectToPrinter, m_pWifiDevice, &KivoWifiDevice::connectToHost);
    connect(this, &P::disConnectToPrinter, m_pWifiDevice, &KivoWifiDevice::disconnectToHost);
    connect(m_pWifiDevice, &KivoWifiDevice::connected, this, &P::onPrinterConnected);
    connect(m_pWifiDevice, &KivoWifiDevice::disconnected, this, &P::onPrinterDisConnected);
    connect(m_pWifiDevice, &KivoWifiDevice::errorOccurred, this, &P::onWifiErrorOccurred);
    connect(this, QOverload<int, int, int>::of(&P::sendFactoryCommand), printerWorker,
            QOverload<int, int, int>::of(&W::execFactoryCommand));

    connect(this, &P::sendWIFICommand, printerWorker, &W::execWIFICommand, Qt::QueuedConnection);
    connect(this, &P::sendUpdateCommand, printerWorker, &W::execUpdateCommand, Qt::QueuedConnection);
    connect(this, &P::sendEthnetCommand, printerWorker, &W::execEthnetCommand, Qt::QueuedConnection);

    ui->m_pLabelUpdateFlag->hide();
    ui->m_pLabelUpdateFlag->installEventFilter(this);
    ui->printerVersion_lbl->installEventFilter(this);

    m_pWorkerThread->start(QThread::InheritPriority);

    deviceReceiver = new KivoPrinterReceiver();
    networkManager = new QNetworkAccessManager(this);
    statusTimer = new QTimer(this);
    statusTimer->setInterval(1000);

    ui->MenuFactory->hide();
    m_pLogManager = new KivoLogManager(this);
    m_pLogManager->hide();
    ui->printLog->hide();

    initConn();

    m_hasResinPump = true;
    m_noPrinterSettings = false;
    resetUIByPrinterType();

    ui->m_pVersionTitle->setFixedWidth(130);
    setFixedWidth(320);
    adjustSize();
}

KivoPrintProcessWid::KivoPrintProcessWid(const QString& serialNumber, const QString& printerType, QWidget* parent)
    : KivoPrintProcessWid(parent)
{
    setDeviceSerialNumber(serialNumber);
    setPrinterType(printerType);
}

KivoPrintProcessWid::~KivoPrintProcessWid()
{
    // A running transfer stops at its next piece, so the wait below is short.
    usbCommand->setCancelTransferFile(true);
    if (m_pUsbDevice)
        disconnect(m_pUsbDevice, &USBDevice::receivedData, deviceReceiver, &KivoPrinterReceiver::receiveData);
    // The popup and the updater follow the page's signals: they go first.
    destroySettingDialog();
    stopUpdater();
    m_pWorkerThread->quit();
    m_pWorkerThread->wait();
    delete deviceReceiver;
    delete usbCommand;
    KivoStore::HttpOper::getInstance()->unRegisterHttpDelegate(this);
    KivoStore::User::getInstance()->unRegisterDelegate(this);
    // A window of its own: not deleted with the page's children.
    delete m_pLogManager;
    delete ui;
}

PrinterUpdateObject* KivoPrintProcessWid::updateObject() const
{
    return printerUpdateObject.data();
}

void KivoPrintProcessWid::setUpdateObject(PrinterUpdateObject* updater)
{
    printerUpdateObject = updater;
}

void KivoPrintProcessWid::initWidget()
{
    ui->printerSN_value->setWordWrap(true);
    // Texts that come from the printer are never read as markup.
    for (QLabel* label : {ui->printerSN_value, ui->printerVersion_lbl, ui->modelname_value})
        label->setTextFormat(Qt::PlainText);
    ui->printerSN_value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_pAliasValidator = new QRegExpValidator(QRegExp(kAliasPattern, Qt::CaseSensitive, QRegExp::RegExp), this);
    ui->printerAlias_edit->setValidator(m_pAliasValidator);
    ui->printerAlias_edit->setFocusPolicy(Qt::ClickFocus);
    ui->printerAlias_edit->installEventFilter(this);
    ui->printerAlias_lbl->installEventFilter(this);

    circleWid = new KivoCircleWid(this);
    circleWid->setFixedSize(180, 180);
    auto* circleLayout = new QVBoxLayout(ui->m_pWidgetCircle);
    circleLayout->setContentsMargins(0, 0, 0, 0);
    circleLayout->addWidget(circleWid);

    ui->cancel_job->setCursor(Qt::PointingHandCursor);
    connect(ui->cancel_job, &QPushButton::clicked, this, &KivoPrintProcessWid::cancelbtn_clicked);
    KivoStore::HttpOper::getInstance()->registerHttpDelegate(this);
    KivoStore::User::getInstance()->registerDelegate(this);
    ui->lid_lbl->hide();
    ui->lid_value->hide();
    ui->m_pWidgetAboutPrinter->adjustSize();
    ui->m_pUpRightWidget->adjustSize();
    ui->m_pWidgetCircle->adjustSize();
    ui->m_pWidgetAboutTask->adjustSize();
    QMetaObject::connectSlotsByName(this);
}

void KivoPrintProcessWid::initRightButtonStatus()
{
    for (QPushButton* button :
         {ui->cancel_job, ui->fillbtn, ui->redrawbtn, ui->autoPumpBtn, ui->cleanbtn, ui->mixBtn, ui->detectbtn,
          ui->resetZbtn, ui->fineAdjustZbtn, ui->ResinLevelbtn, ui->m_pBtnPrinterSetting})
        button->setEnabled(false);
}

void KivoPrintProcessWid::initConn()
{
    using P = KivoPrintProcessWid;
    connect(circleWid->startButton(), &KivoButton::clicked, this, &P::onStartBtnClicked);
    connect(circleWid->resumeButton(), &KivoButton::clicked, this, &P::onResumebtn_clicked);
    connect(circleWid->pauseButton(), &KivoButton::clicked, this, &P::onPausebtn_clicked);
    connect(ui->printLog, &QPushButton::clicked, this, &P::onPrintLog_clicked);
    connect(ui->resetZbtn, &QPushButton::clicked, this, &P::onResetbtn_clicked);
    connect(ui->MenuFactory, &QPushButton::clicked, this, &P::onMenuFactory_clicked);
    connect(ui->fineAdjustZbtn, &QPushButton::clicked, this, &P::onFineadjustbtn_clicked);
    connect(ui->ResinLevelbtn, &QPushButton::clicked, this, &P::onResinlevelbtn_clicked);

    connect(usbCommand, &WinUSBCommand::transferingFile, this, &P::onTransferingFile);
    connect(usbCommand, &WinUSBCommand::sendFileFailed, this, &P::onSendFileFailed);
    connect(usbCommand, &WinUSBCommand::sendPercent, this, &P::setN);
    connect(usbCommand, &WinUSBCommand::changeProgressColor, this, &P::setCircleColor);
    connect(m_pWifiDevice, &KivoWifiDevice::receivedData, deviceReceiver, &KivoPrinterReceiver::receiveData);

    connect(deviceReceiver, QOverload<int>::of(&KivoPrinterReceiver::receiveFeedback), this,
            QOverload<int>::of(&P::onReceiveMessage));
    connect(deviceReceiver, QOverload<int, int>::of(&KivoPrinterReceiver::receiveFeedback), this,
            QOverload<int, int>::of(&P::onReceiveMessage));
    connect(deviceReceiver, QOverload<int, int, int>::of(&KivoPrinterReceiver::receiveFeedback), this,
            QOverload<int, int, int>::of(&P::onReceiveMessage));
    connect(deviceReceiver, QOverload<int, QString>::of(&KivoPrinterReceiver::receiveFeedback), this,
            QOverload<int, QString>::of(&P::onReceiveMessage));
    // Direct: the payloads live only while the decoder emits.
    connect(deviceReceiver, QOverload<int, void*, int>::of(&KivoPrinterReceiver::receiveFeedback), this,
            &P::onReceiveReport, Qt::DirectConnection);
    connect(deviceReceiver, QOverload<WIFI_COMMAND, void*, int>::of(&KivoPrinterReceiver::receiveFeedback), this,
            QOverload<WIFI_COMMAND, void*, int>::of(&P::onReceiveMessage), Qt::DirectConnection);
    connect(deviceReceiver, QOverload<UPDATE_COMMAND, void*, int>::of(&KivoPrinterReceiver::receiveFeedback), this,
            QOverload<UPDATE_COMMAND, void*, int>::of(&P::onReceiveMessage), Qt::DirectConnection);
    // The printer knows of newer firmware: it may install it itself.
    connect(deviceReceiver, QOverload<int>::of(&KivoPrinterReceiver::receiveFeedback), this, [this](int type) {
        if (type == FeedbackNewVersion)
            updateFirmware();
    });
    connect(deviceReceiver, QOverload<ETHNET_COMMAND, void*, int>::of(&KivoPrinterReceiver::receiveFeedback), this,
            QOverload<ETHNET_COMMAND, void*, int>::of(&P::onReceiveMessage), Qt::DirectConnection);
    connect(deviceReceiver, &KivoPrinterReceiver::changeProcessSignal, this, &P::onChangeProgress);

    connect(statusTimer, &QTimer::timeout, this, &P::onTimerTicked);
    connect(this, &P::sendTaskStatusInfo, m_pLogManager, &KivoLogManager::procTaskStatusInfo);
}

void KivoPrintProcessWid::setDeviceSerialNumber(const QString& serialNumber)
{
    deviceSerialNumber = serialNumber;
    m_pWorkerThread->setObjectName(QStringLiteral("PrinterWorker ") + serialNumber);
    ui->printerSN_value->setText(serialNumber);
}

void KivoPrintProcessWid::setPrinterType(const QString& type)
{
    m_printerType = type;
    resetUIByPrinterType();
}

void KivoPrintProcessWid::resetUIByPrinterType()
{
    const auto hideResinWidgets = [this] {
        m_hasResinPump = false;
        for (QWidget* widget :
             {static_cast<QWidget*>(ui->fillbtn), static_cast<QWidget*>(ui->redrawbtn),
              static_cast<QWidget*>(ui->autoPumpBtn), static_cast<QWidget*>(ui->ResinLevelbtn),
              static_cast<QWidget*>(ui->resin_bottle_value), static_cast<QWidget*>(ui->resin_pool_value),
              static_cast<QWidget*>(ui->resin_lbl), ui->m_pWidgetResinLevel})
            widget->hide();
    };
    if (m_printerType == KivoPrinterType::T1) {
        hideResinWidgets();
    } else if (m_printerType == KivoPrinterType::KRUVA_13_FF || m_printerType == KivoPrinterType::KRUVA_15
               || m_printerType == KivoPrinterType::KRUVA_23 || m_printerType == KivoPrinterType::OKAP) {
        hideResinWidgets();
        m_noPrinterSettings = true;
        ui->m_pBtnPrinterSetting->setEnabled(false);
    } else if (m_printerType == KivoPrinterType::MORVO_C || m_printerType == KivoPrinterType::MORVO_C_BETA) {
        hideResinWidgets();
    }
}

QPushButton* KivoPrintProcessWid::settingButton() const
{
    return ui->m_pBtnPrinterSetting;
}

QPushButton* KivoPrintProcessWid::printLogButton() const
{
    return ui->printLog;
}

QString KivoPrintProcessWid::connectionText() const
{
    return ui->m_pUSBValue->text();
}

int KivoPrintProcessWid::getPrinterConnectionStatus() const
{
    return ui->m_pUSBValue->text() == tr("USB") ? 3 : 4;
}

QWidget* KivoPrintProcessWid::boxParent()
{
    KivoShellAccess* shell = KivoShellAccess::get();
    return shell ? shell->workAreaPage() : nullptr;
}

QPoint KivoPrintProcessWid::boxPosition()
{
    QWidget* parent = boxParent();
    if (!parent)
        return QPoint();
    return parent->parentWidget() ? parent->parentWidget()->mapToGlobal(parent->pos()) : parent->pos();
}

void KivoPrintProcessWid::reportStatistic(int code)
{
    KivoStore::HttpOper::getInstance()->updateStatistics(KivoStore::User::getInstance()->email(), deviceSerialNumber,
                                                         code, getPrinterConnectionStatus());
}

// --- Binding ----------------------------------------------------------------------------------

void KivoPrintProcessWid::bindUSBDevice(USBDevice* device)
{
    emit requestBindUSBDevice(device);
    m_pUsbDevice = device;
    connect(device, &USBDevice::receivedData, deviceReceiver, &KivoPrinterReceiver::receiveData);
    if (!device->isRunning())
        device->start(QThread::InheritPriority);
    ui->m_pUSBValue->setText(tr("USB"));
}

void KivoPrintProcessWid::unbindUSBdevice()
{
    emit requestUnbindUSBdevice();
    if (m_pUsbDevice)
        disconnect(m_pUsbDevice, &USBDevice::receivedData, deviceReceiver, &KivoPrinterReceiver::receiveData);
    m_pUsbDevice = nullptr;
    ui->m_pUSBValue->setText(wifiConnection ? tr("LAN") : tr("Disconnected"));
}

void KivoPrintProcessWid::onBindedUSBDevice()
{
    connecttype = 1;
}

void KivoPrintProcessWid::onUnbindedUSBDevice()
{
    connecttype = 0;
    resetPrinterSetting();
    if (!wifiConnection)
        disconnectedLook();
    emit unbindUSBdeviceFinished();
}

void KivoPrintProcessWid::initWifiDevice(const QHostAddress& address)
{
    m_pWifiDevice->setWifiAddress(address);
    wifiInit = true;
    if (isVisible() && !wifiConnection)
        emit connectToPrinter();
}

void KivoPrintProcessWid::onPrinterConnected()
{
    emit requestBindWifiDevice(m_pWifiDevice);
}

void KivoPrintProcessWid::onPrinterDisConnected()
{
    emit requestUnbindWifiDevice();
}

void KivoPrintProcessWid::onBindedWifiDevice()
{
    wifiConnection = true;
    if (identifyPending) {
        emit sendUpdateCommand(static_cast<UPDATE_COMMAND>(0), nullptr, 0);
        emit sendGeneralCommand(8);
        identifyPending = false;
    }
    if (!m_pUsbDevice)
        ui->m_pUSBValue->setText(tr("LAN"));
}

void KivoPrintProcessWid::onUnbindedWifiDevice()
{
    wifiConnection = false;
    if (m_pUsbDevice)
        return;
    resetPrinterSetting();
    disconnectedLook();
    ui->m_pUSBValue->setText(tr("Disconnected"));
}

void KivoPrintProcessWid::onWifiErrorOccurred()
{
}

void KivoPrintProcessWid::showAndHide()
{
}

void KivoPrintProcessWid::resetPrinterSetting()
{
    destroySettingDialog();
}

void KivoPrintProcessWid::disableAllPanelStatus()
{
    disconnectedLook();
}

void KivoPrintProcessWid::disconnectedLook()
{
    printerStatus = 5;
    lastPrinterStatus = 5;
    changeAllBtnStatus(false);
    circleWid->showStartBtn();
}

void KivoPrintProcessWid::changeAllBtnStatus(bool enabled)
{
    setPumpButtonsEnabled(enabled);
    for (QPushButton* button : {ui->cleanbtn, ui->mixBtn, ui->detectbtn, ui->resetZbtn, ui->fineAdjustZbtn})
        button->setEnabled(enabled);
    if (!m_noPrinterSettings)
        ui->m_pBtnPrinterSetting->setEnabled(enabled);
    ui->cancel_job->setEnabled(enabled);
    circleWid->startButton()->setEnabled(enabled);
    circleWid->resumeButton()->setEnabled(enabled);
    circleWid->pauseButton()->setEnabled(enabled);
    if (m_pSettingDialog)
        m_pSettingDialog->setComponentEnable(enabled);
}

// --- Job control ------------------------------------------------------------------------------

void KivoPrintProcessWid::setSliceFilePath(const QString& path)
{
    sliceFilePath = path;
    taskName.clear();
}

void KivoPrintProcessWid::setN(int n)
{
    onSendPercent(n);
    circleWid->setProgress(n);
    circleWid->update();
    update();
}

void KivoPrintProcessWid::setCircleColor(int color)
{
    circleWid->setColorCode(color);
}

void KivoPrintProcessWid::setShine(bool on)
{
    if (on) {
        circleWid->animationStart();
        circleWid->overlay()->show();
    } else {
        circleWid->animationStop();
        circleWid->overlay()->hide();
    }
}

void KivoPrintProcessWid::onStartBtnClicked()
{
    QPointer<KivoPrintProcessWid> self(this);
    if (sliceFilePath.isEmpty()) {
        KivoMessageBox::warning(boxParent(), boxPosition(), tr("Warning"),
                                tr("Slice not found. Please slice a model first."), tr("OK"), this);
        return;
    }
    int result = 0;
    {
        KivoAlertClearDialog check;
        // The page may go while the check waits: the check goes with it, unanswered.
        connect(this, &QObject::destroyed, &check, &QDialog::reject);
        result = check.exec();
    }
    if (!self)
        return;
    // Only "Continue" goes on; "Cancel Job", the close button and Escape abandon the print.
    if (result != QDialog::Accepted)
        return;
    if (taskName.isEmpty())
        taskName = QFileInfo(sliceFilePath).completeBaseName().remove(QLatin1Char('\\'));
    startPrinterTask(sliceFilePath, 1, taskName);
    if (!self)
        return;
    reportStatistic(KivoStore::HttpOper::eStatisticsStart);
}

void KivoPrintProcessWid::startPrinterTask(QString filePath, int sliceType, QString fileName)
{
    Q_UNUSED(filePath);
    if (printerStatus != FeedbackStateIdle) {
        KivoMessageBox::info(boxParent(), boxPosition(), tr("Message"),
                             tr("Printer is busy. Please select another printer or try again later."), tr("OK"), this);
        return;
    }
    if (!m_canStartTask)
        return;
    if (m_pSettingDialog)
        m_pSettingDialog->hide();
    m_reminderStatus = true;
    usbCommand->setCancelTransferFile(false);
    m_canStartTask = false;
    m_percent = 0;
    if (!fileName.isEmpty())
        taskName = fileName;
    emit sendGeneralCommand(5, sliceType);
    emit sendGeneralCommand(0, sliceFilePath, fileName);
    // The print report and the print log read the printer of the task from here.
    KivoMessageCollection* facts = KivoMessageCollection::getInstance();
    facts->setSN(deviceSerialNumber);
    facts->setPrinterType(m_printerType);
    if (!fileName.isEmpty())
        facts->setTaskName(fileName);
    generateReports();
}

void KivoPrintProcessWid::onPausebtn_clicked()
{
    emit sendGeneralCommand(2);
    reportStatistic(KivoStore::HttpOper::eStatisticsPause);
}

void KivoPrintProcessWid::onResumebtn_clicked()
{
    m_reminderStatus = true;
    emit sendGeneralCommand(3, 1);
    reportStatistic(KivoStore::HttpOper::eStatisticsResume);
}

void KivoPrintProcessWid::cancelbtn_clicked()
{
    usbCommand->setCancelTransferFile(true);
    emit sendGeneralCommand(4);
    reportStatistic(KivoStore::HttpOper::eStatisticsCancel);
}

void KivoPrintProcessWid::sendSliceFile()
{
    for (QPushButton* button :
         {ui->fillbtn, ui->redrawbtn, ui->autoPumpBtn, ui->ResinLevelbtn, ui->m_pBtnPrinterSetting})
        button->setEnabled(false);
    onChangeFuncButtonStatus(false);
    circleWid->startButton()->setEnabled(false);
    circleWid->pauseButton()->setEnabled(false);
    circleWid->resumeButton()->setEnabled(false);
    ui->cancel_job->setEnabled(true);
    emit sendGeneralCommand(9);
}

void KivoPrintProcessWid::onTimerTicked()
{
    emit sendGeneralCommand(7);
}

void KivoPrintProcessWid::onSendPercent(int percent)
{
    m_percent = percent;
    if (percent == 100)
        emit transferEnded(100);
}

void KivoPrintProcessWid::onTransferingFile(bool transfering)
{
    Q_UNUSED(transfering);
    circleWid->startButton()->setEnabled(true);
    circleWid->pauseButton()->setEnabled(false);
    circleWid->resumeButton()->setEnabled(false);
    ui->m_pBtnPrinterSetting->setEnabled(!m_noPrinterSettings);
    setPumpButtonsEnabled(true);
    onChangeFuncButtonStatus(true);
}

void KivoPrintProcessWid::onSendFileFailed()
{
    m_percent = 0;
    // A failed transfer lets a new start through.
    m_canStartTask = true;
    emit transferEnded(0);
}

// --- Replies ----------------------------------------------------------------------------------

void KivoPrintProcessWid::onReceiveMessage(int type)
{
    switch (type) {
    case FeedbackStateWaiting:
    case FeedbackStatePaused:
    case 12:
    case FeedbackStatePrinting:
    case FeedbackStateIdle:
        lastPrinterStatus = printerStatus;
        printerStatus = type;
        if (type != FeedbackStateIdle && isVisible())
            emit isPrinting(deviceSerialNumber);
        break;
    case FeedbackFilling:
    case FeedbackRedrawing:
    case FeedbackPumpStopped:
        lastPumpStatus = pumpStatus;
        pumpStatus = type;
        break;
    default:
        break;
    }
    if (lastPrinterStatus != printerStatus)
        m_canStartTask = true;

    switch (type) {
    case FeedbackJobAccepted:
        sendSliceFile();
        break;
    case FeedbackFileExists:
        onTransferingFile(false);
        break;
    case FeedbackJobRefused:
        devicePrintStatus();
        break;
    case FeedbackStateWaiting:
        waitPrint();
        break;
    case FeedbackStatePaused:
        pauseFinished();
        break;
    case 12:
        resumeFinished();
        break;
    case FeedbackFilling:
        fillStarted();
        break;
    case FeedbackRedrawing:
        redrawStarted();
        break;
    case FeedbackPumpStopped:
        pumpStoped();
        break;
    case FeedbackAutoPumpOn:
        setAutoPump(true);
        break;
    case FeedbackAutoPumpOff:
        setAutoPump(false);
        break;
    case FeedbackStatePrinting:
        printing();
        break;
    case FeedbackStateIdle:
        printFinished();
        break;
    case FeedbackUnknownGroup:
        resetUSB();
        break;
    case FeedbackZReleased:
        releaseZ();
        break;
    default:
        break;
    }
}

void KivoPrintProcessWid::onReceiveMessage(int type, int value)
{
    switch (type) {
    case FeedbackFineAdjustmentStored:
        setFineTuneZRLT(value);
        break;
    case FeedbackPrintTime:
        setEstimatedTime(value, false);
        KivoMessageCollection::getInstance()->setPrintTime(value);
        break;
    case FeedbackResinVolume: {
        const double volume = value * 0.001;
        setvolume(QString::number(volume, 'f', 2), false);
        KivoMessageCollection::getInstance()->setVolume(static_cast<float>(volume));
        break;
    }
    case FeedbackLayerCount:
        sliceLayersCount = value;
        KivoMessageCollection::getInstance()->setSliceLayersCount(value);
        break;
    case FeedbackLid:
        setLidStatus(value);
        break;
    case FeedbackLedTemperature:
        setTemperature(value);
        break;
    case FeedbackPrinterName:
        setprintname(value);
        break;
    case FeedbackRemoteMonitorState:
        setRMRLT(value);
        break;
    case FeedbackTokenStored:
        setTopicRLT(value);
        break;
    case FeedbackRemoteMonitorSwitched:
        setRMOpenOrOffRLT(value);
        break;
    case FeedbackEthernetState:
        if (value != ethernetConnect) {
            qCDebug(kivoPrinterUi) << "ethernet state ------> " << value;
            // The popup shows either the Wi-Fi or the fixed-address row: a change makes it stale.
            destroySettingDialog();
        }
        ethernetConnect = value;
        m_ethernetConnected = value != 0;
        break;
    case FeedbackHardwareVersion:
        hardware = value;
        break;
    case FeedbackLedHours:
        setLedOverTime(value);
        break;
    case FeedbackLcdHours:
        setLcdOverTime(value);
        break;
    case FeedbackResinPumpHours:
        setResinPumpOverTime(value);
        break;
    case FeedbackWaterPumpHours:
        setWaterPumpOverTime(value);
        break;
    case FeedbackAirPumpHours:
        setAirPumpOverTime(value);
        break;
    default:
        break;
    }
}

void KivoPrintProcessWid::onReceiveMessage(int type, int first, int second)
{
    if (type == FeedbackResinLevels)
        setResinLevel(first, second);
    else if (type == FeedbackFirmwareVersion)
        setFirmWareVersion(first, second);
}

void KivoPrintProcessWid::onReceiveMessage(int type, QString text)
{
    switch (type) {
    case FeedbackModelName:
        setmodelname(text, false);
        break;
    case FeedbackPrinterName:
        setprintname(text);
        break;
    case FeedbackSeries: {
        const bool first = printerSeries.isEmpty();
        printerSeries = text;
        qCDebug(kivoPrinterUi) << "printer series" << text;
        if (first)
            emit sendUpdateCommand(static_cast<UPDATE_COMMAND>(0), nullptr, 0);
        break;
    }
    default:
        break;
    }
}

void KivoPrintProcessWid::onReceiveMessage(WIFI_COMMAND commType, void* data, int dataSize)
{
    emit sig_recevicedCommand(commType, data, dataSize);
}

void KivoPrintProcessWid::onReceiveMessage(ETHNET_COMMAND commType, void* data, int dataSize)
{
    emit sig_recevicedCommand(commType, data, dataSize);
}

QString KivoPrintProcessWid::timeText(int secs)
{
    const auto two = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    return two(secs / 3600) + QLatin1Char(':') + two((secs % 3600) / 60) + QLatin1Char(':') + two(secs % 60);
}

void KivoPrintProcessWid::setEstimatedTime(int secs, bool force)
{
    if (printerStatus == FeedbackStateIdle && !force)
        return;
    estimatedTime = secs;
    ui->estimated_value->setText(timeText(secs));
}

void KivoPrintProcessWid::setRemainingTime(int secs, bool force)
{
    if (printerStatus == FeedbackStateIdle && !force)
        return;
    remainingTime = secs;
    ui->remaining_value->setText(timeText(secs));
}

void KivoPrintProcessWid::setvolume(QString volume, bool force)
{
    if (printerStatus == FeedbackStateIdle && !force)
        return;
    ui->volume_value->setText(volume + QStringLiteral("mL"));
}

void KivoPrintProcessWid::setmodelname(QString name, bool force)
{
    if (printerStatus == FeedbackStateIdle && !force)
        return;
    KivoMessageCollection::getInstance()->setTaskName(name);
    ui->modelname_value->setText(name.size() <= 12 ? name : name.left(12) + QStringLiteral("..."));
    // The name comes from the printer: never read as markup.
    ui->modelname_value->setToolTip(name.toHtmlEscaped());
}

void KivoPrintProcessWid::setPrintingLayer(int layer, int total)
{
    if (total > 0)
        ui->currentLayer_value->setText(QStringLiteral("%1/%2").arg(layer).arg(total));
}

void KivoPrintProcessWid::setTemperature(int value)
{
    if (value < -150 || value > 150)
        value /= 1500;
    if (value < -150 || value > 150)
        return;
    const int fahrenheit = static_cast<int>(value * 1.8 + 32);
    ui->temperature_value->setText(QStringLiteral("%1%2C %3%4F")
                                       .arg(static_cast<double>(value), 0, 'f', 1)
                                       .arg(QChar(0x00B0))
                                       .arg(static_cast<double>(fahrenheit), 0, 'f', 1)
                                       .arg(QChar(0x00B0)));
}

void KivoPrintProcessWid::setLidStatus(int lid)
{
    ui->lid_lbl->setVisible(lid == 1);
    ui->lid_value->setVisible(lid == 1);
}

void KivoPrintProcessWid::setprintname(QString name)
{
    if (ui->printerAlias_edit->isReadOnly()) {
        ui->printerAlias_edit->setText(name);
        ui->printerAlias_edit->setCursorPosition(0);
    }
    if (m_pPrinterButtons) {
        if (QPushButton* button = m_pPrinterButtons->value(deviceSerialNumber, nullptr)) {
            button->setToolTip(name.toHtmlEscaped());
            button->update();
        }
    }
}

void KivoPrintProcessWid::setprintname(int result)
{
    if (result == 0)
        KivoMessageBox::error(boxParent(), QPoint(0, 0), tr("Error"), tr("Failed to rename this printer."), tr("OK"),
                              this);
}

void KivoPrintProcessWid::setprintsn(QString sn)
{
    ui->printerSN_value->setText(sn);
    ui->printerSN_value->setToolTip(sn.toHtmlEscaped());
}

void KivoPrintProcessWid::setprintversion(QString text)
{
    ui->printerVersion_lbl->setText(text);
}

void KivoPrintProcessWid::setFineTuneZRLT(int ok)
{
    if (ok)
        KivoMessageBox::submit(boxParent(), boxPosition(), tr("Success"), tr("Set Z-axis compensation successfully."),
                               tr("OK"), this);
    else
        KivoMessageBox::error(boxParent(), boxPosition(), tr("Error"),
                              tr("Failed to set Z-axis compensation . Please restart the printer and try again."),
                              tr("OK"), this);
}

void KivoPrintProcessWid::setTopicRLT(int ok)
{
    if (!ok) {
        KivoMessageBox::error(boxParent(), boxPosition(), tr("Remote Monitoring"),
                              tr("Failed to register the printer in IoT. Please check network connection or restart "
                                 "your printer and try again."),
                              tr("OK"), this);
        return;
    }
    QPointer<KivoPrintProcessWid> self(this);
    KivoMessageBox::submit(boxParent(), boxPosition(), tr("Remote Monitoring"), tr("Registration successful."),
                           tr("OK"), this);
    if (!self)
        return;
    emit sendUserCommand(10, 1);
}

void KivoPrintProcessWid::setRMRLT(int state)
{
    m_remoteMonitor = state;
    if (m_pSettingDialog && m_pSettingDialog->isVisible())
        m_pSettingDialog->setReturnMonitored(state);
}

void KivoPrintProcessWid::setRMOpenOrOffRLT(int ok)
{
    if (ok == 0)
        KivoMessageBox::error(boxParent(), boxPosition(), tr("Error"),
                              tr("Failed to  turn on/off remote monitoring.Please reset printer and try again later."),
                              tr("OK"), this);
}

void KivoPrintProcessWid::resetUSB()
{
    KivoMessageBox::error(boxParent(), QPoint(0, 0), tr("Error"),
                          tr("Unfortunately the current version of Printer doesn't support this function."), tr("OK"),
                          this);
}

namespace {

bool newerThan4_4(int major, int minor)
{
    return major > 4 || (major == 4 && minor >= 5);
}

} // namespace

void KivoPrintProcessWid::setResinPumpOverTime(int minutes)
{
    m_resinPumpMinutes = minutes;
    if (m_printerType == KivoPrinterType::MORVO_C || m_printerType == KivoPrinterType::MORVO_C_BETA)
        return;
    if (minutes < 18001 || !resinPumpReminder || !newerThan4_4(m_firmwareMajor, m_firmwareMinor))
        return;
    resinPumpReminder = false;
    KivoMessageBox::info(KivoShellAccess::dialogParent(), QPoint(0, 0), tr("Warning"),
                         tr("The resin pump tube has been used for %1 hours. It is recommended to replace a new one "
                            "and retime it on printer control panel.")
                             .arg(minutes / 60.0, 0, 'f', 1),
                         tr("OK"), this);
}

void KivoPrintProcessWid::setAirPumpOverTime(int minutes)
{
    m_airPumpMinutes = minutes;
    if (minutes < 18001 || !KivoPrinterTypeMgr::isSeriesOne(m_printerType) || !airPumpReminder
        || !newerThan4_4(m_firmwareMajor, m_firmwareMinor))
        return;
    airPumpReminder = false;
    KivoMessageBox::info(KivoShellAccess::dialogParent(), QPoint(0, 0), tr("Warning"),
                         tr("The air pump has been used for %1 hours. It is recommended to replace a new one and "
                            "retime it on printer control panel.")
                             .arg(minutes / 60.0, 0, 'f', 1),
                         tr("OK"), this);
}

void KivoPrintProcessWid::setAutoPump(bool on)
{
    if (!m_hasResinPump)
        return;
    autoPump = on;
    ui->autoPumpBtn->setToolTip(on ? QCoreApplication::translate("PrinterWidget", "Disable Auto Pump")
                                   : QCoreApplication::translate("PrinterWidget", "Enable Auto Pump"));
    ui->autoPumpBtn->setChecked(on);
}

void KivoPrintProcessWid::setResinLevel(int bottle, int tank)
{
    const QString type = m_printerType;
    if (type == KivoPrinterType::T1 || type == KivoPrinterType::MORVO_C || type == KivoPrinterType::MORVO_C_BETA)
        return;
    QString tankPicture;
    QString bottlePicture;
    bool low = false;
    if (type == QLatin1String("MORVO 2") || type == QLatin1String("MORVO 2 PRO")) {
        if (tank == 178)
            tankPicture = QStringLiteral(":/image/tank_g.png");
        else if (tank == 177)
            tankPicture = QStringLiteral(":/image/tank_y.png");
        else if (tank == 176)
            tankPicture = QStringLiteral(":/image/tank_r.png");
        if (bottle == 0) {
            bottlePicture = QStringLiteral(":/image/bottle_r.png");
        } else {
            for (int bit = 5; bit >= 0; --bit) {
                if (!(bottle & (1 << bit)))
                    continue;
                if (bit >= 4) {
                    bottlePicture = QStringLiteral(":/image/bottle_g.png");
                    break;
                }
                if (bit >= 2) {
                    bottlePicture = QStringLiteral(":/image/bottle_y.png");
                    break;
                }
                bottlePicture = QStringLiteral(":/image/bottle_r.png");
                low = true;
            }
        }
    } else {
        tankPicture = tank >= 10000 ? QStringLiteral(":/image/tank_g.png")
            : tank >= 5000          ? QStringLiteral(":/image/tank_y.png")
                                    : QStringLiteral(":/image/tank_r.png");
        bottlePicture = bottle >= 480 ? QStringLiteral(":/image/bottle_g.png")
            : bottle >= 160           ? QStringLiteral(":/image/bottle_y.png")
                                      : QStringLiteral(":/image/bottle_r.png");
        low = bottle <= 159;
    }
    if (!tankPicture.isEmpty()) {
        ui->resin_pool_value->setPixmap(QPixmap(tankPicture));
        ui->resin_pool_value->setProperty("picture", tankPicture);
    }
    if (!bottlePicture.isEmpty()) {
        ui->resin_bottle_value->setPixmap(QPixmap(bottlePicture));
        ui->resin_bottle_value->setProperty("picture", bottlePicture);
    }
    if (low)
        lowResinWarning();
}

void KivoPrintProcessWid::lowResinWarning()
{
    if (!m_reminderStatus)
        return;
    m_reminderStatus = false;
    KivoMessageBox::info(QStringLiteral("KivoPrintProcessWid::onReceiveMessage"), boxParent(), boxPosition(),
                         tr("No Resin Warning"), tr("Not enough resin in bottle. Please replace the bottle."), tr("OK"),
                         this);
}

// --- Print states -----------------------------------------------------------------------------

void KivoPrintProcessWid::showFace(QWidget* face, bool enabled)
{
    KivoButton* faces[] = {circleWid->startButton(), circleWid->pauseButton(), circleWid->resumeButton()};
    for (KivoButton* each : faces) {
        if (each == face) {
            each->show();
            each->setEnabled(enabled);
        } else {
            each->hide();
        }
    }
}

void KivoPrintProcessWid::setPumpButtonsEnabled(bool enabled)
{
    if (!m_hasResinPump)
        return;
    for (QPushButton* button : {ui->fillbtn, ui->redrawbtn, ui->autoPumpBtn, ui->ResinLevelbtn})
        button->setEnabled(enabled);
}

void KivoPrintProcessWid::onChangeFuncButtonStatus(bool status)
{
    for (QPushButton* button : {ui->cleanbtn, ui->mixBtn, ui->detectbtn, ui->resetZbtn, ui->fineAdjustZbtn})
        button->setEnabled(status);
    ui->m_pBtnPrinterSetting->setEnabled(!m_noPrinterSettings);
    if (m_pSettingDialog)
        m_pSettingDialog->setComponentEnable(status);
}

void KivoPrintProcessWid::waitPrint()
{
    ui->remaining_value->setText(ui->estimated_value->text());
    if (lastPrinterStatus == printerStatus)
        return;
    showFace(circleWid->startButton(), false);
    ui->cancel_job->setEnabled(true);
    setPumpButtonsEnabled(true);
    onChangeFuncButtonStatus(false);
    circleWid->setProgress(0);
    update();
}

void KivoPrintProcessWid::printing()
{
    if (lastPrinterStatus == printerStatus)
        return;
    showFace(circleWid->pauseButton(), true);
    ui->cancel_job->setEnabled(true);
    setPumpButtonsEnabled(true);
    onChangeFuncButtonStatus(false);
    circleWid->setColorCode(0);
}

void KivoPrintProcessWid::pauseFinished()
{
    if (lastPrinterStatus == printerStatus)
        return;
    showFace(circleWid->resumeButton(), true);
    ui->cancel_job->setEnabled(true);
    setPumpButtonsEnabled(true);
    if (pumpStatus != FeedbackFilling && pumpStatus != FeedbackRedrawing)
        onChangeFuncButtonStatus(true);
}

void KivoPrintProcessWid::resumeFinished()
{
    if (lastPrinterStatus == printerStatus)
        return;
    showFace(circleWid->pauseButton(), true);
    ui->cancel_job->setEnabled(true);
    setPumpButtonsEnabled(true);
    onChangeFuncButtonStatus(false);
}

void KivoPrintProcessWid::printFinished()
{
    lastProgress = -1;
    if (lastPrinterStatus == printerStatus)
        return;
    qCDebug(kivoPrinterUi) << lastPrinterStatus << ": " << printerStatus << "print has finished";
    showFace(circleWid->startButton(), true);
    ui->cancel_job->setEnabled(false);
    setPumpButtonsEnabled(true);
    if (pumpStatus != FeedbackFilling && pumpStatus != FeedbackRedrawing)
        onChangeFuncButtonStatus(true);
    circleWid->setProgress(0);
    update();
    setEstimatedTime(0, true);
    setRemainingTime(0, true);
    setvolume(QString(), true);
    ui->currentLayer_value->clear();
    ui->modelname_value->clear();
    ui->modelname_value->setToolTip(QString());
    if (isVisible())
        emit KivoPrintProcessWid::printFinished(deviceSerialNumber);
}

void KivoPrintProcessWid::fillStarted()
{
    if (lastPumpStatus == pumpStatus)
        return;
    ui->redrawbtn->setEnabled(false);
    onChangeFuncButtonStatus(false);
    ui->fillbtn->setChecked(true);
    ui->fillbtn->setToolTip(tr("Stop"));
    setShine(true);
}

void KivoPrintProcessWid::redrawStarted()
{
    if (lastPumpStatus == pumpStatus)
        return;
    ui->fillbtn->setEnabled(false);
    onChangeFuncButtonStatus(false);
    ui->redrawbtn->setChecked(true);
    ui->redrawbtn->setToolTip(tr("Stop"));
    setShine(true);
}

void KivoPrintProcessWid::pumpStoped()
{
    if (lastPumpStatus == pumpStatus || !m_hasResinPump)
        return;
    ui->fillbtn->setChecked(false);
    ui->redrawbtn->setChecked(false);
    ui->fillbtn->setEnabled(true);
    ui->redrawbtn->setEnabled(true);
    ui->fillbtn->setToolTip(QCoreApplication::translate("PrinterWidget", "Fill"));
    ui->redrawbtn->setToolTip(QCoreApplication::translate("PrinterWidget", "Redraw"));
    if (printerStatus == FeedbackStateIdle) {
        for (QPushButton* button : {ui->cleanbtn, ui->mixBtn, ui->detectbtn, ui->resetZbtn, ui->fineAdjustZbtn})
            button->setEnabled(true);
        ui->m_pBtnPrinterSetting->setEnabled(!m_noPrinterSettings);
        if (m_pSettingDialog)
            m_pSettingDialog->setComponentEnable(true);
    }
    setShine(false);
}

void KivoPrintProcessWid::devicePrintStatus()
{
    m_canStartTask = true;
    KivoMessageBox::info(boxParent(), boxPosition(), tr("Message"),
                         tr("Printer is busy. Please select another printer or try again later."), tr("OK"), this);
}

void KivoPrintProcessWid::onChangeProgress(int layer)
{
    if (sliceLayersCount <= 0 || layer >= sliceLayersCount || layer < lastProgress)
        return;
    lastProgress = layer;
    const double fraction = static_cast<double>(layer + 1) / sliceLayersCount;
    KivoMessageCollection::getInstance()->setPrintedLayersCount(layer + 1);
    setRemainingTime(static_cast<int>((1.0 - fraction) * estimatedTime), false);
    setPrintingLayer(layer + 1, sliceLayersCount);
    circleWid->setProgress(static_cast<int>(std::ceil(fraction * 100.0)));
    circleWid->update();
    update();
}

int KivoPrintProcessWid::getDeviceId() const
{
    return m_pUsbDevice ? m_pUsbDevice->getDeviceId() : -1;
}

void KivoPrintProcessWid::setFirmWareVersion(int major, int minor)
{
    m_firmwareMajor = major;
    m_firmwareMinor = minor;
    m_printerVersion = QStringLiteral("%1.%2").arg(major).arg(minor);
    ui->printerVersion_lbl->setText(m_printerVersion);
    if (major < 6)
        ui->mixBtn->hide();
    QString minorDigits = QString::number(minor);
    const int leadingDigit = minorDigits.isEmpty() ? 0 : minorDigits.at(0).digitValue();
    const bool supported = major >= 6 || (major == 5 && leadingDigit >= 4);
    m_pLogManager->setSupportPrinLogFunctionFlag(supported);
    ui->printLog->setVisible(supported);
}

void KivoPrintProcessWid::onPrintLog_clicked()
{
    if (Singleton<KivoSliceSettingManager>::getInstance()->getSliceAdvanceSettingModel()->getPrintLogStatus()) {
        m_pLogManager->showToUser();
        return;
    }
    KivoMessageBox::warning(this, QPoint(), tr("Warning"), tr("Please enable logging for print on setting page.."),
                            tr("OK"), this);
}

QString KivoPrintProcessWid::taskIdFromReport(const QByteArray& report)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(report, &error);
    if (error.error == QJsonParseError::NoError && document.isObject() && document.object().size() == 1)
        return document.object().begin().value().toVariant().toString();
    // Not JSON: from two places after the first ":" to before the character ahead of the first
    // "}", kept inside the text.
    const QString text = QString::fromUtf8(report);
    const int colon = text.indexOf(QLatin1Char(':'));
    const int brace = text.indexOf(QLatin1Char('}'));
    if (colon < 0 || brace < 0)
        return QString();
    const int from = colon + 2;
    const int to = brace - 1;
    return to > from ? text.mid(from, to - from) : QString();
}

void KivoPrintProcessWid::onReceiveReport(int type, void* data, int size)
{
    if ((type != FeedbackStartReply && type != FeedbackCancelReply) || !data || size <= 0)
        return;
    QByteArray report(static_cast<const char*>(data), size);
    // Fixed-size answers pad the text with NULs.
    const int end = report.indexOf('\0');
    if (end >= 0)
        report.truncate(end);
    if (report.trimmed().isEmpty())
        return;
    const QString taskId = taskIdFromReport(report);
    if (type == FeedbackCancelReply) {
        emit sendTaskStatusInfo(taskId, 0);
        return;
    }
    KivoMessageCollection::getInstance()->setPrintedLayersCount(0);
    QTimer::singleShot(m_taskReportDelayMs, this, [this, taskId] { emit sendTaskStatusInfo(taskId, 1); });
}

// --- Page events ------------------------------------------------------------------------------

void KivoPrintProcessWid::paintEvent(QPaintEvent* event)
{
    KivoWidget::paintEvent(event);
}

bool KivoPrintProcessWid::lowerLevelThan3_16(QString version)
{
    return version.toDouble() < 3.16;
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
    if (m_printerVersion.isEmpty())
        return;
    if (lowerLevelThan3_12_14(m_printerVersion)) {
        QPointer<KivoPrintProcessWid> self(this);
        KivoMessageBox::warning(this, QPoint(), tr("Warning"),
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
    m_pSettingDialog->setLEDTime(m_ledMinutes);
    m_pSettingDialog->setLCDTime(m_lcdMinutes);
    m_pSettingDialog->setAirPumpTime(m_airPumpMinutes);
    m_pSettingDialog->setWaterPumpTime(m_waterPumpMinutes);
    m_pSettingDialog->setResinPumpTime(m_resinPumpMinutes);
    m_pSettingDialog->raise();
    m_pSettingDialog->show();
}

// --- Maintenance --------------------------------------------------------------------------------

bool KivoPrintProcessWid::newerThan(int major, int minor) const
{
    return m_firmwareMajor > major || (m_firmwareMajor == major && m_firmwareMinor > minor);
}

bool KivoPrintProcessWid::askYes(const QString& title, const QString& text)
{
    QWidget* parent = boxParent();
    return KivoMessageBox::choise(parent, boxPosition(), title, text, tr("Yes"), tr("No"), this, QString()) == 1;
}

int KivoPrintProcessWid::askTime(const QString& title, const QString& prompt, const QString& emptyWarning)
{
    QPointer<KivoPrintProcessWid> self(this);
    QPointer<kivoInputTime> dialog = new kivoInputTime(boxParent(), title, prompt, emptyWarning);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    // The page may go while the dialog waits: the dialog goes with it, unanswered.
    connect(this, &QObject::destroyed, dialog, &QDialog::reject);
    if (QWidget* parent = boxParent())
        dialog->move(parent->mapToGlobal(parent->rect().center()) - dialog->rect().center());
    const int result = dialog->exec();
    delete dialog;
    return self ? result : -1;
}

void KivoPrintProcessWid::onChangeCtlBtnForStartPrint()
{
    circleWid->startButton()->setEnabled(false);
    circleWid->pauseButton()->setEnabled(false);
    circleWid->resumeButton()->setEnabled(false);
    ui->cancel_job->setEnabled(true);
}

void KivoPrintProcessWid::on_fillbtn_clicked(bool ischecked)
{
    if (!ischecked) {
        emit sendUserCommand(2);
        return;
    }
    ui->redrawbtn->setChecked(false);
    emit sendUserCommand(0);
    reportStatistic(KivoStore::HttpOper::eStatisticsFill);
}

void KivoPrintProcessWid::on_redrawbtn_clicked(bool ischecked)
{
    if (!ischecked) {
        emit sendUserCommand(2);
        return;
    }
    ui->fillbtn->setChecked(false);
    emit sendUserCommand(1);
    reportStatistic(KivoStore::HttpOper::eStatisticsRedraw);
}

void KivoPrintProcessWid::on_autoPumpBtn_clicked(bool ischecked)
{
    emit sendUserCommand(11, ischecked ? 1 : 0);
    reportStatistic(ischecked ? KivoStore::HttpOper::eStatisticsAutoPumpOn
                              : KivoStore::HttpOper::eStatisticsAutoPumpOff);
}

void KivoPrintProcessWid::on_cleanbtn_clicked()
{
    QPointer<KivoPrintProcessWid> self(this);
    const bool yes =
        askYes(tr("Full Screen Clean"),
               tr("Are you sure to perform full LCD exposure for resin tank cleaning? Please DO NOT remove "
                  "the resin tank during cleaning. Please remove the solidified film attached to the "
                  "bottom of the resin tank manually after exposure."));
    if (!self || !yes)
        return;
    if (newerThan(4, 2)) {
        const int time = askTime(tr("Full Screen Clean"), tr("Please set Exposure Time for Full Screen Clean."),
                                 tr("Exposure Time cannot be null or empty."));
        if (time < 0)
            return;
        if (time >= 1 && time <= 99)
            emit sendUserCommand(3, time);
    } else {
        emit sendUserCommand(3, 1);
    }
    reportStatistic(KivoStore::HttpOper::eStatisticsClean);
}

void KivoPrintProcessWid::on_mixBtn_clicked()
{
    QPointer<KivoPrintProcessWid> self(this);
    const bool yes = askYes(
        tr("Mixing"),
        tr("Before mixing, make sure that the tray is clean and that there is no solid matter in the resin tank."));
    if (!self || !yes)
        return;
    if (newerThan(4, 2)) {
        const int time = askTime(tr("Mixing"), tr("Please set Mix Time."), tr("Mix Time cannot be null or empty."));
        if (time >= 1 && time <= 99)
            emit sendUserCommand(4, time);
    } else {
        emit sendUserCommand(4, 1);
    }
}

void KivoPrintProcessWid::on_detectbtn_clicked()
{
    QPointer<KivoPrintProcessWid> self(this);
    const bool yes =
        askYes(tr("Screen Test"), tr("Screen test, please remove the Build Platform and Resin Tank to continue."));
    if (!self || !yes)
        return;
    emit sendUserCommand(12);
    reportStatistic(KivoStore::HttpOper::eStatisticsDetect);
}

void KivoPrintProcessWid::onResetbtn_clicked()
{
    QPointer<KivoPrintProcessWid> self(this);
    const bool yes = askYes(tr("Z-Axis Calibration"), tr("Are you sure to starting z axis calibration?"));
    if (!self || !yes)
        return;
    emit sendUserCommand(6);
}

void KivoPrintProcessWid::releaseZ()
{
    if (m_releaseZOpen)
        return;
    m_releaseZOpen = true;
    QPointer<KivoPrintProcessWid> self(this);
    if (newerThan(5, 3)) {
        QPointer<KivoResetZAxizDlg> dialog = new KivoResetZAxizDlg(this, this);
        connect(this, &QObject::destroyed, dialog, &QDialog::reject);
        if (dialog->setSN(deviceSerialNumber)) {
            KivoMaintenanceDialogs::centreOverWorkArea(dialog);
            dialog->exec();
        }
        if (!self)
            return;
        delete dialog;
        m_releaseZOpen = false;
        return;
    }
    const bool yes = askYes(tr("Reset Z-Axis Zero Position"),
                            tr("Please push the build platform down manually to touch the LCD screen, then click 'Yes' "
                               "button to reset z axis zero' position."));
    if (!self)
        return;
    m_releaseZOpen = false;
    if (!yes)
        return;
    emit sendUserCommand(5);
    reportStatistic(KivoStore::HttpOper::eStatisticsResetZ);
}

void KivoPrintProcessWid::onFineadjustbtn_clicked()
{
    QPointer<KivoPrintProcessWid> self(this);
    QPointer<kivofineadjustzdialog> dialog = new kivofineadjustzdialog(nullptr, deviceReceiver);
    connect(this, &QObject::destroyed, dialog, &QDialog::reject);
    int result = 0;
    if (dialog->setSN(deviceSerialNumber)) {
        KivoMaintenanceDialogs::centreOverWorkArea(dialog);
        result = dialog->exec();
    }
    delete dialog;
    if (self && result == 5)
        reportStatistic(KivoStore::HttpOper::eStatisticsFineAdjustZ);
}

void KivoPrintProcessWid::onResinlevelbtn_clicked()
{
    QPointer<KivoPrintProcessWid> self(this);
    QPointer<KivoResinLevelDialog> dialog = new KivoResinLevelDialog(this, this, deviceReceiver);
    connect(this, &QObject::destroyed, dialog, &QDialog::reject);
    if (dialog->setSN(deviceSerialNumber)) {
        dialog->setPrinterType(m_printerType);
        KivoMaintenanceDialogs::centreOverWorkArea(dialog);
        dialog->exec();
    }
    if (self)
        delete dialog;
}

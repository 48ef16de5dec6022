#include "KivoPrintProcessWid.h"

#include "KivoAlertClearDialog.h"
#include "KivoButton.h"
#include "KivoCircleWid.h"
#include "KivoLogCategories.h"
#include "KivoLogManager.h"
#include "KivoMessageBox.h"
#include "KivoMessageCollection.h"
#include "KivoPrintJobState.h"
#include "KivoPrinterReceiver.h"
#include "KivoPrinterType.h"
#include "KivoPrinterWorker.h"
#include "KivoShellAccess.h"
#include "KivoWifiDevice.h"
#include "PrinterFeedbackTypes.h"
#include "PrinterUpdateObject.h"
#include "PrinterWidgetForm.h"
#include "SettingDialog.h"
#include "USBDevice.h"
#include "WinUSBCommand.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QPushButton>
#include <QRegExp>
#include <QRegExpValidator>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// 1 to 15 characters, none of ~ ! # $ % ^ + * & \ / ? | : . { } ( ) ' ; = " @.
const QString kAliasPattern = QStringLiteral("[^~!#$%^+*&\\\\/?|:.{}()';=\"@]{1,15}$");

int s_reconnectFirstMs = 1000;
int s_reconnectAttempts = 5;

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

    m_job = new KivoPrintJobState(this);
    // Queued: a failure may be found inside the decoder's signal, and its box waits modally.
    connect(
        m_job, &KivoPrintJobState::failed, this,
        [this](KivoPrintJobState::Failure failure) { onJobFailed(static_cast<int>(failure)); }, Qt::QueuedConnection);
    connect(m_job, &KivoPrintJobState::started, this, &KivoPrintProcessWid::onJobStarted);
    // Queued: the idle report's own handling resets the job row first.
    connect(m_job, &KivoPrintJobState::printEnded, this, &KivoPrintProcessWid::onPrintEnded, Qt::QueuedConnection);
    m_reconnectTimer = new QTimer(this);
    m_reconnectTimer->setSingleShot(true);
    connect(m_reconnectTimer, &QTimer::timeout, this, [this] {
        if (isVisible() && wifiInit && !wifiConnection) {
            ++m_reconnectAttempts;
            emit connectToPrinter();
        }
    });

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
    // A running transfer stops at its next piece, and a write the printer does not take fails
    // within a moment, so the wait below is short.
    usbCommand->setCancelTransferFile(true);
    m_pWifiDevice->abortWrites();
    if (m_pUsbDevice) {
        m_pUsbDevice->abortWrites();
        m_pUsbDevice->disconnectFrames(deviceReceiver);
    }
    // The popup and the updater follow the page's signals: they go first.
    destroySettingDialog();
    stopUpdater();
    m_pWorkerThread->quit();
    m_pWorkerThread->wait();
    // Frames still queued for the decoder own their payloads: decoded for no one, they are freed.
    deviceReceiver->disconnect();
    QCoreApplication::sendPostedEvents(deviceReceiver, QEvent::MetaCall);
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
    // A transfer that never began sends no failure of its own.
    connect(printerWorker, &KivoPrinterWorker::transferNotStarted, this, &P::onSendFileFailed);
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
    if (!device)
        return;
    if (device != m_pUsbDevice) {
        // Another device of this printer replaces the bound one: its frames stop here.
        if (m_pUsbDevice)
            m_pUsbDevice->disconnectFrames(deviceReceiver);
        // A page before this one may have aborted the device's writes when it went.
        device->resumeWrites();
        emit requestBindUSBDevice(device);
        m_pUsbDevice = device;
        connect(device, &USBDevice::receivedData, deviceReceiver, &KivoPrinterReceiver::receiveData,
                Qt::UniqueConnection);
    }
    if (!device->isRunning())
        device->start(QThread::InheritPriority);
    ui->m_pUSBValue->setText(tr("USB"));
}

void KivoPrintProcessWid::unbindUSBdevice()
{
    emit requestUnbindUSBdevice();
    if (m_pUsbDevice) {
        m_pUsbDevice->disconnectFrames(deviceReceiver);
        m_releasingDeviceIds.enqueue(m_pUsbDevice->getDeviceId());
    }
    m_pUsbDevice = nullptr;
    ui->m_pUSBValue->setText(wifiConnection ? tr("LAN") : tr("Disconnected"));
}

void KivoPrintProcessWid::onBindedUSBDevice()
{
    connecttype = 1;
}

void KivoPrintProcessWid::onUnbindedUSBDevice()
{
    // The worker confirms in the order the page asked: this releases the device let go first.
    m_releasedDeviceId = m_releasingDeviceIds.isEmpty() ? -1 : m_releasingDeviceIds.dequeue();
    if (m_pUsbDevice) {
        // The printer was plugged in again before the worker let the old device go: the worker
        // binds the new device next, and nothing of the page changes.
        emit unbindUSBdeviceFinished();
        return;
    }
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

QHostAddress KivoPrintProcessWid::wifiAddress() const
{
    return m_pWifiDevice->wifiAddress();
}

void KivoPrintProcessWid::onPrinterConnected()
{
    emit requestBindWifiDevice(m_pWifiDevice);
}

void KivoPrintProcessWid::onPrinterDisConnected()
{
    emit requestUnbindWifiDevice();
}

void KivoPrintProcessWid::setReconnectDelays(int firstMs, int attempts)
{
    s_reconnectFirstMs = firstMs;
    s_reconnectAttempts = attempts;
}

bool KivoPrintProcessWid::isReconnecting() const
{
    return m_reconnectTimer->isActive();
}

void KivoPrintProcessWid::scheduleReconnect()
{
    // Only a shown page keeps its link open; hiding it drops the link on purpose.
    if (!isVisible() || !wifiInit || wifiConnection || m_reconnectTimer->isActive())
        return;
    if (m_reconnectAttempts >= s_reconnectAttempts) {
        qWarning() << "printer link: given up after" << m_reconnectAttempts << "attempts; search again";
        // Nothing more happens by itself: the user is the one who has to search again.
        if (!m_pUsbDevice)
            ui->m_pUSBValue->setText(tr("Disconnected. Please search for the printer again."));
        return;
    }
    const int delay = s_reconnectFirstMs << qMin(m_reconnectAttempts, 16);
    m_reconnectTimer->start(delay);
}

void KivoPrintProcessWid::onBindedWifiDevice()
{
    wifiConnection = true;
    m_reconnectTimer->stop();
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
    if (!m_pUsbDevice) {
        resetPrinterSetting();
        disconnectedLook();
        ui->m_pUSBValue->setText(tr("Disconnected"));
    }
    // After the label: a reconnection that gives up says so there.
    scheduleReconnect();
}

void KivoPrintProcessWid::onWifiErrorOccurred()
{
    // A connection attempt that failed ends in an error without a disconnection.
    scheduleReconnect();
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
    // Nothing of a firmware upload can reach the printer any more, nor its answers the page.
    if (PrinterUpdateObject* updater = printerUpdateObject.data())
        updater->abortUpload();
    m_job->resetToUnknown();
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
    if (n == 100) {
        // Every piece and the start frame went out on a live link, which is not yet the printer
        // having them: only its answer to the start fills the ring (onJobStarted).
        m_job->transferCompleted();
        return;
    }
    showProgress(n);
}

void KivoPrintProcessWid::showProgress(int percent)
{
    circleWid->setProgress(percent);
    circleWid->update();
    update();
}

void KivoPrintProcessWid::onJobStarted()
{
    showProgress(100);
    emit transferEnded(100);
    // The report is of a print that runs: none for a job the printer never took.
    generateReports();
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
        // A job sliced for another printer type cannot go to this printer.
        const QString text = !m_heldJobType.isEmpty() && m_heldJobType != m_printerType
            ? tr("The scene was sliced for %1. Please slice it again for %2 to print on this printer.")
                  .arg(m_heldJobType, m_printerType)
            : tr("Slice not found. Please slice a model first.");
        KivoMessageBox::warning(boxParent(), boxPosition(), tr("Warning"), text, tr("OK"), this);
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
    if (m_job->printerStatus() != FeedbackStateIdle) {
        KivoMessageBox::info(boxParent(), boxPosition(), tr("Message"),
                             tr("Printer is busy. Please select another printer or try again later."), tr("OK"), this);
        return;
    }
    // Once per state change: a job issued since the printer last changed its state is on its way.
    if (!m_job->issue()) {
        KivoMessageBox::info(boxParent(), boxPosition(), tr("Message"),
                             tr("A print job is already on its way to this printer. Please wait for it to start."),
                             tr("OK"), this);
        return;
    }
    if (m_pSettingDialog)
        m_pSettingDialog->hide();
    m_reminderStatus = true;
    usbCommand->setCancelTransferFile(false);
    m_startRefused = false;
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
    m_job->cancel();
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
    // A failed transfer lets a new start through; only one the user did not cancel is reported
    // (onJobFailed).
    if (usbCommand->cancelTransferFile()) {
        m_job->cancel();
        emit transferEnded(0);
    } else {
        m_job->transferFailed();
    }
}

void KivoPrintProcessWid::onPrintEnded()
{
    // Idle reports leave the job row alone, so the word stays until the next print shows its name.
    ui->modelname_value->setText(tr("Print finished"));
    ui->modelname_value->setToolTip(QString());
    // Not modal, and one at a time: a finished print needs no answer, and the user may be away.
    if (m_printEndedBox)
        return;
    m_printEndedBox =
        new KivoMessageBox(tr("Message"), tr("The print has finished."), boxParent(), tr("OK"), QString(), QString());
    m_printEndedBox->setBoxType(KivoMessageBox::MsgInfo);
    connect(m_printEndedBox, &QDialog::finished, m_printEndedBox, &QObject::deleteLater);
    connect(this, &QObject::destroyed, m_printEndedBox, &QObject::deleteLater);
    m_printEndedBox->show();
}

void KivoPrintProcessWid::onStartAnswer(int result)
{
    // Only the accepted value started the print; the report after any other answer names a task
    // that never ran.
    m_startRefused = result != kStartAccepted;
    if (!m_startRefused)
        return;
    m_startRefusal = result;
    m_job->startAnswered(false);
}

void KivoPrintProcessWid::onJobFailed(int failure)
{
    // The transfer's end already gave the controls back (or the lost link took them): only the
    // ring still shows the transfer.
    showProgress(0);
    emit transferEnded(0);
    QString text;
    switch (static_cast<KivoPrintJobState::Failure>(failure)) {
    case KivoPrintJobState::Failure::AnnounceUnanswered:
    case KivoPrintJobState::Failure::StartUnanswered:
        text = tr("The printer did not answer. Please check the connection and try again.");
        break;
    case KivoPrintJobState::Failure::TransferFailed:
        text = tr("The print job could not be sent to the printer. Please check the connection and try again.");
        break;
    case KivoPrintJobState::Failure::StartRefused:
        text = tr("The printer refused to start the print job (answer %1). Please try again.")
                   .arg(QString::number(m_startRefusal, 16).rightJustified(2, QLatin1Char('0')).toUpper());
        break;
    }
    qWarning().noquote() << "print job failed:" << failure;
    KivoMessageBox::error(boxParent(), boxPosition(), tr("Error"), text, tr("OK"), this);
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
    if (!m_job->printStateChanged())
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
    if (!m_job->printStateChanged())
        return;
    showFace(circleWid->pauseButton(), true);
    ui->cancel_job->setEnabled(true);
    setPumpButtonsEnabled(true);
    onChangeFuncButtonStatus(false);
    circleWid->setColorCode(0);
}

void KivoPrintProcessWid::pauseFinished()
{
    if (!m_job->printStateChanged())
        return;
    showFace(circleWid->resumeButton(), true);
    ui->cancel_job->setEnabled(true);
    setPumpButtonsEnabled(true);
    if (!m_job->pumpBusy())
        onChangeFuncButtonStatus(true);
}

void KivoPrintProcessWid::resumeFinished()
{
    if (!m_job->printStateChanged())
        return;
    showFace(circleWid->pauseButton(), true);
    ui->cancel_job->setEnabled(true);
    setPumpButtonsEnabled(true);
    onChangeFuncButtonStatus(false);
}

void KivoPrintProcessWid::printFinished()
{
    m_job->resetLayers();
    if (!m_job->printStateChanged())
        return;
    qCDebug(kivoPrinterUi) << m_job->lastPrinterStatus() << ": " << m_job->printerStatus() << "print has finished";
    showFace(circleWid->startButton(), true);
    ui->cancel_job->setEnabled(false);
    setPumpButtonsEnabled(true);
    if (!m_job->pumpBusy())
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
    if (!m_job->pumpStateChanged())
        return;
    ui->redrawbtn->setEnabled(false);
    onChangeFuncButtonStatus(false);
    ui->fillbtn->setChecked(true);
    ui->fillbtn->setToolTip(tr("Stop"));
    setShine(true);
}

void KivoPrintProcessWid::redrawStarted()
{
    if (!m_job->pumpStateChanged())
        return;
    ui->fillbtn->setEnabled(false);
    onChangeFuncButtonStatus(false);
    ui->redrawbtn->setChecked(true);
    ui->redrawbtn->setToolTip(tr("Stop"));
    setShine(true);
}

void KivoPrintProcessWid::pumpStoped()
{
    if (!m_job->pumpStateChanged() || !m_hasResinPump)
        return;
    ui->fillbtn->setChecked(false);
    ui->redrawbtn->setChecked(false);
    ui->fillbtn->setEnabled(true);
    ui->redrawbtn->setEnabled(true);
    ui->fillbtn->setToolTip(QCoreApplication::translate("PrinterWidget", "Fill"));
    ui->redrawbtn->setToolTip(QCoreApplication::translate("PrinterWidget", "Redraw"));
    if (m_job->printerStatus() == FeedbackStateIdle) {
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
    KivoMessageBox::info(boxParent(), boxPosition(), tr("Message"),
                         tr("Printer is busy. Please select another printer or try again later."), tr("OK"), this);
}

void KivoPrintProcessWid::onChangeProgress(int layer)
{
    if (!m_job->takeLayer(layer))
        return;
    KivoMessageCollection::getInstance()->setPrintedLayersCount(m_job->layersDone());
    setRemainingTime(m_job->remainingSeconds(), false);
    setPrintingLayer(m_job->layersDone(), m_job->layerCount());
    circleWid->setProgress(m_job->ringPercent());
    circleWid->update();
    update();
}

int KivoPrintProcessWid::getDeviceId() const
{
    return m_pUsbDevice ? m_pUsbDevice->getDeviceId() : -1;
}

// --- The job state, as the page's callers read it ----------------------------------------------

int KivoPrintProcessWid::getPrinterStatus() const
{
    return m_job->printerStatus();
}

void KivoPrintProcessWid::setPrinterStatus(int status)
{
    m_job->setPrinterStatus(status);
}

bool KivoPrintProcessWid::canStartTask() const
{
    return m_job->canStartTask();
}

int KivoPrintProcessWid::getEstimatedTime() const
{
    return m_job->estimatedSeconds();
}

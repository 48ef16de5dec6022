#include "KivoPrintProcessWid.h"

#include "KivoAdvanceSettingModel.h"
#include "KivoLogManager.h"
#include "KivoMessageBox.h"
#include "KivoMessageCollection.h"
#include "KivoPrinterReceiver.h"
#include "KivoPrinterWorker.h"
#include "KivoSliceSettingManager.h"
#include "KivoWifiDevice.h"
#include "PrinterFeedbackTypes.h"
#include "SettingDialog.h"
#include "USBDevice.h"
#include "WinUSBCommand.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

KivoPrintProcessWid::KivoPrintProcessWid(const QString& serialNumber, const QString& printerType, QWidget* parent)
    : QWidget(parent)
    , m_serialNumber(serialNumber)
    , m_printerType(printerType)
{
    qRegisterMetaType<GeneralTransferFrame>("GeneralTransferFrame");
    qRegisterMetaType<USBDevice*>("USBDevice*");
    qRegisterMetaType<KivoWifiDevice*>("KivoWifiDevice*");
    qRegisterMetaType<WIFI_COMMAND>("WIFI_COMMAND");
    qRegisterMetaType<UPDATE_COMMAND>("UPDATE_COMMAND");
    qRegisterMetaType<ETHNET_COMMAND>("ETHNET_COMMAND");
    qRegisterMetaType<QAbstractSocket::SocketError>("QAbstractSocket::SocketError");

    setFixedSize(300, 420);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(printerType + QStringLiteral("\n") + serialNumber, this));
    m_pConnectionLabel = new QLabel(this);
    m_pConnectionLabel->setObjectName(QStringLiteral("m_pConnectionLabel"));
    layout->addWidget(m_pConnectionLabel);
    m_pProgressBar = new QProgressBar(this);
    m_pProgressBar->setObjectName(QStringLiteral("m_pProgressBar"));
    m_pProgressBar->setRange(0, 100);
    layout->addWidget(m_pProgressBar);
    m_pBtnPrintLog = new QPushButton(tr("Print Log"), this);
    m_pBtnPrintLog->setObjectName(QStringLiteral("m_pBtnPrintLog"));
    m_pBtnPrintLog->hide();
    layout->addWidget(m_pBtnPrintLog);
    m_pBtnPrinterSetting = new QPushButton(tr("Printer Settings"), this);
    m_pBtnPrinterSetting->setObjectName(QStringLiteral("m_pBtnPrinterSetting"));
    m_pBtnPrinterSetting->setCheckable(true);
    layout->addWidget(m_pBtnPrinterSetting);
    connect(m_pBtnPrinterSetting, &QPushButton::clicked, this, &KivoPrintProcessWid::on_m_pBtnPrinterSetting_clicked);
    layout->addStretch(1);
    m_pLogManager = new KivoLogManager(this);
    m_pLogManager->hide();
    connect(this, &KivoPrintProcessWid::sendTaskStatusInfo, m_pLogManager, &KivoLogManager::procTaskStatusInfo);
    connect(m_pBtnPrintLog, &QPushButton::clicked, this, &KivoPrintProcessWid::onPrintLog_clicked);

    m_pCommand = new WinUSBCommand();
    m_pWifiDevice = new KivoWifiDevice();
    m_pWorker = new KivoPrinterWorker(m_pCommand);
    m_pThread = new QThread(this);
    m_pThread->setObjectName(QStringLiteral("PrinterWorker ") + serialNumber);
    m_pWifiDevice->moveToThread(m_pThread);
    m_pWorker->moveToThread(m_pThread);
    m_pCommand->moveToThread(m_pThread);
    connect(m_pThread, &QThread::finished, m_pWorker, &QObject::deleteLater);
    connect(m_pThread, &QThread::finished, m_pWifiDevice, &QObject::deleteLater);

    using W = KivoPrinterWorker;
    using P = KivoPrintProcessWid;
    connect(this, QOverload<int>::of(&P::sendGeneralCommand), m_pWorker, QOverload<int>::of(&W::execGeneralCommand));
    connect(this, QOverload<int, int>::of(&P::sendGeneralCommand), m_pWorker,
            QOverload<int, int>::of(&W::execGeneralCommand));
    connect(this, QOverload<int, QString>::of(&P::sendGeneralCommand), m_pWorker,
            QOverload<int, QString>::of(&W::execGeneralCommand));
    connect(this, QOverload<int, QString, QString>::of(&P::sendGeneralCommand), m_pWorker,
            QOverload<int, QString, QString>::of(&W::execGeneralCommand));
    connect(this, QOverload<int>::of(&P::sendUserCommand), m_pWorker, QOverload<int>::of(&W::execUserCommand));
    connect(this, QOverload<int, int>::of(&P::sendUserCommand), m_pWorker,
            QOverload<int, int>::of(&W::execUserCommand));
    connect(this, QOverload<int, QString, QString>::of(&P::sendUserCommand), m_pWorker,
            QOverload<int, QString, QString>::of(&W::execUserCommand));
    connect(this, QOverload<int>::of(&P::sendFactoryCommand), m_pWorker, QOverload<int>::of(&W::execFactoryCommand));
    connect(this, QOverload<int, int>::of(&P::sendFactoryCommand), m_pWorker,
            QOverload<int, int>::of(&W::execFactoryCommand));
    connect(this, QOverload<int, QString>::of(&P::sendFactoryCommand), m_pWorker,
            QOverload<int, QString>::of(&W::execFactoryCommand));
    connect(this, QOverload<int, int, int>::of(&P::sendFactoryCommand), m_pWorker,
            QOverload<int, int, int>::of(&W::execFactoryCommand));
    connect(this, &P::sendWIFICommand, m_pWorker, &W::execWIFICommand, Qt::QueuedConnection);
    connect(this, &P::sendUpdateCommand, m_pWorker, &W::execUpdateCommand, Qt::QueuedConnection);
    connect(this, &P::sendEthnetCommand, m_pWorker, &W::execEthnetCommand, Qt::QueuedConnection);

    connect(this, &P::requestBindUSBDevice, m_pWorker, &W::onBindUSBDevice);
    connect(this, &P::requestUnbindUSBdevice, m_pWorker, &W::onUnbindUSBDevice);
    connect(this, &P::requestBindWifiDevice, m_pWorker, &W::onBindWifiDevice);
    connect(this, &P::requestUnbindWifiDevice, m_pWorker, &W::onUnbindWifiDevice);
    connect(m_pWorker, &W::bindedUSBDevice, this, &P::onBindedUSBDevice);
    connect(m_pWorker, &W::unbindedUSBDevice, this, &P::onUnbindedUSBDevice);
    connect(m_pWorker, &W::bindedWifiDevice, this, &P::onBindedWifiDevice);
    connect(m_pWorker, &W::unbindedWifiDevice, this, &P::onUnbindedWifiDevice);

    connect(this, &P::connectToPrinter, m_pWifiDevice, &KivoWifiDevice::connectToHost);
    connect(this, &P::disConnectToPrinter, m_pWifiDevice, &KivoWifiDevice::disconnectToHost);
    connect(m_pWifiDevice, &KivoWifiDevice::connected, this, &P::onWifiConnected);
    connect(m_pWifiDevice, &KivoWifiDevice::disconnected, this, &P::onWifiDisconnected);
    connect(m_pWifiDevice, &KivoWifiDevice::errorOccurred, this, &P::onWifiError);
    m_pThread->start(QThread::InheritPriority);

    m_pReceiver = new KivoPrinterReceiver();
    m_pStatusTimer = new QTimer(this);
    m_pStatusTimer->setInterval(1000);
    connect(m_pStatusTimer, &QTimer::timeout, this, &P::onTimerTicked);
    initConn();
    showConnection();
}

KivoPrintProcessWid::~KivoPrintProcessWid()
{
    if (m_pUsbDevice)
        disconnect(m_pUsbDevice, &USBDevice::receivedData, m_pReceiver, &KivoPrinterReceiver::receiveData);
    // The popup follows the page's signals: it goes first.
    destroySettingDialog();
    m_pThread->quit();
    m_pThread->wait();
    delete m_pReceiver;
    delete m_pCommand;
    // Top-level: not a child of the page.
    delete m_pLogManager;
}

void KivoPrintProcessWid::initConn()
{
    connect(m_pCommand, &WinUSBCommand::sendFileFailed, this, &KivoPrintProcessWid::onSendFileFailed);
    connect(m_pCommand, &WinUSBCommand::sendPercent, this, &KivoPrintProcessWid::onSendPercent);
    connect(m_pWifiDevice, &KivoWifiDevice::receivedData, m_pReceiver, &KivoPrinterReceiver::receiveData);
    connect(m_pReceiver, QOverload<int>::of(&KivoPrinterReceiver::receiveFeedback), this,
            QOverload<int>::of(&KivoPrintProcessWid::onReceiveMessage));
    connect(m_pReceiver, QOverload<int, int>::of(&KivoPrinterReceiver::receiveFeedback), this,
            QOverload<int, int>::of(&KivoPrintProcessWid::onReceiveMessage));
    connect(m_pReceiver, QOverload<int, int, int>::of(&KivoPrinterReceiver::receiveFeedback), this,
            QOverload<int, int, int>::of(&KivoPrintProcessWid::onReceiveMessage));
    // Direct: the report bytes live only while the decoder emits.
    connect(m_pReceiver, QOverload<int, void*, int>::of(&KivoPrinterReceiver::receiveFeedback), this,
            &KivoPrintProcessWid::onReceiveReport, Qt::DirectConnection);
    // Direct: the payloads live only while the decoder emits.
    connect(m_pReceiver, QOverload<WIFI_COMMAND, void*, int>::of(&KivoPrinterReceiver::receiveFeedback), this,
            QOverload<WIFI_COMMAND, void*, int>::of(&KivoPrintProcessWid::sig_recevicedCommand), Qt::DirectConnection);
    connect(m_pReceiver, QOverload<ETHNET_COMMAND, void*, int>::of(&KivoPrinterReceiver::receiveFeedback), this,
            QOverload<ETHNET_COMMAND, void*, int>::of(&KivoPrintProcessWid::sig_recevicedCommand),
            Qt::DirectConnection);
    connect(m_pReceiver, QOverload<UPDATE_COMMAND, void*, int>::of(&KivoPrinterReceiver::receiveFeedback), this,
            QOverload<UPDATE_COMMAND, void*, int>::of(&KivoPrintProcessWid::sig_recevicedCommand),
            Qt::DirectConnection);
    connect(m_pReceiver, &KivoPrinterReceiver::changeProcessSignal, m_pProgressBar, &QProgressBar::setValue);
}

QString KivoPrintProcessWid::connectionText() const
{
    if (m_pUsbDevice)
        return tr("USB");
    return m_wifiConnected ? tr("LAN") : tr("Disconnected");
}

void KivoPrintProcessWid::showConnection()
{
    m_pConnectionLabel->setText(connectionText());
}

void KivoPrintProcessWid::bindUSBDevice(USBDevice* device)
{
    emit requestBindUSBDevice(device);
    m_pUsbDevice = device;
    connect(device, &USBDevice::receivedData, m_pReceiver, &KivoPrinterReceiver::receiveData);
    if (!device->isRunning())
        device->start(QThread::InheritPriority);
    showConnection();
}

void KivoPrintProcessWid::unbindUSBdevice()
{
    emit requestUnbindUSBdevice();
    if (m_pUsbDevice)
        disconnect(m_pUsbDevice, &USBDevice::receivedData, m_pReceiver, &KivoPrinterReceiver::receiveData);
    m_pUsbDevice = nullptr;
    showConnection();
}

void KivoPrintProcessWid::initWifiDevice(const QHostAddress& address)
{
    m_pWifiDevice->setWifiAddress(address);
    m_wifiInitialised = true;
    if (!m_pUsbDevice && !m_wifiConnected)
        emit connectToPrinter();
}

void KivoPrintProcessWid::onBindedUSBDevice()
{
    m_connectType = 1;
}

void KivoPrintProcessWid::onUnbindedUSBDevice()
{
    m_connectType = 0;
    destroySettingDialog();
    emit unbindedUSBDevice();
}

void KivoPrintProcessWid::onBindedWifiDevice()
{
    showConnection();
}

void KivoPrintProcessWid::onUnbindedWifiDevice()
{
    showConnection();
}

void KivoPrintProcessWid::onWifiConnected()
{
    m_wifiConnected = true;
    emit requestBindWifiDevice(m_pWifiDevice);
    showConnection();
}

void KivoPrintProcessWid::onWifiDisconnected()
{
    m_wifiConnected = false;
    emit requestUnbindWifiDevice();
    showConnection();
}

void KivoPrintProcessWid::onWifiError(QAbstractSocket::SocketError error)
{
    Q_UNUSED(error);
    showConnection();
}

void KivoPrintProcessWid::startPrinterTask(const QString& path, const QString& kind, const QString& name)
{
    Q_UNUSED(kind);
    if (m_status != FeedbackStateIdle)
        return;
    m_pCommand->setCancelTransferFile(false);
    m_percent = 0;
    // The print report and the print log read the printer of the task from here.
    KivoMessageCollection* facts = KivoMessageCollection::getInstance();
    facts->setSN(m_serialNumber);
    facts->setPrinterType(m_printerType);
    if (!name.isEmpty())
        facts->setTaskName(name);
    emit sendGeneralCommand(0, path, name);
}

void KivoPrintProcessWid::sendSliceFile()
{
    emit sendGeneralCommand(9);
}

void KivoPrintProcessWid::cancelbtn_clicked()
{
    m_pCommand->setCancelTransferFile(true);
    emit sendGeneralCommand(4);
}

void KivoPrintProcessWid::onTimerTicked()
{
    emit sendGeneralCommand(7);
}

void KivoPrintProcessWid::onMoving()
{
}

void KivoPrintProcessWid::onSendPercent(int percent)
{
    m_percent = percent;
    m_pProgressBar->setValue(percent);
    if (percent == 100)
        emit transferEnded(100);
}

void KivoPrintProcessWid::onSendFileFailed()
{
    m_percent = 0;
    emit transferEnded(0);
}

void KivoPrintProcessWid::onReceiveMessage(int type)
{
    switch (type) {
    case FeedbackJobAccepted:
        sendSliceFile();
        break;
    case FeedbackStateIdle:
        if (m_status == FeedbackStatePrinting || m_status == FeedbackStatePaused)
            emit printFinished(m_serialNumber);
        m_status = type;
        break;
    case FeedbackStatePrinting:
        if (m_status != FeedbackStatePrinting)
            emit isPrinting(m_serialNumber);
        m_status = type;
        break;
    case FeedbackStateWaiting:
    case FeedbackStatePaused:
        m_status = type;
        break;
    default:
        break;
    }
}

void KivoPrintProcessWid::onReceiveMessage(int type, int value)
{
    switch (type) {
    case FeedbackEthernetState: {
        const bool wired = value != 0;
        // The popup shows either the Wi-Fi or the fixed-IP row: a change makes it stale.
        if (wired != m_ethernetConnected)
            destroySettingDialog();
        m_ethernetConnected = wired;
        break;
    }
    case FeedbackRemoteMonitorState:
        m_remoteMonitor = value;
        if (m_pSettingDialog && m_pSettingDialog->isVisible())
            m_pSettingDialog->setReturnMonitored(value);
        break;
    case FeedbackLedHours:
        m_ledMinutes = value;
        break;
    case FeedbackLcdHours:
        m_lcdMinutes = value;
        break;
    case FeedbackAirPumpHours:
        m_airPumpMinutes = value;
        break;
    case FeedbackWaterPumpHours:
        m_waterPumpMinutes = value;
        break;
    case FeedbackResinPumpHours:
        m_resinPumpMinutes = value;
        break;
    default:
        break;
    }
}

void KivoPrintProcessWid::onReceiveMessage(int type, int first, int second)
{
    if (type == FeedbackFirmwareVersion) {
        m_firmwareMajor = first;
        m_firmwareMinor = second;
        m_printerVersion = QStringLiteral("%1.%2").arg(first).arg(second);
        setFirmWareVersion(first, second);
    }
}

void KivoPrintProcessWid::setFirmWareVersion(int major, int minor)
{
    QString minorDigits = QString::number(minor);
    const int leadingDigit = minorDigits.isEmpty() ? 0 : minorDigits.at(0).digitValue();
    const bool supported = major >= 6 || (major == 5 && leadingDigit >= 4);
    m_pLogManager->setSupportPrinLogFunctionFlag(supported);
    m_pBtnPrintLog->setVisible(supported);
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

void KivoPrintProcessWid::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_pStatusTimer->start();
}

void KivoPrintProcessWid::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_pStatusTimer->stop();
    emit sig_settingclose();
}

bool KivoPrintProcessWid::lowerLevelThan3_16(QString version)
{
    return version.toDouble() < 3.16;
}

void KivoPrintProcessWid::destroySettingDialog()
{
    delete m_pSettingDialog;
    m_pSettingDialog = nullptr;
    m_pBtnPrinterSetting->setChecked(false);
}

void KivoPrintProcessWid::on_m_pBtnPrinterSetting_clicked(bool checked)
{
    if (!checked) {
        destroySettingDialog();
        return;
    }
    if (m_printerVersion.isEmpty())
        return;
    const double version = m_printerVersion.toDouble();
    if (version < 3.14 && qAbs(version - 3.12) > 1e-6) {
        KivoMessageBox::warning(this, QPoint(), tr("Warning"),
                                tr("Your Printer's firmware version is lower than 3.14, please update firmware to the "
                                   "latest version in Printer Web Interface."),
                                tr("OK"), this);
        m_pBtnPrinterSetting->setChecked(false);
        return;
    }
    if (!m_pSettingDialog)
        m_pSettingDialog = new SettingDialog(this, this);
    // A top-level window: placed in global coordinates, its right edge 6 pixels left of the
    // button and its top at the button's top.
    const QPoint buttonTopLeft = m_pBtnPrinterSetting->mapToGlobal(QPoint(0, 0));
    m_pSettingDialog->move(buttonTopLeft.x() - 6 - m_pSettingDialog->width(), buttonTopLeft.y());
    m_pSettingDialog->setLEDTime(m_ledMinutes);
    m_pSettingDialog->setLCDTime(m_lcdMinutes);
    m_pSettingDialog->setAirPumpTime(m_airPumpMinutes);
    m_pSettingDialog->setWaterPumpTime(m_waterPumpMinutes);
    m_pSettingDialog->setResinPumpTime(m_resinPumpMinutes);
    m_pSettingDialog->raise();
    m_pSettingDialog->show();
}

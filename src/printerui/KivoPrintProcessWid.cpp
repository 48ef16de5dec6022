#include "KivoPrintProcessWid.h"

#include "KivoPrinterReceiver.h"
#include "KivoPrinterWorker.h"
#include "KivoWifiDevice.h"
#include "PrinterFeedbackTypes.h"
#include "USBDevice.h"
#include "WinUSBCommand.h"

#include <QLabel>
#include <QProgressBar>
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
    layout->addStretch(1);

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
    m_pThread->quit();
    m_pThread->wait();
    delete m_pReceiver;
    delete m_pCommand;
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
    Q_UNUSED(type);
    Q_UNUSED(value);
}

void KivoPrintProcessWid::onReceiveMessage(int type, int first, int second)
{
    if (type == FeedbackFirmwareVersion) {
        m_firmwareMajor = first;
        m_firmwareMinor = second;
    }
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

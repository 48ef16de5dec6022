#include "KivoPrinterSession.h"

#include "GeneralTransferFrame.h"
#include "KivoLogCategories.h"
#include "KivoPrintJobState.h"
#include "KivoPrinterReceiver.h"
#include "KivoPrinterWorker.h"
#include "KivoWifiDevice.h"
#include "PrinterFeedbackTypes.h"
#include "PrinterUpdateObject.h"
#include "USBDevice.h"
#include "WinUSBCommand.h"

#include <QAbstractSocket>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QTimer>

#include <utility>

namespace {

int s_reconnectFirstMs = 1000;
int s_reconnectAttempts = 5;
int s_longInstallWaitMs = 25000;
int s_shortInstallWaitMs = 5000;

bool isWorkingState(int code)
{
    return code == FeedbackStateWaiting || code == FeedbackStatePaused || code == 12 || code == FeedbackStatePrinting;
}

} // namespace

KivoPrinterSession::KivoPrinterSession(QObject* parent)
    : QObject(parent)
{
    qRegisterMetaType<GeneralTransferFrame>("GeneralTransferFrame");
    qRegisterMetaType<USBDevice*>("USBDevice*");
    qRegisterMetaType<KivoWifiDevice*>("KivoWifiDevice*");
    qRegisterMetaType<WIFI_COMMAND>("WIFI_COMMAND");
    qRegisterMetaType<UPDATE_COMMAND>("UPDATE_COMMAND");
    qRegisterMetaType<ETHNET_COMMAND>("ETHNET_COMMAND");
    qRegisterMetaType<QAbstractSocket::SocketError>("QAbstractSocket::SocketError");
    qRegisterMetaType<KivoPrinterSession::Install>("KivoPrinterSession::Install");
    qRegisterMetaType<KivoPrintJobFacts>("KivoPrintJobFacts");

    m_job = new KivoPrintJobState(this);
    // Queued: a failure may be found inside the decoder's signal, and its owner may wait modally.
    connect(
        m_job, &KivoPrintJobState::failed, this,
        [this](KivoPrintJobState::Failure failure) {
            emit jobFailed(static_cast<int>(failure), m_startRefusal);
            releaseWhenIdle();
        },
        Qt::QueuedConnection);
    connect(m_job, &KivoPrintJobState::started, this, [this] {
        // The printer runs the issued job now: its record tells this job's facts.
        m_taskFacts = m_issuedFacts;
        m_taskFacts.printedLayers = 0;
        // The figures this printer reports rule over the slice's; they follow with every report.
        if (m_reportedFacts.layers > 0)
            m_taskFacts.layers = m_reportedFacts.layers;
        if (m_reportedFacts.printSeconds > 0)
            m_taskFacts.printSeconds = m_reportedFacts.printSeconds;
        if (m_reportedFacts.volume > 0.0)
            m_taskFacts.volume = m_reportedFacts.volume;
        emit jobStarted();
    });
    // Queued: the idle report's own handling resets the job row first.
    connect(m_job, &KivoPrintJobState::printEnded, this, &KivoPrinterSession::printEnded, Qt::QueuedConnection);
    // A task that ran to its end can no longer be cancelled.
    connect(m_job, &KivoPrintJobState::printEnded, this, [this] { m_startedTaskId.clear(); });

    m_reconnectTimer = new QTimer(this);
    m_reconnectTimer->setSingleShot(true);
    connect(m_reconnectTimer, &QTimer::timeout, this, [this] {
        if (keepsLink() && m_hasAddress && !m_networkConnected) {
            ++m_reconnectAttempts;
            emit connectToPrinter();
        }
    });
    m_statusTimer = new QTimer(this);
    m_statusTimer->setInterval(1000);
    connect(m_statusTimer, &QTimer::timeout, this, &KivoPrinterSession::pollStatus);
    m_installWait = new QTimer(this);
    m_installWait->setSingleShot(true);
    connect(m_installWait, &QTimer::timeout, this, &KivoPrinterSession::endInstallWait);
    m_taskRecord = new QTimer(this);
    m_taskRecord->setSingleShot(true);
    connect(m_taskRecord, &QTimer::timeout, this, [this] { emit taskStatus(m_pendingTaskId, 1, m_taskFacts); });

    m_command = new WinUSBCommand();
    m_wifiDevice = new KivoWifiDevice();
    m_worker = new KivoPrinterWorker(m_command);
    m_workerThread = new QThread(this);
    m_workerThread->setObjectName(QStringLiteral("PrinterWorker"));
    m_worker->moveToThread(m_workerThread);
    m_wifiDevice->moveToThread(m_workerThread);
    // The encoder's transfer loop runs inside the worker's slots: its timers and signals belong
    // to the worker thread too.
    m_command->moveToThread(m_workerThread);
    connect(m_workerThread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_workerThread, &QThread::finished, m_wifiDevice, &QObject::deleteLater);

    using W = KivoPrinterWorker;
    using S = KivoPrinterSession;
    connect(this, &S::requestBindUSBDevice, m_worker, &W::onBindUSBDevice);
    connect(this, &S::requestUnbindUSBDevice, m_worker, &W::onUnbindUSBDevice);
    connect(m_worker, &W::bindedUSBDevice, this, &S::onBoundUSBDevice);
    connect(m_worker, &W::unbindedUSBDevice, this, &S::onUnboundUSBDevice);
    connect(this, &S::requestBindWifiDevice, m_worker, &W::onBindWifiDevice);
    connect(this, &S::requestUnbindWifiDevice, m_worker, &W::onUnbindWifiDevice);
    connect(m_worker, &W::bindedWifiDevice, this, &S::onBoundWifiDevice);
    connect(m_worker, &W::unbindedWifiDevice, this, &S::onUnboundWifiDevice);
    // A connection attempt that failed ends in an error without a disconnection.
    connect(m_worker, &W::wifiErrorOccurred, this, &S::scheduleReconnect);
    connect(this, QOverload<int>::of(&S::sendGeneralCommand), m_worker, QOverload<int>::of(&W::execGeneralCommand));
    connect(this, QOverload<int, int>::of(&S::sendGeneralCommand), m_worker,
            QOverload<int, int>::of(&W::execGeneralCommand));
    connect(this, QOverload<int, QString>::of(&S::sendGeneralCommand), m_worker,
            QOverload<int, QString>::of(&W::execGeneralCommand));
    connect(this, QOverload<int, QString, QString>::of(&S::sendGeneralCommand), m_worker,
            QOverload<int, QString, QString>::of(&W::execGeneralCommand));
    connect(this, QOverload<int>::of(&S::sendUserCommand), m_worker, QOverload<int>::of(&W::execUserCommand));
    connect(this, QOverload<int, int>::of(&S::sendUserCommand), m_worker, QOverload<int, int>::of(&W::execUserCommand));
    connect(this, QOverload<int, QString, QString>::of(&S::sendUserCommand), m_worker,
            QOverload<int, QString, QString>::of(&W::execUserCommand));
    connect(this, QOverload<int>::of(&S::sendFactoryCommand), m_worker, QOverload<int>::of(&W::execFactoryCommand));
    connect(this, QOverload<int, int>::of(&S::sendFactoryCommand), m_worker,
            QOverload<int, int>::of(&W::execFactoryCommand));
    connect(this, QOverload<int, QString>::of(&S::sendFactoryCommand), m_worker,
            QOverload<int, QString>::of(&W::execFactoryCommand));
    connect(this, QOverload<int, int, int>::of(&S::sendFactoryCommand), m_worker,
            QOverload<int, int, int>::of(&W::execFactoryCommand));
    connect(this, &S::sendWIFICommand, m_worker, &W::execWIFICommand, Qt::QueuedConnection);
    connect(this, &S::sendUpdateCommand, m_worker, &W::execUpdateCommand, Qt::QueuedConnection);
    connect(this, &S::sendEthnetCommand, m_worker, &W::execEthnetCommand, Qt::QueuedConnection);

    connect(this, &S::connectToPrinter, m_wifiDevice, &KivoWifiDevice::connectToHost);
    connect(this, &S::disconnectFromPrinter, m_wifiDevice, &KivoWifiDevice::disconnectToHost);
    connect(m_wifiDevice, &KivoWifiDevice::connected, this, [this] { emit requestBindWifiDevice(m_wifiDevice); });
    connect(m_wifiDevice, &KivoWifiDevice::disconnected, this, [this] { emit requestUnbindWifiDevice(); });
    connect(m_wifiDevice, &KivoWifiDevice::errorOccurred, this, &S::scheduleReconnect);

    m_workerThread->start(QThread::InheritPriority);

    m_receiver = new KivoPrinterReceiver();
    connect(m_wifiDevice, &KivoWifiDevice::receivedData, m_receiver, &KivoPrinterReceiver::receiveData);
    // First among the decoder's receivers: the state is recorded before anyone shows it.
    connect(m_receiver, QOverload<int>::of(&KivoPrinterReceiver::receiveFeedback), this, &S::onPrintReport);
    connect(m_receiver, QOverload<int, int>::of(&KivoPrinterReceiver::receiveFeedback), this, &S::onReply);
    // Direct: the payloads live only while the decoder emits.
    connect(m_receiver, QOverload<int, void*, int>::of(&KivoPrinterReceiver::receiveFeedback), this, &S::onReport,
            Qt::DirectConnection);
    connect(m_receiver, QOverload<UPDATE_COMMAND, void*, int>::of(&KivoPrinterReceiver::receiveFeedback), this,
            &S::onUpdateReply, Qt::DirectConnection);
    // After the session's own: its users hear a reply once the session has taken it.
    using R = KivoPrinterReceiver;
    connect(m_receiver, QOverload<int>::of(&R::receiveFeedback), this, QOverload<int>::of(&S::replied));
    connect(m_receiver, QOverload<int, int>::of(&R::receiveFeedback), this, QOverload<int, int>::of(&S::replied));
    connect(m_receiver, QOverload<int, int, int>::of(&R::receiveFeedback), this,
            QOverload<int, int, int>::of(&S::replied));
    connect(m_receiver, QOverload<int, QString>::of(&R::receiveFeedback), this,
            QOverload<int, QString>::of(&S::replied));
    connect(m_receiver, QOverload<WIFI_COMMAND, void*, int>::of(&R::receiveFeedback), this,
            QOverload<WIFI_COMMAND, void*, int>::of(&S::replied), Qt::DirectConnection);
    connect(m_receiver, QOverload<UPDATE_COMMAND, void*, int>::of(&R::receiveFeedback), this,
            QOverload<UPDATE_COMMAND, void*, int>::of(&S::replied), Qt::DirectConnection);
    connect(m_receiver, QOverload<ETHNET_COMMAND, void*, int>::of(&R::receiveFeedback), this,
            QOverload<ETHNET_COMMAND, void*, int>::of(&S::replied), Qt::DirectConnection);
    connect(m_receiver, QOverload<int>::of(&R::receiveFactoryFeedback), this, QOverload<int>::of(&S::factoryReplied));
    connect(m_receiver, QOverload<int, int>::of(&R::receiveFactoryFeedback), this,
            QOverload<int, int>::of(&S::factoryReplied));
    connect(m_receiver, QOverload<int, QString>::of(&R::receiveFactoryFeedback), this,
            QOverload<int, QString>::of(&S::factoryReplied));
    connect(m_receiver, &KivoPrinterReceiver::changeProcessSignal, this, [this](int layer) {
        if (!m_job->takeLayer(layer))
            return;
        m_taskFacts.printedLayers = m_job->layersDone();
        emit progressChanged();
    });

    connect(m_command, &WinUSBCommand::sendPercent, this, [this](int percent) {
        // Every piece and the start frame went out on a live link, which is not yet the printer
        // having them: only its answer to the start starts the job.
        if (percent == 100) {
            m_job->transferCompleted();
            onTransferEnded();
        } else {
            emit transferProgress(percent);
        }
    });
    connect(m_command, &WinUSBCommand::sendFileFailed, this, &S::onSendFileFailed);
    connect(m_command, &WinUSBCommand::transferingFile, this, &S::transferringFile);
    connect(m_command, &WinUSBCommand::changeProgressColor, this, &S::transferColour);
    // A transfer that never began sends no failure of its own.
    connect(m_worker, &W::transferNotStarted, this, &S::onSendFileFailed);
}

KivoPrinterSession::~KivoPrinterSession()
{
    // The updater's sending thread emits this session's signals: it stops first.
    delete m_updater;
    m_updater = nullptr;
    abortLink();
    if (m_usbDevice)
        m_usbDevice->disconnectFrames(m_receiver);
    m_workerThread->quit();
    m_workerThread->wait();
    // Frames still queued for the decoder own their payloads: decoded for no one, they are freed.
    m_receiver->disconnect();
    QCoreApplication::sendPostedEvents(m_receiver, QEvent::MetaCall);
    delete m_receiver;
    delete m_command;
}

void KivoPrinterSession::abortLink()
{
    // A running transfer stops at its next piece, and a write the printer does not take fails
    // within a moment.
    m_command->setCancelTransferFile(true);
    m_wifiDevice->abortWrites();
    if (m_usbDevice)
        m_usbDevice->abortWrites();
}

void KivoPrinterSession::setSerialNumber(const QString& serialNumber)
{
    m_serialNumber = serialNumber;
    m_workerThread->setObjectName(QStringLiteral("PrinterWorker ") + serialNumber);
}

// --- Binding ----------------------------------------------------------------------------------

void KivoPrinterSession::bindUSBDevice(USBDevice* device)
{
    if (!device)
        return;
    if (device != m_usbDevice) {
        // Another device of this printer replaces the bound one: its frames stop here.
        if (m_usbDevice)
            m_usbDevice->disconnectFrames(m_receiver);
        // A session before this one may have aborted the device's writes when it went.
        device->resumeWrites();
        emit requestBindUSBDevice(device);
        m_usbDevice = device;
        connect(device, &USBDevice::receivedData, m_receiver, &KivoPrinterReceiver::receiveData, Qt::UniqueConnection);
    }
    if (!device->isRunning())
        device->start(QThread::InheritPriority);
}

void KivoPrinterSession::unbindUSBDevice()
{
    emit requestUnbindUSBDevice();
    if (m_usbDevice) {
        m_usbDevice->disconnectFrames(m_receiver);
        m_releasingDeviceIds.enqueue(m_usbDevice->getDeviceId());
    }
    m_usbDevice = nullptr;
}

void KivoPrinterSession::onBoundUSBDevice()
{
    m_connectType = 1;
}

void KivoPrinterSession::onUnboundUSBDevice()
{
    // The worker confirms in the order the session asked: this releases the device let go first.
    m_releasedDeviceId = m_releasingDeviceIds.isEmpty() ? -1 : m_releasingDeviceIds.dequeue();
    if (m_usbDevice) {
        // The printer was plugged in again before the worker let the old device go: the worker
        // binds the new device next, and nothing else changes.
        emit usbReleased();
        return;
    }
    m_connectType = 0;
    const bool lost = !m_networkConnected;
    if (lost)
        forgetPrinterState();
    emit usbUnbound(lost);
    emit usbReleased();
}

void KivoPrinterSession::forgetPrinterState()
{
    // Nothing can reach the printer any more, nor its answers the session.
    const bool known = m_job->printerStatus() != KivoPrintJobState::unknownState;
    m_job->resetToUnknown();
    m_parametersAsked = false;
    m_newerFirmwareAsked = false;
    // The upload cannot go on: it ends with its message (from the event loop).
    if (m_updater)
        m_updater->abortUpload();
    if (known)
        emit statusChanged(KivoPrintJobState::unknownState);
}

void KivoPrinterSession::setAddress(const QHostAddress& address)
{
    m_wifiDevice->setWifiAddress(address);
    m_hasAddress = true;
    if (m_active && !m_networkConnected)
        emit connectToPrinter();
}

QHostAddress KivoPrinterSession::address() const
{
    return m_wifiDevice->wifiAddress();
}

void KivoPrinterSession::connectNetwork()
{
    emit connectToPrinter();
}

void KivoPrinterSession::disconnectNetwork()
{
    emit disconnectFromPrinter();
}

void KivoPrinterSession::setReconnectDelays(int firstMs, int attempts)
{
    s_reconnectFirstMs = firstMs;
    s_reconnectAttempts = attempts;
}

bool KivoPrinterSession::isReconnecting() const
{
    return m_reconnectTimer->isActive();
}

void KivoPrinterSession::scheduleReconnect()
{
    // Only a session that keeps its link reconnects; deactivating drops the link on purpose.
    if (!keepsLink() || !m_hasAddress || m_networkConnected || m_reconnectTimer->isActive())
        return;
    if (m_reconnectAttempts >= s_reconnectAttempts) {
        qWarning() << "printer link: given up after" << m_reconnectAttempts << "attempts";
        // Nothing more happens by itself: the user is the one who has to search again.
        emit gaveUp();
        return;
    }
    const int delay = s_reconnectFirstMs << qMin(m_reconnectAttempts, 16);
    m_reconnectTimer->start(delay);
}

void KivoPrinterSession::onBoundWifiDevice()
{
    m_networkConnected = true;
    m_reconnectTimer->stop();
    if (m_identifyPending) {
        queryUpdateParameters();
        emit sendGeneralCommand(8);
        m_identifyPending = false;
    }
    emit networkBound();
}

void KivoPrinterSession::onUnboundWifiDevice()
{
    m_networkConnected = false;
    const bool lost = !m_usbDevice;
    if (lost)
        forgetPrinterState();
    emit networkUnbound(lost);
    // After the owner has seen the loss: a reconnection that gives up says so last.
    scheduleReconnect();
}

void KivoPrinterSession::activate()
{
    m_active = true;
    m_releaseWhenIdle = false;
    m_reconnectAttempts = 0;
    if (m_hasAddress && !m_networkConnected)
        emit connectToPrinter();
    // The printer flashes its red light, so the user sees which printer the page controls; a
    // printer on the network only does so once its link is bound.
    if (m_usbDevice)
        emit sendGeneralCommand(8);
    else
        m_identifyPending = true;
    if (!m_statusTimer->isActive())
        m_statusTimer->start(1000);
}

void KivoPrinterSession::deactivate()
{
    m_active = false;
    // A job on its way, a running print or an update must not end because nobody looks at it.
    if (hasWorkUnderWay()) {
        m_releaseWhenIdle = true;
        return;
    }
    releaseLink();
}

bool KivoPrinterSession::hasWorkUnderWay() const
{
    return m_job->phase() != KivoPrintJobState::Phase::None || isWorkingState(m_job->printerStatus())
        || m_transferRunning || m_deferredJob || isUpdatingFirmware();
}

void KivoPrinterSession::releaseWhenIdle()
{
    if (m_releaseWhenIdle && !m_active && !hasWorkUnderWay())
        releaseLink();
}

void KivoPrinterSession::releaseLink()
{
    m_releaseWhenIdle = false;
    if (m_networkConnected)
        emit disconnectFromPrinter();
    m_statusTimer->stop();
    m_reconnectTimer->stop();
}

bool KivoPrinterSession::isPolling() const
{
    return m_statusTimer->isActive();
}

void KivoPrinterSession::pollStatus()
{
    emit sendGeneralCommand(7);
}

// --- Replies ----------------------------------------------------------------------------------

int KivoPrinterSession::printerStatus() const
{
    return m_job->printerStatus();
}

void KivoPrinterSession::takeKnownStatus(int status)
{
    // Over a bound link the printer's own reports rule.
    if (m_usbDevice || m_networkConnected)
        return;
    m_job->takeKnownState(status);
}

void KivoPrinterSession::onPrintReport(int type)
{
    // Only a print state that differs from the recorded one lets a job be issued again; the
    // other replies of the status burst never do.
    if (m_job->recordPrintState(type))
        emit statusChanged(type);
    m_job->recordPumpState(type);
    // A finished job counts its layers afresh.
    if (type == FeedbackStateIdle)
        m_job->resetLayers();
    const bool working = isWorkingState(type);
    if (working)
        emit printerWorking();
    // The printer answers: a link lost from now on gets its reconnection attempts afresh (a peer
    // that only accepts and drops the connection never does).
    if (working || type == FeedbackStateIdle)
        m_reconnectAttempts = 0;

    switch (type) {
    case FeedbackJobAccepted:
        // Only the job this session announced and still waits for is sent.
        if (m_job->phase() != KivoPrintJobState::Phase::Announced) {
            qWarning() << "printer accepted a job the session is not waiting for; nothing sent";
            break;
        }
        m_job->announceAccepted();
        m_transferRunning = true;
        emit transferBegins();
        emit sendGeneralCommand(9);
        break;
    case FeedbackFileExists:
        // The printer holds the file already: only the start goes.
        if (!m_job->announceFileExists()) {
            dropUnasked("a held-file answer");
            break;
        }
        emit sendGeneralCommand(1);
        emit fileAlreadyHeld();
        break;
    case FeedbackJobRefused:
        if (m_job->phase() != KivoPrintJobState::Phase::Announced) {
            dropUnasked("a job refusal");
            break;
        }
        m_job->announceRefused();
        emit jobRefused();
        break;
    case FeedbackNewVersion:
        if (!std::exchange(m_newerFirmwareAsked, false)) {
            dropUnasked("a newer-firmware answer");
            break;
        }
        emit newerFirmwareKnown();
        break;
    case FeedbackNoNewVersion:
        // The answer to the question: a newer-firmware answer after it answers nothing asked.
        if (!std::exchange(m_newerFirmwareAsked, false))
            dropUnasked("a no-newer-firmware answer");
        break;
    default:
        break;
    }
    releaseWhenIdle();
}

void KivoPrinterSession::dropUnasked(const char* what)
{
    // Repeats come in floods: one line a second tells enough.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now - m_lastDropLogMs < 1000)
        return;
    m_lastDropLogMs = now;
    qWarning() << "printer reply dropped:" << what << "answers nothing this session asked for";
}

void KivoPrinterSession::onReply(int type, int value)
{
    // The printer's own figures complete its task's facts; an idle printer may report none (0).
    if (type == FeedbackLayerCount) {
        m_job->setLayerCount(value);
        if (value > 0)
            m_reportedFacts.layers = m_taskFacts.layers = value;
    } else if (type == FeedbackPrintTime) {
        // An idle printer's figures belong to no job.
        if (m_job->printerStatus() != FeedbackStateIdle)
            m_job->setEstimatedSeconds(value);
        if (value > 0)
            m_reportedFacts.printSeconds = m_taskFacts.printSeconds = value;
    } else if (type == FeedbackResinVolume) {
        if (value > 0)
            m_reportedFacts.volume = m_taskFacts.volume = value * 0.001;
    } else if (type == FeedbackStartAnswer) {
        // Only the accepted value started the print; the report after any other answer names a
        // task that never ran.
        m_startRefused = value != kStartAccepted;
        if (!m_startRefused)
            return;
        m_startRefusal = value;
        m_job->startAnswered(false);
    }
}

QString KivoPrinterSession::taskIdFromReport(const QByteArray& report)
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

void KivoPrinterSession::onReport(int type, void* data, int size)
{
    if (type == FeedbackStartReply) {
        // The decoder announced a refusal just before this report: no task started.
        if (std::exchange(m_startRefused, false))
            return;
        // Only the answer of this session's started job records a task.
        if (!m_job->startAnswered(true))
            return;
    }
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
        // The cancel is the last word: a start record still waiting goes unsaid.
        m_taskRecord->stop();
        // The printer names the task it ran last, which after a cancelled transfer is an earlier
        // job's or none. The task this session started is recorded with its own facts; a print the
        // printer reported running when the cancel went (started by an earlier session or run) is
        // recorded with what this printer reported of it, the rest being the log's to keep.
        const bool startedHere = !m_startedTaskId.isEmpty() && (taskId.isEmpty() || taskId == m_startedTaskId);
        // A second cancel sent before the printer reported the first one's end names the same task.
        const bool cancelledRunningPrint =
            std::exchange(m_cancelOfRunningPrint, false) && !taskId.isEmpty() && taskId != m_cancelledTaskId;
        if (startedHere) {
            m_cancelledTaskId = std::exchange(m_startedTaskId, QString());
            emit taskStatus(m_cancelledTaskId, 0, m_taskFacts);
            return;
        }
        if (!cancelledRunningPrint) {
            qCInfo(kivoPrinter) << "print log: the cancel ended no running task; nothing recorded";
            return;
        }
        KivoPrintJobFacts reported = m_reportedFacts;
        reported.printerSn = m_serialNumber;
        reported.printedLayers = m_job->layersDone();
        m_cancelledTaskId = taskId;
        emit taskStatus(taskId, 0, reported);
        return;
    }
    if (taskId.isEmpty()) {
        qWarning() << "print log: the printer's start answer names no task; nothing recorded";
        return;
    }
    m_startedTaskId = taskId;
    m_pendingTaskId = taskId;
    m_taskRecord->start(m_taskReportDelayMs);
}

// --- The issued job ---------------------------------------------------------------------------

KivoPrinterSession::Issue KivoPrinterSession::issueJob(const QString& path, int sliceType, const QString& name,
                                                       const KivoPrintJobFacts& facts)
{
    if (m_job->printerStatus() != FeedbackStateIdle)
        return Issue::Busy;
    // Once per state change: a job issued since the printer last changed its state is on its way.
    if (!m_job->canStartTask() || m_deferredJob)
        return Issue::OnItsWay;
    // Said at once: announcing a file the encoder cannot open would only end in the answer's wait.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "print job: cannot read the job file" << file.errorString();
        return Issue::Unreadable;
    }
    file.close();
    // A cancelled transfer reads its cancel only after the piece in flight, which a slow link may
    // hold for long: clearing the cancel now would let it run on and start the cancelled file.
    if (m_transferRunning) {
        qCInfo(kivoPrinter) << "print job: waits for the cancelled transfer to end";
        m_deferredJob = DeferredJob{path, sliceType, name, facts};
        return Issue::Issued;
    }
    return announce(path, sliceType, name, facts);
}

KivoPrinterSession::Issue KivoPrinterSession::announce(const QString& path, int sliceType, const QString& name,
                                                       const KivoPrintJobFacts& facts)
{
    if (!m_job->issue())
        return Issue::OnItsWay;
    m_issuedFacts = facts;
    if (!m_serialNumber.isEmpty())
        m_issuedFacts.printerSn = m_serialNumber;
    if (!name.isEmpty())
        m_issuedFacts.taskName = name;
    // The task before this job is over for the session, whatever the printer says of it later.
    m_startedTaskId.clear();
    m_command->setCancelTransferFile(false);
    m_startRefused = false;
    emit sendGeneralCommand(5, sliceType);
    emit sendGeneralCommand(0, path, name);
    return Issue::Issued;
}

void KivoPrinterSession::onTransferEnded()
{
    m_transferRunning = false;
    if (!m_deferredJob) {
        releaseWhenIdle();
        return;
    }
    const DeferredJob job = std::move(*m_deferredJob);
    m_deferredJob.reset();
    // The printer may have changed meanwhile (a lost link, a print started from elsewhere).
    if (m_job->printerStatus() != FeedbackStateIdle
        || announce(job.path, job.sliceType, job.name, job.facts) != Issue::Issued) {
        qWarning() << "print job: the printer is no longer ready for the job that waited; nothing announced";
        emit jobRefused();
    }
}

void KivoPrinterSession::cancelJob()
{
    m_taskRecord->stop();
    // Whether the answer may name a running print rather than the last task of a cancelled
    // transfer: the printer reports a print and no job of this session is on its way to it.
    const KivoPrintJobState::Phase phase = m_job->phase();
    m_cancelOfRunningPrint = isWorkingState(m_job->printerStatus()) && !m_transferRunning && !m_deferredJob
        && (phase == KivoPrintJobState::Phase::None || phase == KivoPrintJobState::Phase::Started);
    // The cancel is of everything on its way, a job waiting for an earlier transfer's end too.
    m_deferredJob.reset();
    m_command->setCancelTransferFile(true);
    m_job->cancel();
    emit sendGeneralCommand(4);
}

void KivoPrinterSession::onSendFileFailed()
{
    // A failed transfer lets a new start through; only one the user did not cancel is reported.
    if (m_command->cancelTransferFile()) {
        m_job->cancel();
        emit jobCancelled();
        releaseWhenIdle();
    } else {
        m_job->transferFailed();
    }
    onTransferEnded();
}

// --- Firmware ---------------------------------------------------------------------------------

void KivoPrinterSession::setInstallWaits(int longMs, int shortMs)
{
    s_longInstallWaitMs = longMs;
    s_shortInstallWaitMs = shortMs;
}

void KivoPrinterSession::queryUpdateParameters()
{
    m_parametersAsked = true;
    emit sendUpdateCommand(UPDATE_PARAMETERS, nullptr, 0);
}

void KivoPrinterSession::queryNewerFirmware()
{
    m_newerFirmwareAsked = true;
    emit sendUserCommand(13);
}

void KivoPrinterSession::upgradeItself()
{
    emit sendUserCommand(14);
}

void KivoPrinterSession::beginFirmwareUpdate(const QString& address, const QString& sha256, bool longInstall)
{
    stopFirmwareUpdate();
    m_firmwareSha256 = sha256.trimmed().toLower();
    m_longInstall = longInstall;
    m_firmware = Firmware::Starting;
    // The updater sends through this session's signals and reads its replies from
    // sig_recevicedCommand, which carries only the replies the road waits for.
    m_updater = new PrinterUpdateObject(address, this, this);
    connect(m_updater, &PrinterUpdateObject::sig_failed, this, [this](const QString& title, const QString& text) {
        endFirmwareUpdate();
        emit firmwareUpdateFailed(title, text);
    });
}

PrinterUpdateObject* KivoPrinterSession::firmwareUpdater() const
{
    return m_updater;
}

void KivoPrinterSession::stopFirmwareUpdate()
{
    if (!m_updater)
        return;
    emit m_updater->sig_setThreadRunning(false);
    delete m_updater;
    m_updater = nullptr;
    m_firmware = Firmware::None;
}

void KivoPrinterSession::endFirmwareUpdate()
{
    m_firmware = Firmware::None;
    // Often called from inside the updater's own signal: it goes once that has returned.
    if (m_updater)
        m_updater->deleteLater();
    m_updater = nullptr;
    releaseWhenIdle();
}

bool KivoPrinterSession::isUpdatingFirmware() const
{
    return m_updater || m_installWait->isActive();
}

void KivoPrinterSession::beginInstall(bool longWait)
{
    emit sendUpdateCommand(UPDATE_INSTALL, nullptr, 0);
    m_installAccepted = false;
    m_installWait->start(longWait ? s_longInstallWaitMs : s_shortInstallWaitMs);
}

bool KivoPrinterSession::isInstalling() const
{
    return m_installWait->isActive();
}

void KivoPrinterSession::onUpdateReply(UPDATE_COMMAND kind, void* data, int size)
{
    const bool hasByte = data && size > 0;
    const unsigned char first = hasByte ? *static_cast<const unsigned char*>(data) : 0;
    switch (kind) {
    case UPDATE_PARAMETERS:
        if (!std::exchange(m_parametersAsked, false)) {
            dropUnasked("an update-parameter answer");
            return;
        }
        emit updateParameters(data && size > 0 ? QByteArray(static_cast<const char*>(data), size) : QByteArray());
        return;
    case UPDATE_START:
    case UPDATE_PIECE:
    case UPDATE_END:
        onFirmwareReply(kind, data, size);
        return;
    case UPDATE_INSTALL:
        break;
    default:
        return;
    }
    if (!m_installWait->isActive()) {
        dropUnasked("an install answer");
        return;
    }
    // Only 01 accepts the install; the wait then ends with the success. An empty answer is no
    // answer: the wait ends with that error.
    if (!hasByte)
        return;
    if (first == 1) {
        m_installAccepted = true;
        return;
    }
    qWarning() << "firmware update: the printer refused the install";
    m_installWait->stop();
    m_installAccepted = false;
    emit installEnded(Install::Refused);
    releaseWhenIdle();
}

void KivoPrinterSession::onFirmwareReply(UPDATE_COMMAND kind, void* data, int size)
{
    const bool hasByte = data && size > 0;
    const unsigned char first = hasByte ? *static_cast<const unsigned char*>(data) : 0;
    if (kind == UPDATE_START) {
        if (m_firmware != Firmware::Starting) {
            dropUnasked("a firmware start answer");
            return;
        }
        // An empty answer is the updater's to judge (it ends the update with its message).
        if (hasByte && first == 0) {
            qWarning() << "firmware update: the printer refused the upload";
            stopFirmwareUpdate();
            emit firmwareStartRefused();
            releaseWhenIdle();
            return;
        }
        if (hasByte && !m_firmwareSha256.isEmpty()) {
            QFile file(m_updater->filePath());
            QCryptographicHash hash(QCryptographicHash::Sha256);
            if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file)
                || QString::fromLatin1(hash.result().toHex()) != m_firmwareSha256) {
                qWarning() << "firmware update: the downloaded file does not match the announced digest";
                file.close();
                QFile::remove(m_updater->filePath());
                stopFirmwareUpdate();
                emit firmwareArchiveBad();
                releaseWhenIdle();
                return;
            }
        }
        if (hasByte)
            m_firmware = Firmware::Uploading;
        emit sig_recevicedCommand(kind, data, size);
        return;
    }
    if (m_firmware != Firmware::Uploading) {
        dropUnasked("a firmware upload answer");
        return;
    }
    if (kind == UPDATE_PIECE || !hasByte)
        return;
    // The archive check ends the upload: one install per check.
    emit sig_recevicedCommand(kind, data, size);
    stopFirmwareUpdate();
    if (first == 0) {
        emit firmwareArchiveBad();
        releaseWhenIdle();
        return;
    }
    beginInstall(m_longInstall);
    emit firmwareInstalling();
}

void KivoPrinterSession::endInstallWait()
{
    const bool accepted = std::exchange(m_installAccepted, false);
    if (!accepted)
        qWarning() << "firmware update: the printer did not answer the install";
    emit installEnded(accepted ? Install::Accepted : Install::Unanswered);
    releaseWhenIdle();
}

/*
 * Joins one printer's session to the widgets of its page. Clicks go to the session as commands or
 * jobs; its signals, connected in the constructor and in initConn, come back and are turned into
 * looks, status rows and boxes by helper objects. The session keeps the job state and takes each
 * reply first, so the print and pump handlers ask that state whether anything changed before they
 * touch the controls. Boxes and dialogs can run an event loop in which the page is destroyed, so
 * code that goes on after one must check that the page still exists.
 */
#include "KivoPrintProcessWid.h"

#include "KivoAlertClearDialog.h"
#include "KivoButton.h"
#include "KivoCircleWid.h"
#include "KivoFirmwareUpgrade.h"
#include "KivoLogCategories.h"
#include "KivoLogManager.h"
#include "KivoMaintenanceDialogs.h"
#include "KivoPrintControls.h"
#include "KivoPrintJobState.h"
#include "KivoPrintStatusRows.h"
#include "KivoPrinterAliasEdit.h"
#include "KivoPrinterLinkLabel.h"
#include "KivoPrinterReceiver.h"
#include "KivoPrinterSession.h"
#include "KivoPrinterSettingPopup.h"
#include "KivoPrinterType.h"
#include "KivoPrompts.h"
#include "KivoTaskValueLabel.h"
#include "PrinterFeedbackTypes.h"
#include "PrinterUpdateObject.h"
#include "PrinterWidgetForm.h"
#include "USBDevice.h"
#include "WinUSBCommand.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

KivoPrintProcessWid::KivoPrintProcessWid(QWidget* parent)
    : KivoPrintProcessWid(new KivoPrinterSession(), parent)
{
    // The delegated constructor treats a new and a borrowed session alike; this call marks the new
    // one as the page's own, which the lease calls in the destructor depend on.
    m_lease.own();
}

KivoPrintProcessWid::KivoPrintProcessWid(KivoPrinterSession* session, QWidget* parent)
    : KivoWidget(parent)
    , m_session(session)
{
    using S = KivoPrinterSession;
    using P = KivoPrintProcessWid;
    // The lambdas use helpers that are created further down, so nothing before that point may make
    // the session emit.
    connect(m_session, &S::jobFailed, this, [this](int failure, int refusal) {
        // The job took the controls when it was issued: they come back as the printer's state
        // has them (a lost link took them anyway), and the user is told why.
        m_controls->showProgress(0);
        // The number tells listeners how the transfer ended: 0 for a failed or cancelled job, 100
        // for one that started.
        emit transferEnded(0);
        m_controls->restoreIdle(*m_session->job());
        qWarning().noquote() << "print job failed:" << failure;
        // The box comes last: the controls are back before the user has to answer, and no member
        // is used after it.
        m_replies.jobFailed(failure, refusal);
    });
    connect(m_session, &S::jobStarted, this, [this] {
        m_controls->showProgress(100);
        emit transferEnded(100);
        // The report is of a print that runs: none for a job the printer never took.
        generateReports();
    });
    connect(m_session, &S::printEnded, this, [this] {
        // A print that ran and ended between two polls showed no edge: the idle printer's
        // controls come back here.
        m_controls->jobEndedLook(*m_session->job());
        // Idle reports leave the job row alone, so the word stays until the next print shows its
        // name.
        ui->modelname_value->setText(tr("Print finished"));
        // An old tool tip would otherwise still describe the former text.
        ui->modelname_value->setToolTip(QString());
        m_replies.printEnded();
    });
    connect(m_session, &S::jobCancelled, this, [this] { emit transferEnded(0); });
    connect(m_session, &S::transferBegins, this, &P::sendSliceFile);
    connect(m_session, &S::transferProgress, this, [this](int percent) { m_controls->showProgress(percent); });
    // The record is built from the task's own facts, which the session keeps for this printer.
    connect(m_session, &S::taskStatus, this,
            [this](const QString& taskId, signed char status, const KivoPrintJobFacts& facts) {
                emit sendTaskStatusInfo(taskId, status);
                m_pLogManager->recordTask(taskId, status, facts);
            });
    connect(m_session, &S::printerWorking, this, [this] {
        // A hidden page stays quiet, so listeners hear only of a page that is on show.
        if (isVisible())
            emit isPrinting(deviceSerialNumber);
    });
    // The session has forgotten the printer's state already: the controls and the label follow.
    connect(m_session, &S::usbUnbound, this, [this](bool linkLost) {
        resetPrinterSetting();
        // An unbinding that did not lose the link leaves the controls as they are.
        if (linkLost)
            disableAllPanelStatus();
    });
    connect(m_session, &S::usbReleased, this, &P::unbindUSBdeviceFinished);
    // The label has to know whether a USB device is bound too, so that is looked up at the moment
    // of the signal.
    connect(m_session, &S::networkBound, this, [this] { m_link->networkBound(usbDevice() != nullptr); });
    connect(m_session, &S::networkUnbound, this, [this](bool linkLost) {
        if (!linkLost)
            return;
        resetPrinterSetting();
        disableAllPanelStatus();
        m_link->networkLost();
    });
    connect(m_session, &S::gaveUp, this, [this] { m_link->gaveUp(usbDevice() != nullptr); });
    connect(m_session, &S::installEnded, this,
            [this](S::Install result) { m_firmware->installEnded(static_cast<int>(result)); });
    // Disabling the page itself locks all its child controls for the install; installEnded and
    // failed are the ways back.
    connect(m_session, &S::firmwareInstalling, this, [this] { setEnabled(false); });
    connect(m_session, &S::firmwareUpdateFailed, this,
            [this](const QString& title, const QString& text) { m_firmware->failed(title, text); });
    connect(m_session, &S::firmwareArchiveBad, this, [this] {
        m_firmware->failed(tr("Firmware Upgrade Error"), tr("Firmware file read error. Please try again later."));
    });
    connect(m_session, &S::firmwareStartRefused, this, [this] {
        m_firmware->failed(tr("Firmware Upgrade Error"),
                           tr("Firmware upgrade unsuccessfully. It may result from incorrect image or error "
                              "transmission. Please check the firmware version and try again."));
    });
    connect(m_session, &S::updateParameters, this,
            [this](const QByteArray& text) { m_firmware->takeParameters(text); });
    connect(m_session, &S::newerFirmwareKnown, this, &P::updateFirmware);
    // Nothing is sent, but the start is on its way as after a transfer: the controls stay off
    // until the printer answers it.
    connect(m_session, &S::fileAlreadyHeld, this, &P::sendSliceFile);
    connect(m_session, &S::jobRefused, this, [this] {
        m_replies.show(KivoPrinterReplyBoxes::Kind::AnnounceRefused, "refused announcement",
                       [this] { devicePrintStatus(); });
    });
    // The layer passed is the one the job state holds now, so the comparison in onChangeProgress
    // lets it through.
    connect(m_session, &S::progressChanged, this, [this] { onChangeProgress(m_session->job()->lastLayer()); });

    // The order of creation matters from here on. The form comes first because the helpers take
    // pointers to its widgets, initWidget makes the ring that m_controls needs, and
    // resetUIByPrinterType in turn needs m_controls.
    ui = new PrinterWidgetForm();
    ui->setupUi(this);
    m_statusRows = std::make_unique<KivoPrintStatusRows>(ui, m_session->job());
    m_settingPopup = std::make_unique<KivoPrinterSettingPopup>(this, ui->m_pBtnPrinterSetting);
    m_link = std::make_unique<KivoPrinterLinkLabel>(ui->m_pUSBValue);
    m_firmware = std::make_unique<KivoFirmwareUpgrade>(this, m_session, &m_reports, &m_replies, ui->printerVersion_lbl);
    initWidget();
    m_controls = std::make_unique<KivoPrintControls>(ui, circleWid, m_settingPopup.get());
    initRightButtonStatus();

    ui->m_pLabelUpdateFlag->hide();
    ui->m_pLabelUpdateFlag->installEventFilter(this);
    ui->printerVersion_lbl->installEventFilter(this);

    ui->MenuFactory->hide();
    m_pLogManager = new KivoLogManager(this);
    m_pLogManager->hide();
    ui->printLog->hide();

    initConn();

    resetUIByPrinterType();

    setFixedWidth(320);
    adjustSize();
}

KivoPrintProcessWid::KivoPrintProcessWid(const QString& serialNumber, const QString& printerType, QWidget* parent)
    : KivoPrintProcessWid(parent)
{
    // Each of the two calls hands the serial number and the type to the firmware helper, so after
    // the second one it holds the complete pair.
    setDeviceSerialNumber(serialNumber);
    setPrinterType(printerType);
}

KivoPrintProcessWid::~KivoPrintProcessWid()
{
    // A running transfer stops at its next piece, and a write the printer does not take fails
    // within a moment, so the session's wait for its worker thread is short.
    m_lease.stopOwnLink();
    // The popup follows the page's signals: it goes first.
    m_settingPopup->destroy();
    if (m_session->firmwareUpdater())
        emit m_session->firmwareUpdater()->sig_setThreadRunning(false);
    if (m_session->isUpdatingFirmware())
        downloadFileError();
    // A borrowed session stays its owner's; the page's connections go with the page.
    m_lease.end();
    // initWidget registered the page with these two singletons; without signing off they would be
    // left with a pointer to a deleted page.
    KivoStore::HttpOper::getInstance()->unRegisterHttpDelegate(this);
    KivoStore::User::getInstance()->unRegisterDelegate(this);
    // A window of its own: not deleted with the page's children.
    delete m_pLogManager;
    // The helper members are destroyed only after this body has run, so their destructors must not
    // use the form.
    delete ui;
}

void KivoPrintProcessWid::keepLinkWhileHidden(bool keep)
{
    m_lease.keepWhileHidden(keep, isVisible());
}

void KivoPrintProcessWid::setPrinterButtons(const QMap<QString, QPushButton*>* buttons)
{
    m_alias->setPrinterButtons(buttons);
}

void KivoPrintProcessWid::initWidget()
{
    ui->printerSN_value->setWordWrap(true);
    // Texts that come from the printer are never read as markup.
    for (QLabel* label : {ui->printerSN_value, ui->printerVersion_lbl, ui->modelname_value})
        label->setTextFormat(Qt::PlainText);
    ui->printerSN_value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Made here, early, because setDeviceSerialNumber and setPrinterButtons use it without a null
    // test.
    m_alias = std::make_unique<KivoPrinterAliasEdit>(this, ui, m_session);
    ui->printerAlias_edit->setFocusPolicy(Qt::ClickFocus);
    ui->printerAlias_edit->installEventFilter(this);
    ui->printerAlias_lbl->installEventFilter(this);

    circleWid = new KivoCircleWid(this);
    circleWid->setFixedSize(180, 180);
    // The ring is not part of the form: a layout without margins puts it into the form's
    // placeholder widget.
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
    // Connects slots named on_object_signal to the child widgets that exist by now, so a button
    // that initConn does not list may still get its slot here.
    QMetaObject::connectSlotsByName(this);
}

void KivoPrintProcessWid::initRightButtonStatus()
{
    // These buttons start disabled; the looks that follow the printer's state turn them on.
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

    using S = KivoPrinterSession;
    connect(m_session, &S::transferringFile, this, &P::onTransferingFile);
    connect(m_session, &S::transferColour, this, &P::setCircleColor);

    // The session has taken each reply before the page shows it.
    connect(m_session, QOverload<int>::of(&S::replied), this, QOverload<int>::of(&P::onReceiveMessage));
    connect(m_session, QOverload<int, int>::of(&S::replied), this, QOverload<int, int>::of(&P::onReceiveMessage));
    connect(m_session, QOverload<int, int, int>::of(&S::replied), this,
            QOverload<int, int, int>::of(&P::onReceiveMessage));
    connect(m_session, QOverload<int, QString>::of(&S::replied), this,
            QOverload<int, QString>::of(&P::onReceiveMessage));
    // Direct: the payloads live only while the decoder emits.
    connect(m_session, QOverload<WIFI_COMMAND, void*, int>::of(&S::replied), this,
            QOverload<WIFI_COMMAND, void*, int>::of(&P::onReceiveMessage), Qt::DirectConnection);
    connect(m_session, QOverload<UPDATE_COMMAND, void*, int>::of(&S::replied), this,
            QOverload<UPDATE_COMMAND, void*, int>::of(&P::onReceiveMessage), Qt::DirectConnection);
    connect(m_session, QOverload<ETHNET_COMMAND, void*, int>::of(&S::replied), this,
            QOverload<ETHNET_COMMAND, void*, int>::of(&P::onReceiveMessage), Qt::DirectConnection);
}

void KivoPrintProcessWid::setDeviceSerialNumber(const QString& serialNumber)
{
    // The number has to reach the session, the alias edit and the firmware helper together;
    // setting the member alone would leave them with the former one.
    deviceSerialNumber = serialNumber;
    m_session->setSerialNumber(serialNumber);
    m_alias->setSerialNumber(serialNumber);
    m_firmware->setPrinter(serialNumber, m_printerType);
    ui->printerSN_value->setText(serialNumber);
}

void KivoPrintProcessWid::setPrinterType(const QString& type)
{
    // Stored before resetUIByPrinterType, which reads the member.
    m_printerType = type;
    m_firmware->setPrinter(deviceSerialNumber, type);
    resetUIByPrinterType();
}

void KivoPrintProcessWid::resetUIByPrinterType()
{
    m_controls->applyPrinterType(m_printerType);
}

int KivoPrintProcessWid::getPrinterConnectionStatus() const
{
    return m_link->connectionCode();
}

// --- Binding ----------------------------------------------------------------------------------

void KivoPrintProcessWid::bindUSBDevice(USBDevice* device)
{
    // A null device is ignored and does not unbind the present one; unbindUSBdevice is the way to
    // do that.
    if (!device)
        return;
    m_session->bindUSBDevice(device);
    m_link->usbBound();
}

void KivoPrintProcessWid::unbindUSBdevice()
{
    m_session->unbindUSBDevice();
    // Asked after the device is unbound, so the label learns whether the network alone still
    // carries the printer.
    m_link->usbUnbound(m_session->isNetworkConnected());
}

USBDevice* KivoPrintProcessWid::usbDevice() const
{
    return m_session->usbDevice();
}

int KivoPrintProcessWid::getConnecttype() const
{
    return m_session->connectType();
}

KivoPrinterReceiver* KivoPrintProcessWid::getDeviceReceiver() const
{
    return m_session->receiver();
}

void KivoPrintProcessWid::initWifiDevice(const QHostAddress& address)
{
    m_session->setAddress(address);
}

void KivoPrintProcessWid::destoyWifiDevice()
{
    m_session->forgetAddress();
}

bool KivoPrintProcessWid::isWifiConnection() const
{
    return m_session->isNetworkConnected();
}

bool KivoPrintProcessWid::isWifiInit() const
{
    // Having an address and having a connection are separate states: this tells the first,
    // isWifiConnection the second.
    return m_session->hasAddress();
}

void KivoPrintProcessWid::showAndHide()
{
}

void KivoPrintProcessWid::resetPrinterSetting()
{
    // The popup object itself remains, as m_controls and startPrinterTask go on using it, and the
    // destructor calls destroy() again, so the call has to bear being repeated.
    m_settingPopup->destroy();
}

void KivoPrintProcessWid::disableAllPanelStatus()
{
    changeAllBtnStatus(false);
    // Switching the buttons off does not change which face is shown, so a pause or resume face is
    // replaced separately.
    circleWid->showStartBtn();
}

void KivoPrintProcessWid::changeAllBtnStatus(bool enabled)
{
    m_controls->setAll(enabled);
}

// --- Job control ------------------------------------------------------------------------------

void KivoPrintProcessWid::setSliceJob(const KivoSliceResult& job)
{
    m_heldJob.hold(job);
}

void KivoPrintProcessWid::setSliceFilePath(const QString& path)
{
    // A bare path counts as sliced for the type the page has now; after a change of type
    // getSliceFilePath no longer returns it.
    m_heldJob.holdFile(path, m_printerType);
}

QString KivoPrintProcessWid::getSliceFilePath() const
{
    return m_heldJob.filePathFor(m_printerType);
}

void KivoPrintProcessWid::setCircleColor(int color)
{
    circleWid->setColorCode(color);
}

void KivoPrintProcessWid::setShine(bool on)
{
    // The shine marks a running pump: fillStarted and redrawStarted turn it on, pumpStoped turns
    // it off.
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
    // The dialog below runs an event loop in which the page can be deleted; self is null
    // afterwards and no member may be used.
    QPointer<KivoPrintProcessWid> self(this);
    if (getSliceFilePath().isEmpty()) {
        KivoPrompts::instance()->warning(KivoMaintenanceDialogs::boxParent(), KivoMaintenanceDialogs::boxPosition(),
                                         tr("Warning"), m_heldJob.refusalText(m_printerType), tr("OK"), this);
        return;
    }
    // Declared outside the block so that it outlives the dialog, which is destroyed, with its
    // connection to the page, before the print starts.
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
    // Path and name are read after the dialog, since another job may have been handed to the page
    // while it waited. With no name kept, a held file gear.v2.zip gives the task the name gear.v2,
    // as only the last suffix is dropped.
    startPrinterTask(getSliceFilePath(), 1, m_heldJob.nameForStart(m_printerType));
    // startPrinterTask may have shown a box of its own, during which the page can go as well.
    if (!self)
        return;
    m_link->reportUsage(deviceSerialNumber, KivoStore::HttpOper::eStatisticsStart);
}

void KivoPrintProcessWid::startPrinterTask(QString filePath, int sliceType, QString fileName)
{
    // The path passed in is ignored: it comes from the held job, so a file sliced for another
    // printer type cannot be sent by way of this argument.
    Q_UNUSED(filePath);
    const QString path = getSliceFilePath();
    // With an empty fileName the facts carry the task name already kept, while issueJob still gets
    // the empty one.
    const KivoPrintJobFacts facts =
        m_heldJob.factsFor(m_printerType, deviceSerialNumber, fileName.isEmpty() ? m_heldJob.taskName() : fileName);
    // Each refusal shows its box and returns, so the popup, the low resin setting and the kept
    // task name below change only for a job that was issued. Nothing may follow these boxes, as
    // the page can be gone when they close.
    switch (m_session->issueJob(path, sliceType, fileName, facts)) {
    case KivoPrinterSession::Issue::Busy:
        KivoPrompts::instance()->info(
            KivoMaintenanceDialogs::boxParent(), KivoMaintenanceDialogs::boxPosition(), tr("Message"),
            tr("Printer is busy. Please select another printer or try again later."), tr("OK"), this);
        return;
    case KivoPrinterSession::Issue::OnItsWay:
        KivoPrompts::instance()->info(
            KivoMaintenanceDialogs::boxParent(), KivoMaintenanceDialogs::boxPosition(), tr("Message"),
            tr("A print job is already on its way to this printer. Please wait for it to start."), tr("OK"), this);
        return;
    case KivoPrinterSession::Issue::Unreadable:
        KivoPrompts::instance()->error(
            KivoMaintenanceDialogs::boxParent(), KivoMaintenanceDialogs::boxPosition(), tr("Error"),
            tr("The print job file is missing or cannot be read. Please slice the model again."), tr("OK"), this);
        return;
    case KivoPrinterSession::Issue::Issued:
        break;
    }
    m_settingPopup->setHidden(true);
    // Armed anew for every issued job; onResumebtn_clicked does the same for a resumed one.
    m_replies.setLowResinArmed(true);
    if (!fileName.isEmpty())
        m_heldJob.setTaskName(fileName);
}

void KivoPrintProcessWid::onPausebtn_clicked()
{
    // The click only sends the request. The ring changes in pauseFinished, when the job state
    // shows a new print state, so a request the printer does not follow leaves the pause face in
    // place.
    emit m_session->sendGeneralCommand(2);
    m_link->reportUsage(deviceSerialNumber, KivoStore::HttpOper::eStatisticsPause);
}

void KivoPrintProcessWid::onResumebtn_clicked()
{
    // Armed before the command goes out, so that whatever the printer answers finds it ready.
    m_replies.setLowResinArmed(true);
    emit m_session->sendGeneralCommand(3, 1);
    m_link->reportUsage(deviceSerialNumber, KivoStore::HttpOper::eStatisticsResume);
}

void KivoPrintProcessWid::cancelbtn_clicked()
{
    // A transfer still running gives the controls back itself when it has stopped.
    const KivoPrintJobState* job = m_session->job();
    // Read before cancelJob, which may change the phase: asked afterwards, a transfer that is
    // still stopping could look ended and the controls would come back too early.
    const bool transferring = job->phase() == KivoPrintJobState::Phase::Transferring;
    m_session->cancelJob();
    // A printer still idle as the page saw it (the cancel came before any poll saw the print
    // run) shows no edge to give the controls back: they come back now.
    if (!transferring && job->printerStatus() == FeedbackStateIdle)
        m_controls->jobEndedLook(*job);
    m_link->reportUsage(deviceSerialNumber, KivoStore::HttpOper::eStatisticsCancel);
}

void KivoPrintProcessWid::sendSliceFile()
{
    m_controls->sendingLook();
}

void KivoPrintProcessWid::onTimerTicked()
{
    m_session->pollStatus();
}

void KivoPrintProcessWid::onTransferingFile(bool transfering)
{
    Q_UNUSED(transfering);
    m_controls->transferEndedLook();
}

// --- Print states -----------------------------------------------------------------------------

void KivoPrintProcessWid::onChangeFuncButtonStatus(bool status)
{
    m_controls->setFunctionButtons(status);
}

void KivoPrintProcessWid::waitPrint()
{
    // Set on each call, before the test for a change, because the estimate may arrive or change
    // while the printer is still waiting.
    ui->remaining_value->setText(KivoTaskValueLabel::wholeTextOf(ui->estimated_value));
    if (!m_session->job()->printStateChanged())
        return;
    m_controls->waitingLook();
    // jobStarted left the ring at 100 for the finished transfer; it starts again from 0 for the
    // layers.
    circleWid->setProgress(0);
    update();
}

void KivoPrintProcessWid::printing()
{
    // Without this test a repeated report would apply the look again and undo what happened since:
    // fillStarted disables the drain button during a print, and printingLook would enable it while
    // the pump still runs.
    if (!m_session->job()->printStateChanged())
        return;
    m_controls->printingLook();
    // The transfer may have left another colour on the ring.
    circleWid->setColorCode(0);
}

void KivoPrintProcessWid::pauseFinished()
{
    // The ring's progress is not touched here or in resumeFinished, so it keeps its value across a
    // pause.
    if (m_session->job()->printStateChanged())
        m_controls->pausedLook(*m_session->job());
}

void KivoPrintProcessWid::resumeFinished()
{
    if (m_session->job()->printStateChanged())
        m_controls->resumedLook();
}

void KivoPrintProcessWid::printFinished()
{
    if (!m_session->job()->printStateChanged())
        return;
    qCDebug(kivoPrinterUi) << m_session->job()->lastPrinterStatus() << ": " << m_session->job()->printerStatus()
                           << "print has finished";
    // restoreIdle tests the status itself: were the printer not idle, the rows below would still
    // be cleared but the buttons left alone.
    m_controls->restoreIdle(*m_session->job());
    circleWid->setProgress(0);
    update();
    m_statusRows->setEstimatedTime(0, true);
    m_statusRows->setRemainingTime(0, true);
    m_statusRows->setVolume(QString(), true);
    ui->currentLayer_value->clear();
    ui->modelname_value->clear();
    ui->modelname_value->setToolTip(QString());
    // This emits the overload that takes the serial number and does not call this method again;
    // the qualified name only selects the class.
    if (isVisible())
        emit KivoPrintProcessWid::printFinished(deviceSerialNumber);
}

void KivoPrintProcessWid::fillStarted()
{
    if (!m_session->job()->pumpStateChanged())
        return;
    // Only the opposite direction is disabled. The fill button stays usable, checked and with the
    // tip "Stop", because it is now the one that ends the pumping.
    ui->redrawbtn->setEnabled(false);
    onChangeFuncButtonStatus(false);
    ui->fillbtn->setChecked(true);
    ui->fillbtn->setToolTip(tr("Stop"));
    setShine(true);
}

void KivoPrintProcessWid::redrawStarted()
{
    if (!m_session->job()->pumpStateChanged())
        return;
    // Here the drain button is the one left usable, as the stop for its own direction.
    ui->fillbtn->setEnabled(false);
    onChangeFuncButtonStatus(false);
    ui->redrawbtn->setChecked(true);
    ui->redrawbtn->setToolTip(tr("Stop"));
    setShine(true);
}

void KivoPrintProcessWid::pumpStoped()
{
    if (!m_session->job()->pumpStateChanged() || !m_controls->hasResinPump())
        return;
    m_controls->pumpStoppedLook(*m_session->job());
    setShine(false);
}

void KivoPrintProcessWid::devicePrintStatus()
{
    // The same words as for a busy printer in startPrinterTask; this box follows a job that was
    // refused after it had been issued.
    KivoPrompts::instance()->info(
        KivoMaintenanceDialogs::boxParent(), KivoMaintenanceDialogs::boxPosition(), tr("Message"),
        tr("Printer is busy. Please select another printer or try again later."), tr("OK"), this);
}

void KivoPrintProcessWid::onChangeProgress(int layer)
{
    // The session took the layer already; a layer it refused never gets here.
    if (layer != m_session->job()->lastLayer() || layer < 0)
        return;
    // The values come from the job state and not from the argument, so the remaining time, the
    // layer row and the ring describe the same moment.
    m_statusRows->setRemainingTime(m_session->job()->remainingSeconds(), false);
    m_statusRows->setPrintingLayer(m_session->job()->layersDone(), m_session->job()->layerCount());
    circleWid->setProgress(m_session->job()->ringPercent());
    circleWid->update();
    update();
}

int KivoPrintProcessWid::getDeviceId() const
{
    // -1 stands for no USB device, as on a page whose printer is bound by network alone.
    return usbDevice() ? usbDevice()->getDeviceId() : -1;
}

// --- The job state, as the page's callers read it ----------------------------------------------

int KivoPrintProcessWid::getPrinterStatus() const
{
    // Callers compare this with the FeedbackState values, such as FeedbackStateIdle.
    return m_session->job()->printerStatus();
}

bool KivoPrintProcessWid::canStartTask() const
{
    return m_session->job()->canStartTask();
}

int KivoPrintProcessWid::getEstimatedTime() const
{
    // In seconds and for the whole print; the time still left is remainingSeconds() of the same
    // job state.
    return m_session->job()->estimatedSeconds();
}

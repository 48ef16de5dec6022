/*
 * Runs an on/off switch for remote monitoring, from the click through the service's answers to the
 * picture on the label. A click passes local checks, starts the waiting display and sends a
 * pre-check; its answer leads to a switch command or, in state 1, to a registration first. State
 * reports, a completed registration or a timeout then end the wait. Request ids tie each answer to
 * the request this object made.
 */
#include "KivoRemoteMonitorSwitch.h"
#include "KivoStoreJsonParse.h"
#include "KivoStoreUser.h"

#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

namespace {

// Shared by all instances. A change applies to timers started later; a running one keeps its
// length.
int s_pendingTimeoutMs = 12000;

} // namespace

KivoRemoteMonitorSwitch::KivoRemoteMonitorSwitch(QLabel* switchLabel, Host host, QObject* parent)
    : QObject(parent)
    , m_switch(switchLabel)
    , m_host(std::move(host))
{
    KivoStore::HttpOper::getInstance()->registerHttpDelegate(this);
}

KivoRemoteMonitorSwitch::~KivoRemoteMonitorSwitch()
{
    // Without this the service would keep a pointer to a destroyed delegate.
    KivoStore::HttpOper::getInstance()->unRegisterHttpDelegate(this);
}

void KivoRemoteMonitorSwitch::setPendingTimeout(int ms)
{
    s_pendingTimeoutMs = ms;
}

// There is no separate flag: a movie on the label means waiting. QLabel drops the movie on clear()
// and on setPixmap(), so either call ends the wait.
bool KivoRemoteMonitorSwitch::isWaiting() const
{
    return m_switch->movie() != nullptr;
}

void KivoRemoteMonitorSwitch::setB_remoteMonitored(bool on)
{
    // The size must be fixed before the picture is made, since the scaling below reads
    // m_switch->size().
    m_switch->setFixedSize(31, 16);
    if (m_host.popup)
        m_host.popup->adjustSize();
    m_switch->setScaledContents(false);
    m_remoteMonitored = on;
    m_switch->setEnabled(true);
    m_switch->setToolTip(on ? tr("ON") : tr("OFF"));
    const QPixmap picture(on ? QStringLiteral(":/image/images/switchopen.png")
                             : QStringLiteral(":/image/images/switchclose.png"));
    m_switch->setPixmap(picture.scaled(m_switch->size(), Qt::KeepAspectRatio, Qt::FastTransformation));
}

void KivoRemoteMonitorSwitch::showState(int state)
{
    if (state == 1 || state == 2)
        setB_remoteMonitored(false);
    else if (state == 3)
        setB_remoteMonitored(true);
}

// Only a changed state ends a wait. If the last state was 2, another 2 leaves the animation
// running, while a 3 clears it and draws ON.
void KivoRemoteMonitorSwitch::setReturnMonitored(int state)
{
    if (state != m_lastRemoteMonitorState)
        m_switch->clear();
    if (!isWaiting())
        showState(state);
    m_lastRemoteMonitorState = state;
}

void KivoRemoteMonitorSwitch::tell(Notice notice, const QString& reason)
{
    if (m_host.tell)
        m_host.tell(notice, reason);
}

void KivoRemoteMonitorSwitch::statistics(int code)
{
    KivoStore::HttpOper::getInstance()->updateStatistics(KivoStore::User::getInstance()->email(), m_host.serialNumber(),
                                                         code, m_host.connectionStatus());
}

void KivoRemoteMonitorSwitch::requestPreCheck(int code)
{
    m_host.startWaiting();
    KivoStore::HttpOper* service = KivoStore::HttpOper::getInstance();
    service->requireCompareUserPrinter(m_host.serialNumber(), KivoStore::User::getInstance()->email());
    // Read before statistics() makes its own call on the same service object, so the id is still
    // that of the pre-check.
    m_pendingPreCheck = service->lastRequestId();
    statistics(code);
}

// Returns false when login fails, the serial number is refused or registration is declined. True
// does not prove that a request went out: old firmware and an unknown state return it too.
bool KivoRemoteMonitorSwitch::onSwitchRemoteMonitor()
{
    if (KivoStore::User::getInstance()->customer_id() == -1 && !(m_host.login && m_host.login()))
        return false;
    const QString serial = m_host.serialNumber();
    if (serial.isEmpty() || serial.size() < 21) {
        tell(Notice::NoSerial);
        return false;
    }
    const int major = m_host.firmwareMajor();
    const int minor = m_host.firmwareMinor();
    // The parts compare as integers, not as a decimal: 3.9 is refused, 3.10 and 4.0 pass.
    if (!(major > 3 || (major == 3 && minor >= 10))) {
        tell(Notice::FirmwareTooOld);
        setB_remoteMonitored(false);
        return true;
    }
    switch (m_host.remoteMonitorState()) {
    case 3:
        requestPreCheck(KivoStore::HttpOper::eStatisticsRemoteMonitorOff);
        return true;
    case 2:
        requestPreCheck(KivoStore::HttpOper::eStatisticsRemoteMonitorOn);
        return true;
    case 1:
        if (!(m_host.confirmRegistration && m_host.confirmRegistration()))
            return false;
        requestPreCheck(KivoStore::HttpOper::eStatisticsRemoteMonitorOn);
        return true;
    default:
        tell(Notice::UnknownRegistration);
        return true;
    }
}

void KivoRemoteMonitorSwitch::httpRequireResult(KivoStore::HttpOper::OperType type, const QByteArray& body)
{
    const quint64 answering = KivoStore::HttpOper::getInstance()->answeringRequestId();
    KivoStore::JsonParse* parser = KivoStore::JsonParse::getInstance();
    if (type == KivoStore::HttpOper::eRequireCompareUserPrinter) {
        // Zero means no answer is awaited. After a second click only the newer id matches, so the
        // first answer is ignored.
        if (m_pendingPreCheck == 0 || answering != m_pendingPreCheck)
            return;
        m_pendingPreCheck = 0;
        if (!parser->parseCompareUserPrinter(body)) {
            m_switch->clear();
            tell(Notice::ServiceRefused, parser->getMsg());
            return;
        }
        // The state is read afresh, as it may have changed since the click. State 3 switches off,
        // 2 switches on, and 1 has to register before switching on.
        switch (m_host.remoteMonitorState()) {
        case 3:
            m_host.sendSwitch(0);
            break;
        case 2:
            m_host.sendSwitch(1);
            break;
        case 1: {
            KivoStore::HttpOper* service = KivoStore::HttpOper::getInstance();
            service->requireRegisterPrinterMonitor(m_host.serialNumber());
            m_pendingRegistration = service->lastRequestId();
            break;
        }
        default:
            break;
        }
        // Ends a wait that no state report has ended, redrawing the switch from the current state.
        // With this as context object, Qt drops the callback if the switch is destroyed first.
        QTimer::singleShot(s_pendingTimeoutMs, this, [this] {
            if (!isWaiting())
                return;
            m_switch->clear();
            const int state = m_host.remoteMonitorState();
            showState(state);
            m_lastRemoteMonitorState = state;
        });
    } else if (type == KivoStore::HttpOper::eRequireRegisterPrinterMonitor) {
        if (m_pendingRegistration == 0 || answering != m_pendingRegistration)
            return;
        m_pendingRegistration = 0;
        QString secret;
        QString name;
        if (!parser->parseRegisterPrinterMonitor(body, secret, name)) {
            // A refused registration hands the printer nothing.
            m_switch->clear();
            tell(Notice::ServiceRefused, parser->getMsg());
            return;
        }
        // The token goes out before the switch-on command. Drawing ON then removes the movie, so
        // the timer started after the pre-check finds nothing waiting.
        m_host.sendToken(secret, name);
        m_host.sendSwitch(1);
        setB_remoteMonitored(true);
    }
}

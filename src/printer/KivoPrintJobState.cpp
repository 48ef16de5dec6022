#include "KivoPrintJobState.h"

#include <QTimer>

#include <atomic>
#include <cmath>

namespace {

std::atomic<int> s_announceWaitMs{KivoPrintJobState::defaultAnswerWaitMs};
std::atomic<int> s_startWaitMs{KivoPrintJobState::defaultAnswerWaitMs};

bool isPrintState(int code)
{
    return code == 6 || code == 10 || code == 12 || code == 31 || code == 32;
}

// What a printer reports once it has taken a start: waiting to print or printing.
bool isRunningState(int code)
{
    return code == 6 || code == 31;
}

bool isPumpState(int code)
{
    return code == 17 || code == 19 || code == 21;
}

} // namespace

KivoPrintJobState::KivoPrintJobState(QObject* parent)
    : QObject(parent)
    , m_answerWait(new QTimer(this))
    , m_lateWait(new QTimer(this))
{
    qRegisterMetaType<KivoPrintJobState::Failure>("KivoPrintJobState::Failure");
    m_answerWait->setSingleShot(true);
    m_lateWait->setSingleShot(true);
    connect(m_answerWait, &QTimer::timeout, this, [this] {
        if (m_phase == Phase::Announced) {
            endWith(Failure::AnnounceUnanswered);
        } else if (m_phase == Phase::Starting) {
            // The answer may only be late: the printer still has its say.
            m_lateStart = true;
            m_lateWait->start(s_startWaitMs.load());
            endWith(Failure::StartUnanswered);
        }
    });
}

void KivoPrintJobState::setAnswerWaits(int announceMs, int startMs)
{
    s_announceWaitMs.store(announceMs);
    s_startWaitMs.store(startMs);
}

bool KivoPrintJobState::recordPrintState(int code)
{
    if (!isPrintState(code))
        return false;
    m_lastPrinterStatus = m_printerStatus;
    m_printerStatus = code;
    const bool edge = printStateChanged();
    const bool idle = code == idleState;
    const bool ranToItsEnd = idle && (m_printUnderWay || m_phase == Phase::Started) && !m_cancelled;
    m_printUnderWay = !idle;
    if (idle)
        m_cancelled = false;
    // The printer has moved on: a started job is its own now. An idle report after the start is
    // the end of its print even without an edge (it ran and ended between two polls).
    if (edge || (m_phase == Phase::Started && code == idleState)) {
        m_canStartTask = true;
        if (m_phase == Phase::Started)
            finish(Phase::None);
    }
    // The job was announced to an idle printer: a running state on the start's way means the
    // printer took it, whatever became of the answer (the report of a poll may also overtake the
    // transfer's own end report).
    if (isRunningState(code) && (m_phase == Phase::Starting || m_phase == Phase::Transferring)) {
        m_answerOutstanding = true;
        finish(Phase::Started);
        emit started();
    } else if (isRunningState(code) && m_lateStart && m_lateWait->isActive() && m_phase == Phase::None) {
        // The printer took the start after all; its answer, should it come, completes the record.
        m_answerOutstanding = true;
        startedLate();
    }
    if (ranToItsEnd)
        emit printEnded();
    return edge;
}

bool KivoPrintJobState::takeKnownState(int code)
{
    if ((code != unknownState && !isPrintState(code)) || m_phase != Phase::None)
        return false;
    m_lastPrinterStatus = m_printerStatus;
    m_printerStatus = code;
    if (printStateChanged())
        m_canStartTask = true;
    return true;
}

bool KivoPrintJobState::recordPumpState(int code)
{
    if (!isPumpState(code))
        return false;
    m_lastPumpStatus = m_pumpStatus;
    m_pumpStatus = code;
    return pumpStateChanged();
}

void KivoPrintJobState::resetToUnknown()
{
    m_printerStatus = unknownState;
    m_lastPrinterStatus = unknownState;
    // How a print ended while the link was gone is unknown.
    m_printUnderWay = false;
    m_cancelled = false;
    m_lateStart = false;
    // No answer comes over a link that is gone: a job on its road ends now. The printer's first
    // report after the link is back is an edge, which lets a job be issued.
    switch (m_phase) {
    case Phase::Announced:
        endWith(Failure::AnnounceUnanswered);
        break;
    case Phase::Transferring:
        endWith(Failure::TransferFailed);
        break;
    case Phase::Starting:
        endWith(Failure::StartUnanswered);
        break;
    default:
        finish(Phase::None);
        break;
    }
}

bool KivoPrintJobState::issue()
{
    if (!m_canStartTask)
        return false;
    m_canStartTask = false;
    m_answerOutstanding = false;
    m_lateStart = false;
    // A job after a cancel whose idle report never came: its own end is a print's end.
    m_cancelled = false;
    m_phase = Phase::Announced;
    m_answerWait->start(s_announceWaitMs.load());
    return true;
}

void KivoPrintJobState::announceAccepted()
{
    if (m_phase != Phase::Announced)
        return;
    // The transfer itself is bounded by the link's write time-outs, piece by piece.
    finish(Phase::Transferring);
}

bool KivoPrintJobState::announceFileExists()
{
    if (m_phase != Phase::Announced)
        return false;
    m_phase = Phase::Starting;
    m_answerWait->start(s_startWaitMs.load());
    return true;
}

void KivoPrintJobState::announceRefused()
{
    // A refusal that is not this job's answer (a repeated or stray frame) must not let a second
    // job through while this one is still under way.
    if (m_phase != Phase::Announced)
        return;
    m_canStartTask = true;
    finish(Phase::None);
}

bool KivoPrintJobState::transferCompleted()
{
    if (m_phase == Phase::Started)
        return true;
    if (m_phase != Phase::Transferring)
        return false;
    m_phase = Phase::Starting;
    m_answerWait->start(s_startWaitMs.load());
    return true;
}

void KivoPrintJobState::transferFailed()
{
    // Only the transfer of the job under way; the late end of an earlier, cancelled one re-arms
    // nothing.
    if (m_phase == Phase::Transferring || m_phase == Phase::Starting)
        endWith(Failure::TransferFailed);
}

bool KivoPrintJobState::startAnswered(bool accepted)
{
    if (m_answerOutstanding) {
        // The printing state already told: the answer only completes the record.
        m_answerOutstanding = false;
        return accepted;
    }
    if (m_lateStart && m_phase == Phase::None) {
        m_lateStart = false;
        if (!accepted)
            return false;
        startedLate();
        return true;
    }
    // The answer may overtake the transfer's own end report: they reach the page from different
    // threads (the reader's and the worker's).
    if (m_phase != Phase::Starting && m_phase != Phase::Transferring)
        return false;
    if (!accepted) {
        endWith(Failure::StartRefused);
        return false;
    }
    finish(Phase::Started);
    emit started();
    return true;
}

void KivoPrintJobState::cancel()
{
    m_answerOutstanding = false;
    m_lateStart = false;
    m_cancelled = true;
    // The printer was told to stop whatever it does: the next job may go once it reports idle,
    // also when it never reported the cancelled print running (no edge would come).
    m_canStartTask = true;
    finish(Phase::None);
}

void KivoPrintJobState::endWith(Failure failure)
{
    finish(Phase::None);
    m_canStartTask = true;
    emit failed(failure);
}

void KivoPrintJobState::startedLate()
{
    m_lateStart = false;
    m_lateWait->stop();
    // The printer is busy with the job: only its next state change lets another one through.
    m_canStartTask = false;
    finish(Phase::Started);
    emit started();
}

void KivoPrintJobState::finish(Phase phase)
{
    m_answerWait->stop();
    m_phase = phase;
}

bool KivoPrintJobState::takeLayer(int layer)
{
    if (m_layers <= 0 || layer >= m_layers || layer < m_lastLayer)
        return false;
    m_lastLayer = layer;
    return true;
}

int KivoPrintJobState::ringPercent() const
{
    if (m_layers <= 0 || m_lastLayer < 0)
        return 0;
    return static_cast<int>(std::ceil(static_cast<double>(m_lastLayer + 1) / m_layers * 100.0));
}

int KivoPrintJobState::remainingSeconds() const
{
    if (m_layers <= 0 || m_lastLayer < 0)
        return m_estimatedSeconds;
    const double fraction = static_cast<double>(m_lastLayer + 1) / m_layers;
    return static_cast<int>((1.0 - fraction) * m_estimatedSeconds);
}

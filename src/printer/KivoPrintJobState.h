#pragma once
#include <QObject>
#include <QString>

class QTimer;

// What a control page knows of its printer's print job, without the page's widgets: the print
// and pump states the printer reports with the edge rule, whether a job may be issued, the road of
// an issued job (announce, transfer, start) with bounded waits for the printer's answers, and the
// progress arithmetic of a running print. GUI thread only; the page feeds it the printer's replies
// and the encoder's transfer reports and shows what it answers.
//
// A job is issued once per print-state change: issue() succeeds only when no job was issued since
// the print state last changed (the page itself refuses a printer that is not idle); a refused
// announcement, a failed transfer, a refused or unanswered start and an unanswered announcement
// let the next issue() through again, and so does an idle report after a started job (a print
// that ended between two polls shows no edge). Replies that are no print state (pump, job answers) never do.
// An issued job counts as started when the printer answered the start after a transfer that ended
// with every piece written, or reported a printing state (waiting or printing) while the start was
// on its way: an answer lost or late does not make a running print a failure, and a late answer
// still belongs to the job (its report is recorded once). A start counts as unanswered only when
// the printer is still idle when the wait ends. Every other end is reported through failed(),
// except a transfer the user cancelled (cancel()), which ends without a report.
//
// Late truths: a start whose wait ran out is still the printer's to answer. Its accepted answer
// arriving later (until the next job, a cancel or a lost link), or a printing state within one
// more start wait, turns the unanswered start into a started one: started() follows the
// failure.
class KivoPrintJobState : public QObject
{
    Q_OBJECT
public:
    // Where an issued job stands.
    enum class Phase
    {
        None,         // no job issued, or its road ended
        Announced,    // announced, waiting for the printer's answer
        Transferring, // accepted, the file is being sent
        Starting,     // every piece written, the start sent: waiting for the printer's answer
        Started,      // the printer started the print
    };
    Q_ENUM(Phase)
    enum class Failure
    {
        AnnounceUnanswered,
        TransferFailed,
        StartRefused,
        StartUnanswered,
    };
    Q_ENUM(Failure)

    // How long the printer may take to answer an announcement and a start (15 s each).
    static constexpr int defaultAnswerWaitMs = 15000;
    // The print-state code before the printer has reported (also after the link went).
    static constexpr int unknownState = 5;
    static constexpr int idleState = 32;

    explicit KivoPrintJobState(QObject* parent = nullptr);

    // Answer waits of the jobs issued from now on; for tests.
    static void setAnswerWaits(int announceMs, int startMs);

    // --- States ------------------------------------------------------------------------------
    // Records a print-state code (6 waiting, 10 paused, 12 resumed, 31 printing, 32 idle). True
    // when it differs from the recorded state: an edge, which also lets the next job be issued.
    bool recordPrintState(int code);
    // Records a pump code (17 filling, 19 draining, 21 stopped); true on an edge.
    bool recordPumpState(int code);
    // Whether the last recorded print state differs from the one before it.
    bool printStateChanged() const { return m_lastPrinterStatus != m_printerStatus; }
    bool pumpStateChanged() const { return m_lastPumpStatus != m_pumpStatus; }
    bool pumpBusy() const { return m_pumpStatus == 17 || m_pumpStatus == 19; }
    // The printer is gone: state 5 for both the state and the one before it; a job on its road
    // fails (its answer cannot come any more).
    void resetToUnknown();
    // A state known from elsewhere (a printer found by a search, before any report of its own):
    // recorded like a report, an edge when it differs, but no print starts or ends by it. False,
    // changing nothing, for a code that is no print state nor unknownState, and while a job is on
    // its road (only the printer's own reports may end it).
    bool takeKnownState(int code);
    int printerStatus() const { return m_printerStatus; }
    int lastPrinterStatus() const { return m_lastPrinterStatus; }
    int pumpStatus() const { return m_pumpStatus; }
    int lastPumpStatus() const { return m_lastPumpStatus; }

    // --- An issued job -------------------------------------------------------------------------
    bool canStartTask() const { return m_canStartTask; }
    Phase phase() const { return m_phase; }
    // Issues a job: false, changing nothing, unless canStartTask(). Starts the announce wait.
    bool issue();
    // The printer's answers to the announcement: accepted (send the file), refused (the next job
    // may be issued), or the file is already there: then the start follows at once, under the
    // same wait as after a transfer; true when the caller is to send it (the job was waiting for
    // this answer).
    void announceAccepted();
    bool announceFileExists();
    void announceRefused();
    // The encoder reports the transfer: every piece written and the start sent (starts the start
    // wait; false when the job is no longer on its road, ended meanwhile by a refused start whose
    // answer overtook this report, a failure or a cancel), or failed.
    bool transferCompleted();
    void transferFailed();
    // The printer's answer to the start. True when it is the accepted answer of the issued job,
    // also one that comes after its printing state already counted it as started: the caller
    // records the task of such an answer, of no other.
    bool startAnswered(bool accepted);
    // The user cancelled the job: the road ends without a report, and canStartTask() is true
    // again (the session still issues only to an idle printer).
    void cancel();

    // --- Progress of a running print -----------------------------------------------------------
    void setLayerCount(int layers) { m_layers = layers; }
    int layerCount() const { return m_layers; }
    void setEstimatedSeconds(int seconds) { m_estimatedSeconds = seconds; }
    int estimatedSeconds() const { return m_estimatedSeconds; }
    // Takes the index of the layer being printed: false (nothing changes) before the layer count
    // is known, beyond it, or below the last layer taken (progress never goes back within a job).
    bool takeLayer(int layer);
    // Forgets the last layer taken (a finished job): layer 0 is taken again.
    void resetLayers() { m_lastLayer = -1; }
    int lastLayer() const { return m_lastLayer; }
    // Of the layer taken last: the share of the ring in percent (rounded up), the seconds left of
    // the estimated time (truncated) and the layers done.
    int ringPercent() const;
    int remainingSeconds() const;
    int layersDone() const { return m_lastLayer + 1; }

signals:
    // The issued job ended without starting; canStartTask() is true again.
    void failed(KivoPrintJobState::Failure failure);
    // The printer answered the start of the issued job.
    void started();
    // A print ran to its end: an idle report after a print state, or after a start the printer
    // took (a print that ran and ended between two polls). Once per print; never for a print the
    // user cancelled, nor across a lost link.
    void printEnded();

private:
    void endWith(Failure failure);
    void startedLate();
    void finish(Phase phase);

    int m_printerStatus = unknownState;
    int m_lastPrinterStatus = unknownState;
    int m_pumpStatus = 0;
    int m_lastPumpStatus = 0;
    bool m_canStartTask = true;
    Phase m_phase = Phase::None;
    // The job counted as started by its printing state; its start answer may still come.
    bool m_answerOutstanding = false;
    // The printer reported a print state other than idle since its last idle report.
    bool m_printUnderWay = false;
    // The user cancelled: the idle report that follows ends no print of its own.
    bool m_cancelled = false;
    QTimer* m_answerWait = nullptr;

    int m_layers = 0;
    int m_estimatedSeconds = 0;
    int m_lastLayer = -1;
    // The start's wait ran out: its late answer may still tell that the job started; a running
    // state only while m_lateWait runs.
    bool m_lateStart = false;
    QTimer* m_lateWait = nullptr;
};

// The control page's print job without its widgets: the edge rule and when a job may be issued
// again, the road of an issued job with its bounded waits, and the progress arithmetic.
#include "KivoPrintJobState.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

using Failure = KivoPrintJobState::Failure;
using Phase = KivoPrintJobState::Phase;

// Restores the default answer waits after a test that shortened them.
struct ShortWaits
{
    // The waits belong to the class and not to one job, so they are set without an object. Tests
    // pass 60000 for the wait that must not run out and 30 for the one under test. The object has
    // to be a named local: a temporary would restore the defaults at the end of its own statement.
    ShortWaits(int announceMs, int startMs) { KivoPrintJobState::setAnswerWaits(announceMs, startMs); }
    // Being a destructor, this also runs when a failed ASSERT leaves the test early, so short
    // waits do not leak into the next test.
    ~ShortWaits()
    {
        KivoPrintJobState::setAnswerWaits(KivoPrintJobState::defaultAnswerWaitMs,
                                          KivoPrintJobState::defaultAnswerWaitMs);
    }
};

// The index picks the emission when one spy collects the failures of several jobs, as in
// AnswerWaitsAreBounded. The entry must exist, so callers check the spy first.
Failure failureOf(const QSignalSpy& spy, int index = 0)
{
    return spy.at(index).at(0).value<Failure>();
}

// Issuing takes the right to start away, and a report gives it back if it is a print state that
// differs from the one before. With 32 known, a further 32 changes nothing, while 6 or 31 is an
// edge and re-arms the job.
TEST(PrintJobStateEdges, OnlyAChangedPrintStateLetsTheNextJobThrough)
{
    struct Row
    {
        const char* what;
        std::vector<int> before; // replies before the job is issued
        std::vector<int> after;  // replies after it
        bool canStartAgain;
    };
    // In the second row the job is issued at 32, and none of the seven later codes is a print
    // state, so it stays locked. In the last row unknown numbers must not pass for a change
    // either.
    const Row rows[] = {
        {"the status burst repeats idle", {32}, {32, 32}, false},
        {"pump, automatic pump and job answers after a finished print", {31, 32}, {21, 29, 0, 17, 19, 21, 28}, false},
        {"the printer starts waiting", {32}, {6}, true},
        {"the printer prints", {32}, {31}, true},
        {"printing, then idle again", {32}, {31, 32}, true},
        {"a code that is no state at all", {32}, {3, 9, 43, 57}, false},
    };
    for (const Row& row : rows) {
        KivoPrintJobState job;
        for (int code : row.before)
            job.recordPrintState(code);
        ASSERT_TRUE(job.issue()) << row.what;
        EXPECT_FALSE(job.canStartTask()) << row.what << ": once issued";
        EXPECT_FALSE(job.issue()) << row.what << ": a second issue is refused";
        // The same code goes to both recorders, because one reply may hold either kind; each
        // recorder has to ignore codes that are not its own.
        for (int code : row.after) {
            job.recordPrintState(code);
            job.recordPumpState(code);
        }
        EXPECT_EQ(job.canStartTask(), row.canStartAgain) << row.what;
    }
}

TEST(PrintJobStateEdges, EdgesOfPrintAndPumpStates)
{
    KivoPrintJobState job;
    EXPECT_EQ(job.printerStatus(), 5) << "not yet reported";
    EXPECT_TRUE(job.recordPrintState(32));
    EXPECT_FALSE(job.recordPrintState(32)) << "a repeated report is no edge";
    // The flag describes the latest report and not the history: the first 32 was an edge, the
    // repeated one clears it again.
    EXPECT_FALSE(job.printStateChanged());
    EXPECT_TRUE(job.recordPrintState(31));
    // The previous state moves along on an edge. After 32, 32, 31 it is 32; the pump code 21 that
    // follows moves neither value.
    EXPECT_EQ(job.lastPrinterStatus(), 32);
    EXPECT_FALSE(job.recordPrintState(21)) << "a pump code is no print state";
    EXPECT_EQ(job.printerStatus(), 31);

    // Pump codes have their own memory, so the first one is an edge whatever the print state is.
    // 19 makes the pump busy and 21 frees it.
    EXPECT_TRUE(job.recordPumpState(19));
    EXPECT_TRUE(job.pumpBusy());
    EXPECT_FALSE(job.recordPumpState(19));
    EXPECT_TRUE(job.recordPumpState(21));
    EXPECT_FALSE(job.pumpBusy());
    EXPECT_FALSE(job.recordPumpState(31)) << "a print state is no pump code";

    // Current and previous state are both forgotten. Without that, a printer that comes back in
    // the state it had before would give no edge.
    job.resetToUnknown();
    EXPECT_EQ(job.printerStatus(), 5);
    EXPECT_EQ(job.lastPrinterStatus(), 5);
    EXPECT_TRUE(job.recordPrintState(32)) << "the first report after the link came back is an edge";
}

TEST(PrintJobStateEdges, APrintThatRanToItsEndIsReportedOncePerPrint)
{
    // Steps: a print-state code, or 0 for the user's cancel and -1 for a lost link.
    struct Row
    {
        const char* what;
        std::vector<int> steps;
        int ends;
    };
    // An end is a running print followed by 32, and further 32s add nothing. The codes 6, 10 and
    // 12 keep the same print open. After a cancel, a 31 still coming in does not begin a new
    // print, so {31, 0, 31, 32, 32} gives 0; once 32 has been seen, the next 31 does, so {31, 0,
    // 32, 31, 32} gives 1.
    const Row rows[] = {
        {"printing, then idle reports", {32, 31, 31, 32, 32, 32}, 1},
        {"waiting, paused and resumed, then idle", {32, 6, 31, 10, 12, 31, 32}, 1},
        {"two prints", {31, 32, 31, 32}, 2},
        {"idle only", {32, 32}, 0},
        {"a print the user cancelled", {31, 0, 31, 32, 32}, 0},
        {"a cancel, then the next print", {31, 0, 32, 31, 32}, 1},
        {"a print whose link went", {31, -1, 32}, 0},
    };
    for (const Row& row : rows) {
        KivoPrintJobState job;
        QSignalSpy ended(&job, &KivoPrintJobState::printEnded);
        for (int step : row.steps) {
            if (step == 0)
                job.cancel();
            else if (step < 0)
                job.resetToUnknown();
            else
                job.recordPrintState(step);
        }
        EXPECT_EQ(ended.size(), row.ends) << row.what;
    }
}

TEST(PrintJobStateEdges, AStateKnownFromASearchStartsAndEndsNoPrint)
{
    KivoPrintJobState job;
    QSignalSpy started(&job, &KivoPrintJobState::started);
    QSignalSpy ended(&job, &KivoPrintJobState::printEnded);
    // A state taken this way updates the status and the changed flag but emits no signal. Through
    // recordPrintState the same step from 31 to 32 would report an end, as the row "two prints"
    // shows.
    EXPECT_TRUE(job.takeKnownState(31));
    EXPECT_EQ(job.printerStatus(), 31);
    EXPECT_TRUE(job.printStateChanged());
    EXPECT_TRUE(job.takeKnownState(32));
    EXPECT_TRUE(job.takeKnownState(KivoPrintJobState::unknownState));
    EXPECT_FALSE(job.takeKnownState(17)) << "a pump code is no print state";
    EXPECT_EQ(job.printerStatus(), KivoPrintJobState::unknownState);
    EXPECT_TRUE(started.isEmpty());
    EXPECT_TRUE(ended.isEmpty()) << "no print of ours ran";

    // A job on its road is the printer's to end: a searched state neither ends nor re-arms it.
    ASSERT_TRUE(job.takeKnownState(32));
    ASSERT_TRUE(job.issue());
    // The refused state must leave 32 in place. If 31 were stored here, the printer's own report
    // of 31 would no longer be an edge and could not move the job on.
    EXPECT_FALSE(job.takeKnownState(31));
    EXPECT_EQ(job.printerStatus(), 32);
    EXPECT_EQ(job.phase(), KivoPrintJobState::Phase::Announced);
    EXPECT_FALSE(job.canStartTask());
    EXPECT_TRUE(started.isEmpty());
}

// The full road in order: issue, announce accepted, transfer completed, start answered, then a
// changed print state. The phases go Announced, Transferring, Starting, Started and None, and the
// next job has to wait for the last step.
TEST(PrintJobStateRoad, StartedOnlyWhenThePrinterAnswersTheStart)
{
    KivoPrintJobState job;
    job.recordPrintState(32);
    QSignalSpy failed(&job, &KivoPrintJobState::failed);
    QSignalSpy started(&job, &KivoPrintJobState::started);
    ASSERT_TRUE(job.issue());
    EXPECT_EQ(job.phase(), Phase::Announced);
    job.announceAccepted();
    EXPECT_EQ(job.phase(), Phase::Transferring);
    job.transferCompleted();
    EXPECT_EQ(job.phase(), Phase::Starting);
    EXPECT_TRUE(started.isEmpty()) << "every piece written is no start yet";
    job.startAnswered(true);
    EXPECT_EQ(job.phase(), Phase::Started);
    EXPECT_EQ(started.size(), 1);
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_FALSE(job.canStartTask()) << "the printer changes its state next";
    job.recordPrintState(31);
    EXPECT_EQ(job.phase(), Phase::None);
    EXPECT_TRUE(job.canStartTask());
}

TEST(PrintJobStateRoad, ARunningStateOnTheStartsWayCountsAsStartedAndItsAnswerIsRecordedOnce)
{
    struct Row
    {
        const char* what;
        bool transferEndedFirst; // the poll's report may overtake the transfer's end report
        int state;
    };
    const Row rows[] = {{"printing after the start", true, 31},
                        {"waiting after the start", true, 6},
                        {"printing before the transfer's end report", false, 31}};
    // The announce wait is far too long to run out here, so a failure in this test can come from
    // the 30 ms start wait alone.
    const ShortWaits waits(60000, 30);
    for (const Row& row : rows) {
        KivoPrintJobState job;
        job.recordPrintState(32);
        QSignalSpy failed(&job, &KivoPrintJobState::failed);
        QSignalSpy started(&job, &KivoPrintJobState::started);
        ASSERT_TRUE(job.issue()) << row.what;
        job.announceAccepted();
        // Without this call the job is still in Transferring when 31 arrives, and the running
        // state must count as the start all the same.
        if (row.transferEndedFirst)
            job.transferCompleted();
        job.recordPrintState(row.state);
        EXPECT_EQ(started.size(), 1) << row.what;
        // For the third row this is the first end report, for the others a repeated one. Both
        // return true, and the started job must not fall back to waiting for an answer.
        EXPECT_TRUE(job.transferCompleted()) << row.what << ": the job is on its road";
        // 150 ms is five times the start wait, so a timer left running would have fired by now.
        EXPECT_FALSE(failed.wait(150)) << row.what << ": no wait runs out for a started job";
        // The result tells whether the answer was recorded, which is separate from the signal: the
        // running state has already emitted started, so the count stays at 1.
        EXPECT_TRUE(job.startAnswered(true)) << row.what << ": the late answer is recorded";
        EXPECT_FALSE(job.startAnswered(true)) << row.what << ": once";
        EXPECT_EQ(started.size(), 1) << row.what;
    }

    // A job announced to an idle printer, accepted and sent: the start's wait runs.
    const auto startWithoutAnswer = [](KivoPrintJobState& job) {
        // ASSERT macros return without a value and do not fit in a lambda with a result, so the
        // helper hands back a bool for the caller to assert.
        job.recordPrintState(32);
        if (!job.issue())
            return false;
        job.announceAccepted();
        return job.transferCompleted();
    };
    // The printer still idle when the wait ends: the start failed. Its accepted answer arriving
    // later is a late truth: the job started after all, recorded once.
    {
        KivoPrintJobState job;
        QSignalSpy failed(&job, &KivoPrintJobState::failed);
        QSignalSpy started(&job, &KivoPrintJobState::started);
        ASSERT_TRUE(startWithoutAnswer(job));
        // An idle report during the start wait is neither a start nor an end; the wait goes on and
        // runs out below.
        job.recordPrintState(32);
        ASSERT_TRUE(failed.wait(5000));
        EXPECT_EQ(failureOf(failed), Failure::StartUnanswered);
        // The failure had already let the next job through. Taking the late answer locks that
        // again, since the printer has accepted this job after all.
        EXPECT_TRUE(job.startAnswered(true)) << "the late answer is recorded";
        EXPECT_EQ(started.size(), 1);
        EXPECT_FALSE(job.canStartTask()) << "the printer is busy with the job";
        EXPECT_FALSE(job.startAnswered(true)) << "once";
        job.recordPrintState(31);
        EXPECT_EQ(started.size(), 1);
    }
    // A printing state only counts within one more start wait: later it is a print the page did
    // not start (one begun at the printer's own panel).
    {
        KivoPrintJobState job;
        QSignalSpy failed(&job, &KivoPrintJobState::failed);
        QSignalSpy started(&job, &KivoPrintJobState::started);
        ASSERT_TRUE(startWithoutAnswer(job));
        ASSERT_TRUE(failed.wait(5000));
        // 150 ms lies well beyond one more start wait of 30 ms, so the 31 that follows must not be
        // claimed for the failed job.
        QTest::qWait(150);
        job.recordPrintState(31);
        EXPECT_EQ(job.phase(), Phase::None) << "a print the page did not start is not its job";
        EXPECT_TRUE(started.isEmpty());
        // A refused late answer records nothing either.
        EXPECT_FALSE(job.startAnswered(false));
    }
}

TEST(PrintJobStateRoad, EveryOtherEndIsAFailureThatLetsTheNextJobThrough)
{
    // The steps are plain function pointers, which the lambdas convert to because they capture
    // nothing. The loop issues the job first, so each row starts in Announced.
    struct Row
    {
        const char* what;
        void (*steps)(KivoPrintJobState&);
        Failure failure;
    };
    // When the link goes, the phase decides the failure: Announced gives AnnounceUnanswered,
    // Transferring gives TransferFailed and Starting gives StartUnanswered.
    const Row rows[] = {
        {"the start refused",
         [](KivoPrintJobState& j) {
             j.announceAccepted();
             j.transferCompleted();
             j.startAnswered(false);
         },
         Failure::StartRefused},
        {"the refusal overtakes the end of the transfer",
         [](KivoPrintJobState& j) {
             // The refusal arrives while the job is still transferring and ends it at once; the
             // end report after it must not revive the job or add a second failure.
             j.announceAccepted();
             j.startAnswered(false);
             j.transferCompleted();
         },
         Failure::StartRefused},
        {"the transfer failed",
         [](KivoPrintJobState& j) {
             j.announceAccepted();
             j.transferFailed();
         },
         Failure::TransferFailed},
        {"the start frame could not be sent",
         [](KivoPrintJobState& j) {
             // A transfer failure counts in Starting as well, because the start frame is sent
             // after the last piece was written.
             j.announceAccepted();
             j.transferCompleted();
             j.transferFailed();
         },
         Failure::TransferFailed},
        {"the link went while announcing", [](KivoPrintJobState& j) { j.resetToUnknown(); },
         Failure::AnnounceUnanswered},
        {"the link went during the transfer",
         [](KivoPrintJobState& j) {
             j.announceAccepted();
             j.resetToUnknown();
         },
         Failure::TransferFailed},
        {"the link went before the start was answered",
         [](KivoPrintJobState& j) {
             j.announceAccepted();
             j.transferCompleted();
             j.resetToUnknown();
         },
         Failure::StartUnanswered},
    };
    for (const Row& row : rows) {
        KivoPrintJobState job;
        job.recordPrintState(32);
        QSignalSpy failed(&job, &KivoPrintJobState::failed);
        ASSERT_TRUE(job.issue()) << row.what;
        row.steps(job);
        // This has to be an ASSERT, since failureOf() reads the first entry on the next line.
        ASSERT_EQ(failed.size(), 1) << row.what;
        EXPECT_EQ(failureOf(failed), row.failure) << row.what;
        EXPECT_EQ(job.phase(), Phase::None) << row.what;
        EXPECT_TRUE(job.canStartTask()) << row.what;
        // What arrives after the end changes nothing.
        job.transferCompleted();
        // The last row ends with StartUnanswered too, yet here the accepted answer must not bring
        // the job back. That grace belongs to a wait that ran out, not to a lost link.
        job.startAnswered(true);
        EXPECT_EQ(failed.size(), 1) << row.what;
        EXPECT_EQ(job.phase(), Phase::None) << row.what;
    }
}

TEST(PrintJobStateRoad, RefusalsAndCancelEndWithoutAFailure)
{
    KivoPrintJobState job;
    job.recordPrintState(32);
    QSignalSpy failed(&job, &KivoPrintJobState::failed);
    ASSERT_TRUE(job.issue());
    job.announceRefused();
    EXPECT_TRUE(job.canStartTask()) << "the page shows the busy box; the job may be issued again";

    // No print state was reported in between, so the refusal itself must have given the right to
    // issue back.
    ASSERT_TRUE(job.issue());
    job.announceAccepted();
    job.cancel();
    // A cancelled transfer still reports its own failure afterwards. The user asked for that end,
    // so no failure may be signalled.
    job.transferFailed();
    EXPECT_TRUE(job.canStartTask()) << "a cancelled transfer lets the next job through";
    EXPECT_TRUE(failed.isEmpty());
}

TEST(PrintJobStateRoad, CancelOfAStartedPrintNoReportShowedGivesStartBack)
{
    KivoPrintJobState job;
    job.recordPrintState(32);
    QSignalSpy ended(&job, &KivoPrintJobState::printEnded);
    // The comma operator runs announceAccepted() for its effect and passes on the result of
    // transferCompleted(). The chain stops at the first step that is refused.
    const auto start = [&job] {
        return job.issue() && (job.announceAccepted(), job.transferCompleted()) && job.startAnswered(true);
    };
    ASSERT_TRUE(start());
    job.cancel();
    EXPECT_TRUE(job.canStartTask()) << "the printer never left idle as reported: no edge would re-arm";
    // The next job goes before any report after the cancel; its own print's end is reported.
    ASSERT_TRUE(start());
    // The first job's cancel must not stick to the second one; otherwise the end at 32 would be
    // swallowed and the count would be 0.
    job.recordPrintState(31);
    job.recordPrintState(32);
    EXPECT_EQ(ended.size(), 1);
}

TEST(PrintJobStateRoad, StrayRefusalsAndTransferEndsDoNotReArmAJobUnderWay)
{
    struct Row
    {
        const char* what;
        void (*toPhase)(KivoPrintJobState&);
        void (*stray)(KivoPrintJobState&);
    };
    const auto accepted = [](KivoPrintJobState& j) { j.announceAccepted(); };
    // Does nothing on purpose: issue() has already put the job in Announced.
    const auto announced = [](KivoPrintJobState&) {};
    const auto refusal = [](KivoPrintJobState& j) { j.announceRefused(); };
    const auto transferEnd = [](KivoPrintJobState& j) { j.transferFailed(); };
    const Row rows[] = {
        {"a refusal during the transfer", accepted, refusal},
        {"a cancelled transfer's failure while the next job is announced", announced, transferEnd},
    };
    for (const Row& row : rows) {
        KivoPrintJobState job;
        job.recordPrintState(32);
        QSignalSpy failed(&job, &KivoPrintJobState::failed);
        ASSERT_TRUE(job.issue()) << row.what;
        row.toPhase(job);
        // Kept to compare against, because the two rows reach different phases. A refusal counts
        // while announcing and a transfer failure once the announcement was accepted; outside
        // those phases they must change nothing.
        const Phase phase = job.phase();
        row.stray(job);
        EXPECT_EQ(job.phase(), phase) << row.what;
        EXPECT_FALSE(job.canStartTask()) << row.what << ": the job is still under way";
        EXPECT_FALSE(job.issue()) << row.what;
        EXPECT_TRUE(failed.isEmpty()) << row.what;
    }
}

TEST(PrintJobStateRoad, AFileAlreadyThereIsStartedUnderTheStartWait)
{
    const ShortWaits waits(60000, 30);
    KivoPrintJobState job;
    job.recordPrintState(32);
    QSignalSpy failed(&job, &KivoPrintJobState::failed);
    QSignalSpy started(&job, &KivoPrintJobState::started);
    ASSERT_TRUE(job.issue());
    // With the file already on the printer, Transferring is skipped. The result tells the caller
    // to send the start, so a repeated answer has to return false.
    EXPECT_TRUE(job.announceFileExists()) << "the start goes at once";
    EXPECT_EQ(job.phase(), Phase::Starting);
    EXPECT_FALSE(job.announceFileExists()) << "a repeated answer sends no second start";
    EXPECT_TRUE(job.startAnswered(true));
    EXPECT_EQ(started.size(), 1);

    // A print that ended between two polls: idle again without an edge.
    job.recordPrintState(32);
    // The job was issued at 32 and 32 comes again, so there is no edge. After a confirmed start
    // this still closes the job, unlike a repeated 32 while the job is only announced.
    EXPECT_EQ(job.phase(), Phase::None);
    EXPECT_TRUE(job.canStartTask()) << "the idle report after a started job lets the next one through";

    ASSERT_TRUE(job.issue());
    ASSERT_TRUE(job.announceFileExists());
    ASSERT_TRUE(failed.wait(5000)) << "an unanswered start after 02";
    EXPECT_EQ(failureOf(failed), Failure::StartUnanswered);
    EXPECT_TRUE(job.canStartTask());
}

TEST(PrintJobStateRoad, AnswerWaitsAreBounded)
{
    const ShortWaits waits(30, 30);
    KivoPrintJobState job;
    job.recordPrintState(32);
    QSignalSpy failed(&job, &KivoPrintJobState::failed);
    ASSERT_TRUE(job.issue());
    ASSERT_TRUE(failed.wait(5000)) << "a lost announce answer";
    EXPECT_EQ(failureOf(failed), Failure::AnnounceUnanswered);
    EXPECT_TRUE(job.canStartTask());

    ASSERT_TRUE(job.issue());
    job.announceAccepted();
    // 100 ms is more than three waits. The announce wait must have stopped on acceptance, and the
    // start wait begins when the transfer is complete.
    EXPECT_FALSE(failed.wait(100)) << "the transfer itself is bounded by the link's writes";
    job.transferCompleted();
    ASSERT_TRUE(failed.wait(5000)) << "a lost start answer";
    // The spy has been collecting since the first job, so the second failure is at index 1.
    EXPECT_EQ(failureOf(failed, 1), Failure::StartUnanswered);

    ASSERT_TRUE(job.issue());
    job.announceAccepted();
    job.transferCompleted();
    job.startAnswered(true);
    EXPECT_FALSE(failed.wait(100)) << "an answered start waits for nothing";
    EXPECT_EQ(failed.size(), 2);
}

TEST(PrintJobStateProgress, LayersMoveTheRingAndTheRemainingTime)
{
    KivoPrintJobState job;
    EXPECT_FALSE(job.takeLayer(0)) << "before the layer count is known";
    job.setLayerCount(200);
    job.setEstimatedSeconds(1000);
    struct Row
    {
        int layer;
        bool taken;
        int ring;
        int remaining;
        int done;
    };
    // Layers count from 0, so layer 49 means 50 done: 50 of 200 is 25 percent, and 1000 * 150 /
    // 200 leaves 750 seconds. Layer 150 means 151 done, 75.5 percent shown as 76, and 245 seconds
    // left. A lower layer or one at the count of 200 is refused and keeps the old values;
    // repeating 49 is accepted.
    const Row rows[] = {
        {49, true, 25, 750, 50},   {48, false, 25, 750, 50},  {49, true, 25, 750, 50},  {0, false, 25, 750, 50},
        {200, false, 25, 750, 50}, {150, true, 76, 245, 151}, {199, true, 100, 0, 200},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(job.takeLayer(row.layer), row.taken) << "layer " << row.layer;
        EXPECT_EQ(job.ringPercent(), row.ring) << "layer " << row.layer;
        EXPECT_EQ(job.remainingSeconds(), row.remaining) << "layer " << row.layer;
        EXPECT_EQ(job.layersDone(), row.done) << "layer " << row.layer;
    }
    // The layer count survives the reset: layer 0 is taken without setting it again, and 1 of 200,
    // half a percent, shows as 1.
    job.resetLayers();
    EXPECT_TRUE(job.takeLayer(0)) << "a finished job starts over";
    EXPECT_EQ(job.ringPercent(), 1);
}

} // namespace

// The print-log window: which task reports are recorded, what a record holds, when it waits in
// the store, the shared upload cadence, and the history pages.
#include "KivoLogManager.h"
#include "KivoScopedPrompts.h"
#include "KivoUploadingLogInfos.h"
#include "PrintLogTestSupport.h"

#include "KivoAdvanceSettingModel.h"
#include "KivoSliceSettingManager.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace PrintLogTest;

namespace {

// makeWindow gives the window this serial and setFacts puts it in the facts, so the upload and
// history-search bodies can both be compared with it.
const QString kSerial = QStringLiteral("KV0450EMU000000000007");

// The facts of the task every report of a test is made from.
KivoPrintJobFacts g_facts;

// Only the values that the record's arithmetic depends on are parameters; the others are fixed so
// that tests can compare with literal texts.
void setFacts(int layers, int printed, int printSeconds, float volume)
{
    // 10.5, 20 and 30.25 have exact binary values, so the size text comes out as "10.5*20*30.25mm"
    // with no stray digits from the float.
    g_facts.modelLength = 10.5f;
    g_facts.modelWidth = 20;
    g_facts.modelHeight = 30.25f;
    g_facts.printSeconds = printSeconds;
    g_facts.resinType = QStringLiteral("kABS");
    g_facts.layers = layers;
    g_facts.printedLayers = printed;
    g_facts.printerSn = kSerial;
    g_facts.taskName = QStringLiteral("ring");
    g_facts.volume = volume;
}

// The setting lives in a singleton and outlasts the window, so a test that switches logging off
// would affect the next one if SetUp did not switch it on again.
void setLogging(bool on)
{
    Singleton<KivoSliceSettingManager>::getInstance()->getSliceAdvanceSettingModel()->setPrintLogOn(on);
}

// Each test gets a fresh database file, a service to answer uploads and one window whose first
// hand-out is already over, so every answer or outcome a test waits for comes from its own steps.
class PrintLogWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        // The old file has to go before makeWindow, because the new window's store starts working
        // on the file during construction and asks for a row at once.
        removeDatabase();
        // The quick mode is static and shared by all windows, so a value left by an earlier test
        // would decide which timer this window runs.
        KivoLogManager::resetQuickUploadMode();
        setLogging(true);
        // Half of 200 layers are printed, out of 3600 s and a volume of 10. An early end therefore
        // gives 100 layers, 1800 s and 5, while a start gives the full figures.
        setFacts(200, 100, 3600, 10);
        window = makeWindow();
    }
    void TearDown() override
    {
        // The window is destroyed before the mode is reset, so nothing it still handles can set
        // the shared mode again afterwards.
        window.reset();
        KivoLogManager::resetQuickUploadMode();
    }

    // A window whose construction hand-out has been answered.
    static std::unique_ptr<KivoLogManager> makeWindow()
    {
        auto made = std::make_unique<KivoLogManager>();
        // Construction asks the store for a row. The store does that work on its own thread, and
        // its answer then waits in this thread's event queue, so both this drain and the event
        // processing are needed before the window is quiet.
        drain(*made->store());
        QCoreApplication::processEvents(); // the queued answer
        // Without this flag recordTask drops every report, and report() would wait its full five
        // seconds and return -1.
        made->setSupportPrinLogFunctionFlag(true);
        made->setPrinterSerial(kSerial);
        return made;
    }

    // Reports a task and waits for the upload's outcome (and the store's work after it).
    int report(const QString& taskId, signed char flag, KivoLogManager& target)
    {
        // The spy is connected before the task is recorded, so an outcome cannot slip by before
        // anything listens.
        QSignalSpy ended(target.client(), &KivoUploadingLogInfos::requestOutcome);
        // Flag 1 reports a start and flag 0 an early end; the flag becomes the status of the
        // record.
        target.recordTask(taskId, flag, g_facts);
        // -1 stands for no outcome within five seconds. It differs from the outcomes the tests
        // expect, which are 2 for a delivered upload, 1 for a timeout and Refused.
        if (!ended.wait(5000))
            return -1;
        // A failed upload puts its record into the store on another thread. Draining first lets
        // the caller read the file directly as soon as report() returns.
        drain(*target.store());
        return ended.first().at(2).toInt();
    }

    // The service is declared before the window, so it exists when SetUp builds the window and is
    // destroyed after it.
    Service service;
    std::unique_ptr<KivoLogManager> window;
};

TEST_F(PrintLogWindow, ReportsAreDroppedWithoutFirmwareSupportOrWithLoggingOff)
{
    window->setSupportPrinLogFunctionFlag(false);
    window->recordTask(QStringLiteral("t1"), 1, g_facts);
    // The count is read straight after recordTask, before the event loop runs, so a request that
    // had been started would still be pending here.
    EXPECT_EQ(window->client()->pendingCount(), 0) << "firmware without print logs";
    window->setSupportPrinLogFunctionFlag(true);
    setLogging(false);
    window->recordTask(QStringLiteral("t1"), 1, g_facts);
    EXPECT_EQ(window->client()->pendingCount(), 0) << "logging switched off";
    setLogging(true);
    EXPECT_EQ(report(QStringLiteral("t1"), 1, *window), 2);
    // Exactly one body shows that the two dropped reports were not merely delayed and sent along
    // with the third.
    EXPECT_EQ(service.bodies("/log/save").size(), 1);
}

TEST_F(PrintLogWindow, UploadedStartReportLeavesTheStoreEmpty)
{
    ASSERT_EQ(report(QStringLiteral("t1"), 1, *window), 2);
    const QJsonObject body = service.bodies("/log/save").value(0);
    EXPECT_EQ(body.value("taskId").toString(), QStringLiteral("t1"));
    EXPECT_EQ(body.value("taskName").toString(), QStringLiteral("ring"));
    EXPECT_EQ(body.value("printerSn").toString(), kSerial);
    EXPECT_EQ(body.value("modelSize").toString(), QStringLiteral("10.5*20*30.25mm"));
    // A start carries the whole estimated time although the facts say 100 of 200 layers are
    // printed; the printed share matters only for an early end.
    EXPECT_EQ(body.value("elapsedTime").toString(), QStringLiteral("3600"));
    EXPECT_EQ(body.value("slice").toString(), QStringLiteral("200"));
    EXPECT_EQ(body.value("realSlice").toString(), QStringLiteral("200")) << "a start counts every layer";
    EXPECT_EQ(body.value("volumn").toString(), QStringLiteral("10"));
    EXPECT_EQ(body.value("consumption").toString(), QStringLiteral("10"));
    // clientType and status travel as JSON numbers, while the measured values above travel as
    // text. QJsonValue(0) does not equal the text "0", so these lines also check the type.
    EXPECT_EQ(body.value("clientType"), QJsonValue(0));
    EXPECT_EQ(body.value("status"), QJsonValue(1));
    EXPECT_EQ(DirectReader().count(), 0);
}

TEST_F(PrintLogWindow, TimedOutStartIsStoredAndAFailedEarlyEndUpdatesIt)
{
    // The short timeout makes the upload end with outcome 1 after a tenth of a second, well inside
    // the five seconds report() waits.
    window->client()->setTimeoutMs(100);
    service.reply("/log/save", "", 200, 0, true);
    ASSERT_EQ(report(QStringLiteral("t1"), 1, *window), 1);
    DirectReader reader;
    ASSERT_EQ(reader.count(), 1);
    QVariantList row = reader.rows().first();
    // Rows are read by column position: 8 is REALSLICE, 10 is CONSUMPTION and 11 is STATUS. A
    // change in the table's column order would shift all these checks.
    EXPECT_EQ(row.value(11).toInt(), 1);
    EXPECT_EQ(row.value(8).toInt(), 200);
    EXPECT_DOUBLE_EQ(row.value(10).toDouble(), 10.0);

    // "code" 0 is a refusal. The early end has the same task id as the stored start, so its record
    // updates that row and the count stays at 1.
    service.reply("/log/save", R"({"code":0,"msg":"refused"})");
    ASSERT_EQ(report(QStringLiteral("t1"), 0, *window), KivoUploadingLogInfos::Refused);
    ASSERT_EQ(reader.count(), 1);
    row = reader.rows().first();
    EXPECT_EQ(row.value(11).toInt(), 0);
    EXPECT_EQ(row.value(8).toInt(), 100) << "the printed layers";
    // 100 of 200 layers at a volume of 10 gives 10 * 100 / 200 = 5.
    EXPECT_DOUBLE_EQ(row.value(10).toDouble(), 5.0);
}

TEST_F(PrintLogWindow, EarlyEndAtHalfTheLayersRecordsHalfTheConsumptionAndTime)
{
    // The clock is read before the report, because the record's start is reckoned back from the
    // moment of the report: 3600 * 100 / 200 = 1800 s earlier.
    const QDateTime before = QDateTime::currentDateTime();
    ASSERT_EQ(report(QStringLiteral("t1"), 0, *window), 2);
    const PrintLogInfos& record = window->currentRecord();
    EXPECT_EQ(record.realSlice, 100);
    EXPECT_EQ(record.elapsedTime, 1800);
    EXPECT_DOUBLE_EQ(record.consumption, 5.0);
    EXPECT_EQ(record.status, 0);
    const QDateTime start = QDateTime::fromString(record.startTime, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // The start text holds whole seconds and the report comes slightly after the clock reading, so
    // the difference may miss 1800 by a little; five seconds of slack cover that.
    EXPECT_LE(qAbs(start.secsTo(before) - 1800), 5) << "started half the print time ago";
    EXPECT_EQ(service.bodies("/log/save").value(0).value("consumption").toString(), QStringLiteral("5"));
}

TEST_F(PrintLogWindow, EarlyEndWithoutLayerCountRecordsNothingElapsedOrConsumed)
{
    // With no layer count there is no printed share to work out. The record must then hold 0 s and
    // 0 consumption, although the facts still give 3600 s and a volume of 10.
    setFacts(0, 0, 3600, 10);
    const QDateTime before = QDateTime::currentDateTime();
    ASSERT_EQ(report(QStringLiteral("t1"), 0, *window), 2);
    const PrintLogInfos& record = window->currentRecord();
    EXPECT_EQ(record.elapsedTime, 0);
    EXPECT_DOUBLE_EQ(record.consumption, 0.0);
    const QDateTime start = QDateTime::fromString(record.startTime, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    EXPECT_LE(qAbs(start.secsTo(before)), 5) << "started now";
}

TEST_F(PrintLogWindow, StoredRowIsDeletedOnlyAfterItsOwnUpload)
{
    window->client()->setTimeoutMs(100);
    service.reply("/log/save", "", 200, 0, true);
    ASSERT_EQ(report(QStringLiteral("t1"), 1, *window), 1);
    // A handed-out row whose upload fails stays; the next tick's delivery removes it.
    QSignalSpy ended(window->client(), &KivoUploadingLogInfos::requestOutcome);
    // Emitting the signal by hand asks for a row as a timer tick would, without waiting for the
    // cadence.
    emit window->needUploadingPrintInfo();
    ASSERT_TRUE(ended.wait(5000));
    drain(*window->store());
    EXPECT_EQ(DirectReader().count(), 1);
    EXPECT_TRUE(KivoLogManager::quickUploadMode()) << "a stored record moves to the quick cadence";
    EXPECT_TRUE(window->quickTimer().isActive());
    EXPECT_FALSE(window->slowTimer().isActive());

    service.reply("/log/save", R"({"code":1})");
    // A delivered task report answers no handed-out row: it deletes nothing.
    ASSERT_EQ(report(QStringLiteral("t2"), 1, *window), 2);
    // t2 was delivered while t1 lay in the file. The count of 1 shows that a success deletes the
    // row that was handed out for that upload, not whatever is stored.
    EXPECT_EQ(DirectReader().count(), 1);

    emit window->needUploadingPrintInfo();
    // The same spy has already recorded earlier outcomes, but wait() returns true only for a new
    // emission, so this really waits for the resent row.
    ASSERT_TRUE(ended.wait(5000));
    drain(*window->store());
    EXPECT_EQ(DirectReader().count(), 0);
    const QJsonObject resent = service.bodies("/log/save").last();
    EXPECT_EQ(resent.value("taskId").toString(), QStringLiteral("t1"));
    // "exist" only tells the window whether the store had a row; it is taken out before the row
    // goes to the service.
    EXPECT_FALSE(resent.contains("exist"));

    // The store is empty now: back to the hourly cadence.
    QSignalSpy answered(window->store(), &KivoLogDataStoreManager::postUploadingPrintInfoData);
    // This hand-out finds nothing and starts no upload, so the test waits for the store's answer
    // instead of a request outcome.
    emit window->needUploadingPrintInfo();
    ASSERT_TRUE(answered.wait(5000));
    EXPECT_FALSE(KivoLogManager::quickUploadMode());
    EXPECT_TRUE(window->slowTimer().isActive());
    EXPECT_FALSE(window->quickTimer().isActive());
}

// The window drains the store row by row: a row the service keeps refusing ("code" 0, as a
// number or as text) is tried a few times and then left alone, and the rows behind it go through.
TEST_F(PrintLogWindow, ARefusedRowHoldsBackNoOtherAndIsTriedAFewTimes)
{
    // The reply depends on the task id: "bad" is refused with a code given as text, and every
    // other task is accepted.
    service.standin->setHandler("POST", "/log/save", [](const KivoServiceStandin::Request& request) {
        KivoServiceStandin::Reply reply;
        const QString taskId = QJsonDocument::fromJson(request.body).object().value("taskId").toString();
        reply.body = taskId == "bad" ? R"({"code":"0","msg":"refused"})" : R"({"code":1})";
        return reply;
    });
    // Only the test's ticks hand rows out.
    window->setCadences(3600000, 3600000);
    for (const char* taskId : {"bad", "good1", "good2"})
        emit window->needInsertPrintInfoToDb(record(QString::fromLatin1(taskId)));
    QStringList sent;
    // Six ticks run as follows: "bad" is refused, "good1" and "good2" are delivered and deleted,
    // "bad" is refused twice more and reaches the limit of three, and the last tick gets no row
    // although "bad" is still in the file.
    for (int tick = 0; tick < 6; ++tick) {
        // New spies for each tick make first() the answer of this tick.
        QSignalSpy answered(window->store(), &KivoLogDataStoreManager::postUploadingPrintInfoData);
        QSignalSpy ended(window->client(), &KivoUploadingLogInfos::requestOutcome);
        emit window->timer_quick_timeout();
        ASSERT_TRUE(answered.wait(5000));
        const QJsonObject row = answered.first().first().toJsonObject();
        sent << row.value("taskId").toString();
        // An answer without a row starts no upload, so waiting for an outcome on the last tick
        // would fail after five seconds.
        if (row.value("exist").toInt() == 1) {
            ASSERT_TRUE(ended.wait(5000));
        }
        // The delete or refusal that follows an outcome is carried out on the store's thread. It
        // must be done before the next tick, or the same row could be picked again.
        drain(*window->store());
    }
    EXPECT_EQ(sent, (QStringList{"bad", "good1", "good2", "bad", "bad", ""}));
    const QList<QVariantList> left = DirectReader().rows();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left.first().first().toString(), QStringLiteral("bad"));
    // The cadence follows the last hand-out, not the number of rows in the file: "bad" remains
    // there, yet the window goes back to the slow timer.
    EXPECT_FALSE(KivoLogManager::quickUploadMode()) << "nothing more to send: back to the hourly cadence";
    EXPECT_TRUE(window->slowTimer().isActive());
}

TEST_F(PrintLogWindow, TwoWindowsShareTheCadenceMode)
{
    window->client()->setTimeoutMs(100);
    service.reply("/log/save", "", 200, 0, true);
    ASSERT_EQ(report(QStringLiteral("t1"), 1, *window), 1);
    QSignalSpy firstAnswer(window->store(), &KivoLogDataStoreManager::postUploadingPrintInfoData);
    emit window->needUploadingPrintInfo();
    ASSERT_TRUE(firstAnswer.wait(5000));
    ASSERT_TRUE(KivoLogManager::quickUploadMode());

    // The window is built directly, not by makeWindow, which would use up the construction answer
    // this test wants to see.
    auto second = std::make_unique<KivoLogManager>();
    QSignalSpy secondAnswer(second->store(), &KivoLogDataStoreManager::postUploadingPrintInfoData);
    ASSERT_TRUE(secondAnswer.wait(5000)) << "one hand-out request at construction";
    EXPECT_EQ(secondAnswer.first().first().toJsonObject().value("exist").toInt(), 1);
    // The window that switched the shared mode on does the quick polling. A later window that
    // finds the mode already set stays on its slow timer even when it is handed a row, so the two
    // do not both poll every few seconds.
    EXPECT_TRUE(second->slowTimer().isActive()) << "the mode is set: the second window stays hourly";
    EXPECT_FALSE(second->quickTimer().isActive());
    EXPECT_TRUE(window->quickTimer().isActive());
}

TEST_F(PrintLogWindow, EmptyHistoryShowsZerosAndDisablesThePager)
{
    QSignalSpy ended(window->client(), &KivoUploadingLogInfos::requestOutcome);
    window->showToUser();
    // This is checked before the event loop runs, so the search cannot have been answered yet.
    EXPECT_FALSE(window->isEnabled()) << "busy while the search runs";
    ASSERT_TRUE(ended.wait(5000));
    Ui_KivoPrintLogShow& ui = window->ui();
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(ui.lineEdit_tasksNum->text(), QStringLiteral("0"));
    EXPECT_EQ(ui.lineEdit_consumeTime->text(), QStringLiteral("00:00:00"));
    EXPECT_EQ(ui.lineEdit_layersNum->text(), QStringLiteral("0"));
    EXPECT_EQ(ui.lineEdit_consumption->text(), QStringLiteral("0.00"));
    EXPECT_EQ(ui.m_pLabelCurrentpage->text(), QStringLiteral("0"));
    EXPECT_EQ(ui.m_pLabelTotalPage->text(), QStringLiteral("0"));
    EXPECT_FALSE(ui.m_pBtnLast->isEnabled());
    EXPECT_FALSE(ui.m_pBtnNext->isEnabled());
    EXPECT_EQ(window->currentPage(), 0);
    const QJsonObject body = service.bodies("/log/list").value(0);
    EXPECT_EQ(body.value("printerSn").toString(), kSerial);
    EXPECT_EQ(body.value("pageSize"), QJsonValue(15));
    EXPECT_EQ(body.value("pageNum"), QJsonValue(1));
    // The search runs to the last second of the end day, so tasks started late that day are
    // included.
    EXPECT_TRUE(body.value("endTime").toString().endsWith(QStringLiteral(" 23:59:59")));
    window->hide();
}

// The total in "sum" and the number of rows in "datas" are set separately, so a test can send more
// rows than a page holds or than the total claims.
QJsonObject historyPage(int total, int rows)
{
    QJsonArray datas;
    for (int i = 0; i < rows; ++i) {
        // "time" is 3723 = 1 * 3600 + 2 * 60 + 3, shown as 01:02:03. "real_slice" is deliberately
        // no number, and the status alternates, so even rows are cancelled and odd rows printed.
        datas.append(QJsonObject{{"task_name", QStringLiteral("job %1").arg(i)},
                                 {"size", "1*2*3mm"},
                                 {"start_time", "2026-12-01 10:00:00"},
                                 {"time", "3723"},
                                 {"resin_type", "kABS"},
                                 {"slice", "200"},
                                 {"real_slice", "oops"},
                                 {"volumn", "2.5"},
                                 {"consumption", "1.255"},
                                 {"status", i % 2}});
    }
    return QJsonObject{
        {"sum",
         QJsonObject{{"taskNum", total}, {"consumptionNum", 12.345}, {"timeNum", 360000}, {"sliceionNum", 4000}}},
        {"datas", datas}};
}

TEST_F(PrintLogWindow, SixteenRecordsMakeTwoPagesAndRowsStopAtFifteen)
{
    Ui_KivoPrintLogShow& ui = window->ui();
    // 16 records at 15 to a page make two pages. The 20 rows sent exceed a page, so the table has
    // to stop by itself at row 14, counting from 0.
    QJsonObject page = historyPage(16, 20);
    window->procSearchResult(page);
    EXPECT_EQ(ui.m_pLabelCurrentpage->text(), QStringLiteral("1"));
    EXPECT_EQ(ui.m_pLabelTotalPage->text(), QStringLiteral("2"));
    EXPECT_TRUE(ui.m_pBtnNext->isEnabled());
    EXPECT_FALSE(ui.m_pBtnLast->isEnabled());
    // 360000 s is 100 hours; the hours run on past 24 and take a third digit.
    EXPECT_EQ(ui.lineEdit_consumeTime->text(), QStringLiteral("100:00:00"));
    EXPECT_EQ(ui.lineEdit_consumption->text(), QStringLiteral("12.35"));
    // This is an ASSERT because the next line dereferences the item, and item() returns null for a
    // cell that was never filled.
    ASSERT_NE(ui.tableWidget->item(14, 0), nullptr) << "fifteen rows filled";
    EXPECT_EQ(ui.tableWidget->item(14, 0)->text(), QStringLiteral("job 14"));
    EXPECT_EQ(ui.tableWidget->rowCount(), 15);
    EXPECT_EQ(ui.tableWidget->item(0, 3)->text(), QStringLiteral("01:02:03"));
    EXPECT_EQ(ui.tableWidget->item(0, 6)->text(), QStringLiteral("0")) << "text that is no number counts as 0";
    EXPECT_EQ(ui.tableWidget->item(0, 7)->text(), QStringLiteral("2.50"));
    EXPECT_EQ(ui.tableWidget->item(0, 9)->text(), QStringLiteral("Cancelled"));
    EXPECT_EQ(ui.tableWidget->item(1, 9)->text(), QStringLiteral("Printed"));
    EXPECT_EQ(ui.tableWidget->item(1, 9)->toolTip(), QStringLiteral("Printed"));

    // The service answers page 2 with its one record.
    service.reply("/log/list", QJsonDocument(QJsonObject{{"code", 1}, {"data", historyPage(16, 1)}}).toJson());
    QSignalSpy ended(window->client(), &KivoUploadingLogInfos::requestOutcome);
    QTest::mouseClick(ui.m_pBtnNext, Qt::LeftButton);
    ASSERT_TRUE(ended.wait(5000));
    // The click must send a new search for page 2, not page through rows already received.
    EXPECT_EQ(service.bodies("/log/list").last().value("pageNum"), QJsonValue(2));
    EXPECT_EQ(ui.m_pLabelCurrentpage->text(), QStringLiteral("2"));
    EXPECT_FALSE(ui.m_pBtnNext->isEnabled());
    EXPECT_TRUE(ui.m_pBtnLast->isEnabled());
    EXPECT_EQ(ui.tableWidget->item(1, 0), nullptr) << "the earlier page's rows are gone";
}

TEST_F(PrintLogWindow, StatusChoiceSetsTheStatusFilter)
{
    QSignalSpy ended(window->client(), &KivoUploadingLogInfos::requestOutcome);
    struct Choice
    {
        int index;
        bool hasStatus;
        int status;
    };
    // Index 2 asks for status 0, index 1 for status 1, and index 0 leaves the key out so that both
    // are found. A combo box signals only a real change of index, so 0 comes last, when the box
    // stands at 1; choosing it first could start no search.
    for (const Choice& choice : {Choice{2, true, 0}, Choice{1, true, 1}, Choice{0, false, 0}}) {
        window->ui().comboBox_printStatus->setCurrentIndex(choice.index);
        ASSERT_TRUE(ended.wait(5000));
        const QJsonObject body = service.bodies("/log/list").last();
        EXPECT_EQ(body.contains("status"), choice.hasStatus) << "choice " << choice.index;
        if (choice.hasStatus) {
            EXPECT_EQ(body.value("status"), QJsonValue(choice.status)) << "choice " << choice.index;
        }
        EXPECT_EQ(body.value("pageNum"), QJsonValue(1));
    }
}

} // namespace

namespace {

TEST_F(PrintLogWindow, ConstructionAsksOnceAndAnEmptyStoreKeepsTheHourlyCadence)
{
    auto fresh = std::make_unique<KivoLogManager>();
    // The spy is connected after construction, yet it misses nothing: the answer reaches this
    // thread through the event loop, which does not run before the wait.
    QSignalSpy answered(fresh->store(), &KivoLogDataStoreManager::postUploadingPrintInfoData);
    ASSERT_TRUE(answered.wait(5000));
    EXPECT_EQ(answered.size(), 1);
    EXPECT_EQ(answered.first().first().toJsonObject(), QJsonObject({{"exist", 0}}));
    EXPECT_TRUE(fresh->slowTimer().isActive());
    // 3600000 ms is one hour and 5000 ms is five seconds. Both intervals are set at construction,
    // whichever timer is running.
    EXPECT_EQ(fresh->slowTimer().interval(), 3600000);
    EXPECT_FALSE(fresh->quickTimer().isActive());
    EXPECT_EQ(fresh->quickTimer().interval(), 5000);
    EXPECT_TRUE(fresh->isHidden());
    EXPECT_TRUE(fresh->ui().comboBox_resinType->isHidden());
    // The columns are hidden, not removed, so the ones after them keep their numbers, such as 9
    // for the status.
    EXPECT_TRUE(fresh->ui().tableWidget->isColumnHidden(1));
    EXPECT_TRUE(fresh->ui().tableWidget->isColumnHidden(4));
    EXPECT_EQ(fresh->ui().comboBox_resinType->itemData(0).toInt(), 0);
    EXPECT_GT(fresh->ui().comboBox_resinType->count(), 1) << "every resin of the slice configuration";
}

TEST_F(PrintLogWindow, LeftDragInTheTitleAreaMovesTheWindow)
{
    window->move(100, 100);
    const QPoint start = window->pos();
    QTest::mousePress(window.get(), Qt::RightButton, Qt::NoModifier, QPoint(20, 10));
    // The event is built by hand to carry the held right button in its button state; a move event
    // names no button as its cause.
    QMouseEvent ignoredMove(QEvent::MouseMove, QPoint(40, 30), window->mapToGlobal(QPoint(40, 30)), Qt::NoButton,
                            Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &ignoredMove);
    EXPECT_EQ(window->pos(), start) << "other buttons start no drag";
    QTest::mouseRelease(window.get(), Qt::RightButton, Qt::NoModifier, QPoint(40, 30));

    QTest::mousePress(window.get(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    // The target is worked out in screen coordinates before the window moves: the press point
    // shifted by (30, 15). The window must shift by the same amount to keep the press point under
    // the cursor.
    const QPoint target = window->mapToGlobal(QPoint(20, 10)) + QPoint(30, 15);
    QMouseEvent move(QEvent::MouseMove, window->mapFromGlobal(target), target, Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &move);
    EXPECT_EQ(window->pos(), start + QPoint(30, 15));
    // After the move the target maps back to (20, 10) in the window, the point where the press
    // began.
    QTest::mouseRelease(window.get(), Qt::LeftButton, Qt::NoModifier, window->mapFromGlobal(target));
}

} // namespace

namespace {

// A print log that cannot be opened is not kept quiet: the user hears of it once, however many
// printer pages open a window on it.
TEST(PrintLogWindowStore, AFileThatIsNoDatabaseIsToldToTheUserOnce)
{
    // The file must be spoiled before the windows exist, because their stores try to open it
    // during construction.
    writeNotADatabase();
    // The prompts are captured before the first window is built, so a warning raised early is
    // recorded too.
    KivoTest::ScopedPrompts prompts;
    {
        KivoLogManager first;
        KivoLogManager second;
        drain(*first.store());
        drain(*second.store());
        // Each store meets the failure on its own thread, and the news reaches the windows through
        // this thread's event queue. Without this step the windows could be destroyed before they
        // had told anyone.
        QCoreApplication::processEvents();
    }
    const QStringList warnings = prompts->texts(QStringLiteral("warning"));
    ASSERT_EQ(warnings.size(), 1) << warnings.join(" | ").toStdString();
    EXPECT_TRUE(warnings.first().contains(QStringLiteral("cannot be opened"))) << warnings.first().toStdString();
    removeDatabase();
}

// A print log that opens but refuses records (a table of that name with other columns) is told
// once too, however many records and windows meet it; the records wait.
TEST(PrintLogWindowStore, AFileThatRefusesRecordsIsToldToTheUserOnce)
{
    // These tests use no fixture, so nothing else clears a file left by an earlier test.
    removeDatabase();
    {
        DirectReader direct;
        // The table has the right name and key column but lacks the others, so the file opens
        // normally and only the statements on records fail.
        QSqlQuery(QSqlDatabase::database(QStringLiteral("test-reader")))
            .exec(QStringLiteral("CREATE TABLE PrintLogInfos (TASK_ID PRIMARY KEY NOT NULL, NOTE TEXT)"));
    }
    KivoTest::ScopedPrompts prompts;
    {
        KivoLogManager first;
        KivoLogManager second;
        QSignalSpy firstRefused(first.store(), &KivoLogDataStoreManager::writeFailed);
        QSignalSpy secondRefused(second.store(), &KivoLogDataStoreManager::writeFailed);
        emit first.needInsertPrintInfoToDb(record(QStringLiteral("t1")));
        emit first.needInsertPrintInfoToDb(record(QStringLiteral("t2")));
        emit second.needInsertPrintInfoToDb(record(QStringLiteral("t3")));
        ASSERT_TRUE(firstRefused.wait(5000));
        // The second store's signal may already have arrived while the first wait ran the event
        // loop. wait() counts only new emissions, so the count is checked first to avoid waiting
        // in vain.
        ASSERT_TRUE(secondRefused.count() == 1 || secondRefused.wait(5000));
        QCoreApplication::processEvents();
    }
    const QStringList warnings = prompts->texts(QStringLiteral("warning"));
    // Both stores reported a refusal, one for each window, but the user sees a single warning, so
    // the rule of telling once holds across windows.
    ASSERT_EQ(warnings.size(), 1) << warnings.join(" | ").toStdString();
    EXPECT_TRUE(warnings.first().contains(QStringLiteral("no such column"))) << warnings.first().toStdString();
    // The odd table is removed so that later tests do not meet it.
    removeDatabase();
}

} // namespace

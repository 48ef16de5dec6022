/*
 * Turns task reports into print records, gets them delivered to the log service and shows the
 * printer's history page by page. A report goes straight to the client; onRequestOutcome matches
 * the answer by request number and passes an undelivered record to the store. Separately, the
 * constructor or a timer tick asks the store for a waiting row, postUploadingPrintInfoData uploads
 * it and sets the pace of the next tick, and the outcome decides whether the row is deleted. A
 * search locks the window until procSearchResult or procCommunicateResult reaches endBusy. The
 * upload mode and the warning flags are static, so windows share them.
 */
#include "KivoLogManager.h"

#include "KivoAdvanceSettingModel.h"
#include "KivoLogDataStoreManager.h"
#include "KivoPrompts.h"
#include "KivoSliceConfigureModel.h"
#include "KivoSliceSettingManager.h"
#include "KivoUploadingLogInfos.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QScreen>
#include <QSettings>
#include <QShowEvent>
#include <QTableWidgetItem>
#include <QUrl>

bool KivoLogManager::s_quickUploadMode = false;
bool KivoLogManager::s_openFailureShown = false;
bool KivoLogManager::s_writeFailureShown = false;

namespace {

// Sent as the page size of a search and used by paging to count pages, so the two stay in step.
constexpr int kPageSize = 15;
// Without an AM/PM marker hh runs from 00 to 23. The bounds built in serchDetailLogInfos have the
// same shape.
const char* const kTimeFormat = "yyyy-MM-dd hh:mm:ss";

// A print-log warning the user sees once in the process, whichever window met the fault.
void warnOnce(bool* shown, const QString& text)
{
    if (*shown)
        return;
    *shown = true;
    // The flag is already set here, so a second failure reported while the prompt is up does not
    // raise another.
    KivoPrompts::instance()->warning(nullptr, QPoint(), KivoLogManager::tr("Print Log"), text,
                                     KivoLogManager::tr("OK"));
}

// Seconds as hours:minutes:seconds, each part at least two digits.
QString clockText(qint64 seconds)
{
    // Two digits are a minimum and hours do not roll over into days: 3725 gives 01:02:05, 360000
    // gives 100:00:00.
    const QLatin1Char zero('0');
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, zero)
        .arg((seconds % 3600) / 60, 2, 10, zero)
        .arg(seconds % 60, 2, 10, zero);
}

// A reply member read as a number; text that does not read as one counts as 0.
double numberOf(const QJsonValue& value)
{
    if (value.isDouble())
        return value.toDouble();
    // A missing or null member gives an empty string here and so also counts as 0.
    return value.toString().trimmed().toDouble();
}

// The whole-number counterpart of numberOf. A JSON number loses its fraction (12.9 gives 12),
// while text has to be a whole number: "12" gives 12, "12.9" does not parse and gives 0.
qint64 integerOf(const QJsonValue& value)
{
    if (value.isDouble())
        return static_cast<qint64>(value.toDouble());
    return value.toString().trimmed().toLongLong();
}

// Six significant digits hide the noise of a float widened to double: 0.1f prints as 0.1. From a
// million up the form turns to an exponent, 1234567 giving 1.23457e+06.
QString generalNumber(double value)
{
    return QString::number(value, 'g', 6);
}

// The facts of the task each printer started last, kept across runs: a print cancelled after its
// printer was linked again (or the program started again) is cancelled by a session that never
// had the slice's facts, and its record must not tell less than its start did.
const QString kStartedTasksGroup = QStringLiteral("PrintLog/StartedTasks");

// QSettings takes a slash in a key as a group separator, so the serial is percent-encoded: A/1
// becomes A%2F1. An empty serial would leave no key at all, hence the dash.
QString startedTaskKey(const QString& printerSn)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(printerSn.isEmpty() ? QStringLiteral("-") : printerSn));
}

// Keeps one note per printer: the next start on the same serial overwrites it, so notes do not
// pile up when an end is never reported.
void rememberStart(const QString& taskId, const KivoPrintJobFacts& facts)
{
    // The serial is left out because it is the key. The member names must match those read in
    // completedFromStart.
    const QJsonObject note{{QStringLiteral("taskId"), taskId},
                           {QStringLiteral("taskName"), facts.taskName},
                           {QStringLiteral("length"), double(facts.modelLength)},
                           {QStringLiteral("width"), double(facts.modelWidth)},
                           {QStringLiteral("height"), double(facts.modelHeight)},
                           {QStringLiteral("resinType"), facts.resinType},
                           {QStringLiteral("printSeconds"), facts.printSeconds},
                           {QStringLiteral("volume"), facts.volume},
                           {QStringLiteral("layers"), facts.layers}};
    QSettings settings;
    settings.beginGroup(kStartedTasksGroup);
    settings.setValue(startedTaskKey(facts.printerSn), QJsonDocument(note).toJson(QJsonDocument::Compact));
}

// The end of a task: what its facts lack is taken from its start, when that start was recorded
// here, and the note goes.
KivoPrintJobFacts completedFromStart(const QString& taskId, KivoPrintJobFacts facts)
{
    QSettings settings;
    settings.beginGroup(kStartedTasksGroup);
    const QString key = startedTaskKey(facts.printerSn);
    const QJsonObject note = QJsonDocument::fromJson(settings.value(key).toByteArray()).object();
    // No note, an unreadable one or one of another task: the facts go back as reported and the
    // stored note stays where it is.
    if (note.isEmpty() || note.value(QStringLiteral("taskId")).toString() != taskId)
        return facts;
    // The note serves one end report; a repeated end of the same task finds nothing and keeps its
    // own figures.
    settings.remove(key);
    if (facts.taskName.isEmpty())
        facts.taskName = note.value(QStringLiteral("taskName")).toString();
    // The size is replaced as a whole, and only when all three sides are zero, so sides from the
    // report and from the note are not mixed.
    if (facts.modelLength == 0.0f && facts.modelWidth == 0.0f && facts.modelHeight == 0.0f) {
        facts.modelLength = float(note.value(QStringLiteral("length")).toDouble());
        facts.modelWidth = float(note.value(QStringLiteral("width")).toDouble());
        facts.modelHeight = float(note.value(QStringLiteral("height")).toDouble());
    }
    if (facts.resinType.isEmpty())
        facts.resinType = note.value(QStringLiteral("resinType")).toString();
    // Zero or less means not reported. A member the note lacks reads as 0, so the field then
    // simply stays without a value.
    if (facts.printSeconds <= 0)
        facts.printSeconds = note.value(QStringLiteral("printSeconds")).toInt();
    if (facts.volume <= 0.0)
        facts.volume = note.value(QStringLiteral("volume")).toDouble();
    if (facts.layers <= 0)
        facts.layers = note.value(QStringLiteral("layers")).toInt();
    return facts;
}

} // namespace

KivoLogManager::KivoLogManager(QWidget* page)
    : QWidget(page)
{
    // Done before any record is emitted: a signal queued to another thread can carry only argument
    // types registered with Qt's meta-type system.
    registerPrintLogInfosType();
    m_pStore = new KivoLogDataStoreManager(QStringLiteral("printlog"));
    m_pClient = new KivoUploadingLogInfos(this);
    // Milliseconds: five seconds while rows are waiting, one hour otherwise.
    timer_quick.setInterval(5000);
    timer_slow.setInterval(3600000);

    m_ui.setupUi(this);
    QTableWidget* table = m_ui.tableWidget;
    table->setHorizontalHeaderLabels({tr("Task Name"), tr("Model Size"), tr("Start Time"), tr("Time"), tr("Resin Type"),
                                      tr("Layers"), tr("Completed Layers"), tr("Volume(mL)"), tr("Consumption(mL)"),
                                      tr("Status")});
    table->horizontalHeader()->setSectionsClickable(false);
    table->setShowGrid(false);
    table->setAlternatingRowColors(true);
    // Each column as wide as its header and cells in the current language; the task name takes
    // what is left, so no column runs past the table's edge.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Has to follow the call above, which sets the mode of all columns and would overwrite this
    // one.
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Hidden columns keep their index, so procSearchResult still fills ten cells in a row and the
    // numbering of the others does not shift.
    table->setColumnHidden(1, true);
    table->setColumnHidden(4, true);
    table->setEnabled(false);
    m_ui.label_resinType->hide();
    m_ui.comboBox_resinType->hide();

    // The filters get their starting values before their change signals are connected further
    // down; after that, setting them would start searches.
    m_ui.comboBox_printStatus->addItem(tr("All"), 0);
    m_ui.comboBox_printStatus->addItem(tr("Printed"), 1);
    m_ui.comboBox_printStatus->addItem(tr("Cancelled"), 2);
    m_ui.comboBox_printStatus->setCurrentIndex(0);
    m_ui.comboBox_resinType->addItem(tr("All"), 0);
    const auto resins =
        Singleton<KivoSliceSettingManager>::getInstance()->getSliceConfigModel()->getResinNamePairList();
    // Shifted by one to keep 0 for "All": a resin whose second value is 0 is stored as 1.
    for (const auto& resin : resins)
        m_ui.comboBox_resinType->addItem(resin.first, resin.second + 1);
    m_ui.comboBox_resinType->setCurrentIndex(0);
    // With the times added in serchDetailLogInfos, a window made on 10 May searches from 10 April
    // 00:00:00 to 11 May 23:59:59.
    m_ui.dateEdit_startTime->setDate(QDate::currentDate().addMonths(-1));
    m_ui.dateEdit_endTime->setDate(QDate::currentDate().addDays(1));

    // Signals joined to signals: the store manager passes them on to its own thread, so requests
    // reach the database in the order this window emits them.
    connect(this, &KivoLogManager::needInsertPrintInfoToDb, m_pStore,
            &KivoLogDataStoreManager::needInsertPrintInfoToDb);
    connect(this, &KivoLogManager::needUploadingPrintInfo, m_pStore, &KivoLogDataStoreManager::needUploadingPrintInfo);
    connect(this, &KivoLogManager::needDeletePrintLog, m_pStore, &KivoLogDataStoreManager::needDeletePrintLog);
    connect(this, &KivoLogManager::needDeleteUploadedPrintLog, m_pStore,
            &KivoLogDataStoreManager::needDeleteUploadedPrintLog);
    connect(this, &KivoLogManager::needRefusedPrintLog, m_pStore, &KivoLogDataStoreManager::needRefusedPrintLog);
    connect(m_pStore, &KivoLogDataStoreManager::postUploadingPrintInfoData, this,
            &KivoLogManager::postUploadingPrintInfoData);
    // Every printer page has a window on the same file: the user hears of a broken log once.
    connect(m_pStore, &KivoLogDataStoreManager::openFailed, this, [](const QString& path, const QString& reason) {
        warnOnce(&s_openFailureShown,
                 tr("The print log %1 cannot be opened (%2). Prints are not recorded until it is repaired or removed.")
                     .arg(QDir::toNativeSeparators(path), reason));
    });
    connect(m_pStore, &KivoLogDataStoreManager::writeFailed, this, [](const QString& path, const QString& reason) {
        warnOnce(
            &s_writeFailureShown,
            tr("The print log %1 cannot store prints (%2). They are kept and written once it can be written again.")
                .arg(QDir::toNativeSeparators(path), reason));
    });
    connect(m_pClient, &KivoUploadingLogInfos::sendCommunicateResult, this, &KivoLogManager::procCommunicateResult);
    connect(m_pClient, &KivoUploadingLogInfos::sendSearchResult, this, &KivoLogManager::procSearchResult);
    connect(m_pClient, &KivoUploadingLogInfos::requestOutcome, this, &KivoLogManager::onRequestOutcome);
    connect(m_ui.m_pBtnLast, &QPushButton::clicked, this, &KivoLogManager::m_pBtnLast_clicked);
    connect(m_ui.m_pBtnNext, &QPushButton::clicked, this, &KivoLogManager::m_pBtnNext_clicked);
    connect(m_ui.m_pBtnAboutusClose, &QPushButton::clicked, this, &KivoLogManager::m_pBtnAboutusClose_clicked);
    connect(m_ui.dateEdit_startTime, &QDateEdit::dateChanged, this, &KivoLogManager::dateEdit_startTime_dateChanged);
    connect(m_ui.dateEdit_endTime, &QDateEdit::dateChanged, this, &KivoLogManager::dateEdit_endTime_dateChanged);
    connect(m_ui.comboBox_printStatus, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &KivoLogManager::comboBox_printStatus_currentIndexChanged);
    connect(m_ui.comboBox_resinType, &QComboBox::currentTextChanged, this,
            &KivoLogManager::comboBox_resinType_currentTextChanged);
    connect(&timer_quick, &QTimer::timeout, this, &KivoLogManager::timer_quick_timeout);
    connect(&timer_slow, &QTimer::timeout, this, &KivoLogManager::timer_slow_timeout);

    // The Tool flag makes this child of the page a window of its own. Being frameless, it has no
    // system title bar, which is why the mouse handlers below move it.
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::Tool);
    setWindowModality(Qt::ApplicationModal);
    const QRect titleBar = m_ui.widget->geometry();
    // The area where a press starts a drag, at least 40 pixels high even if the title widget is
    // lower.
    m_titleRect = QRect(titleBar.left(), titleBar.top(), 900, qMax(titleBar.height(), 40));

    // Queued on the store's thread ahead of the first hand-out request.
    m_pStore->updateDBSize();
    // The quick timer stays idle until a row is handed out.
    timer_slow.start();
    // Asks at once, so rows left from an earlier run need not wait an hour for the first tick.
    emit needUploadingPrintInfo();
}

KivoLogManager::~KivoLogManager()
{
    // Both need deleting by hand: the store gets no parent, and the client's constructor ignores
    // the one it is passed. Deleting the store blocks until its thread has stopped.
    delete m_pStore;
    delete m_pClient;
}

void KivoLogManager::setCadences(int quickMs, int slowMs)
{
    // Setting the interval of a running QTimer restarts it, so the new cadence counts from this
    // call.
    timer_quick.setInterval(quickMs);
    timer_slow.setInterval(slowMs);
}

void KivoLogManager::showToUser()
{
    // Old rows go first, since the answer arrives later. The search disables the window before it
    // is shown, and it stays so until the answer, a failure or the time-out.
    m_ui.tableWidget->clearContents();
    serchDetailLogInfos(m_currentPage);
    show();
}

void KivoLogManager::recordTask(const QString& taskId, signed char flag, const KivoPrintJobFacts& reported)
{
    // With either switch off nothing is done at all: no start note, no upload, and an earlier note
    // is left in place.
    if (!m_supportFlag
        || !Singleton<KivoSliceSettingManager>::getInstance()->getSliceAdvanceSettingModel()->getPrintLogStatus())
        return;
    if (flag == 1)
        rememberStart(taskId, reported);
    // A start is taken as reported; an end first fills its gaps from the note, because the shares
    // computed below need the planned time, volume and layer count.
    const KivoPrintJobFacts facts = flag == 1 ? reported : completedFromStart(taskId, reported);
    PrintLogInfos record;
    record.clientType = 0;
    record.modelSize =
        QStringLiteral("%1*%2*%3mm")
            .arg(generalNumber(facts.modelLength), generalNumber(facts.modelWidth), generalNumber(facts.modelHeight));
    const int printTime = facts.printSeconds;
    record.elapsedTime = printTime;
    record.resinType = facts.resinType;
    record.slice = facts.layers;
    record.printerSn = facts.printerSn;
    record.taskId = taskId;
    record.taskName = facts.taskName;
    record.volumn = facts.volume;
    const QDateTime now = QDateTime::currentDateTime();
    // A start is recorded as a finished print with its full planned time, volume and layers. If no
    // early end is reported, that record stands; an early end sends another with the same taskId.
    if (flag == 1) {
        record.startTime = now.toString(QLatin1String(kTimeFormat));
        record.status = 1;
        record.consumption = record.volumn;
        record.realSlice = record.slice;
    } else {
        record.realSlice = facts.printedLayers;
        // Without a layer count no share can be computed: nothing elapsed, nothing consumed.
        const bool shareKnown = record.slice > 0;
        // Elapsed time is the printed share of the planned time: 7200 s with 250 of 1000 layers
        // gives 1800 s, so the start is put 30 minutes before now, and a volume of 40 gives a
        // consumption of 10. The product is taken in 64 bits, as 100000 s times 30000 layers would
        // overflow an int.
        const qint64 elapsed = shareKnown ? static_cast<qint64>(printTime) * record.realSlice / record.slice : 0;
        record.elapsedTime = static_cast<int>(elapsed);
        record.startTime = now.addSecs(-elapsed).toString(QLatin1String(kTimeFormat));
        record.status = 0;
        record.consumption = shareKnown ? record.realSlice * record.volumn / record.slice : 0.0;
    }
    m_printLogInfo = record;

    // Counts and amounts travel as text; only clientType and status are sent as numbers.
    QJsonObject upload;
    upload.insert(QStringLiteral("taskId"), record.taskId);
    upload.insert(QStringLiteral("taskName"), record.taskName);
    upload.insert(QStringLiteral("printerSn"), record.printerSn);
    upload.insert(QStringLiteral("modelSize"), record.modelSize);
    upload.insert(QStringLiteral("startTime"), record.startTime);
    upload.insert(QStringLiteral("elapsedTime"), QString::number(record.elapsedTime));
    upload.insert(QStringLiteral("resinType"), record.resinType);
    upload.insert(QStringLiteral("slice"), QString::number(record.slice));
    upload.insert(QStringLiteral("realSlice"), QString::number(record.realSlice));
    upload.insert(QStringLiteral("volumn"), generalNumber(record.volumn));
    upload.insert(QStringLiteral("consumption"), generalNumber(record.consumption));
    upload.insert(QStringLiteral("clientType"), 0);
    upload.insert(QStringLiteral("status"), static_cast<int>(record.status));
    // Inserting after the post is in time: the client reports outcomes from the event loop, not
    // from within the call that sends.
    m_reportUploads.insert(m_pClient->postPrintLogInfo(upload), record);
}

void KivoLogManager::postUploadingPrintInfoData(QJsonObject obj)
{
    // The store's answer to needUploadingPrintInfo. The exist member only tells this method
    // whether a row came along, so it is removed before the upload.
    if (obj.value(QStringLiteral("exist")).toInt() == 1) {
        obj.remove(QStringLiteral("exist"));
        const QString taskId = obj.value(QStringLiteral("taskId")).toString();
        m_storedRowUploads.insert(m_pClient->postPrintLogInfo(obj), taskId);
        // Timers are switched only when the mode changes, as starting a running QTimer again would
        // reset its countdown. With three rows waiting and each delivered in time, they go out one
        // per quick tick, and the next answer, without a row, brings the hourly timer back.
        if (!s_quickUploadMode) {
            timer_quick.start();
            timer_slow.stop();
            s_quickUploadMode = true;
        }
        return;
    }
    if (s_quickUploadMode) {
        timer_slow.start();
        timer_quick.stop();
        s_quickUploadMode = false;
    }
}

void KivoLogManager::procCommunicateResult(int)
{
    // What an outcome means depends on the request it answers: onRequestOutcome.
    endBusy();
}

void KivoLogManager::onRequestOutcome(quint64 requestId, int kind, int code)
{
    // A search needs nothing more here: procSearchResult or procCommunicateResult has already
    // ended the busy state.
    if (kind != KivoUploadingLogInfos::SaveRequest)
        return;
    if (m_reportUploads.contains(requestId)) {
        // Taken out of the map, so one report is handed to the store at most once. Refused, failed
        // and timed-out reports are treated alike.
        const PrintLogInfos record = m_reportUploads.take(requestId);
        // A report the service did not take waits in the store for a later tick.
        if (code != KivoUploadingLogInfos::Answered)
            emit needInsertPrintInfoToDb(record);
        return;
    }
    // Only a handed-out row's own delivery deletes it; a row that failed stays for a later turn,
    // and one the service refused counts towards its limit.
    const auto row = m_storedRowUploads.constFind(requestId);
    if (row == m_storedRowUploads.constEnd())
        return;
    // Copied before the erase, which invalidates the iterator.
    const QString taskId = row.value();
    m_storedRowUploads.erase(row);
    if (code == KivoUploadingLogInfos::Answered)
        emit needDeleteUploadedPrintLog(taskId);
    else if (code == KivoUploadingLogInfos::Refused)
        emit needRefusedPrintLog(taskId);
}

void KivoLogManager::endBusy()
{
    // Results of uploads arrive here too, often with no search running. Override cursors form a
    // stack, so restoring must happen once per cursor set, and m_busy keeps that pairing.
    if (!m_busy)
        return;
    m_busy = false;
    QApplication::restoreOverrideCursor();
    setEnabled(true);
}

void KivoLogManager::serchDetailLogInfos(int page)
{
    // Kept now because the answer is shown under this number: procSearchResult passes it to
    // paging.
    m_currentPage = page;
    // A search begun while another is pending must not push a second wait cursor, since endBusy
    // takes off just one.
    if (!m_busy) {
        m_busy = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    setEnabled(false);
    QJsonObject body;
    body.insert(QStringLiteral("printerSn"), m_printerSerial);
    body.insert(QStringLiteral("startTime"),
                m_ui.dateEdit_startTime->date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"));
    body.insert(QStringLiteral("endTime"),
                m_ui.dateEdit_endTime->date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59"));
    // The filter's item data: 0 all, 1 printed, 2 cancelled; the service knows 1 and 0.
    const int status = m_ui.comboBox_printStatus->currentData().toInt();
    if (status != 0)
        body.insert(QStringLiteral("status"), status == 1 ? 1 : 0);
    body.insert(QStringLiteral("pageSize"), kPageSize);
    body.insert(QStringLiteral("pageNum"), page);
    m_pClient->searchLogInfos(body);
}

void KivoLogManager::procSearchResult(QJsonObject& data)
{
    const QJsonObject sum = data.value(QStringLiteral("sum")).toObject();
    // The sums come apart from the listed records, and this count, not the number of rows
    // received, decides how many pages there are.
    m_totalCount = static_cast<int>(integerOf(sum.value(QStringLiteral("taskNum"))));
    m_ui.lineEdit_tasksNum->setText(QString::number(m_totalCount));
    m_ui.lineEdit_consumption->setText(QString::number(numberOf(sum.value(QStringLiteral("consumptionNum"))), 'f', 2));
    m_ui.lineEdit_consumeTime->setText(clockText(integerOf(sum.value(QStringLiteral("timeNum")))));
    m_ui.lineEdit_layersNum->setText(QString::number(integerOf(sum.value(QStringLiteral("sliceionNum")))));

    QTableWidget* table = m_ui.tableWidget;
    table->clearContents();
    const QJsonArray records = data.value(QStringLiteral("datas")).toArray();
    // Records beyond the table's fixed rows are dropped; with fewer records the remaining rows
    // stay blank after clearContents.
    const int rows = qMin(records.size(), table->rowCount());
    for (int row = 0; row < rows; ++row) {
        const QJsonObject record = records.at(row).toObject();
        // The order must match the header labels set in the constructor, and the ten entries must
        // match the bound of the loop below.
        const QString cells[] = {
            record.value(QStringLiteral("task_name")).toString(),
            record.value(QStringLiteral("size")).toString(),
            record.value(QStringLiteral("start_time")).toString(),
            clockText(integerOf(record.value(QStringLiteral("time")))),
            record.value(QStringLiteral("resin_type")).toString(),
            QString::number(integerOf(record.value(QStringLiteral("slice")))),
            QString::number(integerOf(record.value(QStringLiteral("real_slice")))),
            QString::number(numberOf(record.value(QStringLiteral("volumn"))), 'f', 2),
            QString::number(numberOf(record.value(QStringLiteral("consumption"))), 'f', 2),
            record.value(QStringLiteral("status")).toInt() == 0 ? tr("Cancelled") : tr("Printed"),
        };
        for (int column = 0; column < 10; ++column) {
            // The table takes ownership in setItem and deletes the items at the next
            // clearContents.
            auto* item = new QTableWidgetItem(cells[column]);
            item->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
            item->setToolTip(cells[column]);
            table->setItem(row, column, item);
        }
    }
    // Runs while the window is still disabled. Qt remembers a child's own enabled state, so the
    // button states set by paging take effect when endBusy enables the window.
    paging(m_currentPage, m_totalCount);
    endBusy();
}

void KivoLogManager::paging(int current, int total)
{
    // Rounds up: 30 records make 2 pages, 31 make 3, none make 0.
    const int pages = (total + kPageSize - 1) / kPageSize;
    // An empty result leaves m_currentPage at 0, and the next showToUser then asks for page 0. If
    // records exist by then, the answer is shown as page 1.
    if (current == 0 && total != 0)
        m_ui.m_pLabelCurrentpage->setText(QStringLiteral("1"));
    else
        m_ui.m_pLabelCurrentpage->setText(QString::number(pages != 0 ? current : 0));
    const int shown = m_ui.m_pLabelCurrentpage->text().toInt();
    // Must come before the checks below, which turn the back button on again. On page 3 of 3 both
    // go off, then back comes on; on 1 of 1 or 0 of 0 both stay off; on 1 of 3 only next is on.
    if (shown == pages) {
        m_ui.m_pBtnLast->setEnabled(false);
        m_ui.m_pBtnNext->setEnabled(false);
    }
    if (shown < pages)
        m_ui.m_pBtnNext->setEnabled(true);
    if (shown > 1)
        m_ui.m_pBtnLast->setEnabled(true);
    if (shown == 1)
        m_ui.m_pBtnLast->setEnabled(false);
    // Stores the corrected number, so the page buttons count from what the label shows.
    m_currentPage = shown;
    m_ui.m_pLabelTotalPage->setText(QString::number(pages));
}

void KivoLogManager::m_pBtnAboutusClose_clicked()
{
    // Hidden, not destroyed: the timers keep running and stored rows are still uploaded.
    hide();
}

void KivoLogManager::m_pBtnLast_clicked()
{
    // "Last" is the previous page. After an answer paging leaves this button on only above page 1,
    // so the number asked for does not fall below 1.
    serchDetailLogInfos(m_currentPage - 1);
}

void KivoLogManager::m_pBtnNext_clicked()
{
    serchDetailLogInfos(m_currentPage + 1);
}

void KivoLogManager::dateEdit_startTime_dateChanged(QDate)
{
    // A changed filter, here and in the three handlers below, starts again at page 1, since the
    // old page may not exist in the new result.
    serchLogInfos();
}

void KivoLogManager::dateEdit_endTime_dateChanged(QDate)
{
    serchLogInfos();
}

void KivoLogManager::comboBox_resinType_currentTextChanged(QString)
{
    serchLogInfos();
}

void KivoLogManager::comboBox_printStatus_currentIndexChanged(int)
{
    serchLogInfos();
}

void KivoLogManager::timer_quick_timeout()
{
    // The answer comes to postUploadingPrintInfoData, which picks the timer for the next request.
    emit needUploadingPrintInfo();
}

void KivoLogManager::timer_slow_timeout()
{
    emit needUploadingPrintInfo();
}

void KivoLogManager::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window; the place the user dragged it to is then kept.
    if (!event->spontaneous())
        centreOverOwner();
    QWidget::showEvent(event);
}

void KivoLogManager::centreOverOwner()
{
    // The page is only part of a window, so the centring uses the top-level window around it;
    // without a parent, the screen's available area serves instead.
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    QScreen* screen = owner ? owner->screen() : this->screen();
    const QRect area = owner ? owner->frameGeometry() : screen->availableGeometry();
    QRect placed(QPoint(), frameGeometry().size());
    placed.moveCenter(area.center());
    // The whole window on the owner's screen, its own title bar first, so it can be dragged.
    const QRect screenArea = screen->availableGeometry();
    // QRect::right() is left + width - 1, hence the + 1. On a screen from 0 to 1919, a window 1000
    // wide meant for 1200 moves to 920. The outer qMax lets the left edge win when the window is
    // wider than the screen.
    placed.moveLeft(qMax(screenArea.left(), qMin(placed.left(), screenArea.right() - placed.width() + 1)));
    placed.moveTop(qMax(screenArea.top(), qMin(placed.top(), screenArea.bottom() - placed.height() + 1)));
    move(placed.topLeft());
}

void KivoLogManager::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_titleRect.contains(event->pos())) {
        m_dragging = true;
        // The grip point within the window. Without a frame, the cursor's global position minus
        // this point is the window's top left: gripped at (100, 20) with the cursor at (700, 320),
        // it goes to (600, 300).
        m_dragPos = event->pos();
    }
    QWidget::mousePressEvent(event);
}

void KivoLogManager::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        move(event->globalPos() - m_dragPos);
    QWidget::mouseMoveEvent(event);
}

void KivoLogManager::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing any button ends the drag, wherever the cursor is.
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

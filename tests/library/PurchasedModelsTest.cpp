// Purchased prints against the service stand-in and its file server on loopback: the list and
// its rows, the resumable job download with its faults (cut-off body, 200 to a ranged request,
// 416, cancel, logout), the licence window and the rating dialog. Boxes are answered by recording
// prompts or, for the boxes the controls open themselves, from the event loop.
#include "CommitDialog.h"
#include "CommitWidget.h"
#include "DownLoadBtnUI.h"
#include "DownloadPurchasedImgThread.h"
#include "KivoCrossOS.h"
#include "KivoLayerFileWriter.h"
#include "KivoLayerJobFixture.h"
#include "KivoLibraryPrinters.h"
#include "KivoLongListCheck.h"
#include "KivoModalAnswerer.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoProcessMemory.h"
#include "KivoPurchasePaths.h"
#include "KivoRecordingPrompts.h"
#include "KivoScopedPrompts.h"
#include "KivoServiceStandin.h"
#include "KivoStandinFileServer.h"
#include "KivoStandinPurchases.h"
#include "KivoStandinReplies.h"
#include "KivoStoreBuyedModel.h"
#include "KivoStoreHttpOper.h"
#include "KivoStoreImpl.h"
#include "KivoStoreUser.h"
#include "KivoTestPictures.h"
#include "LabelUI.h"
#include "LibraryUI.h"
#include "LicenseShowUI.h"
#include "PurchasedItem.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QNetworkReply>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStorageInfo>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace {

struct PmPrinters : KivoLibraryPrinters
{
    QVector<Page> list;
    QStringList calls;
    QVector<Page> pages() const override { return list; }
    void setSliceFilePath(const QString&, const QString&) override {}
    void startPrinterTask(const QString& serial, const QString& path, int kind, const QString& name) override
    {
        calls << QStringLiteral("start %1 %2 %3 %4").arg(serial, QFileInfo(path).fileName()).arg(kind).arg(name);
    }
};

QByteArray pmBytes(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + 7) & 0xff);
    return bytes;
}

// A layer job as the slicer writes it, of at least size bytes: format two (the version record,
// four-byte tags, micrometre points) or format one (two-byte tags, pixel points), one ring of 64
// points per layer, every layer after the first with the same parameters, and the summary.
QByteArray pmLayerJob(int size, bool formatOne = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(KivoTest::writeLayerJob(buffer, size, formatOne));
    return bytes;
}

// A ZIP archive of stored entries, each holding the given bytes: no layer job, whatever it holds.
QByteArray pmZip(std::initializer_list<const char*> names, const QByteArray& data)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QuaZip archive(&buffer);
    if (!archive.open(QuaZip::mdCreate))
        return QByteArray();
    for (const char* name : names) {
        QuaZipFile entry(&archive);
        if (!entry.open(QIODevice::WriteOnly, QuaZipNewInfo(QString::fromLatin1(name)), nullptr, 0, 0))
            return QByteArray();
        entry.write(data);
        entry.close();
    }
    archive.close();
    return bytes;
}

QByteArray pmPng()
{
    return KivoTest::pngBytes(QSize(12, 9), Qt::green);
}

QByteArray pmReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void pmWrite(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The download controls ask the process-wide prompts (the page keeps its own): for as long as
// it lives this installs scripted ones, keeps the texts of the platform boxes they were asked for
// and makes sure no modal window came up instead.
class PmBoxes
{
public:
    QStringList texts() const { return prompts->texts(QStringLiteral("information")); }
    ~PmBoxes() { EXPECT_TRUE(watch.seen.isEmpty()) << watch.seen.join(", ").toStdString(); }

private:
    KivoTest::ScopedPrompts prompts;
    KivoTest::ModalWatch watch;
};

class PurchasedTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(store.listen());
        ASSERT_TRUE(files.listen());
        previousUrl = qgetenv("KIVO_SERVICE_URL");
        qputenv("KIVO_SERVICE_URL", store.baseUrl().toUtf8());
        QSettings().setValue(QStringLiteral("Device/Model"), QStringLiteral("MORVO+"));
        previousType = KivoPrinterTypeMgr::getInstance()->getPrinterType();
        base = CROSS_OS_GetDirectoryFromLocationTag(QStringLiteral("PurchasedModelPath_DIR"));
        QDir(base).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(base));
        job = pmLayerJob(50000);
        files.serveBytes("/jobs/P_Q_R", job);
        files.serveBytes("/jobs/plain", job);
        files.serveBytes("/pic/1.png", pmPng(), "image/png");
        KivoStandinPurchases::servePurchasedList(store, "tok", listBody());
        page = std::make_unique<LibraryUI>();
        auto prompts = std::make_unique<KivoTest::RecordingPrompts>();
        fake = prompts.get();
        page->setPrompts(std::move(prompts));
        auto printers = std::make_unique<PmPrinters>();
        printerFake = printers.get();
        page->setPrinters(std::move(printers));
        page->resize(1000, 700);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }

    void TearDown() override
    {
        page.reset();
        KivoStore::Impl* client = KivoStore::HttpOper::getInstance()->impl();
        EXPECT_TRUE(QTest::qWaitFor([client] { return client->pendingCount() == 0 && client->liveReplyCount() == 0; }));
        KivoStore::User* user = KivoStore::User::getInstance();
        user->setCustomer_id(-1);
        user->setToken(QString());
        user->setEmail(QString());
        user->clearBuyedModel();
        qputenv("KIVO_SERVICE_URL", previousUrl);
        KivoPrinterTypeMgr::getInstance()->updatePrinterType(previousType);
    }

    QByteArray listBody() const
    {
        const QByteArray files_ = files.baseUrl().toUtf8();
        return R"({"code":1,"msg":"ok","total":3,"data":[)"
               R"({"entity_id":11,"name":"Gear","img":")"
            + files_ + R"(/pic/1.png","kstl":")" + files_
            + R"(/jobs/P_Q_R","purchased_time":"2026-01-02 03:04:05","lic":6,)"
              R"("author_infos":{"printer_type":"MORVO PRO","author_info":"Ann"}},)"
              R"({"entity_id":12,"name":"Plain","img":"","kstl":")"
            + files_
            + R"(/jobs/plain","purchased_time":"","lic":1,"author_infos":{"printer_type":"","author_info":""}},)"
              R"({"entity_id":13,"name":"Far","img":"http://example.invalid/p.png","kstl":"http://example.invalid/a_B",)"
              R"("purchased_time":"2026-02-02 00:00:00","lic":7,"author_infos":{"printer_type":"MORVO 2"}}]})";
    }

    void logIn()
    {
        KivoStore::User* user = KivoStore::User::getInstance();
        user->setCustomer_id(7);
        user->setEmail(QStringLiteral("ann.lee@mail.example"));
        user->setToken(QStringLiteral("tok"));
    }

    void clickTree(const char* key)
    {
        QTreeWidgetItem* item = page->treeItem(QString::fromLatin1(key));
        ASSERT_NE(item, nullptr);
        QTreeWidget* tree = page->m_pTreeWidget;
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(item).center());
    }

    // Logs in, opens the purchased view and waits for its three rows.
    void listThree()
    {
        logIn();
        clickTree("Purchased Prints");
        ASSERT_TRUE(QTest::qWaitFor([this] { return page->purchasedItems().size() == 3; }, 5000));
    }

    DownLoadBtnUI* control(int row) { return page->purchasedItems().at(row)->downloadControl(); }

    // Download click and agreement, then the wait for the end of the download.
    void downloadRow(int row)
    {
        DownLoadBtnUI* asking = control(row);
        // After a finished download the Download face is hidden: the click goes to its slot.
        if (asking->m_pBtnDownLoad->isVisibleTo(asking))
            QTest::mouseClick(asking->m_pBtnDownLoad, Qt::LeftButton);
        else
            asking->on_m_pBtnDownLoad_clicked();
        ASSERT_TRUE(page->licenseWindow()->isVisible());
        QTest::mouseClick(page->licenseWindow()->pushButton_Agree, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !control(row)->getIsDownloading(); }, 10000));
    }

    QString folder() const { return base + QStringLiteral("/annleemailexample"); }

    KivoServiceStandin store;
    KivoStandinFileServer files;
    QByteArray previousUrl;
    QString previousType;
    QString base;
    QByteArray job;
    std::unique_ptr<LibraryUI> page;
    KivoTest::RecordingPrompts* fake = nullptr;
    // The error boxes as "title: text".
    QStringList errors() const
    {
        QStringList list;
        for (const KivoTest::RecordingPrompts::Box& box : fake->boxes) {
            if (box.kind == QLatin1String("error"))
                list << box.title + QStringLiteral(": ") + box.text;
        }
        return list;
    }
    PmPrinters* printerFake = nullptr;
};

TEST_F(PurchasedTest, ListFillsRowsWithDefaultsAndPictures)
{
    listThree();
    ASSERT_EQ(store.requests().size(), 1);
    const KivoServiceStandin::Request& request = store.requests().first();
    EXPECT_EQ(request.headers.value("authorization"), QByteArray("Bearer tok")) << "the account's credential";
    const QUrlQuery form(QString::fromUtf8(request.body));
    EXPECT_EQ(form.queryItemValue("start"), "1");
    EXPECT_EQ(form.queryItemValue("num"), "10");
    EXPECT_EQ(form.queryItemValue("customer_id"), "7");

    QTableWidget* table = page->m_pPurchasedTableWidget;
    const QStringList expected[] = {
        {"Gear", "2026-01-02 03:04:05", "MORVO PRO", "Ann"},
        {"Plain", "00-00-00 00:00:00", "MORVO", "Unknown"},
        {"Far", "2026-02-02 00:00:00", "MORVO 2", "Unknown"},
    };
    for (int r = 0; r < 3; ++r) {
        const QStringList cells = {table->item(r, 1)->text(), table->item(r, 3)->text(), table->item(r, 4)->text(),
                                   table->item(r, 5)->text()};
        EXPECT_EQ(cells, expected[r]) << "row " << r;
        EXPECT_NE(table->cellWidget(r, 0), nullptr);
        EXPECT_NE(qobject_cast<DownLoadBtnUI*>(table->cellWidget(r, 2)), nullptr);
        EXPECT_NE(qobject_cast<CommitWidget*>(table->cellWidget(r, 6)), nullptr);
        EXPECT_EQ(table->item(r, 1)->textAlignment(), int(Qt::AlignCenter));
    }
    for (int r = 3; r < 10; ++r)
        EXPECT_EQ(table->item(r, 1), nullptr) << "row " << r << " stays empty";
    EXPECT_EQ(page->m_pLabelCurrentpage->text() + "/" + page->m_pLabelTotalPage->text(), QStringLiteral("1/1"));
    EXPECT_TRUE(QFileInfo(folder()).isDir()) << "the account folder without '@' and '.'";

    // The served picture replaces the placeholder; the one at a plain-http address is not fetched.
    PurchasedItem* gear = page->purchasedItems().at(0);
    ASSERT_TRUE(QTest::qWaitFor([gear] { return !gear->pictureThread().isRunning(); }, 9000));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return gear->pImgLabel()->label()->pixmap(Qt::ReturnByValue).width() == 12; }, 2000));
    EXPECT_EQ(files.requestCount(), 1) << "only the loopback picture was asked for";
}

TEST_F(PurchasedTest, FailedListShowsTheErrorOnlyWhileVisibleAndZeroesTheLabels)
{
    // Logged out, Reload sends customer id -1 without a credential: the service refuses it.
    page->onReloadBuyedModel();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !errors().isEmpty(); }, 5000));
    EXPECT_TRUE(QUrlQuery(QString::fromUtf8(store.requests().first().body)).queryItemValue("customer_id") == "-1");
    EXPECT_FALSE(store.requests().first().headers.contains("authorization"));
    EXPECT_EQ(errors().first().toStdString(), "Request Error: The service answered with an error (HTTP 401).")
        << "the refusal is named, not blamed on the network";

    listThree();
    page->m_pLabelCurrentpage->setText("2");
    page->m_pLabelTotalPage->setText("3");
    store.setHandler("POST", "/product/purchased", [](const KivoServiceStandin::Request&) {
        KivoServiceStandin::Reply reply;
        reply.body = R"({"code":0,"msg":"no","data":[]})";
        return reply;
    });
    page->hide();
    const int errorsBefore = errors().size();
    KivoStore::HttpOper::getInstance()->requireBuyedModelList(1, 10, 7);
    ASSERT_TRUE(QTest::qWaitFor([this] { return page->m_pLabelTotalPage->text() == "0"; }, 5000));
    EXPECT_EQ(page->m_pLabelCurrentpage->text(), "0");
    EXPECT_EQ(errors().size(), errorsBefore) << "no box while the page is hidden";
    EXPECT_EQ(page->purchasedItems().size(), 3) << "the rows stay";
}

TEST_F(PurchasedTest, SilentPictureServerLeavesThePlaceholderAndEndsTheThread)
{
    KivoStandinFileServer silent;
    ASSERT_TRUE(silent.listen());
    silent.setFault(KivoStandinFileServer::Fault::Silent);
    DownloadPurchasedImgThread thread;
    QSignalSpy spy(&thread, &DownloadPurchasedImgThread::sig_setPixmap);
    thread.setPath(silent.baseUrl() + "/pic.png");
    QElapsedTimer clock;
    clock.start();
    thread.start();
    ASSERT_TRUE(spy.wait(12000));
    EXPECT_TRUE(spy.first().first().value<QImage>().isNull());
    EXPECT_GE(clock.elapsed(), 6500);
    EXPECT_LT(clock.elapsed(), 10000) << "the wait is bounded by 7000 ms (plus scheduling on a loaded machine)";
    ASSERT_TRUE(thread.wait(2000));

    // A row destroyed while its picture is pending does not wait the full bound.
    DownloadPurchasedImgThread early;
    early.setPath(silent.baseUrl() + "/pic.png");
    early.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return silent.requestCount() == 2; }, 5000));
    clock.restart();
    early.stop();
    EXPECT_TRUE(early.wait(3000));
    EXPECT_LT(clock.elapsed(), 3000);
}

TEST_F(PurchasedTest, FreshDownloadMovesThePartialFileAndPrintsWithKindZero)
{
    listThree();
    DownLoadBtnUI* gear = control(0);
    EXPECT_EQ(gear->getFilePath(), folder() + "/Gear_Q.kstl");
    EXPECT_EQ(control(1)->getFilePath(), folder() + "/Plain_.kstl") << "an address without '_'";
    QSignalSpy moved(&files, &KivoStandinFileServer::bodySent);
    {
        // A refused job would show a box: answered here, so it fails the test instead of waiting.
        PmBoxes boxes;
        downloadRow(0);
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
    }
    EXPECT_TRUE(files.ranges().contains(QByteArray("bytes=0-"))) << "the first download asks from 0";
    EXPECT_FALSE(QFileInfo::exists(gear->partialPath()));
    EXPECT_EQ(pmReadAll(gear->getFilePath()), job);
    EXPECT_TRUE(gear->m_BottomWidget->isVisibleTo(gear)) << "Print is offered";
    EXPECT_FALSE(gear->m_UpWidget->isVisibleTo(gear));
    EXPECT_FALSE(control(1)->getIsDownloading()) << "only the asking row starts";
    EXPECT_EQ(files.requestCount(), 2) << "one picture, one job";

    // Print: series check against the current type, then kind 0 and the name cut before "_".
    printerFake->list = {{QStringLiteral("SN1"), QStringLiteral("MORVO+"), true}};
    // The type change runs the tree click again: a new page of rows, the file already there.
    const PurchasedItem* before = page->purchasedItems().at(0);
    KivoPrinterTypeMgr::getInstance()->updatePrinterType(QStringLiteral("MORVO+"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return page->purchasedItems().size() == 3 && page->purchasedItems().at(0) != before; }, 5000));
    EXPECT_TRUE(control(0)->m_BottomWidget->isVisibleTo(control(0))) << "an existing target offers Print at once";
    // The resin-tank check is answered with Continue.
    fake->onDialog = [](QDialog* check) { check->findChild<QPushButton*>(QStringLiteral("About_OK"))->click(); };
    QTest::mouseClick(control(0)->m_pBtnPrint, Qt::LeftButton);
    ASSERT_EQ(printerFake->calls.size(), 1) << errors().join(";").toStdString();
    EXPECT_EQ(printerFake->calls.first(), QStringLiteral("start SN1 Gear_Q.kstl 0 Gear"));

    // A job made for another series is refused with the reminder.
    page->purchasedItems().at(2)->setPrintType(QStringLiteral("MORVO 2"));
    emit page->purchasedItems().at(2)->sig_startPrint(0);
    ASSERT_FALSE(errors().isEmpty());
    EXPECT_EQ(errors().last(), QStringLiteral("Reminder: The online model could not be printed by MORVO+"));
    EXPECT_EQ(printerFake->calls.size(), 1);
}

TEST_F(PurchasedTest, CutOffBodyResumesFromThePartialFile)
{
    listThree();
    DownLoadBtnUI* gear = control(0);
    files.setFault(KivoStandinFileServer::Fault::CutOff);
    files.setCutAfter(20000);
    {
        PmBoxes boxes;
        downloadRow(0);
        ASSERT_EQ(boxes.texts().size(), 1);
        EXPECT_TRUE(boxes.texts().first().startsWith("Failed to download slice file: "))
            << boxes.texts().first().toStdString();
    }
    EXPECT_TRUE(gear->m_UpWidget->isVisibleTo(gear)) << "back to Download";
    EXPECT_EQ(QFileInfo(gear->partialPath()).size(), 20000) << "the received bytes are kept";
    EXPECT_FALSE(QFileInfo::exists(gear->getFilePath()));

    files.setFault(KivoStandinFileServer::Fault::None);
    int firstValue = -1;
    int firstMaximum = -1;
    QObject::connect(gear->m_pProgress, &QProgressBar::valueChanged, gear, [&](int value) {
        if (firstValue < 0 && value > 0) {
            firstValue = value;
            firstMaximum = gear->m_pProgress->maximum();
        }
    });
    downloadRow(0);
    EXPECT_EQ(files.ranges().last(), QByteArray("bytes=20000-"));
    EXPECT_GE(firstValue, 20000) << "the bar starts where the file had got to";
    EXPECT_EQ(firstMaximum, job.size());
    EXPECT_EQ(pmReadAll(gear->getFilePath()), job);
}

// How each answer to a resume is used: the partial file before, the fault, what the file holds
// afterwards and the ranges asked for.
struct PmResumeCase
{
    const char* name;
    int partialBytes; // of junk (-1: the job's own first bytes, 0: the whole job)
    KivoStandinFileServer::Fault fault;
    QList<QByteArray> ranges;
    bool completes;
};

TEST_F(PurchasedTest, ResumeAnswersTable)
{
    const PmResumeCase cases[] = {
        {"200 to a ranged request rewrites the file",
         1000,
         KivoStandinFileServer::Fault::IgnoreRange,
         {"bytes=1000-"},
         true},
        {"206 at the offset appends", -1, KivoStandinFileServer::Fault::None, {"bytes=30000-"}, true},
        {"416 with the partial size complete", 0, KivoStandinFileServer::Fault::Always416, {"bytes=%1-"}, true},
        {"416 of another size restarts from 0",
         60000,
         KivoStandinFileServer::Fault::None,
         {"bytes=60000-", "bytes=0-"},
         true},
        {"416 twice gives up", 60000, KivoStandinFileServer::Fault::Always416, {"bytes=60000-", "bytes=0-"}, false},
    };
    listThree();
    PurchasedItem* first = page->purchasedItems().at(0);
    ASSERT_TRUE(QTest::qWaitFor([first] { return !first->pictureThread().isRunning(); }, 9000));
    for (const PmResumeCase& c : cases) {
        DownLoadBtnUI* gear = control(0);
        QFile::remove(gear->getFilePath());
        if (c.partialBytes == 0)
            pmWrite(gear->partialPath(), job);
        else if (c.partialBytes < 0)
            pmWrite(gear->partialPath(), job.left(30000));
        else
            pmWrite(gear->partialPath(), QByteArray(c.partialBytes, 'j'));
        files.setFault(c.fault);
        const int before = files.ranges().size();
        PmBoxes boxes;
        downloadRow(0);
        QList<QByteArray> ranges = c.ranges;
        for (QByteArray& range : ranges)
            range.replace("%1", QByteArray::number(job.size()));
        EXPECT_EQ(files.ranges().mid(before), ranges) << c.name;
        if (c.completes) {
            EXPECT_EQ(pmReadAll(gear->getFilePath()), job) << c.name;
            EXPECT_TRUE(boxes.texts().isEmpty()) << c.name;
        } else {
            EXPECT_FALSE(QFileInfo::exists(gear->getFilePath())) << c.name;
            EXPECT_EQ(boxes.texts().size(), 1) << c.name;
        }
    }
}

// Writes to regular files fail past a size while it lives (SIGXFSZ ignored, so a write comes back
// short instead of ending the process).
class PmFileSizeLimit
{
public:
    explicit PmFileSizeLimit(rlim_t bytes)
    {
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        m_active = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~PmFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    bool active() const { return m_active; }

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
    bool m_active = false;
};

// A body that is not the whole file is never offered for Print: the bytes that came wait in the
// partial file, the row is back to Download with one box, and the next try resumes from them.
TEST_F(PurchasedTest, ShortBodiesAndFailedWritesAreNotFinished)
{
    const struct
    {
        const char* name;
        int jobBytes;
        KivoStandinFileServer::Fault fault;
        int cutAfter;
        rlim_t fileLimit; // 0: none
        int kept;         // bytes in the partial file afterwards
    } cases[] = {
        {"a 206 of 100 bytes of a 1,000-byte job", 1000, KivoStandinFileServer::Fault::ShortRange, 100, 0, 100},
        {"a body cut short without a length", 50000, KivoStandinFileServer::Fault::CutOffUnannounced, 20000, 0, 20000},
        {"writes failing past 50,000 bytes", 120000, KivoStandinFileServer::Fault::None, 0, 50000, 50000},
    };
    listThree();
    for (const auto& c : cases) {
        DownLoadBtnUI* gear = control(0);
        QFile::remove(gear->getFilePath());
        QFile::remove(gear->partialPath());
        const QByteArray whole = pmLayerJob(c.jobBytes);
        files.serveBytes("/jobs/P_Q_R", whole);
        files.setFault(c.fault);
        files.setCutAfter(c.cutAfter);
        {
            PmBoxes boxes;
            std::unique_ptr<PmFileSizeLimit> limit;
            if (c.fileLimit > 0) {
                limit = std::make_unique<PmFileSizeLimit>(c.fileLimit);
                ASSERT_TRUE(limit->active()) << c.name;
            }
            downloadRow(0);
            limit.reset();
            ASSERT_EQ(boxes.texts().size(), 1) << c.name;
            EXPECT_TRUE(boxes.texts().first().startsWith("Failed to download slice file: ")) << c.name;
        }
        EXPECT_FALSE(QFileInfo::exists(gear->getFilePath())) << c.name << ": nothing moved into place";
        EXPECT_TRUE(gear->m_UpWidget->isVisibleTo(gear)) << c.name << ": back to Download";
        EXPECT_FALSE(gear->m_BottomWidget->isVisibleTo(gear)) << c.name << ": no Print";
        EXPECT_EQ(pmReadAll(gear->partialPath()), whole.left(c.kept)) << c.name << ": the good bytes are kept";

        files.setFault(KivoStandinFileServer::Fault::None);
        PmBoxes quiet;
        downloadRow(0);
        EXPECT_EQ(files.ranges().last(), QStringLiteral("bytes=%1-").arg(c.kept).toLatin1()) << c.name;
        EXPECT_EQ(pmReadAll(gear->getFilePath()), whole) << c.name << ": the resume completes the file";
        EXPECT_TRUE(quiet.texts().isEmpty()) << c.name;
    }
}

// A 200 without a length or chunking ends when the server closes: the job is taken only when the
// close left a layer job that reads whole to its summary; anything else may be a cut job and is
// kept for a resume.
TEST_F(PurchasedTest, CloseDelimitedBodyIsTakenOnlyAsAWholeLayerJob)
{
    const QByteArray formatOne = pmLayerJob(60000, true);
    const struct
    {
        const char* name;
        QByteArray served;
        KivoStandinFileServer::Fault fault;
        int cutAfter; // 0: the whole body
        bool taken;
    } cases[] = {
        {"a whole format-one job, closed cleanly", formatOne, KivoStandinFileServer::Fault::CloseDelimited, 0, true},
        {"half a job, closed cleanly", formatOne, KivoStandinFileServer::Fault::CloseDelimited, 30000, false},
        {"a job less its last byte", formatOne, KivoStandinFileServer::Fault::CloseDelimited, formatOne.size() - 1,
         false},
        {"half a job, then a reset", formatOne, KivoStandinFileServer::Fault::CloseDelimitedReset, 30000, false},
        {"a whole body that is no job", pmBytes(50000), KivoStandinFileServer::Fault::CloseDelimited, 0, false},
    };
    listThree();
    for (const auto& c : cases) {
        DownLoadBtnUI* gear = control(0);
        QFile::remove(gear->getFilePath());
        QFile::remove(gear->partialPath());
        files.serveBytes("/jobs/P_Q_R", c.served);
        files.setFault(c.fault);
        files.setCutAfter(c.cutAfter);
        PmBoxes boxes;
        downloadRow(0);
        EXPECT_EQ(QFileInfo::exists(gear->getFilePath()), c.taken) << c.name;
        EXPECT_EQ(gear->m_BottomWidget->isVisibleTo(gear), c.taken) << c.name << ": Print offered";
        if (c.taken) {
            EXPECT_EQ(pmReadAll(gear->getFilePath()), formatOne) << c.name;
            EXPECT_TRUE(boxes.texts().isEmpty()) << c.name;
        } else {
            ASSERT_EQ(boxes.texts().size(), 1) << c.name;
            EXPECT_EQ(boxes.texts().first(),
                      "Failed to download slice file: the download ended before the whole file arrived.")
                << c.name;
            EXPECT_TRUE(QFileInfo::exists(gear->partialPath())) << c.name << ": kept for a resume";
        }
    }
    files.setFault(KivoStandinFileServer::Fault::None);
    files.setCutAfter(0);
}

// Whatever its framing, a finished body is offered for Print only when it is a layer job file as
// the slicer writes it, in either format, its layer records walked to the summary that ends it.
// A body that fails with its length announced is not kept, and the user is told. Large files are
// checked off the GUI thread: the table runs again with every file counted as large.
TEST_F(PurchasedTest, OnlyALayerJobIsOfferedForPrint)
{
    const QByteArray formatOne = pmLayerJob(30000, true);
    const QByteArray formatTwo = pmLayerJob(30000, false);
    QByteArray miscounted = formatTwo;
    // The layer-count record is the file's last: one layer more than the file holds.
    miscounted[miscounted.size() - 1] = char(miscounted.at(miscounted.size() - 1) + 1);
    QByteArray noSummary = formatTwo;
    noSummary.chop(24);
    const struct
    {
        const char* name;
        QByteArray served;
        QByteArray contentType;
        bool taken;
    } cases[] = {
        {"a 24-byte HTML page as a 200 with a length", KivoStandinReplies::htmlPage(), "text/html", false},
        {"a ZIP holding the layer job", pmZip({"job.kstl"}, formatTwo), "application/zip", false},
        {"a job's size of zeroes", QByteArray(formatTwo.size(), '\0'), "application/octet-stream", false},
        {"a job whose layer count is one too many", miscounted, "application/octet-stream", false},
        {"a job without its summary", noSummary, "application/octet-stream", false},
        {"a format-one layer job", formatOne, "application/octet-stream", true},
        {"a format-two layer job", formatTwo, "application/octet-stream", true},
    };
    ASSERT_EQ(KivoStandinReplies::htmlPage().size(), 24);
    listThree();
    for (const qint64 inlineBytes : {qint64(4 * 1024 * 1024), qint64(0)}) {
        DownLoadBtnUI::setInlineCheckBytes(inlineBytes);
        const std::string where = inlineBytes > 0 ? " (checked inline)" : " (checked on a thread)";
        for (const auto& c : cases) {
            DownLoadBtnUI* gear = control(0);
            QFile::remove(gear->getFilePath());
            QFile::remove(gear->partialPath());
            files.serveBytes("/jobs/P_Q_R", c.served, c.contentType);
            PmBoxes boxes;
            downloadRow(0);
            EXPECT_FALSE(gear->isCheckingJob()) << c.name << where;
            EXPECT_EQ(QFileInfo::exists(gear->getFilePath()), c.taken) << c.name << where << ": kept as the job";
            EXPECT_EQ(gear->m_BottomWidget->isVisibleTo(gear), c.taken) << c.name << where << ": Print offered";
            EXPECT_EQ(gear->m_UpWidget->isVisibleTo(gear), !c.taken) << c.name << where << ": back to Download";
            if (c.taken) {
                EXPECT_EQ(pmReadAll(gear->getFilePath()), c.served) << c.name << where;
                EXPECT_TRUE(boxes.texts().isEmpty()) << c.name << where;
                continue;
            }
            ASSERT_EQ(boxes.texts().size(), 1) << c.name << where;
            EXPECT_EQ(boxes.texts().first(), "Failed to download slice file: the file is not a print job.")
                << c.name << where;
            EXPECT_FALSE(QFileInfo::exists(gear->partialPath())) << c.name << where << ": nothing to resume from";
        }
    }
    DownLoadBtnUI::setInlineCheckBytes(4 * 1024 * 1024);
}

// A partial file that cannot be opened ends the transfer at once: the body is not held in memory
// until the server is done, and nothing is moved into place.
TEST_F(PurchasedTest, UnopenablePartialFileEndsTheTransferAtOnce)
{
    listThree();
    DownLoadBtnUI* gear = control(0);
    ASSERT_TRUE(QDir().mkpath(gear->partialPath()));
    files.setFault(KivoStandinFileServer::Fault::Slow);
    files.setSlow(1000, 20);
    QSignalSpy sent(&files, &KivoStandinFileServer::bodySent);
    PmBoxes boxes;
    downloadRow(0);
    for (const QList<QVariant>& body : sent)
        EXPECT_NE(body.first().toByteArray(), QByteArray("/jobs/P_Q_R"))
            << "the download ended before the body was sent";
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().first().startsWith("Failed to download slice file: "));
    EXPECT_TRUE(gear->m_UpWidget->isVisibleTo(gear));
    EXPECT_FALSE(QFileInfo::exists(gear->getFilePath()));
    EXPECT_TRUE(QFileInfo(gear->partialPath()).isDir()) << "left as it was";
    QDir(gear->partialPath()).removeRecursively();
}

TEST_F(PurchasedTest, CancelDeletesThePartialFileLogoutAndReloadKeepIt)
{
    listThree();
    files.setFault(KivoStandinFileServer::Fault::Slow);
    files.setSlow(2000, 20);
    DownLoadBtnUI* gear = control(0);
    PmBoxes boxes;

    // Cancel.
    QTest::mouseClick(gear->m_pBtnDownLoad, Qt::LeftButton);
    QTest::mouseClick(page->licenseWindow()->pushButton_Agree, Qt::LeftButton);
    ASSERT_TRUE(gear->getIsDownloading());
    EXPECT_TRUE(gear->m_MidWidget->isVisibleTo(gear));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(gear->partialPath()).size() > 0; }, 5000));
    QTest::mouseClick(gear->m_pBtnCancelDownload, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !gear->getIsDownloading(); }, 5000));
    EXPECT_FALSE(QFileInfo::exists(gear->partialPath()));
    EXPECT_TRUE(gear->m_UpWidget->isVisibleTo(gear));

    // A running download blocks a re-click of the tree item and the page steps.
    int asked = files.requestCount();
    QTest::mouseClick(gear->m_pBtnDownLoad, Qt::LeftButton);
    QTest::mouseClick(page->licenseWindow()->pushButton_Agree, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return files.requestCount() > asked; }, 5000));
    EXPECT_EQ(files.ranges().last(), QByteArray("bytes=0-")) << "after a cancel the next starts at 0";
    const int requests = store.requests().size();
    clickTree("Purchased Prints");
    page->on_m_pBtnNext_clicked();
    page->on_m_pBtnLast_clicked();
    EXPECT_EQ(fake->texts("warning").size(), 3);
    EXPECT_EQ(fake->texts("warning").first(), QStringLiteral("Slice file is downloading. Please try again later."));
    EXPECT_EQ(store.requests().size(), requests);

    // Another item switches the view and leaves the download running in the hidden table.
    clickTree("History Prints");
    EXPECT_EQ(page->currentView(), LibraryUI::eTreeHistory);
    EXPECT_TRUE(gear->getIsDownloading());
    EXPECT_EQ(fake->texts("warning").size(), 3);

    // Logout stops it quietly and keeps the bytes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(gear->partialPath()).size() > 0; }, 5000));
    KivoStore::User::getInstance()->Logout();
    EXPECT_TRUE(page->purchasedItems().isEmpty()) << "logout drops the rows";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QString partial = folder() + "/Gear_Q.kstl_tmp";
    EXPECT_GT(QFileInfo(partial).size(), 0) << "the partial file stays";
    EXPECT_TRUE(boxes.texts().isEmpty()) << "no message for cancel or logout";

    // Reload during a download: the rows go, the partial file stays.
    listThree();
    gear = control(0);
    const qint64 kept = QFileInfo(partial).size();
    asked = files.requestCount();
    QTest::mouseClick(gear->m_pBtnDownLoad, Qt::LeftButton);
    QTest::mouseClick(page->licenseWindow()->pushButton_Agree, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return files.ranges().mid(asked).contains(QStringLiteral("bytes=%1-").arg(kept).toLatin1()); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(partial).size() > kept; }, 5000));
    page->onReloadBuyedModel();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !page->purchasedItems().isEmpty() && page->purchasedItems().at(0)->downloadControl() != gear; },
        5000));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_GT(QFileInfo(partial).size(), kept);
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(PurchasedTest, OnlyTheAskingRowStartsAndClosingForgetsTheAsk)
{
    listThree();
    files.setFault(KivoStandinFileServer::Fault::Slow);
    files.setSlow(5000, 10);
    DownLoadBtnUI* a = control(0);
    DownLoadBtnUI* b = control(1);
    QTest::mouseClick(b->m_pBtnDownLoad, Qt::LeftButton);
    QTest::mouseClick(a->m_pBtnDownLoad, Qt::LeftButton);
    EXPECT_FALSE(b->isAsking()) << "a Download click clears the other rows' marks";
    QTest::mouseClick(page->licenseWindow()->pushButton_Agree, Qt::LeftButton);
    EXPECT_TRUE(a->getIsDownloading());
    EXPECT_FALSE(b->getIsDownloading());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !a->getIsDownloading(); }, 10000));

    // Closing the licence window without agreeing starts nothing, later either.
    QTest::mouseClick(b->m_pBtnDownLoad, Qt::LeftButton);
    page->licenseWindow()->on_m_pBtnKivoDialogClose_clicked();
    EXPECT_FALSE(page->licenseWindow()->isVisible());
    EXPECT_FALSE(b->isAsking());
    emit page->licenseWindow()->agreeBtnClicked();
    EXPECT_FALSE(b->getIsDownloading());
}

TEST_F(PurchasedTest, FailedMoveLeavesTheRowIdleAndUnsafeNamesStayInTheFolder)
{
    listThree();
    DownLoadBtnUI* gear = control(0);
    // A folder with content at the target cannot be replaced.
    ASSERT_TRUE(QDir().mkpath(gear->getFilePath() + "/inside"));
    PmBoxes boxes;
    downloadRow(0);
    EXPECT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(gear->m_UpWidget->isVisibleTo(gear));
    EXPECT_EQ(pmReadAll(gear->partialPath()), job) << "the bytes wait for the next try";

    // Plain http to another host is never fetched.
    DownLoadBtnUI* far = control(2);
    const int asked = files.requestCount();
    downloadRow(2);
    EXPECT_EQ(boxes.texts().size(), 2);
    EXPECT_TRUE(far->m_UpWidget->isVisibleTo(far));
    EXPECT_EQ(files.requestCount(), asked);

    struct
    {
        const char* name;
        const char* safe;
    } names[] = {{"Gear", "Gear"}, {"a/b\\c", "a_b_c"}, {"../../evil", "____evil"}, {"x\ny", "x_y"}, {"v1.2", "v1.2"}};
    for (const auto& n : names)
        EXPECT_EQ(KivoPurchasePaths::safeName(QString::fromLatin1(n.name)), QString::fromLatin1(n.safe)) << n.name;
    DownLoadBtnUI evil;
    evil.setSaveFilePath(folder());
    evil.setKStlFileUrl(QStringLiteral("http://127.0.0.1:1/x_/../../y"));
    evil.setDownfileName(QStringLiteral(".."));
    EXPECT_TRUE(KivoPurchasePaths::isUnder(folder(), evil.getFilePath())) << evil.getFilePath().toStdString();
    for (const char* url : {"https://store.example/a", "http://127.0.0.1:8/a", "http://localhost/a"})
        EXPECT_TRUE(KivoPurchasePaths::isFetchable(QUrl(QString::fromLatin1(url)))) << url;
    for (const char* url : {"http://store.example/a", "ftp://127.0.0.1/a", "file:///etc/passwd", ""})
        EXPECT_FALSE(KivoPurchasePaths::isFetchable(QUrl(QString::fromLatin1(url)))) << url;
}

TEST(PurchasedLicence, CodesShowTheirMarksAndSentence)
{
    LicenseShowUI window(QStringLiteral("License"), nullptr);
    EXPECT_FALSE(window.isVisible());
    struct
    {
        int code;
        QVector<int> marks;
        const char* text;
    } cases[] = {
        {0, {}, "Unknown"},
        {1, {0, 1}, "This production is licensed under the Creative Commons - Attribution license"},
        {6,
         {0, 1, 2, 5},
         "This production is licensed under the Creative Commons - Attribution - Non-commercial - No Derivatives license"},
        {7, {0, 4}, "This production is licensed under the Creative Commons - Public Domain Dedication license"},
        {9, {}, "This production is licensed under the  license"},
    };
    for (const auto& c : cases) {
        window.setLicenseContents(c.code);
        QVector<int> shown;
        for (int i = 0; i < 6; ++i) {
            if (!window.pushButton_icon[i]->isHidden())
                shown << i;
        }
        EXPECT_EQ(shown, c.marks) << "code " << c.code;
        EXPECT_EQ(window.textBrowser->toPlainText(), QString::fromLatin1(c.text)) << "code " << c.code;
        EXPECT_TRUE(window.isVisible());
    }
    QSignalSpy agreed(&window, &LicenseShowUI::agreeBtnClicked);
    QSignalSpy dismissed(&window, &LicenseShowUI::sig_dismissed);
    QTest::mouseClick(window.pushButton_Agree, Qt::LeftButton);
    EXPECT_EQ(agreed.size(), 1);
    EXPECT_EQ(dismissed.size(), 0);
    EXPECT_FALSE(window.isVisible());
    window.setLicenseContents(1);
    window.on_m_pBtnKivoDialogClose_clicked();
    EXPECT_EQ(agreed.size(), 1);
    EXPECT_EQ(dismissed.size(), 1);
}

TEST_F(PurchasedTest, CommentDialogRatesAndPosts)
{
    logIn();
    KivoStandinPurchases::serveReviewAdd(store, "tok", R"({"code":0,"msg":"Review refused","data":[]})");
    KivoStore::BuyedModel model(11, "Gear", "", "", 1.0f, "", "", "", KivoStore::ModelSummary());
    CommitDialog dialog(&model, nullptr);
    dialog.show();
    for (int k = 0; k < 5; ++k)
        EXPECT_TRUE(dialog.m_pBtnRate[k]->isChecked()) << "five stars at start";
    EXPECT_EQ(dialog.rate(), 5);
    QTest::mouseClick(dialog.m_pBtnRate[1], Qt::LeftButton);
    EXPECT_EQ(dialog.rate(), 2);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(dialog.m_pBtnRate[k]->isChecked(), k < 2) << "star " << k + 1;

    QTest::mouseClick(dialog.m_pBtnCommitComment, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(store.requests().isEmpty()) << "an empty text sends nothing";
    EXPECT_TRUE(dialog.m_pLabelWaiting->isHidden());

    QTest::mouseClick(dialog.m_pBtnRate[2], Qt::LeftButton);
    dialog.m_pTextEditView->setPlainText(QStringLiteral("Nice & clean"));
    QStringList infos;
    auto answer = [&infos](QWidget* box) {
        infos << box->findChild<QLabel*>(QStringLiteral("m_pMessageboxLabelText"))->text();
        static_cast<QDialog*>(box)->accept();
    };
    new KivoTest::ModalAnswerer(answer);
    QTest::mouseClick(dialog.m_pBtnCommitComment, Qt::LeftButton);
    EXPECT_FALSE(dialog.m_pLabelWaiting->isHidden());
    ASSERT_TRUE(QTest::qWaitFor([&] { return infos.size() == 1; }, 5000));
    const QUrlQuery form(QString::fromUtf8(store.requests().first().body));
    EXPECT_EQ(form.queryItemValue("entity_id"), "11");
    EXPECT_EQ(form.queryItemValue("customer_id"), "7");
    EXPECT_TRUE(form.hasQueryItem("title"));
    EXPECT_EQ(form.queryItemValue("title"), "");
    EXPECT_EQ(form.queryItemValue("detail", QUrl::FullyDecoded), "Nice & clean");
    EXPECT_EQ(form.queryItemValue("score"), "3");
    EXPECT_EQ(infos.first(), "Review refused");
    EXPECT_TRUE(dialog.isVisible()) << "a refusal keeps the dialog open";
    EXPECT_TRUE(dialog.m_pLabelWaiting->isHidden());

    KivoStandinPurchases::serveReviewAdd(store, "tok", R"({"code":1,"msg":"Thanks","data":[]})");
    new KivoTest::ModalAnswerer(answer);
    QTest::mouseClick(dialog.m_pBtnCommitComment, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return infos.size() == 2; }, 5000));
    EXPECT_EQ(infos.last(), "Thanks");
    EXPECT_FALSE(dialog.isVisible()) << "success closes it";
}

// The purchased table with its rows, the licence window and the rating dialog under the
// application style sheet, saved beside the page's other screenshots for a person to look at.
TEST_F(PurchasedTest, TableAndDialogsRenderToPng)
{
    const QString dir = qEnvironmentVariableIsSet("KIVO_SCREENSHOT_DIR")
        ? qEnvironmentVariable("KIVO_SCREENSHOT_DIR")
        : QDir::current().filePath(QStringLiteral("screenshots"));
    ASSERT_TRUE(QDir().mkpath(dir));
    QFile theme(QStringLiteral(":/theme.qss"));
    ASSERT_TRUE(theme.open(QIODevice::ReadOnly));
    const QString previousStyle = qApp->styleSheet();
    qApp->setStyleSheet(QString::fromUtf8(theme.readAll()));
    listThree();
    PurchasedItem* gear = page->purchasedItems().at(0);
    ASSERT_TRUE(QTest::qWaitFor([gear] { return !gear->pictureThread().isRunning(); }, 9000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(page->grab().save(dir + QStringLiteral("/library_purchased_rows.png")));
    page->licenseWindow()->setLicenseContents(6);
    EXPECT_TRUE(page->licenseWindow()->grab().save(dir + QStringLiteral("/library_licence_window.png")));
    page->licenseWindow()->hide();
    CommitDialog dialog(gear->model(), nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_TRUE(dialog.grab().save(dir + QStringLiteral("/library_comment_dialog.png")));
    qApp->setStyleSheet(previousStyle);
}

// The page acts on the login and purchased-list replies and leaves every other type alone.
// A service that ignores the page size: 15,000 rows (about 1 MiB) and a 7.7 MiB reply build the
// ten rows of the page and no more (a download control, comment button and picture thread each),
// and the reply is read while the GUI thread goes on with its events: an event posted before the
// reply came is handled before the rows change.
TEST_F(PurchasedTest, ALongListBuildsOnlyThePageAndIsReadOffTheGuiThread)
{
    auto rowsOf = [](const char* tag) {
        return QByteArray(R"({"entity_id":%1,"name":")") + tag
            + R"( %1","img":"","kstl":"","purchased_time":"2026-01-02 03:04:05","lic":1,)"
              R"("author_infos":{"printer_type":"MORVO","author_info":"Ann"}})";
    };
    const std::vector<KivoLongList::Case> cases = KivoLongList::cases(rowsOf);
    ASSERT_GT(cases[0].body.size(), 1000000);
    ASSERT_LE(cases[1].body.size(), KivoStore::Impl::kMaxReplyBytes);
    logIn();
    page->m_pLabelCurrentpage->setText(QStringLiteral("1"));
    for (const auto& c : cases) {
        ASSERT_TRUE(KivoLongList::readOffTheGuiThread(
            c, [this] { return page->purchasedItems().isEmpty() ? QString() : page->purchasedItems().first()->Name(); },
            [&] {
                KivoStore::HttpOper::getInstance()->NotifyDelegate(KivoStore::HttpOper::eRequireBuyedModelList, c.body);
            }));

        EXPECT_EQ(page->purchasedItems().size(), 10) << c.name << ": the rows of the page";
        EXPECT_LE(KivoStore::User::getInstance()->vBuyedModel().size(), 10) << c.name << ": records kept";
        int controls = 0;
        int comments = 0;
        for (QWidget* widget : QApplication::allWidgets()) {
            controls += qobject_cast<DownLoadBtnUI*>(widget) ? 1 : 0;
            comments += qobject_cast<CommitWidget*>(widget) ? 1 : 0;
        }
        EXPECT_LE(controls, 10) << c.name << ": download controls (each with its network manager)";
        EXPECT_LE(comments, 10) << c.name << ": comment buttons";
        EXPECT_EQ(page->m_pLabelTotalPage->text(), QString::number((c.body.count("entity_id") + 9) / 10)) << c.name;
    }
}

TEST_F(PurchasedTest, ReplyDispatchActsOnLoginAndPurchasedListOnly)
{
    KivoStore::HttpOper* client = KivoStore::HttpOper::getInstance();
    client->NotifyDelegate(KivoStore::HttpOper::eRequireUploadModelDetail,
                           R"({"code":1,"msg":"","data":{"name":"x"}})");
    client->NotifyDelegate(KivoStore::HttpOper::eRequireBuyedModelList, R"({"code":0,"msg":"no","data":[]})");
    ASSERT_EQ(errors().size(), 1) << "a failed list reply while the page is shown";
    EXPECT_EQ(page->purchasedItems().size(), 0);
    client->NotifyDelegate(KivoStore::HttpOper::eRequireUserLogin,
                           R"({"code":1,"msg":"","data":{"customer_id":42,"email":"a@b.c","firstname":"A",)"
                           R"("lastname":"B","token":"t","jwt":"j","quote_id":1}})");
    EXPECT_EQ(KivoStore::User::getInstance()->customer_id(), 42) << "a login reply reaches the session";
    client->NotifyDelegate(KivoStore::HttpOper::eRequireBuyedModelList, listBody());
    EXPECT_EQ(page->purchasedItems().size(), 3);
    EXPECT_EQ(errors().size(), 1);
}

} // namespace

// A service that answers but lacks the purchased-list route is not a network failure: the user is
// told what happened. Nothing listening at all still says to check the connection.
TEST_F(PurchasedTest, AServiceWithoutThePurchasedListSaysSoNotCheckTheNetwork)
{
    KivoServiceStandin bare;
    ASSERT_TRUE(bare.listen());
    qputenv("KIVO_SERVICE_URL", bare.baseUrl().toUtf8());
    logIn();
    clickTree("Purchased Prints");
    ASSERT_TRUE(QTest::qWaitFor([this] { return !errors().isEmpty(); }, 5000));
    const QString answered = errors().last();
    EXPECT_TRUE(answered.contains(QStringLiteral("404"))) << answered.toStdString();
    EXPECT_FALSE(answered.contains(QStringLiteral("connect"), Qt::CaseInsensitive)) << answered.toStdString();

    fake->boxes.clear();
    qputenv("KIVO_SERVICE_URL", "http://127.0.0.1:1");
    clickTree("History Prints");
    clickTree("Purchased Prints");
    ASSERT_TRUE(QTest::qWaitFor([this] { return !errors().isEmpty(); }, 5000));
    EXPECT_TRUE(errors().last().contains(QStringLiteral("connect"), Qt::CaseInsensitive))
        << errors().last().toStdString();

    // The time-out's body carries an untranslated marker: the page says it in its own words.
    const int shown = errors().size();
    KivoStore::HttpOper::getInstance()->NotifyDelegate(KivoStore::HttpOper::eRequireBuyedModelList,
                                                       KivoStore::Impl::timeoutBody());
    ASSERT_EQ(errors().size(), shown + 1);
    EXPECT_EQ(errors().last().toStdString(),
              "Request Error: Failed to connect to the server. Please check the connection and try again.");
}

// A job of several hundred megabytes served chunked, faster than a disk may take it: the reply
// never holds more than its bounded buffer, the process stays within a few dozen megabytes of
// where it started, and the file that arrives is the job, byte for byte.
TEST_F(PurchasedTest, ALargeChunkedJobIsHeldOnDiskNotInMemory)
{
    QTemporaryDir served;
    const QString source = served.filePath(QStringLiteral("large.kstl"));
    {
        QFile out(source);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_TRUE(KivoTest::writeLayerJob(out, qint64(300) * 1024 * 1024));
    }
    files.serveFile("/jobs/P_Q_R", source);
    files.setFault(KivoStandinFileServer::Fault::Chunked);
    listThree();
    DownLoadBtnUI* gear = control(0);
    QFile::remove(gear->getFilePath());
    QFile::remove(gear->partialPath());
    PmBoxes boxes;
    const qint64 idle = KivoTest::anonymousResidentBytes();
    qint64 peak = idle;
    qint64 mostBuffer = 0;
    bool unbounded = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        peak = qMax(peak, KivoTest::anonymousResidentBytes());
        for (const QNetworkReply* reply : gear->findChildren<QNetworkReply*>()) {
            unbounded = unbounded || reply->readBufferSize() <= 0;
            mostBuffer = qMax(mostBuffer, reply->readBufferSize());
        }
    });
    watch.start(5);
    QTest::mouseClick(gear->m_pBtnDownLoad, Qt::LeftButton);
    ASSERT_TRUE(page->licenseWindow()->isVisible());
    QTest::mouseClick(page->licenseWindow()->pushButton_Agree, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !gear->getIsDownloading(); }, 120000));
    watch.stop();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
    EXPECT_FALSE(unbounded) << "the reply's read-ahead is bounded";
    EXPECT_GT(mostBuffer, 0);
    EXPECT_LE(mostBuffer, DownLoadBtnUI::kReadBufferBytes);
    if (idle > 0) {
        EXPECT_LT(peak - idle, qint64(64) * 1024 * 1024) << "resident memory grew from " << idle << " to " << peak;
    }
    QFile got(gear->getFilePath());
    QFile want(source);
    ASSERT_TRUE(got.open(QIODevice::ReadOnly) && want.open(QIODevice::ReadOnly));
    ASSERT_EQ(got.size(), want.size());
    bool same = true;
    while (same && !want.atEnd())
        same = got.read(4 * 1024 * 1024) == want.read(4 * 1024 * 1024);
    EXPECT_TRUE(same) << "the job arrived byte for byte";
    EXPECT_TRUE(gear->m_BottomWidget->isVisibleTo(gear)) << "Print is offered";
    QFile::remove(gear->getFilePath());
}

// Gigabyte downloads: a job just past INT_MAX bytes (sparse where it is served, real where it
// arrives) is kept and offered for Print, and a body of that size that is no job is deleted
// without stalling the window. The arrived file takes 2 GiB of disk until the test deletes it.
// The refused body is not sent again: it lies in the partial file already (real bytes on the
// disk, as a download leaves them) and the server's 416 with its size completes it, so only the
// check and the deletion run.
class GigabyteDownloadTest : public PurchasedTest
{
protected:
    static constexpr qint64 kSize = (qint64(1) << 31) + 4096;

    void SetUp() override
    {
        PurchasedTest::SetUp();
        // The arrived file is real: a disk without room for it (and a margin) cannot run these.
        if (QStorageInfo(base).bytesAvailable() < kSize + (qint64(1) << 30))
            GTEST_SKIP() << "less than 3 GiB free in " << base.toStdString();
    }

    // Downloads row 0 from source while a 10 ms timer measures the longest gap of the event loop;
    // waits for the end of the download and of any deletion it asked for.
    qint64 downloadMeasuringGaps(const QString& source)
    {
        files.serveFile("/jobs/P_Q_R", source);
        DownLoadBtnUI* gear = control(0);
        QElapsedTimer clock;
        qint64 last = 0;
        qint64 worst = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            worst = qMax(worst, now - last);
            last = now;
        });
        QTest::mouseClick(gear->m_pBtnDownLoad, Qt::LeftButton);
        EXPECT_TRUE(page->licenseWindow()->isVisible());
        QTest::mouseClick(page->licenseWindow()->pushButton_Agree, Qt::LeftButton);
        clock.start();
        tick.start(10);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !gear->getIsDownloading(); }, 240000));
        // The deletion runs on a pool thread: the folder holds nothing but the kept job once done.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                const QStringList left = QDir(folder()).entryList(QDir::Files);
                return left.isEmpty() || left == QStringList{QFileInfo(gear->getFilePath()).fileName()};
            },
            20000))
            << QDir(folder()).entryList(QDir::Files).join(", ").toStdString();
        tick.stop();
        return worst;
    }
};

TEST_F(GigabyteDownloadTest, AJobPastTwoGiBIsKeptOfferedAndArrivesByteForByte)
{
    QTemporaryDir served;
    const QString source = served.filePath(QStringLiteral("large.kstl"));
    {
        QFile out(source);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_TRUE(KivoTest::writeSparseLayerJob(out, kSize));
    }
    ASSERT_GT(QFileInfo(source).size(), qint64(INT_MAX));
    listThree();
    DownLoadBtnUI* gear = control(0);
    QFile::remove(gear->getFilePath());
    QFile::remove(gear->partialPath());
    PmBoxes boxes;
    const qint64 worst = downloadMeasuringGaps(source);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
    EXPECT_TRUE(gear->m_BottomWidget->isVisibleTo(gear)) << "Print is offered";
    QFile got(gear->getFilePath());
    QFile want(source);
    ASSERT_TRUE(got.open(QIODevice::ReadOnly) && want.open(QIODevice::ReadOnly));
    EXPECT_EQ(got.size(), want.size());
    bool same = got.size() == want.size();
    while (same && !want.atEnd())
        same = got.read(8 * 1024 * 1024) == want.read(8 * 1024 * 1024);
    EXPECT_TRUE(same) << "the job arrived byte for byte";
    got.close();
    RecordProperty("worst GUI gap ms, kept", int(worst));
    QFile::remove(gear->getFilePath());
}

TEST_F(GigabyteDownloadTest, ARefusedBodyOfGigabytesIsDeletedWithoutStallingTheWindow)
{
    QTemporaryDir served;
    const QString source = served.filePath(QStringLiteral("zeros.kstl"));
    ASSERT_TRUE(QFile(source).open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile::resize(source, kSize));
    listThree();
    DownLoadBtnUI* gear = control(0);
    QFile::remove(gear->getFilePath());
    {
        QFile partial(gear->partialPath());
        ASSERT_TRUE(partial.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QByteArray block(8 * 1024 * 1024, 'x');
        for (qint64 written = 0; written < kSize; written += block.size())
            ASSERT_EQ(partial.write(block.constData(), qMin<qint64>(block.size(), kSize - written)),
                      qMin<qint64>(block.size(), kSize - written));
        // On the disk, as a long download leaves most of its bytes: freeing them is what takes
        // the file system long.
        ASSERT_TRUE(partial.flush());
        ASSERT_EQ(::fsync(partial.handle()), 0);
    }
    files.setFault(KivoStandinFileServer::Fault::Always416);
    PmBoxes boxes;
    const qint64 worst = downloadMeasuringGaps(source);
    files.setFault(KivoStandinFileServer::Fault::None);
    EXPECT_EQ(files.ranges().last(), QStringLiteral("bytes=%1-").arg(kSize).toLatin1()) << "resumed at its end";
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(boxes.texts().first(), "Failed to download slice file: the file is not a print job.");
    EXPECT_FALSE(QFileInfo::exists(gear->partialPath()));
    EXPECT_FALSE(QFileInfo::exists(gear->getFilePath()));
    EXPECT_TRUE(gear->m_UpWidget->isVisibleTo(gear));
    EXPECT_LT(worst, 100) << "the event loop stood still for " << worst << " ms";
    RecordProperty("worst GUI gap ms, refused", int(worst));
    QFile::remove(gear->partialPath());
}

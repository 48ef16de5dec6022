// The library page driven with real clicks: the tree switches tables, local and history job
// files are listed ten a page with the job kind of the printer type, renamed, deleted, cleared
// and previewed, and the page bar pages through them. Folder pickers and boxes are answered by a
// recording fake of the prompts.
#include "ButtonUI.h"
#include "ExampleItem.h"
#include "KivoLibraryPrinters.h"
#include "KivoPrinterType.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoRecordingPrompts.h"
#include "KivoSceneImporter.h"
#include "KivoServiceStandin.h"
#include "KivoSliceView.h"
#include "KivoStoreHttpOper.h"
#include "KivoStoreImpl.h"
#include "KivoStoreUser.h"
#include "LibraryUI.h"
#include "LocalItem.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Plays the printer side of the page. pages() hands out whatever the test put in list, and both
// commands are logged as text in calls, so one comparison covers the arguments and the order of
// the commands.
struct FakePrinters : KivoLibraryPrinters
{
    // Tests change this while the page is alive, for example to unplug a printer while a dialog is
    // open.
    QVector<Page> list;
    QStringList calls;

    // Returns a copy, so a change to list shows up only when pages() is called again.
    QVector<Page> pages() const override { return list; }
    void setSliceFilePath(const QString& serial, const QString& path) override
    {
        // The folder is dropped because the test folder is a temporary one whose path differs from
        // run to run.
        calls << QStringLiteral("path %1 %2").arg(serial, QFileInfo(path).fileName());
    }
    void startPrinterTask(const QString& serial, const QString& path, int kind, const QString& name) override
    {
        // The first arg() fills %1 and %2 together, and the next two fill %3 and %4. A job for
        // printer B2 gives "start B2 my_part.v2.kstl 1 my_part.v2".
        calls << QStringLiteral("start %1 %2 %3 %4").arg(serial, QFileInfo(path).fileName()).arg(kind).arg(name);
    }
};

// An existing file is overwritten from the start. The QFile closes when the function returns, so
// the bytes are flushed before the caller lets the page list the folder.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // write() returns -1 on an error, which never equals a size, so both a failed and a partial
    // write give false.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Gives each test its own temporary job folder and a shown page whose prompts and printers are
// fakes. The folder and the printer type go through QSettings, which outlives a single test, so
// SetUp stores both afresh each time.
class LibraryTest : public ::testing::Test
{
protected:
    // The settings are stored before the page is built, so whatever the page reads from them,
    // during construction or later, belongs to this test. A failed ASSERT here makes gtest skip
    // the test body, while TearDown still runs.
    void SetUp() override
    {
        ASSERT_TRUE(local.isValid());
        QSettings settings;
        settings.setValue(QStringLiteral("DefaultFolders/localSlicesFolder"), local.path());
        setPrinterType(KivoPrinterType::MORVO);
        page = std::make_unique<LibraryUI>();
        auto owned = std::make_unique<KivoTest::RecordingPrompts>();
        // The raw pointer must be taken before the move, because owned is empty afterwards. The
        // same holds for the printers below.
        prompts = owned.get();
        page->setPrompts(std::move(owned));
        auto ownedPrinters = std::make_unique<FakePrinters>();
        printers = ownedPrinters.get();
        page->setPrinters(std::move(ownedPrinters));
        page->resize(900, 700);
        page->show();
        // The clicks are aimed at positions inside the widgets and the tests ask isVisible(), so
        // the window has to be really on screen first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }

    // Destroys the page while its job folder still exists. The raw pointers prompts and printers
    // must not be used after this.
    void TearDown() override { page.reset(); }

    // Changes the stored setting only and does not notify the page. A test that wants a live
    // change calls updateType() as well.
    static void setPrinterType(const QString& type) { QSettings().setValue(QStringLiteral("Device/Model"), type); }

    // Clicks the tree item of an untranslated key.
    void press(const char* key)
    {
        QTreeWidgetItem* item = page->treeItem(QString::fromLatin1(key));
        // ASSERT leaves this helper only, not the test that called it, so after a missing key the
        // test goes on and its later checks fail too.
        ASSERT_NE(item, nullptr) << key;
        QTreeWidget* tree = page->m_pTreeWidget;
        // An item outside the visible part has a rectangle outside the viewport, and a click at
        // its centre would miss it.
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(item).center());
    }
    // Clicks it and waits until a folder listing it started is in.
    void click(const char* key)
    {
        press(key);
        listed();
    }
    // Waiting runs the event loop, which lets a listing deliver its result to the page. When no
    // listing is running it returns at once, so it can follow a click on any item.
    void listed()
    {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !page->isListingFolder(); }, 10000)) << "the listing ends";
    }

    // n job files "job00" .. with distinct modification times, the newest last.
    void makeJobs(int n, const QString& suffix = QStringLiteral(".kstl"))
    {
        // Starting a day back keeps the job times in the past: with 25 files the last one is only
        // 24 minutes after the base. A file written by the test itself is therefore newer.
        const QDateTime base = QDateTime::currentDateTime().addDays(-1);
        for (int i = 0; i < n; ++i) {
            // Pads the number to two digits, so 7 gives "job07.kstl" and name order equals time
            // order up to 99.
            const QString path = local.filePath(QStringLiteral("job%1%2").arg(i, 2, 10, QLatin1Char('0')).arg(suffix));
            // File i holds i + 1 bytes: job00 has 1 byte and job24 has 25. Sorting by size thus
            // has one definite result, and no file is empty.
            ASSERT_TRUE(writeFile(path, QByteArray(i + 1, 'x')));
            QFile file(path);
            // setFileTime() needs an open file, and ReadWrite keeps the bytes just written where
            // WriteOnly would cut them off.
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(base.addSecs(60 * i), QFileDevice::FileModificationTime));
        }
    }

    // Gives an empty string for a cell without an item as well as for one with an empty text.
    QString cell(int row, int column) const
    {
        QTableWidgetItem* item = page->m_pTableWidget->item(row, column);
        return item ? item->text() : QString();
    }

    // Counts the rows that have an item in the name column, so empty rows left in the table do not
    // add to the number.
    int filledRows() const
    {
        int rows = 0;
        for (int r = 0; r < page->m_pTableWidget->rowCount(); ++r)
            rows += page->m_pTableWidget->item(r, 1) ? 1 : 0;
        return rows;
    }

    QString labels() const
    {
        return page->m_pLabelCurrentpage->text() + QLatin1Char('/') + page->m_pLabelTotalPage->text();
    }

    // Declared before the page, so it is destroyed after it and the folder outlasts its user.
    QTemporaryDir local;
    std::unique_ptr<LibraryUI> page;
    // Both raw pointers look into objects handed over to the page, and they stay valid until
    // TearDown resets it.
    KivoTest::RecordingPrompts* prompts = nullptr;
    FakePrinters* printers = nullptr;
};

TEST_F(LibraryTest, TreeItemsShowTheirTables)
{
    EXPECT_TRUE(page->m_exampleTableWidget->isVisible()) << "the example table at start";
    EXPECT_EQ(labels(), QStringLiteral("0/0"));
    // Pointers to members let each row name its table without a page at hand. "Uploaded Prints"
    // and "Revision Needed" share one table, so only the view value tells those two apart.
    const struct
    {
        const char* key;
        QTableWidget* LibraryUI::*table;
        LibraryUI::TreeType view;
    } rows[] = {
        {"Local Prints", &LibraryUI::m_pTableWidget, LibraryUI::eTreeLocal},
        {"History Prints", &LibraryUI::m_pTableWidget, LibraryUI::eTreeHistory},
        {"Example Projects", &LibraryUI::m_exampleTableWidget, LibraryUI::eTreeExample},
        {"Purchased Prints", &LibraryUI::m_pPurchasedTableWidget, LibraryUI::eTreePurchased},
        {"Uploaded Prints", &LibraryUI::m_pTableWidgetUploadModel, LibraryUI::eTreeUploaded},
        {"Revision Needed", &LibraryUI::m_pTableWidgetUploadModel, LibraryUI::eTreeRevisionNeeded},
        {"Convert SLC to Slice", &LibraryUI::m_pSLCFileConvertWidget, LibraryUI::eTreeConvertSLC},
    };
    for (const auto& row : rows) {
        click(row.key);
        EXPECT_EQ(page->currentView(), row.view) << row.key;
        int visible = 0;
        for (QTableWidget* table : {page->m_exampleTableWidget, page->m_pTableWidget, page->m_pTableWidgetUploadModel,
                                    page->m_pPurchasedTableWidget, page->m_pSLCFileConvertWidget})
            visible += table->isVisible() ? 1 : 0;
        EXPECT_EQ(visible, 1) << row.key << ": one table at a time";
        // With exactly one table visible, this makes it the expected one. unique_ptr has no ->*
        // operator, hence get(), and the parentheses are needed because ->* binds more loosely
        // than ->.
        EXPECT_TRUE((page.get()->*row.table)->isVisible()) << row.key;
    }
    EXPECT_EQ(page->m_pTableWidget->columnCount(), 5);
    EXPECT_FALSE(page->addTreeItem(LibraryUI::eTreeExample, QStringLiteral("x")));
    EXPECT_TRUE(page->addTreeItem(LibraryUI::eTreeLocal, QStringLiteral("x")));
}

TEST_F(LibraryTest, PagingRule)
{
    // A current page of 0 with a non-zero count shows as page 1. The total is the count divided by
    // ten and rounded up: 10 gives 1, 11 gives 2 and 25 gives 3. An empty list shows "0/0".
    const struct
    {
        int current, count;
        const char* labels;
        bool previous, next;
    } rows[] = {
        {0, 0, "0/0", false, false}, {0, 10, "1/1", false, false}, {0, 11, "1/2", false, true},
        {0, 25, "1/3", false, true}, {3, 25, "3/3", false, false}, {2, 25, "2/3", true, true},
    };
    for (const auto& row : rows) {
        page->StartPaging();
        page->paging(row.current, row.count);
        // Compared as std::string so that gtest prints both texts readably on a failure.
        EXPECT_EQ(labels().toStdString(), std::string(row.labels)) << row.current << " of " << row.count;
        EXPECT_EQ(page->m_pBtnNext->isEnabled(), row.next) << row.current << " of " << row.count;
        if (row.current != 3) {
            EXPECT_EQ(page->m_pBtnLast->isEnabled(), row.previous) << row.current << " of " << row.count;
        }
    }
}

// The 25 jobs fall into pages of 10, 10 and 5. Newest first, page 1 starts with job24, page 2 with
// job14 and page 3 with job04.
TEST_F(LibraryTest, LocalFilesTenAPageNewestFirst)
{
    makeJobs(25);
    // Same folder but the job kind of another printer type, so it must show neither in the list
    // nor in the page total.
    ASSERT_TRUE(writeFile(local.filePath(QStringLiteral("other.kcode")), "c"));
    click("Local Prints");
    EXPECT_EQ(page->localItems().size(), 25) << "only *.kstl for this printer type";
    EXPECT_EQ(labels(), QStringLiteral("1/3"));
    EXPECT_EQ(filledRows(), 10);
    EXPECT_EQ(cell(0, 1), QStringLiteral("job24")) << "sorted by time, newest first";
    EXPECT_FALSE(page->m_pBtnLast->isEnabled());
    EXPECT_TRUE(page->m_pBtnNext->isEnabled());
    QTest::mouseClick(page->m_pBtnNext, Qt::LeftButton);
    EXPECT_EQ(labels(), QStringLiteral("2/3"));
    EXPECT_EQ(cell(0, 1), QStringLiteral("job14"));
    QTest::mouseClick(page->m_pBtnNext, Qt::LeftButton);
    EXPECT_EQ(labels(), QStringLiteral("3/3"));
    EXPECT_EQ(filledRows(), 5) << "the third page holds the last five";
    EXPECT_FALSE(page->m_pBtnNext->isEnabled());
    // m_pBtnLast steps back one page, from 3/3 to 2/3; it does not jump to the end.
    QTest::mouseClick(page->m_pBtnLast, Qt::LeftButton);
    EXPECT_EQ(labels(), QStringLiteral("2/3"));
    EXPECT_EQ(cell(0, 1), QStringLiteral("job14"));

    // Header clicks: name, then name again reverses, size largest first.
    page->on_ClickHeaderview(1);
    page->on_ClickHeaderview(4);
    // Returns at once if the click sorted in place, and waits if it started a new listing, so the
    // order is not read too early.
    listed();
    // Name() is the full path with its extension, while column 1 of the table shows the bare name.
    EXPECT_EQ(page->localItems().first()->Name(), local.filePath(QStringLiteral("job24.kstl")))
        << "by size: the largest first";
    // job24 is the newest as well as the largest, so the first click alone could pass with the
    // order by time. Reversing to job00 on the second click shows that the clicks do change the
    // order.
    page->on_ClickHeaderview(4);
    listed();
    EXPECT_EQ(page->localItems().first()->Name(), local.filePath(QStringLiteral("job00.kstl")))
        << "the same column again reverses";
}

// A Local Prints folder of 10,000 job files is listed while the GUI thread goes on with its events,
// and a file added later changes one row: every other row object stays as it was.
TEST_F(LibraryTest, LargeLocalFolderListsOffTheGuiThreadAndChangesByDifference)
{
    constexpr int kFiles = 10000;
    for (int i = 0; i < kFiles; ++i)
        ASSERT_TRUE(writeFile(local.filePath(QStringLiteral("bulk%1.kstl").arg(i, 5, 10, QLatin1Char('0'))), "x"));
    // Posted before the click, this event can run only once the event loop turns. It picks its
    // text at that moment, so it records whether the rows were already there when the GUI thread
    // got round to it.
    QStringList events;
    QMetaObject::invokeMethod(
        page.get(), [&] { events << (page->localItems().isEmpty() ? "event" : "event after the listing"); },
        Qt::QueuedConnection);
    // press() and not click(), because click() would wait for the end of the listing that the next
    // check wants to see still running.
    press("Local Prints");
    EXPECT_TRUE(page->localItems().isEmpty()) << "the folder is still being listed";
    ASSERT_TRUE(QTest::qWaitFor([this] { return page->localItems().size() == kFiles; }, 120000));
    // Exactly one entry, and the one for an empty list: the event ran before the rows came in, so
    // the listing did not hold up the GUI thread.
    EXPECT_EQ(events, QStringList{"event"});
    EXPECT_EQ(labels(), QStringLiteral("1/1000"));
    EXPECT_EQ(filledRows(), 10);

    // A QPointer turns null when its object is deleted. Plain pointers could not show this, since
    // a new row may be given the address of a deleted one.
    QList<QPointer<LocalItem>> before;
    for (LocalItem* item : page->localItems())
        before << item;
    const QString added = local.filePath(QStringLiteral("added.kstl"));
    ASSERT_TRUE(writeFile(added, "new"));
    {
        QFile file(added);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // A time one day ahead makes this file the newest beyond doubt, even though the 10,000
        // others were written only moments ago.
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(1), QFileDevice::FileModificationTime));
    }
    // Nothing is clicked here: the page has to notice the new file by itself. 10,001 files then
    // need 1,001 pages.
    ASSERT_TRUE(QTest::qWaitFor([this] { return page->localItems().size() == kFiles + 1; }, 120000));
    const int kept =
        int(std::count_if(before.begin(), before.end(), [](const QPointer<LocalItem>& p) { return !p.isNull(); }));
    EXPECT_EQ(kept, kFiles) << "the rows of the files that stayed are the same rows";
    EXPECT_TRUE(before.first() && page->localItems().contains(before.first().data()));
    EXPECT_EQ(page->localItems().first()->Name(), added) << "the newest first";
    EXPECT_EQ(cell(0, 1), QStringLiteral("added"));
    EXPECT_EQ(labels(), QStringLiteral("1/1001"));
}

TEST_F(LibraryTest, PackagePrinterListsOnlyPackages)
{
    makeJobs(2);
    makeJobs(3, QStringLiteral(".kcode"));
    // The type is stored but not announced through updateType(), so the click has to go by the
    // setting as it is at that time.
    setPrinterType(KivoPrinterType::MORVO_C);
    click("Local Prints");
    EXPECT_EQ(page->localItems().size(), 3);
    EXPECT_TRUE(page->localItems().first()->Name().endsWith(QStringLiteral(".kcode")));
}

TEST_F(LibraryTest, NamesSizesAndRename)
{
    // The sizes cover three ways of printing: 700 / 1024 = 0.6836 becomes 0.68, 1536 / 1024 is
    // 1.5, and 3,000,000,000 / 1024 = 2,929,687.5 appears with six digits as 2.92969e+06.
    ASSERT_TRUE(writeFile(local.filePath(QStringLiteral("a.b.kstl")), QByteArray(700, 'x')));
    ASSERT_TRUE(writeFile(local.filePath(QStringLiteral("taken.kstl")), QByteArray(1536, 'x')));
    {
        QFile big(local.filePath(QStringLiteral("big.kstl")));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // Three billion bytes is more than a signed 32-bit number can hold (2,147,483,647), so the
        // size must be carried in 64 bits up to the table.
        ASSERT_TRUE(big.resize(3000000000LL)); // sparse: no disk space used
    }
    click("Local Prints");
    // Keyed by name because the files are written in quick succession, so their order by time is
    // not something to rely on.
    QMap<QString, QString> sizes;
    for (int r = 0; r < filledRows(); ++r)
        sizes.insert(cell(r, 1), cell(r, 4));
    EXPECT_EQ(sizes.value(QStringLiteral("a.b")), QStringLiteral("0.68KB")) << "the name loses only the last extension";
    EXPECT_EQ(sizes.value(QStringLiteral("taken")), QStringLiteral("1.5KB"));
    EXPECT_EQ(sizes.value(QStringLiteral("big")), QStringLiteral("2.92969e+06KB"));

    // Looks the row up again each time, since a rename can move or rebuild rows. Gives -1 when no
    // row has the name.
    auto rowOf = [this](const QString& name) {
        for (int r = 0; r < filledRows(); ++r)
            if (cell(r, 1) == name)
                return r;
        return -1;
    };
    // A double click on the name arms the rename; committing the edit renames the file.
    auto rename = [&](const QString& from, const QString& to) {
        const int row = rowOf(from);
        if (row < 0)
            return;
        QTableWidgetItem* item = page->m_pTableWidget->item(row, 1);
        emit page->m_pTableWidget->itemDoubleClicked(item);
        // setText() makes the table emit itemChanged, the same signal a committed edit causes, so
        // no cell editor has to be opened.
        item->setText(to);
    };
    rename(QStringLiteral("a.b"), QStringLiteral("taken"));
    EXPECT_EQ(prompts->texts("error"), QStringList{QStringLiteral("Failed to rename slice file.")})
        << "the target exists";
    EXPECT_TRUE(QFileInfo::exists(local.filePath(QStringLiteral("a.b.kstl"))));
    EXPECT_EQ(cell(rowOf(QStringLiteral("a.b")), 1), QStringLiteral("a.b")) << "the old name is back";

    // Names that would leave the folder, reach into a subfolder or carry a control character. Each
    // must give one error box and leave a.b.kstl in place.
    for (const QString& bad : {QStringLiteral("../escape"), QStringLiteral("sub/x"), QStringLiteral(".."),
                               QStringLiteral("a\\b"), QStringLiteral("tab\tname")}) {
        // Cleared for each name, so the count of 1 belongs to this name and not to the one before.
        prompts->boxes.clear();
        rename(QStringLiteral("a.b"), bad);
        EXPECT_EQ(prompts->count("error"), 1) << bad.toStdString();
        EXPECT_TRUE(QFileInfo::exists(local.filePath(QStringLiteral("a.b.kstl")))) << bad.toStdString();
    }
    // This is where "../escape" would have put the file, one level above the job folder.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(local.path()).absolutePath() + QStringLiteral("/escape.kstl")));

    prompts->boxes.clear();
    rename(QStringLiteral("a.b"), QStringLiteral("c"));
    EXPECT_TRUE(prompts->texts("error").isEmpty());
    EXPECT_TRUE(QFileInfo::exists(local.filePath(QStringLiteral("c.kstl"))));
    EXPECT_FALSE(QFileInfo::exists(local.filePath(QStringLiteral("a.b.kstl"))));

    // A double click on another column disarms: editing the time does not rename.
    emit page->m_pTableWidget->itemDoubleClicked(page->m_pTableWidget->item(0, 3));
    EXPECT_EQ(page->m_pTableWidget->editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST_F(LibraryTest, DeleteAndClear)
{
    makeJobs(3);
    // Shares its base name with the newest job but is not listed for this printer type, so it can
    // only go along with job02.kstl.
    ASSERT_TRUE(writeFile(local.filePath(QStringLiteral("job02.kcode")), "c"));
    ASSERT_TRUE(writeFile(local.filePath(QStringLiteral("notes.txt")), "keep"));
    click("Local Prints");
    // An ASSERT because the deletion works on the current row: with another job in row 0, the
    // checks below would look at the wrong files.
    ASSERT_EQ(cell(0, 1), QStringLiteral("job02"));
    page->m_pTableWidget->setCurrentCell(0, 1);
    page->onDeleteFile();
    EXPECT_FALSE(QFileInfo::exists(local.filePath(QStringLiteral("job02.kstl"))));
    EXPECT_FALSE(QFileInfo::exists(local.filePath(QStringLiteral("job02.kcode")))) << "both kinds go";
    EXPECT_TRUE(QFileInfo::exists(local.filePath(QStringLiteral("job01.kstl"))));
    page->onDeleteAllFile();
    // Clearing takes the job files and leaves anything else in the folder, so the text file is the
    // only one left.
    EXPECT_EQ(QDir(local.path()).entryList(QDir::Files), QStringList{QStringLiteral("notes.txt")});
}

TEST_F(LibraryTest, RemovedLocalFolderAsksOnceAndListsOnce)
{
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    ASSERT_TRUE(writeFile(other.filePath(QStringLiteral("one.kstl")), "1"));
    // The setting still names this folder, so the click meets a path that no longer exists.
    ASSERT_TRUE(QDir(local.path()).removeRecursively());
    // One answer for one question. A second question would show up as a second entry in
    // foldersAsked.
    prompts->folderAnswers << other.path();
    click("Local Prints");
    EXPECT_EQ(prompts->foldersAsked, QStringList{QStringLiteral("Directe to Local Directory")});
    EXPECT_EQ(page->localFolder(), other.path());
    // The folder picked is also stored, replacing the removed one in the settings.
    EXPECT_EQ(QSettings().value(QStringLiteral("DefaultFolders/localSlicesFolder")).toString(), other.path());
    EXPECT_EQ(page->localItems().size(), 1) << "listed once, no duplicated rows";
    EXPECT_EQ(filledRows(), 1);

    // Cancelled: the warning and an empty list.
    ASSERT_TRUE(QDir(other.path()).removeRecursively());
    // The single scripted answer was used up by the first click, so this time the question brings
    // no folder.
    click("Local Prints");
    EXPECT_EQ(prompts->texts("warning"),
              QStringList{QStringLiteral("Please directe to the folder where the custom slices are stored.")});
    EXPECT_TRUE(page->localItems().isEmpty());
}

TEST_F(LibraryTest, PreviewReadsTheJobOrSaysThereIsNone)
{
    // setPrinterType() writes the setting only, and this shared manager holds a type of its own,
    // so it is set here too.
    KivoPrinterTypeMgr::getInstance()->updatePrinterType(KivoPrinterType::MORVO);
    // Two layers of the 2-byte layout, then the 18 summary bytes.
    QByteArray job = QByteArray::fromHex("1AFF"
                                         "FFFF000100020003000400050006"
                                         "FEFF");
    // One layer is 2 + 14 + 2 = 18 bytes. Doubling gives 36, and the summary brings the file to 54
    // bytes.
    job += job;
    job += QByteArray(18, '\0');
    ASSERT_TRUE(writeFile(local.filePath(QStringLiteral("part.kstl")), job));
    ASSERT_TRUE(writeFile(local.filePath(QStringLiteral("gone.kstl")), job));
    click("Local Prints");
    // The row is found by name because both files were written at almost the same time and either
    // may come first.
    for (int r = 0; r < filledRows(); ++r) {
        if (cell(r, 1) == QStringLiteral("part"))
            page->m_pTableWidget->setCurrentCell(r, 1);
    }
    int previewLayers = 0;
    // Reads the slider while the dialog is at hand. If a dialog of another class came up,
    // previewLayers would stay 0 and the check below would fail.
    prompts->onDialog = [&previewLayers](QDialog* dialog) {
        if (auto* view = qobject_cast<KivoSliceView*>(dialog))
            previewLayers = view->slider()->maximum();
    };
    page->onPreviewSlice();
    EXPECT_EQ(prompts->dialogs, 1);
    // At least 1 fits two layers whether the slider counts from zero or from one.
    EXPECT_GE(previewLayers, 1) << "the preview gets the file's layer records";

    for (int r = 0; r < filledRows(); ++r) {
        if (cell(r, 1) == QStringLiteral("gone"))
            page->m_pTableWidget->setCurrentCell(r, 1);
    }
    page->blockSignals(true); // keep the listing of the vanished file on screen
    ASSERT_TRUE(QFile::remove(local.filePath(QStringLiteral("gone.kstl"))));
    page->onPreviewSlice();
    page->blockSignals(false);
    // Still the one dialog from the first preview.
    EXPECT_EQ(prompts->dialogs, 1) << "no preview of a vanished file";
    EXPECT_EQ(prompts->texts("error"), QStringList{QStringLiteral("No slice in current file.")});
}

TEST_F(LibraryTest, PrinterTypeChangeRelistsTheCurrentView)
{
    makeJobs(2);
    makeJobs(1, QStringLiteral(".kcode"));
    click("Local Prints");
    EXPECT_EQ(page->localItems().size(), 2);
    setPrinterType(KivoPrinterType::MORVO_C);
    page->updateType(KivoPrinterType::MORVO_C);
    // updateType() starts the listing itself, with no click() here to wait for it.
    listed();
    EXPECT_EQ(page->currentPrinterType(), KivoPrinterType::MORVO_C);
    EXPECT_EQ(page->localItems().size(), 1) << "the current item is clicked again";

    click("Example Projects");
    QTest::mouseClick(page->m_pBtnNext, Qt::LeftButton);
    EXPECT_EQ(labels(), QStringLiteral("0/0")) << "examples: the page buttons do nothing";
}

TEST_F(LibraryTest, OnlineItemsPassTheLoginGateBeforeTheirFirstRequest)
{
    KivoServiceStandin store;
    ASSERT_TRUE(store.listen());
    const QByteArray previous = qgetenv("KIVO_SERVICE_URL");
    qputenv("KIVO_SERVICE_URL", store.baseUrl().toUtf8());
    // The login question is asked of a logged-out user, so a session left over from elsewhere
    // would make the counts below meaningless.
    ASSERT_EQ(KivoStore::User::getInstance()->customer_id(), -1) << "logged out";

    // One answer for each click on an online item below: the first is refused, the second and
    // third are accepted.
    prompts->loginAnswers = {false, true, true};
    click("Purchased Prints");
    EXPECT_EQ(prompts->logins, 1);
    EXPECT_TRUE(page->m_pPurchasedTableWidget->isVisible());
    EXPECT_EQ(labels(), QStringLiteral("0/0"));
    // Gives a request that was queued by mistake the chance to go out before the check that none
    // arrived.
    QCoreApplication::processEvents();
    EXPECT_TRUE(store.requests().isEmpty()) << "a refused login sends nothing";

    click("Purchased Prints");
    EXPECT_EQ(prompts->logins, 2) << "the same item again runs in full";
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.requests().size() == 1; }, 5000));
    // Items are numbered from 1 and asked for ten at a time, so the first page is start=1 with
    // num=10.
    EXPECT_TRUE(store.requests()[0].body.contains("start=1")) << store.requests()[0].body.toStdString();
    EXPECT_TRUE(store.requests()[0].body.contains("num=10"));

    click("Passed");
    EXPECT_EQ(page->currentView(), LibraryUI::eTreePassed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.requests().size() == 2; }, 5000));
    EXPECT_NE(store.requests()[1].path, store.requests()[0].path) << "the uploaded-models request";
    // The replies land before the stand-in goes, so none leaks into another test.
    KivoStore::Impl* client = KivoStore::HttpOper::getInstance()->impl();
    // Waiting runs the event loop until the client has no pending request and no live reply left.
    EXPECT_TRUE(QTest::qWaitFor([client] { return client->pendingCount() == 0 && client->liveReplyCount() == 0; }));
    qputenv("KIVO_SERVICE_URL", previous);
}

TEST_F(LibraryTest, ExampleProjectsListAndOpenWithTheRvmCheck)
{
    QTemporaryDir examples;
    ASSERT_TRUE(examples.isValid());
    for (const char* name : {"Egg", "Rook", "Tooth"})
        ASSERT_TRUE(writeFile(examples.filePath(QStringLiteral("%1.kivo").arg(name)), "project"));
    // Only Egg gets a picture. Rook and Tooth have none and must be listed all the same.
    QPixmap picture(8, 6);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(examples.filePath(QStringLiteral("Egg.png"))));
    ASSERT_TRUE(writeFile(examples.filePath(QStringLiteral("notes.txt")), "not an example"));

    click("Example Projects");
    EXPECT_EQ(page->m_exampleTableWidget->item(0, 1), nullptr) << "the group item itself lists nothing";
    click("RVM Mode");
    // Called after the click, so the test's folder is shown within the RVM group. Exactly three
    // items means that it replaced the built-in examples and did not add to them.
    page->loadExampleMode(examples.path());
    ASSERT_EQ(page->exampleItems().size(), 3);
    QStringList names;
    for (int r = 0; r < 3; ++r)
        names << page->m_exampleTableWidget->item(r, 1)->text();
    // Sorted because the check is about which names are there, not their order.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Egg"), QStringLiteral("Rook"), QStringLiteral("Tooth")}));
    EXPECT_EQ(labels(), QStringLiteral("1/1"));
    EXPECT_EQ(page->exampleItems().first()->getResinType(), QStringLiteral("kABS RED"));

    // The RVM group opens only for the RVM-capable models; column 2 opens like the name.
    setPrinterType(KivoPrinterType::MORVO);
    emit page->m_exampleTableWidget->cellDoubleClicked(0, 2);
    EXPECT_TRUE(prompts->opened.isEmpty());
    EXPECT_EQ(prompts->count("warning"), 1);
    // The list is not loaded again after this, so the model is checked at the time of the double
    // click.
    setPrinterType(QStringLiteral("MORVO PRO RVM"));
    emit page->m_exampleTableWidget->cellDoubleClicked(0, 2);
    ASSERT_EQ(prompts->opened.size(), 1);
    EXPECT_TRUE(prompts->opened.first().endsWith(QStringLiteral(".kivo")));

    // The normal group opens for every model.
    setPrinterType(KivoPrinterType::MORVO);
    click("Natural Peel Mode");
    page->loadExampleMode(examples.path());
    emit page->m_exampleTableWidget->cellDoubleClicked(1, 1);
    EXPECT_EQ(prompts->opened.size(), 2);
    // The stored model still lacks RVM, which shows that the project above opened because of its
    // group and not because of the printer.
    EXPECT_FALSE(LibraryUI::printerSupportRVM());
    QTest::mouseClick(page->m_pBtnNext, Qt::LeftButton);
    EXPECT_EQ(page->exampleItems().size(), 3) << "the page buttons do nothing for examples";
}

TEST_F(LibraryTest, ServiceListPageStepsAndLogout)
{
    KivoServiceStandin store;
    ASSERT_TRUE(store.listen());
    const QByteArray previous = qgetenv("KIVO_SERVICE_URL");
    qputenv("KIVO_SERVICE_URL", store.baseUrl().toUtf8());
    KivoStore::Impl* client = KivoStore::HttpOper::getInstance()->impl();
    auto requestCount = [&](int n) { return QTest::qWaitFor([&] { return store.requests().size() == n; }, 5000); };

    // Lets the page finish with a reply before the labels and buttons are read.
    auto idle = [client] {
        return QTest::qWaitFor([client] { return client->pendingCount() == 0 && client->liveReplyCount() == 0; });
    };
    // An uploaded list of 11 models (the page's reply handler sets the bar from the total).
    store.setReply(
        "POST", "/operate/index",
        KivoServiceStandin::Reply{200, "application/json", R"({"code":1,"total":11,"data":[]})", 0, false, {}});
    prompts->loginAnswers = {true, true};
    click("Passed");
    ASSERT_TRUE(requestCount(1));
    ASSERT_TRUE(idle());
    EXPECT_EQ(labels(), QStringLiteral("1/2"));
    QTest::mouseClick(page->m_pBtnNext, Qt::LeftButton);
    ASSERT_TRUE(requestCount(2));
    ASSERT_TRUE(idle());
    // Page 2 starts at item (2 - 1) * 10 + 1 = 11.
    EXPECT_TRUE(store.requests()[1].body.contains("start=11")) << store.requests()[1].body.toStdString();
    EXPECT_EQ(labels(), QStringLiteral("2/2")) << "the label moves before the reply";
    EXPECT_FALSE(page->m_pBtnNext->isEnabled());
    EXPECT_TRUE(page->m_pBtnLast->isEnabled());
    QTest::mouseClick(page->m_pBtnLast, Qt::LeftButton);
    ASSERT_TRUE(requestCount(3));
    ASSERT_TRUE(idle());
    // "start=1" is also the beginning of "start=11", so it must be followed by "&" or end the body
    // to count as the first page.
    EXPECT_TRUE(store.requests()[2].body.contains("start=1&") || store.requests()[2].body.endsWith("start=1"))
        << store.requests()[2].body.toStdString();
    EXPECT_EQ(labels(), QStringLiteral("1/2"));
    EXPECT_FALSE(page->m_pBtnLast->isEnabled());

    // Logout in an uploaded view resets the bar.
    page->userLogout();
    EXPECT_EQ(labels(), QStringLiteral("0/0"));
    EXPECT_FALSE(page->m_pBtnNext->isEnabled());

    // The purchased list refuses Next while the page shows fewer than 10 rows.
    click("Purchased Prints");
    ASSERT_TRUE(requestCount(4));
    ASSERT_TRUE(idle());
    // Sets the bar to 1/3 by hand, as if 25 items existed, while the table stays short of ten
    // rows. Next must then neither move the label nor send a request.
    page->paging(1, 25);
    QTest::mouseClick(page->m_pBtnNext, Qt::LeftButton);
    EXPECT_EQ(labels(), QStringLiteral("1/3"));
    EXPECT_TRUE(QTest::qWaitFor([client] { return client->pendingCount() == 0 && client->liveReplyCount() == 0; }));
    EXPECT_EQ(store.requests().size(), 4) << "no request below 10 rows";
    // Reloading sends one new request, the fifth in all, and puts the bar at 0/0.
    page->onReloadBuyedModel();
    ASSERT_TRUE(requestCount(5)) << "Reload asks for the first page again";
    EXPECT_EQ(labels(), QStringLiteral("0/0"));
    EXPECT_TRUE(QTest::qWaitFor([client] { return client->pendingCount() == 0 && client->liveReplyCount() == 0; }));

    // Logout in the local view leaves its bar alone.
    makeJobs(12);
    click("Local Prints");
    EXPECT_EQ(labels(), QStringLiteral("1/2"));
    page->userLogout();
    EXPECT_EQ(labels(), QStringLiteral("1/2"));
    EXPECT_TRUE(page->m_pBtnNext->isEnabled());
    qputenv("KIVO_SERVICE_URL", previous);
}

TEST_F(LibraryTest, BuiltInExampleGroups)
{
    const struct
    {
        const char* item;
        int count;
    } groups[] = {{"Natural Peel Mode", 5}, {"RVM Mode", 2}};
    for (const auto& group : groups) {
        click(group.item);
        ASSERT_EQ(page->exampleItems().size(), group.count) << group.item;
        for (int r = 0; r < group.count; ++r) {
            // The name cell carries the project's full path as data, and the ":/" prefix means
            // that it lies in the program's built-in Qt resources.
            const QString path = page->m_exampleTableWidget->item(r, 1)->data(Qt::WhatsThisRole).toString();
            EXPECT_TRUE(path.startsWith(QStringLiteral(":/PartLibrary/"))) << path.toStdString();
            QString picture = path;
            picture.replace(QStringLiteral(".kivo"), QStringLiteral(".png"));
            // A QPixmap is null when the file is missing or cannot be decoded, so every project
            // needs a readable picture of the same base name beside it.
            EXPECT_FALSE(QPixmap(picture).isNull()) << picture.toStdString();
            // Every example is a project the work area's reader opens, with one model.
            KivoSceneImporter reader;
            const KivoSceneReadResult scene = reader.readScene(path);
            EXPECT_EQ(scene.models.size(), 1) << path.toStdString();
        }
    }
}

// Equal names are not enough: "MORVO C", "MORVO J" and the empty name are not even in a series
// with themselves. Nor is a common beginning, as "MORVO 2" and "MORVO+" show.
TEST(LibrarySeries, IsSameSeries)
{
    const struct
    {
        const char* a;
        const char* b;
        bool same;
    } rows[] = {
        {"MORVO PRO", "MORVO+", true},     {"MORVO", "MORVO PRO OL", true},
        {"MORVO 2", "MORVO 2 BETA", true}, {"R 2", "R 2", true},
        {"MORVO 2", "MORVO+", false},      {"MORVO C", "MORVO C", false},
        {"MORVO", "R 2", false},           {"", "", false},
        {"MORVO J", "MORVO J", false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(LibraryUI::isSameSeries(row.a, row.b), row.same) << row.a << " / " << row.b;
        EXPECT_EQ(LibraryUI::isSameSeries(row.b, row.a), row.same) << "symmetric: " << row.a << " / " << row.b;
    }
}

TEST_F(LibraryTest, PrintButtonHandsTheJobToTheShownPrinter)
{
    // The underscore and the inner dot check that the job name loses only its last extension and
    // becomes "my_part.v2".
    ASSERT_TRUE(writeFile(local.filePath(QStringLiteral("my_part.v2.kstl")), "x"));
    page->updateType(KivoPrinterType::MORVO);
    click("Local Prints");
    // The print button sits in column 2 as a cell widget. The pointer is reused to the end of the
    // test, so nothing in between may list the folder again and rebuild the row.
    auto* cellButton = qobject_cast<ButtonUI*>(page->m_pTableWidget->cellWidget(0, 2));
    ASSERT_NE(cellButton, nullptr);
    auto press = [&] { QTest::mouseClick(cellButton->button(), Qt::LeftButton); };

    press();
    EXPECT_EQ(prompts->texts("warning"), QStringList{QStringLiteral("Please select a printer first.")}) << "no printer";
    EXPECT_EQ(prompts->count("choise"), 0);

    // B2 is the printer shown, by its third value. A1 comes first and has the right type, yet it
    // must not be picked in its place.
    printers->list = {{QStringLiteral("A1"), KivoPrinterType::MORVO, false},
                      {QStringLiteral("B2"), KivoPrinterType::MORVO_2, true}};
    press();
    EXPECT_EQ(prompts->texts("error"),
              QStringList{QStringLiteral("The selected printer is MORVO 2,but the selected type is MORVO")})
        << "the printer's type first";
    EXPECT_TRUE(printers->calls.isEmpty());

    // Only the type of B2 changes, so the next press gets past the type check and reaches the
    // resin-tank question.
    printers->list[1].printerType = KivoPrinterType::MORVO;
    // The resin-tank check is the printer's alert dialog, over the page, answered by its buttons.
    QString checkClass;
    QWidget* checkParent = nullptr;
    auto answerCheck = [&](const char* button) {
        // The button name is captured by value because the hook runs after answerCheck has
        // returned. The rest are locals of the test and can be captured by reference.
        prompts->onDialog = [&, button](QDialog* dialog) {
            // Class and parent are noted while the dialog exists, since it may be gone by the time
            // they are compared.
            checkClass = QString::fromLatin1(dialog->metaObject()->className());
            checkParent = dialog->parentWidget();
            auto* pressed = dialog->findChild<QPushButton*>(QString::fromLatin1(button));
            ASSERT_NE(pressed, nullptr) << button;
            pressed->click();
        };
    };
    for (const char* button : {"m_pMessageboxBtnCancel", "m_pBtnAboutusClose"}) {
        prompts->boxes.clear();
        answerCheck(button);
        // Emptied so that the second round cannot pass on the class name noted in the first.
        checkClass.clear();
        press();
        EXPECT_EQ(checkClass, QStringLiteral("KivoAlertClearDialog")) << button;
        EXPECT_EQ(checkParent, page.get()) << button;
        EXPECT_EQ(prompts->count("choise"), 0) << "no plain message box";
        EXPECT_TRUE(printers->calls.isEmpty()) << "\"Cancel Job\" or the close button sends nothing: " << button;
    }

    answerCheck("About_OK");
    press();
    // The path has to reach the printer before the start command, and the list comparison checks
    // that order as well.
    EXPECT_EQ(printers->calls,
              (QStringList{QStringLiteral("path B2 my_part.v2.kstl"),
                           QStringLiteral("start B2 my_part.v2.kstl 1 my_part.v2")}))
        << "kind 1 and the whole base name, underscores included";

    // The printer goes away while the resin-tank question is open.
    printers->calls.clear();
    prompts->boxes.clear();
    prompts->onDialog = [this](QDialog* dialog) {
        // Takes away B2, the last entry, just before the question is accepted. The page must
        // therefore ask for the printers again after the dialog, and A1, still connected with the
        // right type, must not receive the job instead.
        printers->list.removeLast();
        dialog->findChild<QPushButton*>(QStringLiteral("About_OK"))->click();
    };
    press();
    EXPECT_TRUE(printers->calls.isEmpty()) << "an unplugged printer gets nothing";
    EXPECT_EQ(prompts->texts("warning"), QStringList{QStringLiteral("Please select a printer first.")});
}

} // namespace

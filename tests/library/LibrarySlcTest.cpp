// The SLC conversion view: the watched folder listed ten a page (only a change
// in the number of SLC files relists), the settings box following the resin
// table, and conversions of files from the SLC test writer with their progress
// face and failures.
#include "ConvertSLCToSliceItem.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoRecordingPrompts.h"
#include "KivoSlcTestFiles.h"
#include "KivoSliceConfigureModel.h"
#include "KivoSliceSettingManager.h"
#include "LibraryUI.h"
#include "convertButtonWidget.h"
#include "convertFileParamWidget.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// A failed assertion returns from this helper only: the test is marked as failed but runs on. The
// file is closed on return, so the bytes are in the folder before a caller lists it.
void slcWrite(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Each test gets its own SLC and output folders, stored in the settings, and a shown page whose
// prompts are recorded instead of opened. Tests put files in slcDir first, then call showSlc() and
// look at the table.
class SlcViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(slcDir.isValid());
        ASSERT_TRUE(outDir.isValid());
        QSettings settings;
        // Both folders are stored before the page is built, so the page cannot pick up a path left
        // by an earlier test.
        settings.setValue(QStringLiteral("DefaultFolders/convertSLCToSlicesFolder"), slcDir.path());
        settings.setValue(QStringLiteral("DefaultFolders/convertSLCToSlicesOutputFolder"), outDir.path());
        // The printer type belongs to a process-wide manager and some tests change it, so the old
        // one is kept for TearDown.
        previousType = KivoPrinterTypeMgr::getInstance()->getPrinterType();
        page = std::make_unique<LibraryUI>();
        auto owned = std::make_unique<KivoTest::RecordingPrompts>();
        // The page takes over the prompts below; this plain pointer only reads what they recorded
        // and must not be used once that page is gone.
        prompts = owned.get();
        page->setPrompts(std::move(owned));
        page->resize(1000, 700);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }

    void TearDown() override
    {
        // The page goes first, so that restoring the printer type does not reach it.
        page.reset();
        KivoPrinterTypeMgr::getInstance()->updatePrinterType(previousType);
    }

    void showSlc()
    {
        QTreeWidgetItem* item = page->treeItem(QStringLiteral("Convert SLC to Slice"));
        ASSERT_NE(item, nullptr);
        // Making an item current does not emit the tree's click signal, so the click slot is
        // called by hand afterwards.
        page->m_pTreeWidget->setCurrentItem(item);
        page->on_m_pTreeWidget_itemClicked(item, 0);
    }

    // Counts the rows with an item in column 1 rather than taking rowCount(), so a row without a
    // file adds nothing.
    int rows() const
    {
        int n = 0;
        for (int r = 0; r < page->m_pSLCFileConvertWidget->rowCount(); ++r)
            n += page->m_pSLCFileConvertWidget->item(r, 1) ? 1 : 0;
        return n;
    }

    // Gives null for a row without a convert cell. The table owns the widget, so the pointer is
    // good only until that row is rebuilt.
    convertButtonWidget* convertCell(int row) const
    {
        return qobject_cast<convertButtonWidget*>(page->m_pSLCFileConvertWidget->cellWidget(row, 2));
    }

    QTemporaryDir slcDir;
    QTemporaryDir outDir;
    QString previousType;
    std::unique_ptr<LibraryUI> page;
    KivoTest::RecordingPrompts* prompts = nullptr;
};

TEST_F(SlcViewTest, ListsTenAPageAndRelistsOnlyWhenTheCountChanges)
{
    // The numbers are padded to two digits so that name order is also number order: part00 to
    // part11.
    for (int i = 0; i < 12; ++i)
        slcWrite(slcDir.filePath(QStringLiteral("part%1.slc").arg(i, 2, 10, QLatin1Char('0'))), QByteArray(2048, 's'));
    // Not an SLC file. If it were listed the pages would still be two, but the second would hold 3
    // rows instead of the 2 expected below.
    slcWrite(slcDir.filePath(QStringLiteral("notes.txt")), "x");
    showSlc();
    EXPECT_EQ(rows(), 10);
    EXPECT_EQ(page->m_pLabelCurrentpage->text() + "/" + page->m_pLabelTotalPage->text(), QStringLiteral("1/2"));
    EXPECT_EQ(page->m_pSLCFileConvertWidget->item(0, 4)->text(), QStringLiteral("2KB"));
    ASSERT_NE(convertCell(0), nullptr);
    EXPECT_TRUE(convertCell(0)->inputFileName().endsWith(QStringLiteral(".slc")));
    QTest::mouseClick(page->m_pBtnNext, Qt::LeftButton);
    EXPECT_EQ(rows(), 2);

    // A rename keeps the count: the watcher's report changes nothing.
    const QList<ConvertSLCToSliceItem*> before = page->slcItems();
    // The watcher's slot is called directly after each change, so the test does not wait for the
    // file system's own report. Comparing the item pointers shows that nothing was rebuilt, which
    // equal texts would not.
    ASSERT_TRUE(QFile::rename(slcDir.filePath("part00.slc"), slcDir.filePath("renamed.slc")));
    page->wacherConvertFileDirChanged(slcDir.path());
    EXPECT_EQ(page->slcItems(), before);
    // A job file written into the folder does not count either.
    slcWrite(slcDir.filePath(QStringLiteral("part_MORVO.kstl")), "job");
    page->wacherConvertFileDirChanged(slcDir.path());
    EXPECT_EQ(page->slcItems(), before);
    // A new SLC file relists.
    slcWrite(slcDir.filePath(QStringLiteral("new.slc")), "s");
    page->wacherConvertFileDirChanged(slcDir.path());
    // The 12 parts and new.slc, with neither the text file nor the job. The list holds the items
    // of all pages, not just the ten on show.
    EXPECT_EQ(page->slcItems().size(), 13);
}

TEST_F(SlcViewTest, RemovedFolderAsksOnceAndListsOnce)
{
    QTemporaryDir other;
    slcWrite(other.filePath(QStringLiteral("a.slc")), "s");
    slcWrite(other.filePath(QStringLiteral("b.slc")), "s");
    // A path that does not exist. The page made in SetUp is replaced so that the new one starts
    // with this setting.
    QSettings().setValue(QStringLiteral("DefaultFolders/convertSLCToSlicesFolder"), slcDir.path() + "/gone");
    page = std::make_unique<LibraryUI>();
    auto owned = std::make_unique<KivoTest::RecordingPrompts>();
    prompts = owned.get();
    page->setPrompts(std::move(owned));
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    // The answer has to be waiting before showSlc(), because the folder is asked for while the
    // view opens.
    prompts->folderAnswers = QStringList{other.path()};
    showSlc();
    EXPECT_EQ(prompts->foldersAsked, QStringList{QStringLiteral("Directe to Local Directory")});
    // A second listing of the two files would give 4 items.
    EXPECT_EQ(page->slcItems().size(), 2) << "listed once, no duplicated rows";
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(QSettings().value(QStringLiteral("DefaultFolders/convertSLCToSlicesFolder")).toString(), other.path());

    // Cancelling the picker warns.
    QSettings().setValue(QStringLiteral("DefaultFolders/convertSLCToSlicesFolder"), slcDir.path() + "/gone");
    page = std::make_unique<LibraryUI>();
    owned = std::make_unique<KivoTest::RecordingPrompts>();
    prompts = owned.get();
    page->setPrompts(std::move(owned));
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    // This page's prompts have no folder answer queued, which stands for a cancelled picker.
    showSlc();
    EXPECT_EQ(prompts->texts("warning"),
              QStringList{QStringLiteral("Please directe to the folder where the SLC files are stored.")});
}

TEST_F(SlcViewTest, SettingsBoxFollowsTheResinTable)
{
    KivoSliceConfigureModel* model = KivoSliceSettingManager::getInstance()->getSliceConfigModel();
    // Two boxes on the same resin model show that a change reaches each open box, not just one.
    convertFileParamWidget first(nullptr);
    convertFileParamWidget second(nullptr);
    // New resins are appended, so this count is also the index of the one added below.
    const int builtIn = first.comboBox_resinType->count();
    EXPECT_EQ(builtIn, model->getResinNamePairList().size());
    EXPECT_EQ(first.lineEdit_saveDir->text(), outDir.path());

    // A copy of an existing resin fills the other fields with usable values; only the name is
    // changed.
    ResinSetting setting = model->getResinSetting(model->getResinNamePairList().first().second);
    setting.name = QStringLiteral("My resin");
    const int id = model->addResinSetting(setting);
    for (convertFileParamWidget* box : {&first, &second}) {
        ASSERT_EQ(box->comboBox_resinType->count(), builtIn + 1);
        EXPECT_EQ(box->comboBox_resinType->itemText(builtIn), QStringLiteral("My resin"));
        EXPECT_EQ(box->comboBox_resinType->itemData(builtIn).toInt(), id);
    }
    setting = model->getResinSetting(id);
    setting.name = QStringLiteral("Renamed resin");
    model->modifyResinSetting(id, setting);
    EXPECT_EQ(second.comboBox_resinType->itemText(builtIn), QStringLiteral("Renamed resin"));
    // The model is shared by the whole process, so removing the resin also puts the table back for
    // later tests.
    model->deleteResinSetting(id);
    EXPECT_EQ(first.comboBox_resinType->count(), builtIn);
    EXPECT_EQ(second.comboBox_resinType->count(), builtIn);

    // OK sends what the box shows; an empty list sends an empty name and id 0.
    QStringList sent;
    QObject::connect(
        &first, &convertFileParamWidget::sig_ConvertParam,
        [&](QString folder, QString resin, int resinId) { sent << folder << resin << QString::number(resinId); });
    // An emptied box has no current entry, so there is neither a name nor an id to send.
    first.comboBox_resinType->clear();
    QTest::mouseClick(first.pushButton_OK, Qt::LeftButton);
    EXPECT_EQ(sent, (QStringList{outDir.path(), QString(), QStringLiteral("0")}));

    // The output folder picker stores its answer.
    first.setFolderChooser([](const QString&, const QString&) { return QStringLiteral("/tmp/out-here"); });
    // The chooser set above answers in place of a dialog, which would block the test. Its path is
    // only shown and stored here, and SetUp stores a new output folder for the next test.
    QTest::mouseClick(first.pushButton_saveDir, Qt::LeftButton);
    EXPECT_EQ(first.lineEdit_saveDir->text(), QStringLiteral("/tmp/out-here"));
    EXPECT_EQ(QSettings().value(QStringLiteral("DefaultFolders/convertSLCToSlicesOutputFolder")).toString(),
              QStringLiteral("/tmp/out-here"));
}

TEST_F(SlcViewTest, ConversionShowsProgressAndReturnsAfterThreeSeconds)
{
    slcWrite(slcDir.filePath(QStringLiteral("gear.old.slc")), KivoSlcTest::cubeFile(4));
    // Set before the conversion starts, since the printer's name becomes part of the job's name.
    KivoPrinterTypeMgr::getInstance()->updatePrinterType(QStringLiteral("MORVO PLUS"));
    showSlc();
    convertButtonWidget* cell = convertCell(0);
    ASSERT_NE(cell, nullptr);
    // Writing the job into the SLC folder itself keeps the row (and its progress
    // face).
    cell->paramWidget()->lineEdit_saveDir->setText(slcDir.path());
    QTest::mouseClick(cell->m_pBtnConvert, Qt::LeftButton);
    EXPECT_TRUE(cell->paramWidget()->isVisible());
    QTest::mouseClick(cell->paramWidget()->pushButton_OK, Qt::LeftButton);
    EXPECT_FALSE(cell->paramWidget()->isVisible());
    EXPECT_TRUE(cell->m_pProgressbarConvert->isVisible());
    EXPECT_FALSE(cell->m_pBtnConvert->isVisible());
    // The base name ends at the first dot, so "gear.old.slc" gives "gear" and then "_MORVO PLUS".
    EXPECT_EQ(cell->outputBase(), slcDir.path() + QStringLiteral("/gear_MORVO PLUS"));
    const QString job = slcDir.filePath(QStringLiteral("gear_MORVO PLUS.kstl"));
    // The wait runs the event loop, which lets the conversion report its progress to the cell.
    ASSERT_TRUE(QTest::qWaitFor([&] { return cell->m_pProgressbarConvert->value() == 100; }, 60000));
    // The job now lies in the watched folder, but the number of SLC files is still 1. The same
    // cell pointer proves that the row survived; a rebuilt row would lose its progress face.
    page->wacherConvertFileDirChanged(slcDir.path());
    EXPECT_EQ(convertCell(0), cell) << "the job file does not rebuild the table";
    EXPECT_TRUE(QFileInfo(job).size() > 0);
    EXPECT_TRUE(cell->m_pProgressbarConvert->isVisible()) << "not at once";
    // Five seconds leave room for the three the cell stays on its finished bar.
    ASSERT_TRUE(QTest::qWaitFor([&] { return cell->m_pBtnConvert->isVisible(); }, 5000));
    EXPECT_FALSE(cell->m_pProgressbarConvert->isVisible());

    // The package printer names its job ".kcode"; the name is built the same way.
    KivoPrinterTypeMgr::getInstance()->updatePrinterType(QStringLiteral("MORVO C"));
    // This cell has no page and is never shown, so isVisible() would be false for all its
    // children. The checks below use isVisibleTo(), which tells whether a child would show along
    // with the cell.
    convertButtonWidget other;
    other.setInputFileName(slcDir.filePath(QStringLiteral("missing.old.slc")));
    QStringList errors;
    other.setErrorReporter([&](const QString&, const QString& text) { errors << text; });
    other.recieveConvertParam(outDir.path(), QString(), 0);
    // The output name is set as soon as the conversion is asked for, before the missing file is
    // noticed.
    EXPECT_EQ(other.outputBase(), outDir.path() + QStringLiteral("/missing_MORVO C"));
    // An unreadable file returns the cell at once, naming the file.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !errors.isEmpty(); }, 10000));
    EXPECT_EQ(errors.first(), QStringLiteral("Failed to open missing.old.slc."));
    EXPECT_TRUE(other.m_pBtnConvert->isVisibleTo(&other));
    EXPECT_FALSE(other.m_pProgressbarConvert->isVisibleTo(&other));
}

TEST_F(SlcViewTest, FailedConversionsReturnTheRowWithTheReason)
{
    // A malformed file (cut inside its vertices) and a package without a job key: both used to
    // leave the row on its progress face with no message.
    const QByteArray whole = KivoSlcTest::cubeFile(4);
    slcWrite(slcDir.filePath(QStringLiteral("cut.slc")), whole.left(whole.size() / 2));
    // The reason is a part of the expected message: the file's name with a colon for the malformed
    // file, the missing setting's key for the package printer. Inside this test the array hides
    // the fixture's rows().
    const struct
    {
        const char* printer;
        const char* reason;
    } rows[] = {{"MORVO PLUS", "cut.slc: "}, {"MORVO C", "Slice/JobPrivateKeyFile"}};
    for (const auto& row : rows) {
        KivoPrinterTypeMgr::getInstance()->updatePrinterType(QString::fromLatin1(row.printer));
        // A new cell for each printer, so no face or message is carried over from the round
        // before.
        convertButtonWidget cell;
        cell.setInputFileName(slcDir.filePath(QStringLiteral("cut.slc")));
        QStringList errors;
        cell.setErrorReporter([&](const QString&, const QString& text) { errors << text; });
        cell.recieveConvertParam(outDir.path(), QString(), 0);
        // Checked before the event loop runs again, while the failure cannot yet have been
        // reported.
        EXPECT_TRUE(cell.m_pProgressbarConvert->isVisibleTo(&cell));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !errors.isEmpty(); }, 30000)) << row.printer;
        EXPECT_TRUE(errors.first().contains(QString::fromLatin1(row.reason))) << errors.first().toStdString();
        EXPECT_TRUE(cell.m_pBtnConvert->isVisibleTo(&cell)) << row.printer;
        EXPECT_FALSE(cell.m_pProgressbarConvert->isVisibleTo(&cell)) << row.printer;
        // A failed conversion must leave no partial job behind. Both rounds use the same folder,
        // so it has to be empty after each.
        EXPECT_TRUE(QDir(outDir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty()) << row.printer;
    }
}

} // namespace

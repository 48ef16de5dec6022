// A sliced job travels as what it was sliced for: the user picks another printer type while the
// job is sliced (in the title bar's printer list, or by showing a printer of the other type), and
// the job is still announced, previewed, offered to the upload and to the printers as a job of the
// type it was requested for; no printer of the other type can start it.
#include "ShellTestSupport.h"

#include "KivoButton.h"
#include "KivoCircleWid.h"
#include "KivoCrossOS.h"
#include "KivoJobKeyFixture.h"
#include "KivoLayout.h"
#include "KivoLayoutTestSupport.h"
#include "KivoMainDisplayWidget.h"
#include "KivoPrepareUpload.h"
#include "KivoPrintProcessWid.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoSliceModelWidget.h"
#include "KivoTitleWidget.h"
#include "KivoUpLoadWin.h"
#include "KivoWorkPipeline.h"
#include "KivoWorkerGate.h"
#include "LibraryUI.h"
#include "LocalItem.h"
#include "Ui_KivoUploadModelWin.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

const QString kSlicedFor = QStringLiteral("MORVO PLUS");
const QString kChosenMeanwhile = QStringLiteral("MORVO C");

// How the user picks the other printer type while the job is sliced.
enum class Road
{
    TitleList,
    OtherPrintersPage,
};

// The main window with a box placed and an idle printer of each type.
class BoxAndTwoPrinters : public KivoTest::MainWindowFixture
{
protected:
    void setUpScene()
    {
        window->show();
        choose(kSlicedFor);
        deviceBar()->addDevice(QStringLiteral("PLUS1"), kSlicedFor, 32);
        deviceBar()->addDevice(QStringLiteral("C1"), kChosenMeanwhile, 32);
        KivoLayout* page = workArea();
        QSignalSpy loaded(page, &KivoLayout::jobFinished);
        page->loadingFiles({KivoTest::writeBox(dir.filePath(QStringLiteral("box.stl")), QVector3D(20, 30, 10))});
        ASSERT_TRUE(loaded.wait(30000));
    }
    void removeMade()
    {
        for (const QString& path : made)
            QFile::remove(path);
    }

    // Chooses a list entry the way a user does: only activated() applies it.
    void choose(const QString& model)
    {
        QComboBox* list = window->getTitleWidget()->printerModelList();
        const int index = list->findText(model);
        ASSERT_GE(index, 0);
        list->setCurrentIndex(index);
        emit list->activated(index);
    }

    // Slices the scene with the type chosen now and returns the job made.
    KivoSliceResult slice()
    {
        KivoLayout* page = workArea();
        QSignalSpy jobs(page, &KivoLayout::sliceJobMade);
        QSignalSpy ended(page, &KivoLayout::jobFinished);
        page->slicePanel()->findChild<QAbstractButton*>(QStringLiteral("sliceButton"))->click();
        EXPECT_TRUE(ended.wait(120000));
        EXPECT_EQ(jobs.count(), 1);
        if (jobs.isEmpty())
            return KivoSliceResult();
        const auto job = jobs[0][0].value<KivoSliceResult>();
        made << job.filePath;
        return job;
    }

    KivoPrintProcessWid* printerPage(const char* serial) const
    {
        return deviceBar()->getDevicePanel(QString::fromLatin1(serial));
    }

    QTemporaryDir dir;
    QStringList made;
};

class SlicedJobTest : public testing::TestWithParam<Road>, public BoxAndTwoPrinters
{
protected:
    void SetUp() override { setUpScene(); }
    void TearDown() override { removeMade(); }
};

TEST_P(SlicedJobTest, TheJobKeepsTheTypeOfItsRequest)
{
    KivoLayout* page = workArea();
    QSignalSpy named(page, &KivoLayout::sliceFileNameChanged);
    QSignalSpy jobs(page, &KivoLayout::sliceJobMade);
    QSignalSpy ended(page, &KivoLayout::jobFinished);
    {
        KivoTest::WorkerGate gate(page->pipeline()->sliceWorker());
        ASSERT_TRUE(gate.waitUntilHeld());
        page->slicePanel()->findChild<QAbstractButton*>(QStringLiteral("sliceButton"))->click();
        // The request is taken; now the user picks the other type.
        if (GetParam() == Road::TitleList)
            choose(kChosenMeanwhile);
        else
            ASSERT_TRUE(deviceBar()->showPage(QStringLiteral("C1")));
        ASSERT_EQ(KivoPrinterTypeMgr::getInstance()->getPrinterType(), kChosenMeanwhile);
    }
    ASSERT_TRUE(ended.wait(120000));
    ASSERT_EQ(jobs.count(), 1);
    const auto job = jobs[0][0].value<KivoSliceResult>();
    made << job.filePath;
    ASSERT_FALSE(job.filePath.isEmpty());
    EXPECT_TRUE(job.filePath.endsWith(QStringLiteral(".kstl"))) << "a layer file, as the requested type takes";
    EXPECT_EQ(job.printerType, kSlicedFor);
    EXPECT_FLOAT_EQ(job.modelLength, 20.0f);
    EXPECT_FLOAT_EQ(job.modelWidth, 30.0f);
    ASSERT_EQ(named.count(), 1);
    EXPECT_EQ(named[0][1].toString(), kSlicedFor) << "announced as the type it was sliced for";
    EXPECT_EQ(page->slicePanel()->job().printerType, kSlicedFor) << "the preview shows the job's type";
    auto* upload = qobject_cast<KivoUpLoadWin*>(page->uploadWindow());
    ASSERT_NE(upload, nullptr);
    EXPECT_EQ(upload->sliceJob().printerType, kSlicedFor) << "the upload sends the job's facts";
    EXPECT_FLOAT_EQ(upload->sliceJob().modelLength, 20.0f);

    EXPECT_EQ(deviceBar()->sliceJob().printerType, kSlicedFor);
    EXPECT_EQ(printerPage("PLUS1")->getSliceFilePath(), job.filePath) << "offered to its own type";
    EXPECT_TRUE(printerPage("C1")->getSliceFilePath().isEmpty()) << "not to the type chosen meanwhile";

    // Start on the other type's page refuses the job and names its type.
    KivoTest::BoxSeen seen;
    KivoTest::answerBox(seen, "m_pMessageboxBtnYes");
    emit printerPage("C1")->circle()->startButton()->clicked(false);
    EXPECT_TRUE(seen.shown);
    EXPECT_TRUE(seen.text.contains(QStringLiteral("sliced for MORVO PLUS"))) << seen.text.toStdString();

    // Print When Finished picks an idle printer of the job's type, not of the type chosen now.
    bool askedToPrint = false;
    KivoTest::answerNextModal([&askedToPrint](QWidget* check) {
        askedToPrint = true;
        static_cast<QDialog*>(check)->reject();
    });
    emit page->startPrint(0);
    EXPECT_TRUE(askedToPrint) << "the start check of the chosen printer";
    EXPECT_TRUE(deviceBar()->getPrinterButtons().value(QStringLiteral("PLUS1"))->isChecked());
    EXPECT_FALSE(deviceBar()->getPrinterButtons().value(QStringLiteral("C1"))->isChecked());

    // The job lies in its own type's history, and the library lists it there once that type is
    // chosen again (a type's history lists only its own kind of job file).
    EXPECT_EQ(QFileInfo(job.filePath).absolutePath(), CROSS_OS_GetHistoryDirectory(kSlicedFor));
    choose(kSlicedFor);
    QTest::mouseClick(window->getTitleWidget()->pageButton(1), Qt::LeftButton); // the library
    LibraryUI* library = window->getDisplayWidget()->libraryPage();
    ASSERT_TRUE(library->isVisible());
    QTreeWidgetItem* history = library->treeItem(QStringLiteral("History Prints"));
    ASSERT_NE(history, nullptr);
    emit history->treeWidget()->itemClicked(history, 0);
    ASSERT_TRUE(QTest::qWaitFor([library] { return !library->isListingFolder(); }, 10000));
    QStringList listed;
    for (const LocalItem* item : library->historyItems())
        listed << item->Name();
    EXPECT_TRUE(listed.contains(job.filePath)) << listed.join(", ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(BothRoads, SlicedJobTest, testing::Values(Road::TitleList, Road::OtherPrintersPage),
                         [](const testing::TestParamInfo<Road>& info) {
                             return info.param == Road::TitleList ? "TitleList" : "OtherPrintersPage";
                         });

// The package printer's jobs are signed: a key pair for the test's time.
class HeldJobUploadTest : public testing::Test, public BoxAndTwoPrinters
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(keys.isValid());
        KivoJobTest::installKeyPair(keys);
        setUpScene();
    }
    void TearDown() override
    {
        removeMade();
        KivoJobTest::removeKeySettings();
    }

    QTemporaryDir keys;
};

// A layer job sliced for one type, a job package of the same scene for another, then the first
// type chosen again: the held job is the package, and the older layer job of the same name is
// not uploaded under the package's facts.
TEST_F(HeldJobUploadTest, TheUploadPacksTheJobItDescribesOrIsRefused)
{
    KivoLayout* page = workArea();
    const KivoSliceResult layers = slice();
    ASSERT_EQ(layers.format, KivoSliceResult::Format::LayerFile);
    EXPECT_TRUE(page->button("ToolUpload")->isEnabled()) << "a layer job of a type that takes uploads";
    choose(kChosenMeanwhile);
    const KivoSliceResult package = slice();
    ASSERT_EQ(package.format, KivoSliceResult::Format::Package);
    ASSERT_EQ(QFileInfo(package.filePath).completeBaseName(), QFileInfo(layers.filePath).completeBaseName());
    choose(kSlicedFor);

    EXPECT_FALSE(page->button("ToolUpload")->isEnabled())
        << "the held job is a package of " << kChosenMeanwhile.toStdString() << ", whatever is chosen now";
    auto* upload = qobject_cast<KivoUpLoadWin*>(page->uploadWindow());
    ASSERT_NE(upload, nullptr);
    EXPECT_EQ(upload->sliceJob().filePath, package.filePath) << "the window describes the held job";

    // Sent anyway (the window is reached another way): refused, and nothing is packed.
    Ui_KivoUploadModelWin* form = upload->form();
    form->modelname_lineedit->setText(QStringLiteral("Box"));
    form->category_combobox->setCurrentIndex(1);
    form->description_lineedit->setPlainText(QStringLiteral("A box."));
    form->free_btn->setChecked(true);
    form->agree_checkbox->setChecked(true);
    QSignalSpy projects(upload, &KivoUpLoadWin::prepareSceneFile);
    QSignalSpy archives(upload, &KivoUpLoadWin::compressFromDevice);
    form->upload_btn->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(form->error_label->text(), QStringLiteral("Slice not found, please slice a model first"));
    EXPECT_TRUE(projects.isEmpty()) << "no project is written for a job that cannot be sent";
    EXPECT_TRUE(archives.isEmpty()) << "the older layer job is not packed";

    // The layer job sliced again is held and packed as itself, beside its project.
    const KivoSliceResult again = slice();
    ASSERT_EQ(again.format, KivoSliceResult::Format::LayerFile);
    EXPECT_TRUE(page->button("ToolUpload")->isEnabled());
    EXPECT_EQ(upload->sliceJob().filePath, again.filePath);
    // What the window would pack for it (the upload itself goes to the store, not run here).
    const QFileInfo jobFile(again.filePath);
    const QString project = jobFile.absolutePath() + QLatin1Char('/') + jobFile.completeBaseName() + ".kivo";
    QFile projectFile(project);
    ASSERT_TRUE(projectFile.open(QIODevice::WriteOnly));
    projectFile.close();
    made << project;
    KivoPrepareUpload packing{QString()};
    ASSERT_TRUE(packing.prepareFile(upload->sliceJob())) << packing.getErrorInfo().toStdString();
    const auto* file = qobject_cast<QFile*>(
        packing.getZipFiles().value(jobFile.absolutePath() + QLatin1Char('/') + jobFile.completeBaseName() + ".kStl"));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->fileName(), again.filePath) << "the held job's own file, numbered by the slicer";
}

} // namespace

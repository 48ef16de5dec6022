// A sliced job travels as what it was sliced for: the user picks another printer type while the
// job is sliced (in the title bar's printer list, or by showing a printer of the other type), and
// the job is still announced, previewed, offered to the upload and to the printers as a job of the
// type it was requested for; no printer of the other type can start it.
#include "ShellTestSupport.h"

#include "KivoButton.h"
#include "KivoCircleWid.h"
#include "KivoLayout.h"
#include "KivoLayoutTestSupport.h"
#include "KivoPrintProcessWid.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoSliceModelWidget.h"
#include "KivoTitleWidget.h"
#include "KivoUpLoadWin.h"
#include "KivoWorkPipeline.h"
#include "KivoWorkerGate.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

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

class SlicedJobTest : public testing::TestWithParam<Road>, public KivoTest::MainWindowFixture
{
protected:
    void SetUp() override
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
    void TearDown() override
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

    KivoPrintProcessWid* printerPage(const char* serial) const
    {
        return deviceBar()->getDevicePanel(QString::fromLatin1(serial));
    }

    QTemporaryDir dir;
    QStringList made;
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
}

INSTANTIATE_TEST_SUITE_P(BothRoads, SlicedJobTest, testing::Values(Road::TitleList, Road::OtherPrintersPage),
                         [](const testing::TestParamInfo<Road>& info) {
                             return info.param == Road::TitleList ? "TitleList" : "OtherPrintersPage";
                         });

} // namespace

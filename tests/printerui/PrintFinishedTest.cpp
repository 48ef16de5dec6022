// A print that runs to its end is told to the user once: the job row says so and one notice comes,
// however many idle reports follow; a print the user cancelled ends without it.
#include "PrintJobFlowFixture.h"

#include "KivoButton.h"
#include "KivoCircleWid.h"
#include "KivoTaskValueLabel.h"
#include "PrinterWidgetForm.h"

namespace {

using namespace PrintFlowTest;

class PrintFinished : public PrintJobFlow
{
protected:
    void SetUp() override
    {
        PrintJobFlow::SetUp();
        probe(page)->setTaskReportDelay(0);
    }

    // Starts a print of the given layers and polls until the page has seen it print.
    void startPrint(int layers)
    {
        printer->knobs().layers = layers;
        QSignalSpy ended(page.get(), &KivoPrintProcessWid::transferEnded);
        page->setSliceFilePath(writeJob(QStringLiteral("done.kstl"), 3960));
        page->startPrinterTask(QString(), 1, QStringLiteral("done"));
        ASSERT_TRUE(ended.wait(5000));
        ASSERT_EQ(ended.first().at(0).toInt(), 100);
        page->onTimerTicked();
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->getPrinterStatus() == FeedbackStatePrinting; }, 5000));
        // The job name of a running print comes with the reports after its printing state.
        page->onTimerTicked();
        QTest::qWait(100);
    }

    // Polls until the printer has been idle for a few reports.
    void pollUntilIdle()
    {
        for (int poll = 0; poll < 8; ++poll) {
            page->onTimerTicked();
            QTest::qWait(30);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->getPrinterStatus() == FeedbackStateIdle; }, 5000));
        QTest::qWait(100);
    }

    QString jobRow() const { return KivoTaskValueLabel::wholeTextOf(probe(page)->form()->modelname_value); }
};

TEST_P(PrintFinished, PrintThatRanToItsEndIsToldOnce)
{
    startPrint(3);
    pollUntilIdle();
    ASSERT_EQ(printer->printsFinished(), 1);
    EXPECT_EQ(jobRow(), QStringLiteral("Print finished"));
    // The notice waits for no answer: the page goes on polling while it is open.
    QList<QDialog*> open;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->inherits("KivoMessageBox"))
            open.append(qobject_cast<QDialog*>(window));
    ASSERT_EQ(open.size(), 1);
    EXPECT_FALSE(open.first()->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Each notice closed at once: the idle reports that follow bring no second one, and the
    // next print is told once again.
    JobBoxes box;
    ASSERT_TRUE(QTest::qWaitFor([&] { return box.shown(); }, 5000));
    EXPECT_TRUE(box.text().contains(QStringLiteral("The print has finished."))) << box.text().toStdString();
    box.texts.clear();
    pollUntilIdle();
    EXPECT_FALSE(box.shown()) << "one notice per print, not one per poll: " << box.text().toStdString();
    startPrint(4);
    EXPECT_NE(jobRow(), QStringLiteral("Print finished")) << "a running print shows its own name";
    pollUntilIdle();
    ASSERT_EQ(box.texts.size(), 1) << box.text().toStdString();
    EXPECT_TRUE(box.text().contains(QStringLiteral("The print has finished."))) << box.text().toStdString();
}

TEST_P(PrintFinished, CancelledPrintIsNotToldAsFinished)
{
    JobBoxes box;
    startPrint(1000);
    page->cancelbtn_clicked();
    pollUntilIdle();
    EXPECT_FALSE(box.shown()) << box.text().toStdString();
    EXPECT_NE(jobRow(), QStringLiteral("Print finished"));
}

TEST_P(PrintFinished, ShortStatusRecordMidPrintChangesNothingShown)
{
    startPrint(1000);
    JobBoxes box;
    // One poll is answered with the record cut to its state byte 01 (idle), then whole again.
    printer->scriptStatus({{1, 0, 1}});
    QSignalSpy replies(probe(page)->receiver(), QOverload<int>::of(&KivoPrinterReceiver::receiveFeedback));
    page->onTimerTicked();
    page->onTimerTicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return replies.contains({FeedbackStatePrinting}); }, 5000))
        << "the whole record after the short one";
    EXPECT_EQ(printer->scriptedStepsLeft(), 0);
    EXPECT_FALSE(replies.contains({FeedbackStateIdle})) << "the short record is no idle report";
    EXPECT_EQ(page->getPrinterStatus(), FeedbackStatePrinting);
    EXPECT_NE(jobRow(), QStringLiteral("Print finished"));
    EXPECT_TRUE(probe(page)->form()->cancel_job->isEnabled());
    EXPECT_TRUE(page->circle()->pauseButton()->isVisibleTo(page.get()));
    EXPECT_FALSE(box.shown()) << box.text().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Links, PrintFinished, testing::Values(Link::Tcp, Link::Usb),
                         [](const testing::TestParamInfo<Link>& info) {
                             return info.param == Link::Tcp ? "Tcp" : "Usb";
                         });

} // namespace

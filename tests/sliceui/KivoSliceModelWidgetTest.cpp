// The slice panel against a fake slicer on a worker thread: what a finished or failed job shows
// and emits, the print requests, the dirty flag and the preview's guard.
#include "KivoColorSlider.h"
#include "KivoModalAnswerer.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoProgressBar.h"
#include "KivoSliceModelWidget.h"
#include "KivoSliceResult.h"
#include "KivoSliceSettingManager.h"
#include "KivoSliceWoker.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QThread>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Answers every slicing request on its own thread with the canned result: a job or a code.
class FakeSlicer : public QObject
{
    Q_OBJECT
public:
    // The test thread writes these fields and the worker reads them in onSlicingModel, with no
    // lock. Set them before sliceOnce and change them again after it returns, when the job has
    // reported its end.
    int failureCode = 0; // 0 answers with `task`, made from `request`
    QString reason;      // sent before a failure when not empty
    KivoSliceRequest request;
    KivoSliceWoker::SliceTaskInfo task;

public slots:
    // Connected to the panel's slicingModel signal, so it runs on the worker thread while the
    // panel waits. The reason goes out before the code because the panel receives the signals in
    // the order they were emitted, and so knows the reason when the failure arrives.
    void onSlicingModel()
    {
        if (!reason.isEmpty())
            emit sliceWorkError(reason);
        // Exactly one of the two end signals follows each request; the panel's end-of-job signal,
        // and with it sliceOnce, depends on that.
        if (failureCode != 0)
            emit sliceWorkFailed(failureCode);
        else
            emit sliceWorkFinished(KivoSliceResult::of(request, task));
    }

signals:
    void sliceWorkFinished(KivoSliceResult job);
    void sliceWorkFailed(int code);
    void sliceWorkError(QString reason);
};

// What a modal box showed before the test closed it: its longest label, the message.
struct SeenBox
{
    // Empty text means that no box was read; FailureCodes compares against that for the codes that
    // must stay quiet.
    QString text;
};

// Call this before the action that opens the box, because a modal box holds up the caller until it
// is closed. The lambda keeps a reference to seen, so seen must outlive the box.
void answerNextBox(SeenBox& seen)
{
    new KivoTest::ModalAnswerer([&seen](QWidget* box) {
        // The box is read without knowing its object names: the message is taken to be longer than
        // any title or other label. Of two labels of equal length the first one stays.
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (label->text().size() > seen.text.size())
                seen.text = label->text();
        }
        // The cast is unchecked, so this helper is for boxes derived from QDialog. Rejecting ends
        // the modal loop and lets the panel's slot carry on.
        static_cast<QDialog*>(box)->reject();
    });
}

// Runs a real panel against FakeSlicer on a second thread. Members die in reverse order of
// declaration: the page goes before the progress bar that the panel writes to, and the thread
// object goes before both, so TearDown has to stop the thread first.
class SliceModelWidget : public testing::Test
{
protected:
    void SetUp() override
    {
        // The result crosses threads in a queued signal, so Qt has to store a copy of it in an
        // event and needs the type registered under the name used in the signal. Without it
        // finished jobs might not reach the panel.
        qRegisterMetaType<KivoSliceResult>("KivoSliceResult");
        // The manager is a singleton that outlives each test. Setting the type here keeps a
        // printer chosen by one test from leaking into the next.
        KivoPrinterTypeMgr::getInstance()->updatePrinterType(QStringLiteral("MORVO PLUS"));
        // A global pointer to the progress bar; the tests read the job summary and the "Ready"
        // text back from this object.
        probar_wid = &progress;
        page = std::make_unique<QWidget>();
        panel = new KivoSliceModelWidget(page.get(), page.get());
        // The lambda reads the member at each call, so a test can switch onePrintMode after the
        // panel has been built.
        panel->setOnePrintModeQuery([this] { return onePrintMode; });
        slicer = new FakeSlicer;
        // The slicer has no parent, which moveToThread requires. From here its slots run on the
        // worker's event loop.
        slicer->moveToThread(&thread);
        // Deletes the slicer on its own thread once the event loop has ended, so the raw pointer
        // must not be used after TearDown.
        QObject::connect(&thread, &QThread::finished, slicer, &QObject::deleteLater);
        QObject::connect(panel, &KivoSliceModelWidget::slicingModel, slicer, &FakeSlicer::onSlicingModel);
        // These three connections lead back to the test's thread and are queued, so the panel's
        // slots run only while an event loop turns there. The wait in sliceOnce provides one.
        QObject::connect(slicer, &FakeSlicer::sliceWorkFinished, panel, &KivoSliceModelWidget::onSliceWorkFinished);
        QObject::connect(slicer, &FakeSlicer::sliceWorkError, panel, &KivoSliceModelWidget::onSliceWorkError);
        QObject::connect(slicer, &FakeSlicer::sliceWorkFailed, panel, &KivoSliceModelWidget::onSliceWorkFailed);
        thread.start();
        // The canned job starts with the same type as the manager; tests that need to tell the two
        // apart change one of them.
        slicer->request.settings.printerType = QStringLiteral("MORVO PLUS");
        slicer->task.filePath = QStringLiteral("/tmp/job.kstl");
        // 3725 s is 1 h, 2 min and 5 s, shown as 01:02:05.
        slicer->task.printTime = 3725;
        // Shown with two decimals. The nearest float lies slightly above 12.345, so the text is
        // 12.35.
        slicer->task.volume = 12.345f;
        slicer->task.layerCount = 240;
        // As many records as layerCount says. The same pointer is later compared with what the
        // panel hands out.
        slicer->task.layers = QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>::create(240);
        page->show();
    }

    void TearDown() override
    {
        // Destroying a QThread that still runs aborts the program, so the loop is ended and waited
        // for before the members go.
        thread.quit();
        thread.wait();
        // The progress bar dies with the fixture, so the global must not keep pointing at it while
        // the panel is destroyed or the next fixture is built.
        probar_wid = nullptr;
    }

    // Clicks Slice and waits for the panel's end-of-job signal.
    void sliceOnce()
    {
        // A spy counts only what is emitted after its creation, so it has to exist before the
        // click.
        QSignalSpy after(panel, &KivoSliceModelWidget::afterSlicingModel);
        button("sliceButton")->click();
        // The count covers a signal that came during the click itself; otherwise wait turns the
        // event loop for up to 5 s. A failed ASSERT leaves only this helper, and the calling test
        // goes on.
        ASSERT_TRUE(after.count() == 1 || after.wait(5000));
    }

    // Looks for the common base class so that push buttons and the check box are both found. An
    // unknown name gives null, which the callers do not check.
    QAbstractButton* button(const char* name) const
    {
        return panel->findChild<QAbstractButton*>(QString::fromLatin1(name));
    }
    // The three controls are checked together because the end of a job, good or failed, must
    // release them all.
    bool controlsEnabled() const
    {
        return button("sliceButton")->isEnabled() && button("showSliceButton")->isEnabled()
            && button("autoPrintBox")->isEnabled();
    }

    KivoProgressBar progress;
    std::unique_ptr<QWidget> page;
    KivoSliceModelWidget* panel = nullptr;
    FakeSlicer* slicer = nullptr;
    QThread thread;
    bool onePrintMode = false;
};

TEST_F(SliceModelWidget, LayoutAndType)
{
    EXPECT_EQ(panel->getType(), 5);
    EXPECT_EQ(panel->width(), 224);
    EXPECT_EQ(panel->findChild<QLabel*>(QStringLiteral("title_label"))->text(), QStringLiteral("Slice"));
    EXPECT_EQ(button("sliceButton")->text(), QStringLiteral("Slice"));
    EXPECT_EQ(button("showSliceButton")->text(), QStringLiteral("Show Slices"));
    EXPECT_FALSE(button("autoPrintBox")->isChecked());
    // A panel that has not sliced yet counts as dirty, which is what makes Show Slices refuse.
    EXPECT_TRUE(panel->isSliceDirty());
    panel->setAutoPrint(true);
    EXPECT_TRUE(button("autoPrintBox")->isChecked());
}

// The job is announced with the printer type of its request: a printer chosen while it was sliced
// is the next job's.
TEST_F(SliceModelWidget, FinishedJobReportsTimeVolumeAndLayers)
{
    // Three types are in play: PLUS from SetUp, C in the request and 2 in the manager. Only the
    // request can be the source of "MORVO C" below.
    slicer->request.settings.printerType = QStringLiteral("MORVO C");
    KivoPrinterTypeMgr::getInstance()->updatePrinterType(QStringLiteral("MORVO 2"));
    QSignalSpy made(panel, &KivoSliceModelWidget::sliceJobMade);
    QSignalSpy before(panel, &KivoSliceModelWidget::beforeSlicingModel);
    QSignalSpy fileName(panel, &KivoSliceModelWidget::sliceFileNameChanged);
    QSignalSpy print(panel, &KivoSliceModelWidget::startPrint);
    bool disabledDuringJob = false;
    QString tipDuringJob;
    // Runs on the panel's thread while slicingModel is being emitted. The answer is queued and
    // cannot have been handled yet, so this samples the button in the middle of the job.
    QObject::connect(panel, &KivoSliceModelWidget::slicingModel, panel, [&] {
        disabledDuringJob = !button("sliceButton")->isEnabled();
        tipDuringJob = button("sliceButton")->toolTip();
    });
    sliceOnce();
    EXPECT_EQ(before.count(), 1);
    EXPECT_TRUE(disabledDuringJob);
    EXPECT_TRUE(tipDuringJob.contains(QLatin1String("Ctrl+Q")))
        << "the greyed button says how to cancel: " << tipDuringJob.toStdString();
    EXPECT_TRUE(button("sliceButton")->toolTip().isEmpty()) << "and no more once the job is done";
    EXPECT_TRUE(controlsEnabled());
    EXPECT_FALSE(panel->isSliceDirty());
    EXPECT_EQ(panel->sliceFilePath(), QStringLiteral("/tmp/job.kstl"));
    EXPECT_EQ(panel->layerInfos(), slicer->task.layers) << "the records are shared, not copied";
    // Nine spaces separate the parts of the summary.
    const QString blanks(9, QLatin1Char(' '));
    EXPECT_EQ(progress.getText(), "Estimated Time 01:02:05" + blanks + "Volume 12.35mL" + blanks + "Layers  240");
    EXPECT_EQ(progress.getPercent(), 100);
    ASSERT_EQ(fileName.count(), 1);
    EXPECT_EQ(fileName[0][0].toString(), QStringLiteral("/tmp/job.kstl"));
    EXPECT_EQ(fileName[0][1].toString(), QStringLiteral("MORVO C"));
    EXPECT_TRUE(print.isEmpty()) << "no print asked for";
    ASSERT_EQ(made.count(), 1);
    const auto job = made[0][0].value<KivoSliceResult>();
    EXPECT_EQ(job.printerType, QStringLiteral("MORVO C")) << "the request's type, not the one chosen now";
    EXPECT_EQ(job.printSeconds, 3725);
    EXPECT_EQ(job.layerCount, 240);
    EXPECT_EQ(panel->job().printerType, QStringLiteral("MORVO C"));
}

// A job may slice its bottom segment into more layers than its ratio asks (a ratio widened for a
// package): the summary says so, in the user's language, and stays quiet otherwise.
TEST_F(SliceModelWidget, SummaryNamesABottomLayerCountOtherThanAsked)
{
    const QString blanks(9, QLatin1Char(' '));
    const QString plain = "Estimated Time 01:02:05" + blanks + "Volume 12.35mL" + blanks + "Layers  240";
    const struct
    {
        const char* language;
        int sliced;
        int asked;
        QString text;
    } rows[] = {
        {"", 3, 3, plain},
        {"", 0, 0, plain},
        {"", 4, 3, plain + blanks + "Bottom layers: 4 (3 asked)"},
        {"", 0, 1, plain + blanks + "Bottom layers: 0 (1 asked)"},
        {":/es_ES", 4, 3, QString::fromUtf8("Capas inferiores: 4 (3 pedidas)")},
        {":/zh_CN", 4, 3, QString::fromUtf8("底层数：4（设定 3）")},
    };
    for (const auto& row : rows) {
        QTranslator translator;
        if (*row.language) {
            ASSERT_TRUE(translator.load(QString::fromLatin1(row.language)));
            QCoreApplication::installTranslator(&translator);
        }
        slicer->task.bottomLayers = row.sliced;
        slicer->task.bottomLayersAsked = row.asked;
        sliceOnce();
        // The text is read after the translator is gone, so the summary has to be built in the
        // user's language when the job ends.
        QCoreApplication::removeTranslator(&translator);
        if (*row.language)
            EXPECT_TRUE(progress.getText().endsWith(blanks + row.text))
                << row.language << " gave " << progress.getText().toStdString();
        else
            EXPECT_EQ(progress.getText(), row.text) << row.sliced << " sliced, " << row.asked << " asked";
    }
}

// Layers of a model left open by the slicer are named after the totals, with their cause.
TEST_F(SliceModelWidget, SummaryNamesTheLayersLeftOpen)
{
    const QVector<double> heights = {0.025, 0.075, 0.125, 0.175, 0.225, 0.275};
    // Indices from 0, while the text counts from 1 and joins neighbours: 1, 2, 3 become 2-4 with
    // heights 0.075-0.175, and 5 stands alone as 6 at 0.275.
    slicer->task.openLayers = {1, 2, 3, 5};
    // The sentence comes from the slicer's own helper and reaches the summary through the notes,
    // so the test covers both the wording and its place at the end.
    slicer->task.notes = QStringList{KivoSliceWoker::openLayersNote(slicer->task.openLayers, heights)};
    sliceOnce();
    EXPECT_TRUE(progress.getText().endsWith(QString(9, QLatin1Char(' '))
                                            + "Layers left open, their outline's open ends pairing more than one "
                                              "way or closing onto nothing: 2-4 (0.075-0.175 mm), 6 (0.275 mm)"))
        << progress.getText().toStdString();
}

TEST_F(SliceModelWidget, PrintTimeTexts)
{
    // Hours are not folded into days: 360000 s is 100 h and takes three digits. Short times are
    // padded with zeros.
    const struct
    {
        int seconds;
        const char* text;
    } rows[] = {{59, "00:00:59"}, {3725, "01:02:05"}, {360000, "100:00:00"}, {0, "00:00:00"}};
    for (const auto& row : rows) {
        slicer->task.printTime = row.seconds;
        sliceOnce();
        EXPECT_TRUE(progress.getText().startsWith(QStringLiteral("Estimated Time ") + row.text))
            << row.seconds << " s gave " << progress.getText().toStdString();
    }
}

TEST_F(SliceModelWidget, EmptyLayerWarnsAndStillPrints)
{
    slicer->task.hasEmptyLayer = true;
    slicer->task.emptyLayerZ = 12.5;
    panel->setAutoPrint(true);
    QSignalSpy print(panel, &KivoSliceModelWidget::startPrint);
    SeenBox seen;
    // The box opens while sliceOnce waits, so its answer is prepared beforehand. Rejecting it does
    // not hold back the print request checked below.
    answerNextBox(seen);
    sliceOnce();
    EXPECT_EQ(seen.text,
              QStringLiteral(
                  "There is no slice at 12.5 mm,  and your print may fail.Please re-check your model,and try again."));
    EXPECT_FALSE(panel->isSliceDirty()) << "the job is accepted";
    ASSERT_EQ(print.count(), 1);
    EXPECT_EQ(print[0][0].toInt(), 0);
}

// The height sits inside one translated sentence, so Chinese keeps one comma of its own after it.
TEST_F(SliceModelWidget, EmptyLayerWarningInChineseHasOneComma)
{
    QTranslator chinese;
    ASSERT_TRUE(chinese.load(QStringLiteral(":/zh_CN")));
    QCoreApplication::installTranslator(&chinese);
    slicer->task.hasEmptyLayer = true;
    slicer->task.emptyLayerZ = 12.5;
    SeenBox seen;
    answerNextBox(seen);
    sliceOnce();
    QCoreApplication::removeTranslator(&chinese);
    EXPECT_TRUE(seen.text.contains(QStringLiteral("12.5"))) << seen.text.toStdString();
    // Counts full-width and ASCII commas together, so one of each would fail as well.
    EXPECT_EQ(seen.text.count(QChar(0xFF0C)) + seen.text.count(QLatin1Char(',')), 1) << seen.text.toStdString();
}

TEST_F(SliceModelWidget, PrintWhenFinishedDuringOneClickRunAsksTwice)
{
    panel->setAutoPrint(true);
    onePrintMode = true;
    // One list collects both signals, which shows their order across signals: both print requests,
    // mode 0 then mode 1, come before the end-of-job signal.
    QStringList order;
    QObject::connect(panel, &KivoSliceModelWidget::startPrint, panel,
                     [&](int mode) { order << QStringLiteral("print%1").arg(mode); });
    QObject::connect(panel, &KivoSliceModelWidget::afterSlicingModel, panel, [&] { order << "after"; });
    sliceOnce();
    EXPECT_EQ(order, (QStringList{"print0", "print1", "after"}));
}

TEST_F(SliceModelWidget, FailureCodes)
{
    sliceOnce(); // a job to keep
    const struct
    {
        int code;
        bool box;
    } rows[] = {{2, false}, {3, true}, {5, false}};
    for (const auto& row : rows) {
        slicer->failureCode = row.code;
        // A leftover text from the row before could already be "Ready"; "busy" makes sure the
        // failure itself sets it.
        progress.setinfo(QStringLiteral("busy"), 0);
        // A fresh record for each row, and an answerer only where a box is due: one left waiting
        // could answer a later box and write into a record that is gone.
        SeenBox seen;
        if (row.box)
            answerNextBox(seen);
        QSignalSpy fileName(panel, &KivoSliceModelWidget::sliceFileNameChanged);
        sliceOnce();
        EXPECT_EQ(seen.text, row.box ? QStringLiteral("Not enough space on system partition.") : QString())
            << "code " << row.code;
        EXPECT_EQ(progress.getText(), QStringLiteral("Ready")) << "code " << row.code;
        EXPECT_TRUE(controlsEnabled()) << "code " << row.code;
        EXPECT_TRUE(fileName.isEmpty()) << "code " << row.code;
        EXPECT_FALSE(panel->isSliceDirty()) << "a failure keeps the flag, code " << row.code;
        EXPECT_EQ(panel->sliceFilePath(), QStringLiteral("/tmp/job.kstl")) << "code " << row.code;
    }
}

TEST_F(SliceModelWidget, ARefusedJobShowsItsReason)
{
    // A segment no job could print, a package key of the wrong size: the slicer says why.
    slicer->failureCode = KivoSliceWoker::InvalidParameter;
    // The numbers in the text are tenths of a millimetre: -10 mm is stored as -100, below the
    // allowed 0.
    slicer->reason =
        QStringLiteral("The lift height -10 mm does not fit the job file (stored as -100, allowed 0 to 255).");
    SeenBox seen;
    answerNextBox(seen);
    sliceOnce();
    EXPECT_EQ(seen.text, slicer->reason);
    EXPECT_EQ(progress.getText(), QStringLiteral("Ready"));
    EXPECT_TRUE(controlsEnabled());

    // Both fields change, because FakeSlicer sends any non-empty reason whatever the code is.
    slicer->reason.clear();
    slicer->failureCode = KivoSliceWoker::Canceled;
    sliceOnce(); // no box: a cancel has no reason to show, and the last one is not shown again
    EXPECT_TRUE(controlsEnabled());
}

TEST_F(SliceModelWidget, ShowSlicesNeedsACurrentJob)
{
    int opened = 0;
    QString openedPath;
    QString openedType;
    // Replaces the real preview with a recorder. It holds references to the locals above, so no
    // preview may be opened once the test body has ended.
    panel->setSliceViewOpener([&](const QString& path, const QString& type, KivoSliceModelWidget::LayerList layers) {
        ++opened;
        openedPath = path;
        openedType = type;
        EXPECT_EQ(layers->size(), 240);
    });
    SeenBox seen;
    answerNextBox(seen);
    button("showSliceButton")->click();
    EXPECT_EQ(seen.text, QStringLiteral("Slice not found, please slice a model first."));
    EXPECT_EQ(opened, 0);

    sliceOnce();
    // Choosing another printer does not make the job stale: the next click still opens the
    // preview.
    KivoPrinterTypeMgr::getInstance()->updatePrinterType(QStringLiteral("MORVO C"));
    button("showSliceButton")->click();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(openedPath, QStringLiteral("/tmp/job.kstl"));
    EXPECT_EQ(openedType, QStringLiteral("MORVO PLUS")) << "previewed as the type it was sliced for";

    // A moved boundary makes the job stale.
    KivoColorSlider slider(nullptr, KivoSliceSettingManager::getInstance()->getSliceConfigModel());
    QObject::connect(&slider, &KivoColorSlider::sliderInfoChanged, panel, &KivoSliceModelWidget::onSliderInfoChanged);
    // Setting the height moves the slider's boundaries and emits sliderInfoChanged, which reaches
    // the panel through the connection above.
    slider.setModelHeight(10.0);
    EXPECT_TRUE(panel->isSliceDirty());
    // A new record is needed: the first already holds this very text and would pass even if no box
    // came up.
    SeenBox stale;
    answerNextBox(stale);
    button("showSliceButton")->click();
    EXPECT_EQ(stale.text, QStringLiteral("Slice not found, please slice a model first."));
    EXPECT_EQ(opened, 1);

    // Slicing again clears the flag, so that the next check sees sceneDirtied set it.
    sliceOnce();
    panel->sceneDirtied();
    EXPECT_TRUE(panel->isSliceDirty()) << "a scene change makes the job stale";
}

TEST_F(SliceModelWidget, PrinterTypeRegistrationEndsWithThePanel)
{
    // Built without a parent, so the test can delete it at a chosen moment while the fixture's
    // panel lives on.
    auto* other = new KivoSliceModelWidget(nullptr, nullptr);
    KivoPrinterTypeMgr::getInstance()->updatePrinterType(QStringLiteral("MORVO J RVM"));
    EXPECT_EQ(other->printerType(), QStringLiteral("MORVO J RVM"));
    delete other;
    KivoPrinterTypeMgr::getInstance()->updatePrinterType(QStringLiteral("MORVO PLUS")); // must not reach it
    EXPECT_EQ(panel->printerType(), QStringLiteral("MORVO PLUS"));
}

} // namespace

#include "KivoSliceModelWidgetTest.moc"

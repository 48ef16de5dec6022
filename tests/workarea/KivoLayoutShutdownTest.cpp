// Closing the window destroys the page: whatever job runs on its worker thread (or its STL
// export thread) is cancelled, and no job waits for the GUI thread, which is waiting for it. The
// page must be gone within 2 s; a page that hangs aborts the suite with the job's name instead
// of running into the CTest time-out.
#include "KivoLayoutTestSupport.h"
#include "KivoModelData.h"
#include "KivoModelLayout.h"
#include "KivoPositionWin.h"
#include "KivoSliceModelWidget.h"
#include "KivoTextButton.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

using namespace KivoTest;

namespace {

// Aborts the process when it is not destroyed within the time.
class HangWatchdog
{
public:
    HangWatchdog(const char* what, std::chrono::milliseconds limit)
        : m_thread([this, what, limit] {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!m_done.wait_for(lock, limit, [this] { return m_finished; })) {
                std::fprintf(stderr, "destroying the page during %s hangs\n", what);
                std::abort();
            }
        })
    {
    }
    ~HangWatchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};

// One model on the plate whose mesh is a sphere of about `triangles` triangles, made in memory
// (a file of millions of triangles would take longer to read than the export takes to cancel),
// selected, with the export's answer ready.
void placeLargeSelectedModel(JobsFixture& f, int triangles)
{
    f.loadFlat(1);
    const Meshes::IndexedMesh sphere = Meshes::sphere(triangles);
    KivoModelData* model = f.registry()->getAllInstances().first()->getModelData();
    model->setVertexArray(QSharedPointer<QVector<QVector3D>>::create(sphere.vertices));
    model->setIndiceArray(QSharedPointer<QVector<unsigned int>>::create(sphere.indices));
    f.registry()->selectAllInstances();
    f.prompts->saveAnswers = QStringList{f.dir.filePath(QStringLiteral("out.stl"))};
}

struct ShutdownCase
{
    const char* name;
    std::function<void(JobsFixture&)> prepare;
    std::function<void(JobsFixture&)> start;
};

} // namespace

TEST(KivoLayoutShutdown, DestroyingThePageDuringAnyJobReturnsWithinTwoSeconds)
{
    const ShutdownCase cases[] = {
        {"a load", [](JobsFixture&) {},
         [](JobsFixture& f) {
             const QString big = writeStl(f.dir.filePath(QStringLiteral("sphere.stl")), Meshes::sphere(40000));
             f.page->loadingFiles({big, big, big});
         }},
        {"a generation",
         [](JobsFixture& f) {
             f.loadLifted({writeStl(f.dir.filePath(QStringLiteral("ball.stl")), Meshes::sphere(6000))});
             f.registry()->selectAllInstances();
         },
         [](JobsFixture& f) { ASSERT_TRUE(f.clickGenerate()); }},
        {"a slicing run",
         [](JobsFixture& f) {
             f.loadLifted({writeStl(f.dir.filePath(QStringLiteral("ball.stl")), Meshes::sphere(6000))});
             f.page->button("ToolSlice")->click();
         },
         [](JobsFixture& f) {
             f.page->slicePanel()->findChild<QAbstractButton*>(QStringLiteral("sliceButton"))->click();
         }},
        {"a 50-part arrangement",
         [](JobsFixture& f) {
             // Round parts: many-cornered outlines keep the placement search busy for seconds.
             const QString ball = writeStl(f.dir.filePath(QStringLiteral("ball.stl")), Meshes::sphere(8000, 6.0f));
             QStringList files;
             for (int i = 0; i < 50; ++i)
                 files << ball;
             f.page->loadingFiles(files);
             ASSERT_TRUE(f.waitForJob());
         },
         [](JobsFixture& f) {
             // Destroyed once the run reports, so it is under way and not still queued.
             QEventLoop reported;
             QObject::connect(f.page->modelLayout(), &KivoModelLayout::emitRedirectedProgress, &reported,
                              &QEventLoop::quit);
             QTimer::singleShot(30000, &reported, &QEventLoop::quit);
             f.page->positionWin()->arrangeButton()->click();
             reported.exec();
         }},
        // Written whole, about 450 MB: long enough that only a cancelled write ends in time.
        {"a 9M-triangle STL export", [](JobsFixture& f) { placeLargeSelectedModel(f, 9000000); },
         [](JobsFixture& f) { f.page->exportSTL(); }},
    };
    for (const ShutdownCase& c : cases) {
        auto f = std::make_unique<JobsFixture>();
        c.prepare(*f);
        c.start(*f);
        ASSERT_TRUE(f->page->isBusy()) << c.name;
        HangWatchdog watchdog(c.name, std::chrono::seconds(30));
        QElapsedTimer clock;
        clock.start();
        f->page.reset();
        EXPECT_LT(clock.elapsed(), 2000) << "destroying the page during " << c.name;
        EXPECT_FALSE(QFileInfo::exists(f->dir.filePath("out.stl")))
            << c.name << ": a stopped export leaves no file that looks whole";
    }
}

// Ctrl+Q, the page's cancel, stops an STL export too: it ends as cancelled, with no error box, no
// file left behind and the controls back.
TEST(KivoLayoutShutdown, CtrlQCancelsAnStlExport)
{
    JobsFixture f;
    placeLargeSelectedModel(f, 500000);
    f.page->show();
    QSignalSpy done(f.page.get(), &KivoLayout::stlExportFinished);
    f.page->exportSTL();
    ASSERT_TRUE(f.page->isBusy());
    f.prompts->questions.clear();
    pressKey(Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(done.wait(30000));
    EXPECT_NE(done.at(0).at(0).toInt(), 0) << "not reported as written";
    EXPECT_FALSE(QFileInfo::exists(f.dir.filePath("out.stl")));
    EXPECT_TRUE(f.prompts->questions.isEmpty()) << "a cancel the user asked for is no error";
    EXPECT_FALSE(f.page->isBusy());
    EXPECT_TRUE(f.page->button("ExportSTL")->isEnabled());
}

// An export over a file the user already has is written beside it and replaces it only when
// whole: Ctrl+Q in the middle leaves the old file byte for byte, and no half-written file beside
// it.
TEST(KivoLayoutShutdown, CtrlQDuringAnExportOverAnExistingFileLeavesThatFileAsItWas)
{
    JobsFixture f;
    placeLargeSelectedModel(f, 500000);
    const QString old = f.dir.filePath(QStringLiteral("old.stl"));
    const QByteArray before = QByteArray("solid old\nendsolid old\n").repeated(100);
    {
        QFile file(old);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(before), before.size());
    }
    const QStringList filesBefore = QDir(f.dir.path()).entryList(QDir::Files);
    f.prompts->saveAnswers = QStringList{old};
    f.page->show();
    QSignalSpy done(f.page.get(), &KivoLayout::stlExportFinished);
    f.page->exportSTL();
    ASSERT_TRUE(f.page->isBusy());
    pressKey(Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(done.wait(30000));
    ASSERT_NE(done.at(0).at(0).toInt(), 0) << "the export was cancelled, not written";
    QFile file(old);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the old file is still there";
    EXPECT_TRUE(file.readAll() == before) << "the old file is byte-identical";
    EXPECT_EQ(QDir(f.dir.path()).entryList(QDir::Files), filesBefore) << "nothing is left beside it";
}

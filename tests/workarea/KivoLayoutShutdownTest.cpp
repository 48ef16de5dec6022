// Closing the window destroys the page: whatever job runs on its worker thread (or its STL
// export thread) is cancelled, and no job waits for the GUI thread, which is waiting for it. The
// page must be gone within 2 s; a page that hangs aborts the suite with the job's name instead
// of running into the CTest time-out.
#include "KivoLayoutTestSupport.h"
#include "KivoModelLayout.h"
#include "KivoPositionWin.h"
#include "KivoSliceModelWidget.h"
#include "KivoTextButton.h"

#include <QElapsedTimer>
#include <QEventLoop>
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
        {"an STL export",
         [](JobsFixture& f) {
             f.loadLifted({writeStl(f.dir.filePath(QStringLiteral("ball.stl")), Meshes::sphere(20000))});
             f.registry()->selectAllInstances();
             f.prompts->saveAnswers = QStringList{f.dir.filePath(QStringLiteral("out.stl"))};
         },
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
    }
}

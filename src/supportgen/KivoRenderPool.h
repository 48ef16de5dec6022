#pragma once
// Runs batches of independent off-screen tests on every core the process may use. Each test of
// generation draws the whole model into a tiny image. The pool adds helper threads, each with a
// context of its own that shares objects (the model's buffers) with the calling thread's context
// and is current on an off-screen surface of its own; a batch is spread over the caller and the
// helpers and returns when every item is done.
//
// Made and used on the thread whose context is current (the generation worker); the helpers'
// contexts are created, used and destroyed on their own threads. A helper whose context cannot
// be created or made current takes no work, so a pool never does less than the caller alone
// would. Items must not touch shared state without their own guard; exceptions must not leave an
// item.
//
// The driver compiles the code for a drawing state (shaders, vertex fetch, the read-back) at the
// first draw that needs it. The software rasterizer's compiler does not stand several contexts
// compiling at once: with contexts compiling side by side it freed memory another was still
// reading (a crash now and then, every run with freed memory overwritten). So no two contexts of
// any pool compile at once: `prepare` must draw everything the items will draw (it runs on the
// caller first, then on each helper in turn), and setting a helper's context up and tearing it
// down take one process-wide lock.
#include <QByteArray>
#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QOpenGLContext;
class QSurface;

class KivoRenderPool
{
public:
    // `threads` counts the caller: 1 (or less) makes no helper. `share` and `surface` are the
    // caller's current context and its surface; both must outlive the pool. `prepare`, when
    // given and helpers are made, runs once on the caller and then on each helper as soon as its
    // context is current, one at a time (to build programs and buffers and have the driver
    // compile every drawing state ahead of the first batch). The constructor returns once every
    // helper has set up (or failed to).
    KivoRenderPool(QOpenGLContext* share, QSurface* surface, int threads, std::function<void()> prepare = {});
    ~KivoRenderPool();
    KivoRenderPool(const KivoRenderPool&) = delete;
    KivoRenderPool& operator=(const KivoRenderPool&) = delete;

    // The caller and the helpers that are ready to take work.
    int threads();

    // Calls item(i) for every i in [0, count), on the caller's thread and the helpers', each item
    // once, in no fixed order; returns when all have returned.
    void run(int count, const std::function<void(int)>& item);

    // The cores this process may run on (its affinity), at least 1.
    static int usableCores();
    // How many threads a pool on the current context is worth: 1 where the driver rasterizes in
    // software, which already spreads every draw over all cores (each helper context then only
    // adds its memory and contends for the same cores), else usableCores().
    static int usefulThreads();
    // Whether a GL_RENDERER string names a software rasterizer.
    static bool isSoftwareRenderer(const QByteArray& renderer);

private:
    // Held while a context prepares, and while a helper's context is made or destroyed.
    static std::mutex& driverSetUp();
    void helper();
    void waitForHelpers();

    QOpenGLContext* m_share;
    QSurface* m_surface;
    std::function<void()> m_prepare;
    std::vector<std::thread> m_helpers;
    int m_ready = 0;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    int m_started = 0; // helpers that finished setting up (ready or not)
    bool m_stop = false;
    quint64 m_batch = 0; // raised for each batch
    const std::function<void(int)>* m_item = nullptr;
    int m_count = 0;
    std::atomic<int> m_next{0};
    int m_busy = 0; // helpers still working on the current batch
};

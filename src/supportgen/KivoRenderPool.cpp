#include "KivoRenderPool.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSurface>
#include <QThread>

#include <algorithm>

#ifdef Q_OS_LINUX
#include <sched.h>
#endif

int KivoRenderPool::usableCores()
{
#ifdef Q_OS_LINUX
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0)
            return count;
    }
#endif
    return std::max(1, QThread::idealThreadCount());
}

bool KivoRenderPool::isSoftwareRenderer(const QByteArray& renderer)
{
    const QByteArray name = renderer.toLower();
    return name.contains("llvmpipe") || name.contains("softpipe") || name.contains("swrast")
        || name.contains("software rasterizer") || name.contains("swiftshader");
}

int KivoRenderPool::usefulThreads()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (context) {
        const auto* renderer = reinterpret_cast<const char*>(context->functions()->glGetString(GL_RENDERER));
        if (renderer && isSoftwareRenderer(QByteArray(renderer)))
            return 1;
    }
    return usableCores();
}

std::mutex& KivoRenderPool::driverSetUp()
{
    static std::mutex mutex;
    return mutex;
}

KivoRenderPool::KivoRenderPool(QOpenGLContext* share, QSurface* surface, int threads, std::function<void()> prepare)
    : m_share(share)
    , m_surface(surface)
    , m_prepare(std::move(prepare))
{
    const int helpers = share && surface ? threads - 1 : 0;
    if (helpers <= 0)
        return;
    // The caller prepares too, so that it compiles nothing once the helpers draw beside it.
    if (m_prepare) {
        std::lock_guard<std::mutex> lock(driverSetUp());
        m_prepare();
    }
    for (int i = 0; i < helpers; ++i)
        m_helpers.emplace_back([this] { helper(); });
    // The caller's own drawing between batches may need code no preparation compiled.
    waitForHelpers();
}

int KivoRenderPool::threads()
{
    waitForHelpers();
    return 1 + m_ready;
}

void KivoRenderPool::waitForHelpers()
{
    // Work is handed out only to helpers that are ready, so each must have tried first.
    std::unique_lock<std::mutex> lock(m_mutex);
    m_done.wait(lock, [&] { return m_started == int(m_helpers.size()); });
}

KivoRenderPool::~KivoRenderPool()
{
    waitForHelpers();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_helpers)
        t.join();
}

void KivoRenderPool::helper()
{
    // The context and its surface live and die on this thread. Each helper draws on a surface of
    // its own: the driver keeps per-drawable state (its buffers, their fences) unguarded, which
    // contexts current on one drawable in several threads at once would share. The helpers draw
    // into framebuffer objects, so the surface's own pixels are never read.
    std::unique_ptr<QOffscreenSurface> surface;
    std::unique_ptr<QOpenGLContext> context;
    bool ready = false;
    {
        std::lock_guard<std::mutex> lock(driverSetUp());
        surface.reset(new QOffscreenSurface);
        surface->setFormat(m_surface->format());
        surface->create();
        context.reset(new QOpenGLContext);
        context->setFormat(m_share->format());
        context->setShareContext(m_share);
        ready = surface->isValid() && context->create() && context->makeCurrent(surface.get());
        if (ready && m_prepare)
            m_prepare();
    }
    quint64 seen = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_started;
        if (ready)
            ++m_ready;
    }
    m_done.notify_all();
    if (ready) {
        for (;;) {
            const std::function<void(int)>* item = nullptr;
            int count = 0;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [&] { return m_stop || m_batch != seen; });
                if (m_stop)
                    break;
                seen = m_batch;
                item = m_item;
                count = m_count;
            }
            for (int i = m_next.fetch_add(1); i < count; i = m_next.fetch_add(1))
                (*item)(i);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                --m_busy;
            }
            m_done.notify_all();
        }
    }
    // Destroyed while still current: what the context keeps for the tests (its program, its
    // framebuffer) is deleted in the context itself as it goes. Released first, those objects
    // would be queued for whichever context of the share group is made current next, on any
    // thread, which would delete them by name in a context where that name may be another
    // object (a framebuffer's name is the context's own).
    std::lock_guard<std::mutex> lock(driverSetUp());
    context.reset();
    surface.reset();
}

void KivoRenderPool::run(int count, const std::function<void(int)>& item)
{
    if (count <= 0)
        return;
    waitForHelpers();
    if (m_ready == 0 || count == 1) {
        for (int i = 0; i < count; ++i)
            item(i);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_item = &item;
        m_count = count;
        m_next.store(0);
        m_busy = m_ready;
        ++m_batch;
    }
    m_wake.notify_all();
    for (int i = m_next.fetch_add(1); i < count; i = m_next.fetch_add(1))
        item(i);
    std::unique_lock<std::mutex> lock(m_mutex);
    m_done.wait(lock, [&] { return m_busy == 0; });
    m_item = nullptr;
}

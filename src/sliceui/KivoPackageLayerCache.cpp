/*
 * Reads package layers on one worker thread and answers requests from a small cache, so a caller
 * does not wait for a decode. layer() replaces the queue with the wanted layer and its neighbours
 * and wakes run(), which reads them one at a time without holding the lock, stores the result and
 * reports it by layerReady(). A setter that changes what a layer looks like empties the cache and
 * bumps a generation number, by which run() discards a read begun before.
 */
#include "KivoPackageLayerCache.h"

#include <QMetaObject>

// The thread starts in the initialiser list and may enter run() at once, so the members run() uses
// must be declared before m_thread.
KivoPackageLayerCache::KivoPackageLayerCache(QObject* parent)
    : QObject(parent)
    , m_thread([this] { run(); })
{
}

KivoPackageLayerCache::~KivoPackageLayerCache()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void KivoPackageLayerCache::setPackagePath(const QString& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_reader.setPackagePath(path);
    resetLocked();
}

void KivoPackageLayerCache::setScreenSize(const QSize& screen)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_reader.setScreenSize(screen);
    resetLocked();
}

void KivoPackageLayerCache::setLayerCount(int count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_layerCount = qMax(0, count);
    resetLocked();
}

void KivoPackageLayerCache::setMirrored(bool mirrored)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (mirrored == m_mirrored)
        return;
    m_mirrored = mirrored;
    resetLocked();
}

bool KivoPackageLayerCache::isMirrored() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mirrored;
}

void KivoPackageLayerCache::resetLocked()
{
    ++m_generation;
    m_wanted.clear();
    m_entries.clear();
    m_recent.clear();
    m_current = 0;
}

bool KivoPackageLayerCache::layer(int n, QImage* image, KivoPackageLayerReader::Result* result)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const int step = n >= m_current ? 1 : -1;
    m_current = n;
    m_wanted.clear();
    const auto want = [this](int k) {
        // A layer out of range is not queued, not even n itself: layer() then returns false and no
        // layerReady() follows. A count of 0 lifts the upper bound.
        if (k >= 1 && (m_layerCount == 0 || k <= m_layerCount) && !m_entries.contains(k))
            m_wanted.push_back(k);
    };
    // The worker takes from the front, so order is priority: going from 10 to 9 with nothing
    // cached queues 9, then 8 and on down, and 10 last.
    want(n);
    for (int i = 1; i <= kAhead; ++i)
        want(n + i * step);
    want(n - step);

    const auto found = m_entries.constFind(n);
    const bool cached = found != m_entries.constEnd();
    if (cached) {
        *image = found->image;
        *result = found->result;
        m_recent.removeOne(n);
        m_recent.append(n);
    }
    lock.unlock();
    if (!m_wanted.empty())
        m_wake.notify_one();
    return cached;
}

int KivoPackageLayerCache::cachedCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries.size();
}

bool KivoPackageLayerCache::isCached(int n) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries.contains(n);
}

bool KivoPackageLayerCache::nearCurrentLocked(int n) const
{
    return n >= m_current - kAhead && n <= m_current + kAhead;
}

void KivoPackageLayerCache::insertLocked(int n, const Entry& entry)
{
    m_entries.insert(n, entry);
    m_recent.removeOne(n);
    m_recent.append(n);
    // The entry just inserted can be the victim itself, when the user has moved away during its
    // read and the others are near. layerReady() is still emitted, and asking for that layer again
    // reads it again.
    while (m_entries.size() > kCapacity) {
        // The least recently used layer away from the current one, else the least recently used.
        int victim = m_recent.first();
        for (int k : qAsConst(m_recent)) {
            if (!nearCurrentLocked(k)) {
                victim = k;
                break;
            }
        }
        m_recent.removeOne(victim);
        m_entries.remove(victim);
    }
}

void KivoPackageLayerCache::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_wanted.empty(); });
        if (m_stop)
            return;
        const int n = m_wanted.front();
        m_wanted.pop_front();
        // layer() may queue a layer again while it is being read, as it is not in m_entries yet;
        // by now that read has stored it.
        if (m_entries.contains(n))
            continue;
        // Copied under the lock, so the setters can change m_reader while this read runs unlocked.
        const KivoPackageLayerReader reader = m_reader;
        const quint64 generation = m_generation;
        const bool mirrored = m_mirrored;
        lock.unlock();
        Entry entry;
        entry.result = reader.readLayer(n, &entry.image);
        if (mirrored && !entry.image.isNull())
            entry.image = std::move(entry.image).mirrored(false, true);
        lock.lock();
        if (generation != m_generation)
            continue;
        // A failed read is stored with its result too, so it is not repeated until the entry is
        // evicted or the cache reset.
        insertLocked(n, entry);
        // Queued to this object's (the GUI) thread; dropped if the cache is gone by then.
        QMetaObject::invokeMethod(
            this, [this, n] { emit layerReady(n); }, Qt::QueuedConnection);
    }
}

#include "KivoLayerCache.h"

#include <QMetaObject>

#include <algorithm>
#include <cstdlib>

KivoLayerCache::KivoLayerCache(QObject* parent)
    : QObject(parent)
{
    const int workers = std::thread::hardware_concurrency() > 1 ? kWorkers : 1;
    for (int i = 0; i < workers; ++i)
        m_threads.emplace_back([this] { run(); });
}

KivoLayerCache::~KivoLayerCache()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void KivoLayerCache::setReader(Reader reader)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_reader = std::move(reader);
    resetLocked();
}

void KivoLayerCache::setLayerCount(int count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_layerCount = qMax(0, count);
    resetLocked();
}

void KivoLayerCache::setPageStride(int stride)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pageStride = std::abs(stride);
}

void KivoLayerCache::resetLocked()
{
    ++m_generation;
    m_wanted.clear();
    m_reading.clear();
    m_entries.clear();
    m_recent.clear();
    m_current = 0;
    m_window.clear();
    m_layerBytes = 0;
}

bool KivoLayerCache::layer(int n, Layer* layer)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Asking again for the layer already asked for (the view does once it is read) keeps the
    // direction: taking it for a step up turned every read-ahead of a downward walk around.
    // A new reader forgets the current layer, not which way the user is going.
    // A stride of up to a page of layers taken twice running is kept too: PageUp and PageDown
    // then find the layers they step to read ahead as the arrows do. Any other jump is a drag or
    // a single move, whose next stop no one knows, and reads ahead by single layers. A move by
    // the page keys' stride needs no second: waiting for it left the second page step's layer
    // unread, the slowest step of a run of them.
    // A drag moves by changing amounts, a hand's pace: the layers read ahead are all those up to
    // the longest of its last moves that way, so that the next move, shorter or as long, finds its
    // layer read. Single neighbours left every move of more than a few layers waiting for its own.
    if (m_current != 0 && n != m_current) {
        const int delta = n - m_current;
        const bool stride =
            std::abs(delta) <= kLongestStride && (delta == m_lastDelta || std::abs(delta) == m_pageStride);
        m_step = stride ? delta : (delta > 0 ? 1 : -1);
        m_lastDelta = delta;
        const int direction = delta > 0 ? 1 : -1;
        if (stride || direction != m_movesDirection)
            m_moves.clear();
        m_movesDirection = direction;
        if (!stride) {
            m_moves.push_back(std::abs(delta));
            if (m_moves.size() > size_t(kPaceMoves))
                m_moves.erase(m_moves.begin());
        }
    }
    const int step = m_step;
    int ahead = kAhead;
    // One move is a jump, not yet a pace; and before a layer of this reader is read, what the
    // layers take is not known.
    if (std::abs(step) == 1 && m_moves.size() >= 2 && m_layerBytes > 0) {
        const int pace = *std::max_element(m_moves.begin(), m_moves.end());
        // Within what the layers' size allows: a screen-sized image each on the 2D page keeps
        // to the few layers ahead of any other move.
        const qint64 held = kAheadBytes / m_layerBytes;
        ahead = std::max(kAhead, int(std::min<qint64>({qint64(pace), qint64(kMostAhead), held - 2})));
    }
    m_current = n;
    m_wanted.clear();
    const auto want = [this](int k) {
        if (k >= 1 && (m_layerCount == 0 || k <= m_layerCount) && !m_entries.contains(k) && !m_reading.contains(k))
            m_wanted.push_back(k);
    };
    m_window.clear();
    const auto keep = [&](int k) {
        m_window.push_back(k);
        want(k);
    };
    keep(n);
    for (int i = 1; i <= ahead; ++i)
        keep(n + i * step);
    keep(n - (step > 0 ? 1 : -1));

    const auto found = m_entries.constFind(n);
    const bool cached = found != m_entries.constEnd();
    if (cached) {
        *layer = *found;
        m_recent.removeOne(n);
        m_recent.append(n);
    }
    const bool wanted = !m_wanted.empty();
    lock.unlock();
    if (wanted)
        m_wake.notify_all();
    return cached;
}

int KivoLayerCache::cachedCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries.size();
}

bool KivoLayerCache::isCached(int n) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_entries.contains(n);
}

qint64 KivoLayerCache::bytesOf(const Layer& layer)
{
    qint64 bytes = layer.image.sizeInBytes();
    if (layer.slabVertices)
        bytes += qint64(layer.slabVertices->size()) * qint64(sizeof(QVector3D));
    if (layer.slabIndices)
        bytes += qint64(layer.slabIndices->size()) * qint64(sizeof(unsigned int));
    if (layer.slabRim)
        bytes += qint64(layer.slabRim->size()) * qint64(sizeof(QVector3D));
    return bytes;
}

void KivoLayerCache::insertLocked(int n, const Layer& layer)
{
    m_entries.insert(n, layer);
    m_recent.removeOne(n);
    m_recent.append(n);
    m_layerBytes = std::max<qint64>(1, bytesOf(layer));
    // The layers a drag reads ahead are kept all: each is small, or there are no more than kAhead.
    const int capacity = std::max(kCapacity, int(m_window.size()));
    while (m_entries.size() > capacity) {
        // The layer farthest from the current one, the least recently used of equals: the user
        // steps to the neighbours of the current layer, on either side.
        // The layers the current one reads ahead are kept before any other: a page's stride
        // puts them farther than the layers walked past.
        const auto distance = [this](int k) {
            return std::find(m_window.begin(), m_window.end(), k) != m_window.end() ? -1 : std::abs(k - m_current);
        };
        int victim = m_recent.first();
        for (int k : qAsConst(m_recent)) {
            if (distance(k) > distance(victim))
                victim = k;
        }
        m_recent.removeOne(victim);
        m_entries.remove(victim);
    }
}

void KivoLayerCache::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_wanted.empty(); });
        if (m_stop)
            return;
        const int n = m_wanted.front();
        m_wanted.pop_front();
        if (m_entries.contains(n) || m_reading.contains(n))
            continue;
        const Reader reader = m_reader;
        const quint64 generation = m_generation;
        m_reading.insert(n);
        lock.unlock();
        const Layer layer = reader ? reader(n) : Layer();
        lock.lock();
        if (generation != m_generation)
            continue; // resetLocked() has forgotten what was being read
        m_reading.remove(n);
        insertLocked(n, layer);
        // Queued to this object's (the GUI) thread; dropped if the cache is gone by then.
        QMetaObject::invokeMethod(
            this, [this, n] { emit layerReady(n); }, Qt::QueuedConnection);
    }
}

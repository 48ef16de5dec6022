#pragma once
// The layer preview's layers, read and decoded on a worker thread and kept in a small cache.
//
// Showing a layer means a PNG of the printer's screen to decode (tens of milliseconds at
// 3840 x 2400) or a tagged layer to decode and fill; on the GUI thread that stalls every step.
// So layer() never reads: it answers from the cache or asks the worker for the layer, followed by
// the next kAhead layers at the stride the user is stepping (a layer or a page), or on a drag
// every layer its pace may reach next, and the one behind, and layerReady() reports each layer
// read. A new request replaces the layers still waiting, so a fast drag of the slider reads only
// the layer it stops on (and those ahead of it), never the ones it passed.
//
// What a layer becomes is the owner's reader: the image for the 2D page; for the 3D page the image
// flipped top to bottom and reduced to the texels the page can show, or the triangulated slab.
// Handing a new reader drops what the old one made.
//
// Memory: at most kCapacity layers, or the layers a drag reads ahead where more (their size
// bounds them), and the kWorkers being read; the one farthest from the
// current layer, other than those it reads ahead, is dropped first (the least recently used of
// equals). A package layer for the 2D
// page is one screen-sized image, about 9 MB at 3840 x 2400 grey, and for the 3D page a sixteenth
// of that or less once zoomed out.
//
// Threads: every call on the GUI thread. The reader runs on up to kWorkers worker threads at
// once, each on another layer, and must touch no GUI object; what its copies share they must
// guard. Two workers because a step on the 3D page costs a layer's decode and a frame, each most
// of a core on a software renderer: one worker left the decode of the next layer as the limit of
// every step. The destructor waits for the layers being read, if any.
#include "KivoPackageLayerReader.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QSharedPointer>
#include <QVector3D>
#include <QVector>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class KivoLayerCache : public QObject
{
    Q_OBJECT
public:
    static constexpr int kCapacity = 6;
    static constexpr int kAhead = 3;
    static constexpr int kWorkers = 2;
    // The longest step between two layers asked for that the read-ahead repeats.
    static constexpr int kLongestStride = 10;
    // A drag reads ahead every layer up to the longest of its last kPaceMoves moves, at most
    // kMostAhead, and no more than kAheadBytes of layers hold.
    static constexpr int kPaceMoves = 4;
    static constexpr int kMostAhead = 16;
    static constexpr qint64 kAheadBytes = 32ll << 20;

    struct Layer
    {
        QImage image;
        // A tagged layer's slab for the 3D page: vertices in millimetres, three indices a triangle.
        QSharedPointer<QVector<QVector3D>> slabVertices;
        QSharedPointer<QVector<unsigned int>> slabIndices;
        QSharedPointer<QVector<QVector3D>> slabRim;
        // NoPackage: the job file cannot be opened.
        KivoPackageLayerReader::Result result = KivoPackageLayerReader::Shown;
    };
    // Layer n (1-based), on a worker thread.
    using Reader = std::function<Layer(int n)>;

    explicit KivoLayerCache(QObject* parent = nullptr);
    ~KivoLayerCache() override;

    // Each drops the layers read and any waiting request.
    void setReader(Reader reader);
    // Layers beyond the count are not prefetched; 0 means unknown.
    void setLayerCount(int count);
    // The stride of the owner's page keys (0: none): the first move by it reads ahead by pages.
    void setPageStride(int stride);

    // True with layer n when it is read; otherwise false, and layerReady(n) follows once it is.
    bool layer(int n, Layer* layer);

    int cachedCount() const;
    bool isCached(int n) const;

signals:
    void layerReady(int n);

private:
    void run();
    void resetLocked();
    void insertLocked(int n, const Layer& layer);
    static qint64 bytesOf(const Layer& layer);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    // Bumped whenever the reader changes, so a layer read by the previous one is dropped.
    quint64 m_generation = 0;
    Reader m_reader;
    int m_layerCount = 0;
    int m_current = 0;
    // The direction of the last move to another layer: +1 up, -1 down.
    int m_step = 1;
    // The last move between two layers asked for.
    int m_lastDelta = 0;
    int m_pageStride = 0;
    // The sizes of the last moves of a drag, all one way (m_movesDirection), the latest last.
    std::vector<int> m_moves;
    int m_movesDirection = 0;
    // The size of the layer read last: what a layer of this job and page takes (0: none read
    // since the reader was handed).
    qint64 m_layerBytes = 0;
    // The current layer and those it reads ahead, kept first when the cache is full.
    std::vector<int> m_window;
    std::deque<int> m_wanted;
    // Layers a worker is reading, so that no other worker reads them too.
    QSet<int> m_reading;
    QHash<int, Layer> m_entries;
    QList<int> m_recent; // least recently used first
    std::vector<std::thread> m_threads;
};

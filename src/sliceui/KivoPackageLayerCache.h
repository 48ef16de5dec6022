#pragma once
// The layer preview's package layers, decoded on a worker thread and kept in a small cache.
//
// Stepping through a package decodes one PNG of the printer's screen per layer (tens of
// milliseconds at 3840 x 2400); on the GUI thread that stalls every step. So layer() never
// decodes: it answers from the cache or asks the worker for the layer, followed by the next
// kAhead layers in the direction the user is stepping and the one behind, and layerReady()
// reports each decoded layer. A new request replaces the layers still waiting, so a fast drag of
// the slider decodes only the layer it stops on (and its neighbours), never the ones it passed.
//
// The 3D page shows a layer flipped top to bottom: setMirrored() makes the worker hand layers
// flipped, so that copy of a whole screen is not made on the GUI thread at each step.
//
// Memory: at most kCapacity decoded layers, least recently used dropped first (the ones around
// the current layer last); each is one screen-sized image, about 9 MB at 3840 x 2400 grey.
//
// Threads: every call on the GUI thread; the worker only reads the package (its own reader) and
// fills the cache under a lock. The destructor waits for the layer being decoded, if any.
#include "KivoPackageLayerReader.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

class KivoPackageLayerCache : public QObject
{
    Q_OBJECT
public:
    static constexpr int kCapacity = 6;
    static constexpr int kAhead = 3;

    explicit KivoPackageLayerCache(QObject* parent = nullptr);
    ~KivoPackageLayerCache() override;

    // Each drops the decoded layers and any waiting request.
    void setPackagePath(const QString& path);
    void setScreenSize(const QSize& screen);
    // Layers beyond the count are not prefetched; 0 means unknown.
    void setLayerCount(int count);
    // Layers flipped top to bottom (for the 3D page) or as stored; a change drops the decoded ones.
    void setMirrored(bool mirrored);
    bool isMirrored() const;

    // True with layer n (1-based) and how it was read when it is decoded; otherwise false, and
    // layerReady(n) follows once it is.
    bool layer(int n, QImage* image, KivoPackageLayerReader::Result* result);

    int cachedCount() const;
    bool isCached(int n) const;

signals:
    void layerReady(int n);

private:
    struct Entry
    {
        QImage image;
        KivoPackageLayerReader::Result result = KivoPackageLayerReader::Shown;
    };

    void run();
    void resetLocked();
    void insertLocked(int n, const Entry& entry);
    bool nearCurrentLocked(int n) const;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    // Bumped whenever the package changes, so a decode of the previous one is dropped.
    quint64 m_generation = 0;
    KivoPackageLayerReader m_reader;
    int m_layerCount = 0;
    bool m_mirrored = false;
    int m_current = 0;
    std::deque<int> m_wanted;
    QHash<int, Entry> m_entries;
    QList<int> m_recent; // least recently used first
    std::thread m_thread;
};

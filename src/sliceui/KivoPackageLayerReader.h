#pragma once
// Layer images of a job package (".kcode", a ZIP holding "<n>.png" per layer) for the layer
// preview, decoded from memory: nothing is written to disk, beside the package or anywhere else.
//
// The archive is untrusted. Before an entry is inflated past its first bytes, its PNG header must
// name a size that fits the printer's screen (either orientation); the entry's declared size and
// then the bytes actually inflated are capped at the most a PNG of that size can honestly take
// (its raw rows stored without compression, plus room for chunk overhead). So an entry that
// inflates to gigabytes costs at most that cap in memory and time, and a header that lies about
// the size is refused without a decode.
//
// A mask as the slicer writes it (8-bit grey) is decoded by KivoMaskPngDecoder in one inflate
// call; any other PNG, and any mask that road does not take whole, by Qt's PNG reader.
//
// Each read opens the archive on its own. Finding an entry by its name walks the archive's
// directory up to it, converting every name on the way: most of a read at layer 1,000 of a
// package. So the first read of a reader notes where every entry's record lies, and later reads
// (of the reader and of its copies, which share that list) go straight to it; a record found
// there under another name (the package replaced since) is looked up by name as before. Readers
// and their copies may run on any thread at once. QImage only.
#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

class KivoPackageLayerReader
{
public:
    enum Result
    {
        Shown,     // the image (null when the package has no entry for the layer)
        NoPackage, // the package cannot be opened as an archive
        Refused,   // the entry is not a PNG that fits the screen, or is larger than such a PNG can be
    };

    // Without a screen size, images up to kDefaultLimit in each direction are taken.
    static constexpr int kDefaultLimit = 8192;

    explicit KivoPackageLayerReader(const QString& packagePath = QString(), const QSize& screen = QSize());

    void setPackagePath(const QString& packagePath);
    QString packagePath() const { return m_package; }
    // The printer's screen in pixels; an image larger than it is refused before decoding.
    void setScreenSize(const QSize& screen) { m_screen = screen; }
    QSize screenSize() const { return m_screen; }

    // Layer n (1-based), the PNG's own size. Only "<n>.png" is looked up, directly, so no entry
    // name from the archive ever becomes a path. *image is null unless Shown with an entry. An
    // unshared *image of the PNG's size and format is decoded into, its buffer kept.
    Result readLayer(int n, QImage* image) const;

    // The size a PNG's first bytes (signature and header chunk) state and the most bytes a PNG
    // of that size and pixel format can hold; false when the bytes are not such a header.
    static bool pngHeader(const QByteArray& head, QSize* size, qint64* byteCap);

private:
    bool fitsScreen(const QSize& size) const;

    struct Directory;
    QString m_package;
    QSize m_screen;
    std::shared_ptr<Directory> m_directory;
};

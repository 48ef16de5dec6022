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
// No state is shared between calls: each read opens the archive on its own, so separate readers
// (or one reader from one thread at a time) may run on any thread. QImage only.
#include <QImage>
#include <QSize>
#include <QString>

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

    void setPackagePath(const QString& packagePath) { m_package = packagePath; }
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

    QString m_package;
    QSize m_screen;
};

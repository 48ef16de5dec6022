#pragma once
// Layer images of a job package (".kcode", a ZIP holding "<n>.png" per layer) for the layer
// preview. Each layer is extracted once into a folder this reader creates beside the package and
// loaded from there when shown again. The folder is always a new one of the reader's own (named
// after the package, with a unique suffix), so removeExtractionFolder() never touches a folder
// the user had before; when the package's folder is not writable the system's temporary folder
// is used. GUI thread (QImage) only.
#include <QImage>
#include <QString>

class KivoPackageLayerReader
{
public:
    enum Result
    {
        Shown,        // the image (null when the package has no entry for the layer)
        NoPackage,    // the package cannot be opened as an archive
        NotExtracted, // the extraction folder or the layer file could not be written
    };

    explicit KivoPackageLayerReader(const QString& packagePath = QString());
    // Removes the extraction folder.
    ~KivoPackageLayerReader();
    KivoPackageLayerReader(const KivoPackageLayerReader&) = delete;
    KivoPackageLayerReader& operator=(const KivoPackageLayerReader&) = delete;

    // A new package: the previous extraction folder is removed first.
    void setPackagePath(const QString& packagePath);

    // Layer n (1-based), the PNG's own size. Only "<n>.png" is looked up, directly, so no entry
    // name from the archive ever becomes a path.
    Result readLayer(int n, QImage* image);

    // Empty until a layer was extracted.
    QString extractionFolder() const { return m_folder; }
    // How many layer files this reader wrote (a layer shown twice is extracted once).
    int extractedCount() const { return m_extracted; }
    // Removes the extraction folder with everything in it; nothing else.
    void removeExtractionFolder();

private:
    bool ensureFolder();

    QString m_package;
    QString m_folder;
    int m_extracted = 0;
};

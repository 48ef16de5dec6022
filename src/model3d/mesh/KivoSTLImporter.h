#pragma once
// The importer of STL files, ASCII or binary (the file name suffix "stl", in any case).
#include "BaseImporter.h"

#include <QFile>

class KivoSTLImporter : public BaseImporter
{
public:
    KivoSTLImporter();

    bool canRead(const QString& path) const override;
    // The count of a binary file's header when the file's size matches it exactly.
    qint64 announcedTriangles(const QString& path) const override;

protected:
    // Throws ImportStatus Unreadable when the file cannot be used, Cancelled when the shared
    // cancel flag is seen; the mesh's arrays are then left as they were.
    void internalReadFile(const QString& path, KivoModelData* model) override;

private:
    QFile m_file;
};

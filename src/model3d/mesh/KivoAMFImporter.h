#pragma once
// The importer of AMF files, plain XML or zipped (the file name suffix "amf", in any case).
#include "BaseImporter.h"

#include <QFile>

class KivoAMFImporter : public BaseImporter
{
public:
    KivoAMFImporter();

    bool canRead(const QString& path) const override;

protected:
    // Throws ImportStatus Unreadable when the file cannot be used, Cancelled when the shared
    // cancel flag is seen; the mesh's arrays are then left as they were.
    void internalReadFile(const QString& path, KivoModelData* model) override;

private:
    QFile m_file;
};

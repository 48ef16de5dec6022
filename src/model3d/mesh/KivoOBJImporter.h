#pragma once
// The importer of Wavefront OBJ files (the file name suffix "obj", in any case).
#include "BaseImporter.h"

#include <QFile>

class KivoOBJImporter : public BaseImporter
{
public:
    KivoOBJImporter();

    bool canRead(const QString& path) const override;

protected:
    // Throws ImportStatus Unreadable when the file cannot be used, Cancelled when the shared
    // cancel flag is seen; the mesh's arrays are then left as they were.
    void internalReadFile(const QString& path, KivoModelData* model) override;

private:
    QFile m_file;
};

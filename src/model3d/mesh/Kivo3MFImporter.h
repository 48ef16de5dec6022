#pragma once
// The importer of 3MF packages (the file name suffix "3mf", in any case).
#include "BaseImporter.h"

#include <QFile>

class Kivo3MFImporter : public BaseImporter
{
public:
    Kivo3MFImporter();

    bool canRead(const QString& path) const override;

protected:
    // Throws ImportStatus Unreadable when the file cannot be used, Cancelled when the shared
    // cancel flag is seen; the mesh's arrays are then left as they were.
    void internalReadFile(const QString& path, KivoModelData* model) override;

private:
    QFile m_file;
};

#pragma once
// Reads a project package (a ZIP archive holding the scene description and the model meshes).
// Failures are thrown as KivoModelLoader::LoaderStatus: 1 when the package cannot be read,
// 0 when the shared cancel flag was seen set.
//
// This reader opens the package and its scene entry; decoding the scene description is not
// done here yet, so a readable package gives a result without models.
#include "KivoSceneReadResult.h"

#include <QString>

#include <atomic>

class KivoProgressHandler;

class KivoSceneImporter
{
public:
    KivoSceneImporter();

    // One flag for every project reader; set from the GUI thread while a read runs.
    static void setcancelFlag(bool cancel);
    static bool isCancelled();

    // Not owned; null means no progress reports.
    void setProgressHandler(KivoProgressHandler* handler) { m_progressHandler = handler; }

    KivoSceneReadResult readScene(const QString& path);

private:
    KivoProgressHandler* m_progressHandler = nullptr;
    static std::atomic<bool> sCancelFlag;
};

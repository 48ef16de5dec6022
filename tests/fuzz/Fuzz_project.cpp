// libFuzzer target of the project reader. The first byte chooses what the rest is: the scene
// document itself (the archive's entry), or a whole project archive. The reader must end every
// input with a result or its status, keep its bounds, and leave no memory behind (supports whose
// records would hold each other are refused).
#include "KivoModelData.h"
#include "KivoModelLoader.h"
#include "KivoSceneImporter.h"
#include "KivoSliceSegmentRules.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void silence(QtMsgType, const QMessageLogContext&, const QString&)
{
}

QTemporaryDir* folder = nullptr;

// What the reader promises its callers for every model it returns.
void check(const KivoSceneReadResult& result)
{
    for (const KivoSceneModelRecord& model : result.models) {
        const QVector<QVector3D>* vertices = model.modelData->getVertexArray();
        const QVector<unsigned int>* indices = model.modelData->getIndexArray();
        if (!vertices || !indices || indices->isEmpty())
            std::abort();
        for (unsigned int index : *indices)
            if (index >= unsigned(vertices->size()))
                std::abort();
    }
    if (!KivoSliceSegmentRules::segmentListError(result.segments).isEmpty())
        std::abort();
}

} // namespace

// Qt is built without frame pointers: only the slow unwinder sees the reader's frames.
extern "C" const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    qInstallMessageHandler(silence);
    folder = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    QByteArray input(reinterpret_cast<const char*>(data) + 1, static_cast<int>(size - 1));
    try {
        KivoSceneImporter reader;
        if (data[0] & 1) {
            const QString path = folder->filePath(QStringLiteral("project.kivo"));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                std::abort();
            file.write(input);
            file.close();
            check(reader.readScene(path));
        } else {
            QBuffer buffer(&input);
            buffer.open(QIODevice::ReadOnly);
            check(reader.readDocument(&buffer, input.size()));
        }
    } catch (KivoModelLoader::LoaderStatus) {
    }
    return 0;
}

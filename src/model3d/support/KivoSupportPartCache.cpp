#include "KivoSupportPartCache.h"

#include "KivoSupportData.h"

QSharedPointer<KivoSupportData> KivoSupportPartCache::fetch()
{
    return fetch([](QSharedPointer<KivoSupportData>& mesh, const QString& resource) {
        mesh = QSharedPointer<KivoSupportData>::create();
        // The result is not looked at: a failed read leaves the mesh without arrays.
        KivoSupportData::initDataFromStl(mesh.data(), resource);
    });
}

#pragma once
// One process-wide holder of a built-in part mesh: empty at start, filled by whichever thread
// asks first, then only read. The fill happens exactly once even when two threads ask together,
// and nobody receives the mesh before the fill has ended. A resource that cannot be read leaves
// an empty mesh that draws nothing and is never read again.
#include <QSharedPointer>
#include <QString>

#include <mutex>

class KivoSupportData;

class KivoSupportPartCache
{
public:
    explicit KivoSupportPartCache(const char* resource)
        : m_resource(resource)
    {
    }

    // A further reference to the holder's mesh, filling it first when empty; `fill` reads the
    // resource into the given (null) pointer.
    template <class Fill> QSharedPointer<KivoSupportData> fetch(Fill fill)
    {
        std::call_once(m_once, [this, &fill] { fill(m_mesh, QString::fromLatin1(m_resource)); });
        return m_mesh;
    }
    // The usual fill: a new mesh read from the resource.
    QSharedPointer<KivoSupportData> fetch();

private:
    const char* m_resource;
    std::once_flag m_once;
    QSharedPointer<KivoSupportData> m_mesh;
};

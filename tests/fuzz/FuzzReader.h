#pragma once
// The body of every reader fuzz target: parse the input from memory with a small output limit
// and silent logging; a status thrown is a normal outcome, anything else is a finding.
#include "KivoMeshReadStatus.h"
#include "KivoRawMesh.h"
#include "KivoReadControl.h"

#include <QBuffer>
#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace KivoFuzz {

inline void silence(QtMsgType, const QMessageLogContext&, const QString&) {}

template <class Parser>
int parseInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (qInstallMessageHandler(silence), true);
    Q_UNUSED(quiet);
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QBuffer buffer(&bytes);
    KivoReadControl control(QStringLiteral("fuzz"), nullptr, {});
    // Small crafted files may legally describe huge outputs; keep each run small.
    control.setOutputLimit(1 << 20);
    Parser parser(control);
    try {
        const KivoRawMesh mesh = parser.read(buffer);
        // What the readers promise their callers: both arrays or neither, whole triangles, and
        // indices that name vertices.
        if (mesh.vertices.isNull() != mesh.indices.isNull())
            std::abort();
        if (mesh.indices) {
            if (mesh.indices->size() % 3 != 0)
                std::abort();
            for (unsigned int i : *mesh.indices)
                if (i >= unsigned(mesh.vertices->size()))
                    std::abort();
        }
    } catch (KivoMeshReadStatus) {
    }
    if (buffer.isOpen())
        std::abort(); // the device must be closed on every way out
    return 0;
}

} // namespace KivoFuzz

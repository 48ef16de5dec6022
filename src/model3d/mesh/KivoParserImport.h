#pragma once
// The bridge from a file parser to an importer: runs the parser on the importer's file with its
// progress handler and its cancel flag, turns the parser's stop into the importer's
// status, and only after a whole read hands the arrays and the unit to the mesh, so a read that
// throws leaves the mesh as it was. Returns whether the parser saw every position finite; the
// faces the file lost go to `lostFaces` and the triangles it left out as collapsed to
// `droppedDegenerate`, when given.
#include "BaseImporter.h"
#include "KivoModelData.h"
#include "KivoRawMesh.h"
#include "KivoReadControl.h"

#include <QDebug>
#include <QFile>

#include <new>

namespace KivoParserImport {

template <class Parser>
bool run(QFile& file, const QString& path, const BaseImporter& importer, KivoModelData* model,
         KivoLostFaces* lostFaces = nullptr, qint64* droppedDegenerate = nullptr)
{
    file.setFileName(path);
    const KivoReadControl control(path, importer.getProgressHandler(), [&importer] { return importer.isCancelled(); });
    KivoRawMesh mesh;
    try {
        Parser parser(control);
        mesh = parser.read(file);
    } catch (KivoMeshReadStatus status) {
        throw static_cast<BaseImporter::ImportStatus>(status);
    } catch (const std::bad_alloc&) {
        file.close();
        qCritical().noquote().nospace() << "Loading Error:" << path << " is too large for the memory.";
        KivoReadControl::noteFailure(QT_TRANSLATE_NOOP("KivoReadControl", " is too large for the memory."));
        throw BaseImporter::Unreadable;
    }
    if (mesh.vertices) {
        model->setVertexArray(mesh.vertices);
        model->setIndiceArray(mesh.indices);
    }
    if (mesh.hasUnit)
        model->setValueUnit(mesh.unit);
    if (lostFaces)
        *lostFaces = mesh.lostFaces;
    if (droppedDegenerate)
        *droppedDegenerate = mesh.droppedDegenerate;
    return mesh.finite;
}

} // namespace KivoParserImport

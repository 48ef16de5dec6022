#pragma once
// One loaded mesh file or project object, as the loader hands it to the work area and the work
// area hands defective ones to the repair. A plain value: copies share the instance and supports.
#include "KivoRawMesh.h"

#include <QList>
#include <QMetaType>
#include <QSharedPointer>
#include <QString>

class KivoGroup;
class KivoModelInstance;
class KivoSupportInstance;

struct KivoLoadedModel
{
    // The placed model; null when the file failed to load.
    QSharedPointer<KivoModelInstance> instance;
    // Supports to re-attach and the group holding them (project objects only).
    QSharedPointer<QList<QSharedPointer<KivoSupportInstance>>> supportList;
    QSharedPointer<KivoGroup> supportGroup;
    // The file name as passed in, or the model's name from the project.
    QString filePath;
    // No half edge without a twin and no repeated directed edge.
    bool closed = false;
    // A mesh was read.
    bool loaded = false;
    // Why not, in the user's language, to follow the file name (" is empty."); empty when loaded.
    QString failure;
    // Faces of the file that could not be cut into triangles and were left out (holes).
    KivoLostFaces lostFaces;
};

Q_DECLARE_METATYPE(KivoLoadedModel)

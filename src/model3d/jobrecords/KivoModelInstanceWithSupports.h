#pragma once
// One placed instance with its supports: a record of the project writer's job and of the
// project reader's result.
#include <QList>
#include <QSharedPointer>
#include <QString>

class KivoGroup;
class KivoModelInstance;
class KivoSupportInstance;

namespace KivoDB {

struct KivoModelInstanceWithSupports
{
    // The placed model; its child is its mesh.
    QSharedPointer<KivoModelInstance> instance;
    // The instance's support nodes; null when it has none. A set but empty list is saved as an
    // empty support element.
    QSharedPointer<QList<QSharedPointer<KivoSupportInstance>>> supports;
    // The group holding the support nodes; filled by the reader, not used by the writer.
    QSharedPointer<KivoGroup> supportContainer;
    // The source file path the instance registry keeps; empty in the reader's result.
    QString sourcePath;
};

} // namespace KivoDB

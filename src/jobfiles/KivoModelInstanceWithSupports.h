#pragma once
// One placed object of a project model: the instance with the supports stored for it.
#include <QList>
#include <QSharedPointer>

class KivoGroup;
class KivoModelInstance;
class KivoSupportInstance;

namespace KivoDB {

struct KivoModelInstanceWithSupports
{
    QSharedPointer<KivoModelInstance> instance;
    QSharedPointer<QList<QSharedPointer<KivoSupportInstance>>> supportList;
    QSharedPointer<KivoGroup> supportGroup;
};

} // namespace KivoDB

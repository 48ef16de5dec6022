#pragma once
// The containers in which supports travel between the model registry, the support manager and
// the undo records. Shared pointers make every holder a co-owner; the plain keys do not own.
#include <QList>
#include <QMap>
#include <QSharedPointer>

class KivoGroup;
class KivoModelInstance;
class KivoSupportInstance;

// The support part nodes of one model.
typedef QList<QSharedPointer<KivoSupportInstance>> KivoSupportList;
typedef QSharedPointer<KivoSupportList> KivoSupportListPtr;
// Per model: the group its supports hang under (null when it has none).
typedef QMap<KivoModelInstance*, QSharedPointer<KivoGroup>> KivoSupportGroupMap;
// Per model: its support part nodes.
typedef QMap<KivoModelInstance*, KivoSupportListPtr> KivoSupportListMap;
// Per support part: the parts connected to it.
typedef QMap<QSharedPointer<KivoSupportInstance>, KivoSupportListPtr> KivoSupportConnectionMap;

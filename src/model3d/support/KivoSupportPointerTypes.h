#pragma once
// The shared-pointer types that carry one model's generated supports across threads: the group
// its nodes hang under and the list of those nodes. The support manager registers both as
// meta-types under these names so that queued signals can pass them.
#include <QList>
#include <QSharedPointer>

class KivoGroup;
class KivoSupportInstance;

typedef QSharedPointer<KivoGroup> spKivoGroup;
typedef QSharedPointer<QList<QSharedPointer<KivoSupportInstance>>> spSupportInstanceList;

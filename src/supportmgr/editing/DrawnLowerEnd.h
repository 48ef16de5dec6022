#pragma once
#include "KivoSupportListTypes.h"
#include "KivoSupportPointerTypes.h"
#include "KivoSupportTreeData.h"

#include <QSharedPointer>
#include <QVector3D>

class KivoModelInstance;

// The lower end a landing's command put under a drawn body (a foot, or a lower joint, head and
// touch point on the model) with the body's end as it was, which a later move took off again to
// aim the body at another support: the state that Escape, and the undo of the branch standing on
// that support, give back.
struct DrawnLowerEnd
{
    QSharedPointer<KivoSupportTreeData> body;
    QSharedPointer<KivoSupportTreeData> lower;
    KivoSupportList nodes;
    spSupportInstanceList drawn;
    KivoModelInstance* model = nullptr;
    QVector3D bodyEnd;
    QVector3D bodyDirection;
    float bodyLength = 0.0f;
};

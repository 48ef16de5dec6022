#pragma once
#include "KivoSupportListTypes.h"

#include <QVector3D>

// Deep copies of a model's supports for a copy of the model: new part nodes built from the
// originals' geometry and new records linked among themselves exactly as the originals are.
class KivoSupportCopier
{
public:
    // Copies every part of source into group and list for the model owner, shifted by offset. A
    // part without a record, or whose node does not match its record's kind, is left out; the
    // copied records link only to copied records and nodes.
    static void copySupports(const KivoSupportList& source, KivoModelInstance* owner, const QVector3D& offset,
                             KivoGroup& group, KivoSupportList& list);
};

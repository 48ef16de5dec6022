#pragma once
// Never instantiated: connection struts are drawn with body meshes through their body node. It
// keeps the shape operation abstract and adds an argument-less one that makes nothing.
#include "KivoSupportBuilder.h"

class KivoSupportConnectionBuilder : public KivoSupportBuilder
{
public:
    // A null mesh.
    virtual QSharedPointer<KivoSupportData> FormSupportData() { return QSharedPointer<KivoSupportData>(); }
    using KivoSupportBuilder::FormSupportData;
};

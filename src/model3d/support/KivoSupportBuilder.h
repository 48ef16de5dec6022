#pragma once
// Makes the part mesh of a support node, driven by KivoDirector. Head and base builders fill the
// mesh handed to them with setSupportData; ball, body and foot builders return a cached mesh
// shared by every caller asking with the same shape, which nobody may change.
#include "KivoSupportParam.h"

#include <QSharedPointer>

class KivoSupportData;

class KivoSupportBuilder
{
public:
    virtual ~KivoSupportBuilder() = default;
    // The mesh to fill; the base ignores it.
    virtual void setSupportData(QSharedPointer<KivoSupportData>) {}
    // Builds or fetches the part mesh for the shape, ready to draw.
    virtual QSharedPointer<KivoSupportData> FormSupportData(KivoSupportParam::SupportShape shape) = 0;
};

#pragma once
// The body column mesh: the octagonal column for shape 2, the plus column for any other shape.
#include "KivoSupportBuilder.h"

class KivoSupportBodyBuilder : public KivoSupportBuilder
{
public:
    KivoSupportBodyBuilder();
    QSharedPointer<KivoSupportData> FormSupportData(KivoSupportParam::SupportShape shape) override;
};

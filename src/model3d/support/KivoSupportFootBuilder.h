#pragma once
// The foot mesh: for shape 0 (a foot standing on a base) a plain plus column of its own holder,
// for shape 2 the octagonal foot, for any other shape the plus foot.
#include "KivoSupportBuilder.h"

class KivoSupportFootBuilder : public KivoSupportBuilder
{
public:
    KivoSupportFootBuilder();
    QSharedPointer<KivoSupportData> FormSupportData(KivoSupportParam::SupportShape shape) override;
};

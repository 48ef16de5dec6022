#include "KivoSupportFootBuilder.h"

#include "KivoSupportData.h"
#include "KivoSupportPartCache.h"

namespace {
// Not the body builder's holder: feet on a base get a mesh object of their own.
KivoSupportPartCache g_onBase(":/Resources/SUPPORT_Body.STL");
KivoSupportPartCache g_footOctagon(":/Resources/SUPPORT_Foot_Octagon.STL");
KivoSupportPartCache g_footPlus(":/Resources/SUPPORT_Foot.STL");
} // namespace

KivoSupportFootBuilder::KivoSupportFootBuilder() = default;

QSharedPointer<KivoSupportData> KivoSupportFootBuilder::FormSupportData(KivoSupportParam::SupportShape shape)
{
    switch (shape) {
    case KivoSupportParam::SUPPORT_SHAPE_ON_BASE:
        return g_onBase.fetch();
    case KivoSupportParam::SUPPORT_SHAPE_OCTAGON:
        return g_footOctagon.fetch();
    default:
        return g_footPlus.fetch();
    }
}

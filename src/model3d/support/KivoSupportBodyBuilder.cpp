/*
 * Serves column meshes from two file-wide holders, one per part file, so callers asking for one
 * shape share a mesh; unknown shapes get the plus column.
 */
#include "KivoSupportBodyBuilder.h"

#include "KivoSupportData.h"
#include "KivoSupportPartCache.h"

namespace {
KivoSupportPartCache g_plus(":/Resources/SUPPORT_Body.STL");
KivoSupportPartCache g_octagon(":/Resources/SUPPORT_Body_Octagon.STL");
} // namespace

KivoSupportBodyBuilder::KivoSupportBodyBuilder() = default;

QSharedPointer<KivoSupportData> KivoSupportBodyBuilder::FormSupportData(KivoSupportParam::SupportShape shape)
{
    return shape == KivoSupportParam::SUPPORT_SHAPE_OCTAGON ? g_octagon.fetch() : g_plus.fetch();
}

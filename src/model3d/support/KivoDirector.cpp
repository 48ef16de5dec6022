/*
 * Passes the shape to the held builder, which must be set.
 */
#include "KivoDirector.h"

#include "KivoSupportBuilder.h"
#include "KivoSupportData.h"

QSharedPointer<KivoSupportData> KivoDirector::StartMakeSupport(KivoSupportParam::SupportShape shape)
{
    return m_builder->FormSupportData(shape);
}

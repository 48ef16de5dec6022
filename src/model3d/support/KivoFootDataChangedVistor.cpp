/*
 * Leaves the visited mesh alone and asks a local foot builder for one of the stored shape,
 * replacing any fetched by an earlier visit.
 */
#include "KivoFootDataChangedVistor.h"

#include "KivoDirector.h"
#include "KivoSupportData.h"
#include "KivoSupportFootBuilder.h"

KivoFootDataChangedVistor::KivoFootDataChangedVistor()
    : KivoNodeVistor(VisitChildren)
{
}

KivoFootDataChangedVistor::~KivoFootDataChangedVistor() = default;

void KivoFootDataChangedVistor::apply(KivoSupportData&)
{
    KivoSupportFootBuilder builder;
    m_newData = KivoDirector(&builder).StartMakeSupport(m_shape);
}

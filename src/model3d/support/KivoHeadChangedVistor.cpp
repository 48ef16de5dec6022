/*
 * Updates a head in two steps: apply on the head stores the new geometry and then traverses, which
 * brings control to apply on the mesh, where a replacement is built from the same values.
 */
#include "KivoHeadChangedVistor.h"

#include "KivoDirector.h"
#include "KivoSupportData.h"
#include "KivoSupportHead.h"
#include "KivoSupportHeadBuilder.h"

KivoHeadChangedVistor::KivoHeadChangedVistor(QVector3D start, QVector3D end, float startRadius, float endRadius)
    : KivoNodeVistor(VisitChildren)
    , m_startRadius(startRadius)
    , m_endRadius(endRadius)
    , m_start(start)
    , m_end(end)
{
}

KivoHeadChangedVistor::~KivoHeadChangedVistor() = default;

void KivoHeadChangedVistor::apply(KivoSupportHead& node)
{
    node.setStartCenter(m_start);
    node.setEndCenter(m_end);
    node.setStartRadius(m_startRadius);
    node.setEndRadius(m_endRadius);
    // Shown for the moment so that the traversal reaches the mesh of a hidden head as well.
    const KivoSupportInstance::SupportShowState state = node.showState();
    node.setShowState(KivoSupportInstance::SHOW_STATE_SHOWN);
    traverse(node);
    node.setShowState(state);
}

// The start becomes the builder's up end and the end its down end. The builder is given a fresh
// mesh before it runs, and m_newData then takes whatever it returns, replacing the result of an
// earlier visit.
void KivoHeadChangedVistor::apply(KivoSupportData&)
{
    m_newData = QSharedPointer<KivoSupportData>::create();
    KivoSupportHeadBuilder builder;
    builder.setUpCenter(m_start);
    builder.setDownCenter(m_end);
    builder.setUpRadius(m_startRadius);
    builder.setDownRadius(m_endRadius);
    builder.setSupportData(m_newData);
    m_newData = KivoDirector(&builder).StartMakeSupport(KivoSupportParam::SUPPORT_SHAPE_PLUS);
}

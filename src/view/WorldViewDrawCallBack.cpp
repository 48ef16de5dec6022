/*
 * Forwards a redraw request to the view's update(), which Qt merges into a later paint event.
 */
#include "WorldViewDrawCallBack.h"

#include "KivoWorldView.h"

WorldViewDrawCallBack::WorldViewDrawCallBack(KivoWorldView* view)
    : m_view(view)
{
}

WorldViewDrawCallBack::~WorldViewDrawCallBack() = default;

void WorldViewDrawCallBack::requestDraw()
{
    if (m_view)
        m_view->update();
}

/*
 * Passes each new name on to the view for display; a null view is skipped.
 */
#include "ViewerNameUpdater.h"

#include "KivoWorldView.h"

ViewerNameUpdater::ViewerNameUpdater(KivoWorldView* view)
    : m_view(view)
{
}

ViewerNameUpdater::~ViewerNameUpdater() = default;

void ViewerNameUpdater::nameChanged(const QString& name)
{
    if (m_view)
        m_view->setViewerShowName(name);
}

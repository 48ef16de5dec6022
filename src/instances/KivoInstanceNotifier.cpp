/*
 * Passes scene and selection events on to registered listeners. Events with several receivers go
 * through listener lists, while the selection, draw and viewer-name receivers are single optional
 * pointers, tested before each call.
 */
#include "KivoInstanceNotifier.h"

void KivoInstanceNotifier::sceneDirtied() const
{
    sceneDirtyListeners.notify(&Manager::SceneDirtyListener::sceneDirtied);
}

void KivoInstanceNotifier::allBoxChanged(const KivoBoundingBoxf& box) const
{
    allBoxListeners.notify(&Manager::OnBoundingBoxChangedListener::onChanged, box);
}

void KivoInstanceNotifier::selectedBoxChanged(Manager* manager, const KivoBoundingBoxf& box) const
{
    // The selection listener runs before the box listeners and gets the manager, from which it can
    // read the new state itself.
    if (onSelectedListener)
        onSelectedListener->onSelected(manager);
    selectedBoxListeners.notify(&Manager::OnBoundingBoxChangedListener::onChanged, box);
}

void KivoInstanceNotifier::requestDraw() const
{
    if (requestDrawCallBack)
        requestDrawCallBack->requestDraw();
}

void KivoInstanceNotifier::viewerNameChanged(const QString& name) const
{
    if (viewerNameListener)
        viewerNameListener->nameChanged(name);
}

void KivoInstanceNotifier::sliceNameChanged(const QString& name) const
{
    sliceNameListeners.notify(&Manager::NameChangedListener::nameChanged, name);
}

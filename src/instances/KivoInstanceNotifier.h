#pragma once
#include "KivoListenerList.h"
#include "KivoModelInstanceManager.h"
#include "KivoUIDelegate.h"

// Everyone who hears of the registry's changes: the panels (UI delegates), the lists of box, dirty
// and slice-name listeners, and the three single listeners (selection, redraw, viewer name; null
// when unset). It only knows who listens; the registry's parts decide what is sent and when.
class KivoInstanceNotifier
{
public:
    typedef KivoModelInstanceManager Manager;

    template <class... Params, class... Args>
    void ui(void (KivoUIDelegate::*method)(Params...), const Args&... args) const
    {
        uiDelegates.notify(method, args...);
    }
    void sceneDirtied() const;
    void allBoxChanged(const KivoBoundingBoxf& box) const;
    // The selection listener first, then the selected-box listeners.
    void selectedBoxChanged(Manager* manager, const KivoBoundingBoxf& box) const;
    void requestDraw() const;
    void viewerNameChanged(const QString& name) const;
    void sliceNameChanged(const QString& name) const;

    KivoListenerList<KivoUIDelegate> uiDelegates;
    KivoListenerList<Manager::OnBoundingBoxChangedListener> allBoxListeners;
    KivoListenerList<Manager::OnBoundingBoxChangedListener> selectedBoxListeners;
    KivoListenerList<Manager::SceneDirtyListener> sceneDirtyListeners;
    KivoListenerList<Manager::NameChangedListener> sliceNameListeners;
    Manager::OnSelectedListener* onSelectedListener = nullptr;
    Manager::RequestDrawCallBack* requestDrawCallBack = nullptr;
    Manager::NameChangedListener* viewerNameListener = nullptr;
};

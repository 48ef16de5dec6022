#pragma once
#include <QVector>

// The listeners of one kind, called in the order they registered. Registering appends unless the
// pointer is present; unregistering removes it (nothing when absent). A registered pointer is
// called without a null test.
//
// A listener may register or unregister listeners, itself included, while the list is being
// notified: one removed during a round is not called for the rest of it (it may be gone), one
// added during a round is called from the next round on.
template <class Listener> class KivoListenerList
{
public:
    void add(Listener* listener)
    {
        if (!listeners.contains(listener))
            listeners.append(listener);
    }
    void remove(Listener* listener)
    {
        const int index = listeners.indexOf(listener);
        if (index >= 0)
            listeners.remove(index);
    }
    bool contains(Listener* listener) const { return listeners.contains(listener); }
    int size() const { return listeners.size(); }

    // visit(listener) for each listener in order.
    template <class Visit> void forEach(Visit visit) const
    {
        // Sharing makes the copy one reference count unless the list changes during the round.
        const QVector<Listener*> round = listeners;
        for (Listener* listener : round) {
            if (listeners.contains(listener))
                visit(listener);
        }
    }

    // (listener->*method)(args...) for each listener in order.
    template <class... Params, class... Args>
    void notify(void (Listener::*method)(Params...), const Args&... args) const
    {
        forEach([&](Listener* listener) { (listener->*method)(args...); });
    }

private:
    QVector<Listener*> listeners;
};

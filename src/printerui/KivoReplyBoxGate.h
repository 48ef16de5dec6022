#pragma once
// Keeps the boxes a printer's replies open bounded. A printer may send any reply any number of
// times, and every box runs its own event loop in which the next reply arrives: left alone, a
// stream of 40 refusals stacks 40 nested boxes. One box per kind is open at a time; a reply of
// that kind arriving while it is open is coalesced into it (counted, not shown) and the count is
// logged at most once a second. GUI thread only.
#include <QElapsedTimer>
#include <QHash>
#include <QObject>

#include <functional>

class KivoReplyBoxGate : public QObject
{
public:
    explicit KivoReplyBoxGate(QObject* parent = nullptr);

    // Runs show (which opens a modal box) unless a box of kind is open already. True when the box
    // was shown and this gate still exists afterwards (its owner may go while the box is open);
    // false when the reply was coalesced or the owner went, and then the caller must not touch
    // the owner any more either.
    bool show(int kind, const char* what, const std::function<void()>& showBox);

private:
    struct Kind
    {
        bool open = false;
        int coalesced = 0;
        QElapsedTimer logClock;
    };
    QHash<int, Kind> m_kinds;
};

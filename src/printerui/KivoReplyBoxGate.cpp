#include "KivoReplyBoxGate.h"

#include <QDebug>
#include <QPointer>

KivoReplyBoxGate::KivoReplyBoxGate(QObject* parent)
    : QObject(parent)
{
}

bool KivoReplyBoxGate::show(int kind, const char* what, const std::function<void()>& showBox)
{
    Kind& state = m_kinds[kind];
    if (state.open) {
        ++state.coalesced;
        if (!state.logClock.isValid() || state.logClock.elapsed() >= 1000) {
            qWarning() << "printer:" << what << "replies while their box is open:" << state.coalesced;
            state.logClock.start();
        }
        return false;
    }
    state.open = true;
    state.coalesced = 0;
    QPointer<KivoReplyBoxGate> self(this);
    showBox();
    if (!self)
        return false;
    // The hash may have grown while the box was open: look the kind up again.
    m_kinds[kind].open = false;
    return true;
}

#pragma once
// The base of the support manager's parts: each part does one job of the manager and reaches the
// others, and the shared services (undo stack, redraws, the change signal, the UI delegates),
// through the KivoSupportParts that owns it, and the manager's own operations through front().
// Parts live exactly as long as their manager.
#include "KivoSupportParts.h"

class KivoSupportPart
{
public:
    KivoSupportPart(const KivoSupportPart&) = delete;
    KivoSupportPart& operator=(const KivoSupportPart&) = delete;

protected:
    explicit KivoSupportPart(KivoSupportParts& parts)
        : m_parts(parts)
    {
    }
    ~KivoSupportPart() = default;

    // The manager itself: its public operations, and the overridable bodies of the undo commands,
    // which the parts call through it.
    KivoSupportManager& front() const;
    KivoSupportStore& store() const;
    KivoSupportLooks& looks() const;
    KivoSupportSelection& selection() const;
    KivoSupportSizeEdits& sizes() const;
    KivoSupportRecordBuilder& builder() const;
    KivoSupportDeleter& deleter() const;
    KivoSupportDragEditor& editor() const;
    KivoSupportDrawer& drawer() const;

    // Pushes on the work area's stack, or runs the step once without one.
    void push(QUndoCommand* command) const;
    // Asks the view for a redraw when it gave a callback.
    void requestDraw() const;
    // sig_supportChanged of the manager.
    void emitSupportChanged() const;
    // sig_supportChanged, then a redraw.
    void notifySupportChanged() const;
    const QVector<KivoUIDelegate*>& uiDelegates() const;
    // The work area's stack; null before it gave one.
    QUndoStack* undoStack() const;

private:
    KivoSupportParts& m_parts;
};

/*
 * Passes each call of a part on to the KivoSupportParts it was built with, so the shared services
 * and the other parts are reached through one reference.
 */
#include "KivoSupportPart.h"

#include "KivoSupportParts.h"

KivoSupportManager& KivoSupportPart::front() const
{
    return m_parts.front();
}

KivoSupportStore& KivoSupportPart::store() const
{
    return m_parts.store();
}

KivoSupportLooks& KivoSupportPart::looks() const
{
    return m_parts.looks();
}

KivoSupportSelection& KivoSupportPart::selection() const
{
    return m_parts.selection();
}

KivoSupportSizeEdits& KivoSupportPart::sizes() const
{
    return m_parts.sizes();
}

KivoSupportRecordBuilder& KivoSupportPart::builder() const
{
    return m_parts.builder();
}

KivoSupportDeleter& KivoSupportPart::deleter() const
{
    return m_parts.deleter();
}

KivoSupportDragEditor& KivoSupportPart::editor() const
{
    return m_parts.editor();
}

KivoSupportDrawer& KivoSupportPart::drawer() const
{
    return m_parts.drawer();
}

// Gives the command away: it may already be deleted when this returns, so the caller must not use
// the pointer again.
void KivoSupportPart::push(QUndoCommand* command) const
{
    m_parts.push(command);
}

void KivoSupportPart::requestDraw() const
{
    m_parts.requestDraw();
}

void KivoSupportPart::emitSupportChanged() const
{
    m_parts.emitSupportChanged();
}

void KivoSupportPart::notifySupportChanged() const
{
    m_parts.notifySupportChanged();
}

// The shared list itself, not a copy: do not add delegates while going through it.
const QVector<KivoUIDelegate*>& KivoSupportPart::uiDelegates() const
{
    return m_parts.uiDelegates();
}

QUndoStack* KivoSupportPart::undoStack() const
{
    return m_parts.undoStack();
}

#include "KivoSupportPart.h"

#include "KivoSupportDeleter.h"
#include "KivoSupportDragEditor.h"
#include "KivoSupportDrawer.h"
#include "KivoSupportLooks.h"
#include "KivoSupportManager.h"
#include "KivoSupportRecordBuilder.h"
#include "KivoSupportSelection.h"
#include "KivoSupportSizeEdits.h"
#include "KivoSupportStore.h"

KivoSupportStore& KivoSupportPart::store() const
{
    return *m_front.m_store;
}

KivoSupportLooks& KivoSupportPart::looks() const
{
    return *m_front.m_looks;
}

KivoSupportSelection& KivoSupportPart::selection() const
{
    return *m_front.m_selection;
}

KivoSupportSizeEdits& KivoSupportPart::sizes() const
{
    return *m_front.m_sizes;
}

KivoSupportRecordBuilder& KivoSupportPart::builder() const
{
    return *m_front.m_builder;
}

KivoSupportDeleter& KivoSupportPart::deleter() const
{
    return *m_front.m_deleter;
}

KivoSupportDragEditor& KivoSupportPart::editor() const
{
    return *m_front.m_editor;
}

KivoSupportDrawer& KivoSupportPart::drawer() const
{
    return *m_front.m_drawer;
}

void KivoSupportPart::push(QUndoCommand* command) const
{
    m_front.push(command);
}

void KivoSupportPart::requestDraw() const
{
    m_front.requestDraw();
}

void KivoSupportPart::emitSupportChanged() const
{
    emit m_front.sig_supportChanged();
}

void KivoSupportPart::notifySupportChanged() const
{
    m_front.notifySupportChanged();
}

const QVector<KivoUIDelegate*>& KivoSupportPart::uiDelegates() const
{
    return m_front.m_uiDelegates;
}

QUndoStack* KivoSupportPart::undoStack() const
{
    return m_front.m_pUndoStack;
}

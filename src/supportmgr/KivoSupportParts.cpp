/*
 * Builds one manager's parts and carries out the services they share.
 */
#include "KivoSupportParts.h"

#include "KivoSupportDeleter.h"
#include "KivoSupportDragEditor.h"
#include "KivoSupportDrawer.h"
#include "KivoSupportLooks.h"
#include "KivoSupportManager.h"
#include "KivoSupportRecordBuilder.h"
#include "KivoSupportSelection.h"
#include "KivoSupportSizeEdits.h"
#include "KivoSupportStore.h"

#include <QUndoCommand>
#include <QUndoStack>

// Each part gets this object while it is half built, so a part's constructor may keep the
// reference but must not reach for parts built after it.
KivoSupportParts::KivoSupportParts(KivoSupportManager& front)
    : m_front(front)
    , m_store(std::make_unique<KivoSupportStore>(*this))
    , m_looks(std::make_unique<KivoSupportLooks>(*this))
    , m_selection(std::make_unique<KivoSupportSelection>(*this))
    , m_sizes(std::make_unique<KivoSupportSizeEdits>(*this))
    , m_builder(std::make_unique<KivoSupportRecordBuilder>(*this))
    , m_deleter(std::make_unique<KivoSupportDeleter>(*this))
    , m_editor(std::make_unique<KivoSupportDragEditor>(*this))
    , m_drawer(std::make_unique<KivoSupportDrawer>(*this))
{
}

// Defined here because unique_ptr needs the complete part types to delete them.
KivoSupportParts::~KivoSupportParts() = default;

void KivoSupportParts::push(QUndoCommand* command) const
{
    if (m_pUndoStack) {
        // The stack runs redo itself and owns the command from here on.
        m_pUndoStack->push(command);
        return;
    }
    command->redo();
    delete command;
}

void KivoSupportParts::requestDraw() const
{
    if (m_pRequestDrawCallBack)
        m_pRequestDrawCallBack->requestDraw();
}

void KivoSupportParts::emitSupportChanged() const
{
    emit m_front.sig_supportChanged();
}

void KivoSupportParts::notifySupportChanged() const
{
    // Directly connected slots finish before the redraw is asked for.
    emitSupportChanged();
    requestDraw();
}

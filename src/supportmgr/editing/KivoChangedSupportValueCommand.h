#pragma once
#include "KivoSupportManager.h"
#include "SupportSizeSnapshot.h"

#include <QMap>
#include <QUndoCommand>

// A panel edit of one support value (touch point, head length, body radius, touch-to-head rate),
// per support part. Apply is the manager's call that sets that value; undo hands it the old
// values, redo the new ones. The manager is not owned and must outlive the command.
//
// `before` and `after` hold the reshaped records as they were before and after the edit; undo
// and redo restore them exactly. Without them undo and redo apply the old and the new values.
template <void (KivoSupportManager::*Apply)(QMap<KivoSupportInstance*, float>, const SupportSizeSnapshot&)>
class KivoChangedSupportValueCommand : public QUndoCommand
{
public:
    KivoChangedSupportValueCommand(KivoSupportManager* manager, const QMap<KivoSupportInstance*, float>& oldValues,
                                   const QMap<KivoSupportInstance*, float>& newValues,
                                   const SupportSizeSnapshot& before = SupportSizeSnapshot(),
                                   const SupportSizeSnapshot& after = SupportSizeSnapshot())
        : m_manager(manager)
        , m_oldValues(oldValues)
        , m_newValues(newValues)
        , m_before(before)
        , m_after(after)
    {
    }

    void undo() override { (m_manager->*Apply)(m_oldValues, m_before); }
    void redo() override { (m_manager->*Apply)(m_newValues, m_after); }

private:
    KivoSupportManager* m_manager;
    QMap<KivoSupportInstance*, float> m_oldValues;
    QMap<KivoSupportInstance*, float> m_newValues;
    SupportSizeSnapshot m_before;
    SupportSizeSnapshot m_after;
};

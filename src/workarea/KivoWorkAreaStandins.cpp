/*
 * Gathers the supports of a run per model and turns them into one undo command. A run is any
 * number of onAddSupportsToInstance() calls, then onGenerateSupportCommand(), then
 * onGenerateSupportFinish(), which empties the maps for the next run.
 */
#include "KivoWorkAreaStandins.h"

#include "AddSupportGroupsCommand.h"

#include <QUndoStack>

KivoSupportPanelStandin::KivoSupportPanelStandin(QWidget* parent)
    : KivoFrameWidget(parent)
{
    setObjectName(QStringLiteral("KivoSupportUIContainer"));
}

KivoSupportGenerationStandin::KivoSupportGenerationStandin(KivoSupportManager* manager, QUndoStack* stack,
                                                           QObject* parent)
    : QObject(parent)
    , m_manager(manager)
    , m_stack(stack)
{
}

void KivoSupportGenerationStandin::onAddSupportsToInstance(KivoModelInstance* instance, spKivoGroup group,
                                                           spSupportInstanceList list)
{
    // A second group for the same instance replaces the first.
    m_groups.insert(instance, group);
    m_lists.insert(instance, list);
}

void KivoSupportGenerationStandin::onGenerateSupportCommand()
{
    m_commandCame = true;
    // A run without groups adds no undo step, yet still counts as not cancelled.
    if (!m_groups.isEmpty())
        m_stack->push(new AddSupportGroupsCommand(m_manager, m_groups, m_lists));
}

void KivoSupportGenerationStandin::onGenerateSupportFinish()
{
    const bool canceled = !m_commandCame;
    m_groups.clear();
    m_lists.clear();
    m_commandCame = false;
    emit generationFinished(canceled);
}

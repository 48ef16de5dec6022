#include "KivoWorkAreaStandins.h"

#include "AddSupportGroupsCommand.h"
#include "KivoLayout.h"

#include <QUndoStack>

KivoSupportPanelStandin::KivoSupportPanelStandin(QWidget* parent)
    : KivoFrameWidget(parent)
{
    setObjectName(QStringLiteral("KivoSupportUIContainer"));
}

KivoOneClickPanelStandin::KivoOneClickPanelStandin(QWidget* parent)
    : KivoFrameWidget(parent)
{
    setObjectName(QStringLiteral("KivoOneClickPrintWidget"));
}

void KivoOneClickPanelStandin::setOnePrintDone(bool done)
{
    if (done)
        ++m_dones;
}

KivoSlicePanelStandin::KivoSlicePanelStandin(QWidget* parent, KivoLayout* page)
    : KivoFrameWidget(parent)
    , m_page(page)
{
    setObjectName(QStringLiteral("KivoSliceModelWidget"));
}

void KivoSlicePanelStandin::onSliceButtonClicked()
{
    emit beforeSlicingModel();
    emit slicingModel();
}

void KivoSlicePanelStandin::onSliceWorkFinished(KivoSliceWoker::SliceTaskInfo)
{
    m_dirty = false;
    if (m_page && m_page->isOnePrintMode())
        emit startPrint(1);
    else if (m_autoPrint)
        emit startPrint(0);
    emit afterSlicingModel();
}

void KivoSlicePanelStandin::onSliceWorkFailed(int)
{
    emit afterSlicingModel();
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
    m_groups.insert(instance, group);
    m_lists.insert(instance, list);
}

void KivoSupportGenerationStandin::onGenerateSupportCommand()
{
    m_commandCame = true;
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

KivoThicknessPanelStandin::KivoThicknessPanelStandin(QWidget* parent, bool upper)
    : QWidget(parent)
    , m_upper(upper)
{
    setObjectName(upper ? QStringLiteral("upperThicknessWidget") : QStringLiteral("lowerThicknessWidget"));
}

QString KivoThicknessPanelStandin::isValid(const QString& resinType, const QString& thickness)
{
    m_checked << resinType + QLatin1Char('/') + thickness;
    return m_error;
}

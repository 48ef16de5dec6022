// The work area page's support generation hand-off, automatic arrangement and one-click print.
#include "KivoCreateSupports.h"
#include "KivoLayout.h"
#include "KivoModelInstance.h"
#include "KivoModelInstanceManager.h"
#include "KivoModelLayout.h"
#include "KivoOneClickPrintWidget.h"
#include "KivoPositionWin.h"
#include "KivoProgressBar.h"
#include "KivoSliceModelWidget.h"
#include "KivoSupportManager.h"
#include "KivoSupportParam.h"
#include "KivoSupportUIContainer.h"
#include "KivoTextButton.h"
#include "KivoWorldView.h"

#include <QAbstractButton>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QUndoCommand>
#include <QUndoStack>

namespace {

// Pushed to drop the redo entry a taken-back generation leaves: an obsolete command is not kept,
// but its push still clears what could be redone.
class DropRedoCommand : public QUndoCommand
{
public:
    DropRedoCommand() { setObsolete(true); }
};

const QStringList kSliceLockedButtons{
    QStringLiteral("ToolOpen"),   QStringLiteral("ToolMove"),    QStringLiteral("ToolOnePrint"),
    QStringLiteral("ToolRot"),    QStringLiteral("ToolSize"),    QStringLiteral("ToolSlice"),
    QStringLiteral("ToolFont"),   QStringLiteral("ToolSupport"), QStringLiteral("MenuSave"),
    QStringLiteral("MenuSaveAs"), QStringLiteral("ExportSTL"),   QStringLiteral("MenuNew")};

} // namespace

void KivoLayout::InitWorkers()
{
    KivoModelInstanceManager* instances = getModelInstanceManager();
    m_createSupports = new KivoCreateSupports();
    m_createSupports->moveToThread(&m_workerThread);
    connect(&m_workerThread, &QThread::finished, m_createSupports, &QObject::deleteLater);
    connect(this, &KivoLayout::startGenerateSupport, m_createSupports, &KivoCreateSupports::createSupport);
    // The manager's slots are connected before the page's, so a run's results are in the manager
    // (and on the stack) by the time the page closes the run's undo step.
    KivoSupportManager* supports = getSupportManager();
    connect(m_createSupports, &KivoCreateSupports::sig_addInstanceSupport, supports,
            &KivoSupportManager::onAddSupportsToInstance);
    connect(m_createSupports, &KivoCreateSupports::sig_generateCommand, supports,
            &KivoSupportManager::onGenerateSupportCommand);
    connect(m_createSupports, &KivoCreateSupports::sig_generateCanceled, this, [this] { m_generationCanceled = true; });
    connect(m_createSupports, &KivoCreateSupports::sig_generateFinish, supports,
            &KivoSupportManager::onGenerateSupportFinish);
    connect(m_createSupports, &KivoCreateSupports::sig_cancelSupportTask, supports,
            &KivoSupportManager::onGenerateSupportFinish);
    connect(m_createSupports, &KivoCreateSupports::sig_generateFinish, this, &KivoLayout::onFinishGenerateSupport);
    connect(m_createSupports, &KivoCreateSupports::sig_cancelSupportTask, this, &KivoLayout::onFinishGenerateSupport);

    m_modelLayout = new KivoModelLayout();
    m_modelLayout->setModelInstanceManager(instances);
    m_modelLayout->moveToThread(&m_workerThread);
    connect(&m_workerThread, &QThread::finished, m_modelLayout, &QObject::deleteLater);
    connect(this, &KivoLayout::autoArrange, m_modelLayout, &KivoModelLayout::startAutoArrange);
    connect(m_modelLayout, &KivoModelLayout::emitRedirectedProgress, this, &KivoLayout::procRedirectedProgress);
    connect(m_modelLayout, &KivoModelLayout::emitStartLayoutInstances, this, &KivoLayout::procLayoutInstances);
    // Direct on purpose: the cancel only clears the arranger's atomic run flag while it runs.
    connect(m_positionWin, &KivoPositionWin::cancelLayout, m_modelLayout, &KivoModelLayout::cancelAutoArrange,
            Qt::DirectConnection);
    connect(m_onePrintPanel, &KivoOneClickPrintWidget::CancelLayout, m_modelLayout, &KivoModelLayout::cancelAutoArrange,
            Qt::DirectConnection);
    connect(m_positionWin, &KivoPositionWin::postModelSpaceValue, m_modelLayout, &KivoModelLayout::setModelSpance,
            Qt::DirectConnection);
}

// ---- Support generation ------------------------------------------------------------------------

void KivoLayout::onContextConstructed()
{
    updateUIBeforeLoading();
    m_generating = true;
    m_generationCanceled = false;
    // The removal and the new supports are one step: a cancelled run takes the removal back.
    m_undoStack->beginMacro(tr("Generate Supports"));
    KivoModelInstanceManager* registry = getModelInstanceManager();
    registry->removeSupportGroupsFromSelectedInstances();

    QSharedPointer<QOpenGLContext> context(new QOpenGLContext());
    QOpenGLContext* shareWith = m_worldView->context();
    if (!shareWith) {
        // The view has not been shown yet. The models keep GL buffers made in a generation
        // context; they must outlive that context, so every run shares one page-owned context.
        if (!m_shareRoot) {
            m_shareRoot = new QOpenGLContext(this);
            m_shareRoot->setFormat(QSurfaceFormat::defaultFormat());
            m_shareRoot->create();
        }
        shareWith = m_shareRoot;
    }
    context->setFormat(shareWith->format());
    context->setShareContext(shareWith);
    context->create();
    context->moveToThread(&m_workerThread);
    QSharedPointer<QOffscreenSurface> surface(new QOffscreenSurface());
    surface->setFormat(QSurfaceFormat::defaultFormat());
    surface->create();

    m_createSupports->setInstances(registry->getSelectedInstance());
    m_createSupports->setContext(context);
    m_createSupports->setOffscreenSurface(surface);
    // Cleared before the run is queued, never by the run: a Ctrl+Q from here on stops it.
    m_createSupports->resetTaskCanceled();
    emit startGenerateSupport();
}

void KivoLayout::onFinishGenerateSupport()
{
    const bool canceled = m_generationCanceled;
    if (m_generating) {
        m_generating = false;
        m_undoStack->endMacro();
        if (canceled) {
            m_undoStack->undo();
            m_undoStack->push(new DropRedoCommand());
        }
    }
    m_generationCanceled = false;
    updateUIAfterLoading();
    setReady();
    m_worldView->setEnabled(true);
    emit supportGenerationEnded(canceled);
    if (!m_onePrintMode) {
        emit jobFinished();
        return;
    }
    if (canceled) {
        // A one-click run whose generation was cancelled ends here: nothing is sliced or sent.
        endOnePrint();
        emit jobFinished();
        return;
    }
    onBeforeSlicingModel();
    m_slicePanel->onSliceButtonClicked();
}

void KivoLayout::createSupportFail()
{
    enableUndoRedoBtn();
    setReady();
    m_worldView->setEnabled(true);
    endOnePrint();
}

void KivoLayout::endOnePrint()
{
    m_onePrintMode = false;
    m_onePrintPanel->setOnePrintDone(true);
}

// ---- Arrangement and one-click print -----------------------------------------------------------

void KivoLayout::startAutoArrange()
{
    emit autoArrange(m_onePrintMode ? 1 : 0);
}

QString KivoLayout::arrangeProgressText(int value)
{
    return tr("Auto Arrange :") + QString::number(value) + QStringLiteral("%");
}

void KivoLayout::procRedirectedProgress(int value)
{
    if (probar_wid)
        probar_wid->setinfo(arrangeProgressText(value), value);
    if (value != 100)
        return;
    setReady();
    m_worldView->update();
    if (!m_onePrintMode) {
        m_positionWin->arrangeButton()->setEnabled(true);
        m_positionWin->arrangeButton()->setText(QObject::tr("Auto Arrange"));
        emit jobFinished();
        return;
    }
    if (m_modelLayout->stopCondition()) {
        // The arrangement of a one-click run was cancelled: the run stops here.
        endOnePrint();
        emit jobFinished();
        return;
    }
    applyOnePrintSupportParameters();
    m_supportPanel->onModelHeightChanged(5.0f);
    onContextConstructed();
}

void KivoLayout::applyOnePrintSupportParameters()
{
    KivoSupportParam* param = KivoSupportParam::Instance();
    param->setSupportPointSpace(4.8f, true);
    param->setSupportBodyRadius(1.0f, true);
    param->setCurrentTouchHeadRate(0.8f, true);
    param->setSupportTouchPointRadius(0.5f, true);
    param->setSupportHeadLength(3.0f, true);
    param->setBaseStyle(param->trayStyleString(KivoSupportParam::BASE_STYLE_FULL), true);
    param->setFootHeight(1.0f, true);
}

void KivoLayout::procLayoutInstances()
{
    getModelInstanceManager()->updateArrange(m_modelLayout->getInstancePostureMaps());
    if (!m_modelLayout->arrangeNotice().isEmpty())
        m_prompts->warning(this, messagePosition(), tr("Warning"), m_modelLayout->arrangeNotice(), tr("OK"));
    procRedirectedProgress(100);
}

void KivoLayout::oneClickPrintStart()
{
    m_onePrintMode = true;
    emit findPrinters();
    getModelInstanceManager()->selectAllInstances();
    emit autoArrange(1);
}

void KivoLayout::onBeforeSlicingModel()
{
    setButtonsEnabled(kSliceLockedButtons, false);
    disableUndoRedoBtn();
    m_worldView->setEnabled(false);
}

void KivoLayout::onAfterSlicingModel()
{
    setButtonsEnabled(kSliceLockedButtons, true);
    enableUndoRedoBtn();
    m_worldView->setEnabled(true);
    setReady();
    endOnePrint();
    emit jobFinished();
}

#include "KivoGenerationJob.h"

#include "IKivoPipelinePrompts.h"
#include "KivoCreateSupports.h"
#include "KivoModelInstanceManager.h"
#include "KivoSliceJob.h"
#include "KivoSupportManager.h"

#include <QCoreApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QUndoCommand>
#include <QUndoStack>

namespace {

// One step for a whole generation run: the removal of the old supports and the new ones, held
// on the run's own stack. Pushing it does nothing more: both have been done already.
class GenerationStep : public QUndoCommand
{
public:
    GenerationStep(std::unique_ptr<QUndoStack> run, const QString& text)
        : m_run(std::move(run))
    {
        setText(text);
    }
    void undo() override { m_run->setIndex(0); }
    void redo() override { m_run->setIndex(m_run->count()); }

private:
    std::unique_ptr<QUndoStack> m_run;
};

} // namespace

KivoGenerationJob::KivoGenerationJob(KivoWorkPipeline& pipeline, bool onePrint)
    : KivoPipelineJob(pipeline, KivoWorkPipeline::Job::Generate, onePrint)
{
}

KivoGenerationJob::~KivoGenerationJob() = default;

void KivoGenerationJob::start()
{
    emit pipeline().controlsTaken();

    QSharedPointer<QOpenGLContext> context;
    QSharedPointer<QOffscreenSurface> surface;
    if (!newGenerationContext(context, surface)) {
        // Nothing has been removed yet: the run ends here.
        rollBack(QCoreApplication::translate("KivoLayout",
                                             "Supports cannot be generated: no OpenGL context could be created for "
                                             "the generation."));
        return;
    }

    // The removal and the new supports go to a stack of the run's own; the undo stack takes them
    // as one step at a normal end, so a run that ends otherwise leaves it as it was (also when it
    // is full and a push would drop its oldest step).
    m_stack = std::make_unique<QUndoStack>();
    supports()->setUndoRedoStack(m_stack.get());
    registry()->removeSupportGroupsFromSelectedInstances();

    m_models = registry()->getSelectedInstance();
    m_context = context;
    m_surface = surface;
    m_settings = pipeline().supportSettings();
    KivoCreateSupports* worker = pipeline().supportWorker();
    // Cleared before the run is queued, never by the run: a cancel from here on stops it.
    worker->resetTaskCanceled();
    queueProcess(worker);
    emit pipeline().generationRequested();
}

void KivoGenerationJob::process()
{
    // The worker keeps the context and the surface until its next run.
    KivoCreateSupports* worker = pipeline().supportWorker();
    worker->setInstances(m_models);
    worker->setContext(std::move(m_context));
    worker->setOffscreenSurface(std::move(m_surface));
    worker->setSupportSettings(m_settings);
}

void KivoGenerationJob::recordFailure(const QString& reason)
{
    if (m_failure.isEmpty())
        m_failure = reason;
}

void KivoGenerationJob::rollBack(const QString& reason)
{
    if (m_stack) {
        m_stack->setIndex(0);
        m_stack.reset();
    }
    supports()->setUndoRedoStack(undoStack());
    emit pipeline().controlsGivenBack();
    if (reason.isEmpty()) {
        emit pipeline().statusReported(QString());
    } else {
        emit pipeline().statusReported(QCoreApplication::translate("KivoLayout", "Support generation failed"));
        prompts()->error(IKivoPipelinePrompts::OverPage, QCoreApplication::translate("KivoLayout", "Generate Supports"),
                         reason, QCoreApplication::translate("KivoLayout", "OK"));
    }
    emit pipeline().generationEnded(true);
    // A one-click run goes on only after a normal generation.
    if (onePrint())
        endOnePrint();
    end();
}

void KivoGenerationJob::finish()
{
    // The page showed the run going until now: a cancel raised after the run's last check on its
    // thread still takes the run back.
    const bool canceled = m_canceled || pipeline().supportWorker()->taskCanceled();
    m_canceled = false;
    // A run with models that neither ran to its end nor was cancelled could not run at all.
    if (!canceled && !m_ran && !m_models.isEmpty() && m_failure.isEmpty())
        m_failure = QCoreApplication::translate(
            "KivoLayout", "Supports cannot be generated: the generation's OpenGL context could not be made current.");
    if (canceled || !m_failure.isEmpty()) {
        rollBack(canceled ? QString() : m_failure);
        return;
    }
    supports()->setUndoRedoStack(undoStack());
    if (m_stack->count() > 0)
        undoStack()->push(
            new GenerationStep(std::move(m_stack), QCoreApplication::translate("KivoLayout", "Generate Supports")));
    m_stack.reset();
    emit pipeline().controlsGivenBack();
    emit pipeline().statusReported(QString());
    emit pipeline().generationEnded(false);
    if (!onePrint()) {
        end();
        return;
    }
    chain(std::make_shared<KivoSliceJob>(pipeline(), true));
}

#pragma once
// The work area page's long jobs. One worker thread runs them one after another in request order:
// mesh and project loading, mesh repair, project writing, slicing, support generation and
// arrangement (the STL export runs on a thread of its own). The page asks for a job with one of
// its request signals, wired here to the workers; every answer comes back queued to the page's
// slot for it, which hands it here to be taken to its end: the models placed, the follow-up
// questions asked, what a save was for done, the generation's undo step closed. Then the page's
// controls are given back and the page emits jobFinished. The jobs speak through the page's
// signals and public calls; the page owns them.
//
// One job at a time: from its request until its end has been handled the page is busy, and it
// refuses every request that would change the scene or the undo stack meanwhile, since the
// running job reads them (a one-click print is one job from its arrangement to its slicing).
//
// The cancel calls are the exception to the queueing: they set atomic flags the running job polls.
#include "KivoModelLoader.h"
#include "KivoModelRepair.h"
#include "SliceSegment.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QThread>
#include <QVector>

#include <atomic>
#include <memory>

class KivoCreateSupports;
class KivoLayout;
class KivoModelLayout;
class KivoSTLExport;
class KivoSceneExporter;
class KivoSliceWoker;
class QOpenGLContext;
class QUndoStack;

class KivoLayoutJobs : public QObject
{
    Q_OBJECT
public:
    // The job under way.
    enum class Job
    {
        None,
        Load,
        Write,
        StlExport,
        Generate,
        Slice,
        Arrange
    };

    // What follows the end of a project write.
    enum AfterSave
    {
        AfterSaveNothing,
        AfterSaveClear,
        AfterSaveClearAndOpen
    };

    // Makes the six workers, wires them and the page's side panels to the page and to this, and
    // starts the worker thread. The page's panels must exist.
    explicit KivoLayoutJobs(KivoLayout* page);
    // Drops the requests not yet started, cancels as cancelAll does, stops the worker thread and
    // waits for the running job to end; a running STL export is waited for too. No job waits for
    // the GUI thread, so this returns within a poll of the running job's cancel flag.
    ~KivoLayoutJobs() override;

    // Raises the cancel flag of the loader, the project writer, the slicer, the generation and the
    // arranger. Only sets atomic flags.
    void cancelAll();

    // True from a job's request until its end has been handled.
    bool busy() const { return m_job != Job::None; }
    Job job() const { return m_job; }
    // The page has asked for a job (or the next step of one).
    void beginJob(Job job) { m_job = job; }

    QThread* workerThread() { return &m_workerThread; }
    KivoCreateSupports* supportWorker() const { return m_createSupports; }
    KivoModelLayout* arranger() const { return m_modelLayout; }
    bool isOnePrintMode() const { return m_onePrintMode; }

    // The next mesh load is a command-line print with these slice parameters (print false: an
    // ordinary load). Cleared when the print starts or cannot.
    void setCommandLinePrint(bool print, const QString& resinType, const QString& thickness);
    // What the next written project is for; Nothing also forgets the project to open.
    void setAfterSave(AfterSave action);
    AfterSave afterSave() const { return m_afterSave; }
    // The project opened once the pending save (AfterSaveClearAndOpen) has been written.
    void setProjectToOpen(const QString& path) { m_projectToOpen = path; }
    // The next write that ends without a file is the publishing window's project file.
    void setPreparingUploadFile() { m_preparingUploadFile = true; }
    // Exports the placed models (with their supports) to fileName on a thread of its own.
    void exportStl(const QString& fileName);
    // Takes the arranger's result into the registry as one undo step.
    void applyArrangement();
    // Shows Ready on the shared progress bar.
    static void reportReady();
    // Shows a text at 100 on the shared progress bar.
    static void reportStatus(const QString& text);
    // The printer type of the last job the slicer wrote; empty before the first.
    QString slicedJobType() const { return m_slicedJobType; }
    void setSlicedJobType(const QString& type) { m_slicedJobType = type; }

    // The loader's and the repair's answers.
    void onLoadingModelFinished(KivoModelLoader::ModelInfo modelInfo);
    void onLoadSceneFinished(KivoModelLoader::SceneInfo sceneInfo);
    void onLoadingCanceled();
    void onLoadingFailed();
    void repairFinished(KivoModelRepair::ModelInfo repairedItems);
    void repairFailed();
    // The two checks run on new mesh loads: the inch question and the fit to the build area.
    void autoAdjustValueUnit(const KivoModelLoader::ModelInfo& info);
    void adaptModel(const KivoModelLoader::ModelInfo& info);

    // The project writer's answers.
    void writeSceneFinished();
    void onPrepareSceneFileFinished();

    // Removes the selected models' old supports and queues a generation run for them. The removal
    // and the run's supports become one undo step when the run has ended normally.
    void startGeneration();
    // The run's end, finished, cancelled or failed: pushes its undo step or takes the removal
    // back, and goes on with a one-click run only after a normal end.
    void finishGeneration();
    // The generation worker's report that the current run could not run (its context could not be
    // made current); the run still ends with the worker's finish, which then takes it back.
    void recordGenerationFailure(const QString& reason);
    // A run that could not start: the controls come back and a one-click run ends; the run's undo
    // step is left as it is.
    void failGeneration();

    // The position panel's arrangement, the one-click print panel's run and the slice panel's
    // slicing.
    void startAutoArrange();
    void onArrangeProgress(int value);
    void startOneClickPrint();
    void beforeSlicing();
    void afterSlicing();

private:
    void runOnWorkerThread(QObject* worker);
    void wirePanels();
    QPoint messagePosition() const;

    void placeRecords(const QVector<KivoLoadedModel>& records, bool keepLocation);
    // Asks whether the defective models are to be repaired; true for Repair.
    bool askToRepair(const QVector<KivoLoadedModel>& defective) const;
    // Starts the slicing of a command-line print once its models are placed; false when there is
    // none to start.
    bool continueCommandLinePrint();
    // A save that wrote nothing (cancelled or failed): the previous file stands, nothing pending
    // runs and the scene stays unsaved.
    void writeSceneEndedWithoutFile(bool failed);
    void endOnePrint();
    // The job's end has been handled: the page is free again.
    void finishJob();
    // A generation that did not reach the scene: the removal of the old supports is taken back
    // and, with a reason, the user is told why.
    void rollBackGeneration(const QString& reason);
    // The slice panel has ended a slicing run; tells why when it failed.
    void reportSlicingOutcome();
    // Tool and menu buttons off and the move panel down to its cancel while an arrangement runs.
    void lockForArrangement(bool locked);

    KivoLayout* m_page = nullptr;
    QThread m_workerThread;
    // The workers have no parent: they live on the worker thread and go when it finishes.
    KivoModelLoader* m_modelLoader = nullptr;
    KivoModelRepair* m_modelRepair = nullptr;
    KivoSceneExporter* m_sceneExporter = nullptr;
    KivoSliceWoker* m_sliceWorker = nullptr;
    KivoCreateSupports* m_createSupports = nullptr;
    KivoModelLayout* m_modelLayout = nullptr;
    QPointer<KivoSTLExport> m_stlExport;
    QOpenGLContext* m_shareRoot = nullptr;

    Job m_job = Job::None;

    // Set from the start of a generation run until its end has been handled.
    bool m_generating = false;
    bool m_generationCanceled = false;
    // The worker reached the end of a normal run (its undo command was pushed).
    bool m_generationRan = false;
    int m_generationModels = 0;
    QString m_generationFailure;
    // The run's removal and new supports, pushed here while it runs; the page's stack takes them
    // as one step only when the run has ended normally.
    std::unique_ptr<QUndoStack> m_generationStack;
    bool m_onePrintMode = false;

    // The slicer's answer to the current slicing run: -1 none yet, 0 finished, else its failure
    // code, with the reason it gave.
    int m_sliceOutcome = -1;
    QString m_sliceError;
    // Raised by cancelAll until the next slicing request: the slicer clears its own flag when a
    // job starts, so a cancel that lands just before is raised again at its first report.
    std::atomic<bool> m_sliceCancelWanted{false};
    QMetaObject::Connection m_progressHook;
    QString m_slicedJobType;

    // The models of a load that wait for the repair of the others, with the project's segments.
    QVector<KivoLoadedModel> m_pendingModels;
    QVector<SliceSegment> m_pendingSegments;
    int m_pendingSelectedSegment = -1;
    bool m_pendingFromProject = false;

    bool m_printAfterLoading = false;
    QString m_printResinType;
    QString m_printThickness;

    AfterSave m_afterSave = AfterSaveNothing;
    QString m_projectToOpen;
    bool m_preparingUploadFile = false;
};

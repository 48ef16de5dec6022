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

class KivoCreateSupports;
class KivoLayout;
class KivoModelLayout;
class KivoSTLExport;
class KivoSceneExporter;
class KivoSliceWoker;
class QOpenGLContext;

class KivoLayoutJobs : public QObject
{
    Q_OBJECT
public:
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
    // Cancels as cancelAll does, stops the worker thread and waits for the running job to end; a
    // running STL export is waited for too.
    ~KivoLayoutJobs() override;

    // Raises the cancel flag of the loader, the project writer, the slicer and the generation (the
    // arrangement is cancelled from its panels).
    void cancelAll();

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

    // Removes the selected models' old supports and queues a generation run for them.
    void startGeneration();
    // The run's end, finished or cancelled: closes its undo step and goes on with a one-click run.
    void finishGeneration();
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

    // Set from the start of a generation run until its end has been handled.
    bool m_generating = false;
    bool m_generationCanceled = false;
    bool m_onePrintMode = false;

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

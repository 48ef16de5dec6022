#pragma once
// The work runs of the model-preparation area, below any page: mesh and project loading, mesh
// repair, project writing, support generation, slicing (with the job package), arrangement and
// the STL export, over one model registry, its support manager and its undo stack.
//
// Each kind of run is a job object of its own (KivoPipelineJob: KivoLoadJob, KivoProjectWriteJob,
// KivoStlExportJob, KivoGenerationJob, KivoArrangeJob, KivoSliceJob; a one-click print is an
// arrangement, a generation and a slicing run handed on one to the next): the inputs it was given
// at its request, its work on the worker thread, its end on the GUI thread. This object holds the
// run under way and hands it the answers of its workers.
//
// Threads: one worker thread runs the loader, the repair, the project writer, the slicer, the
// generation and the arranger one after another in request order (the STL export has a thread of
// its own). A run's work is queued to the worker thread ahead of the request signal below that
// followers see; the workers' answers come back queued to this object on the GUI thread, where
// the run takes them to its end: the models placed, the follow-up questions asked, what a save
// was for done, the generation's undo step closed.
//
// One run at a time: from its request until its end has been handled the pipeline is busy, and
// every request that would change the scene or the undo stack is refused meanwhile (the request
// returns false), since the running job reads them. A one-click print is one run from its
// arrangement to its slicing. The cancel calls are the exception: they set atomic flags the
// running job polls, from any state.
//
// Questions (repair, inch units, fit to the build area, errors) go through IKivoPipelinePrompts,
// which the page implements; the pipeline shows no window itself and includes no widget. What a
// page shows (controls taken and given back, the progress line, the slider's segments, the
// panels) it learns from the signals below.
//
// The slice settings in use (segments with their resin, thickness, exposure, cool-down, rise,
// flicker and the rest, the heights, the printer type) are one value owned here, the only copy:
// the page hands the slider's and the panels' proposals to setSliceSettings, which takes or
// refuses them with a reason, and the slider and the panels show what sliceSettingsChanged
// announces; the slicer gets a copy with each slicing request and reads nothing else. The support
// generation parameters are kept the same way: the support panels propose them through the page to
// setSupportSettings, a one-click print sets its fixed ones here, and each generation run is given
// a copy with its request and reads nothing else. The runs and
// their steps are this library's own: a page starts runs only through the requests below, each
// under the one-run rule.
#include "KivoModelLoader.h"
#include "KivoModelRepair.h"
#include "KivoSceneWriteInfo.h"
#include "KivoSliceResult.h"
#include "KivoSliceSettings.h"
#include "KivoSliceWoker.h"
#include "KivoSupportSettings.h"
#include "SliceSegment.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVector>

#include <functional>
#include <memory>

class IKivoPipelinePrompts;
class KivoPipelineJob;
struct KivoSliceRequest;
class KivoCreateSupports;
class KivoModelInstanceManager;
class KivoModelLayout;
class KivoSTLExport;
class KivoSceneExporter;
class KivoSupportManager;
class QOpenGLContext;
class QUndoStack;

class KivoWorkPipeline : public QObject
{
    Q_OBJECT
public:
    // The run under way.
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

    // Makes the six workers and starts the worker thread. The registry, the support manager and
    // the undo stack must outlive this object, and so must the prompts; null prompts ask nobody
    // (KivoUnattendedPrompts).
    KivoWorkPipeline(KivoModelInstanceManager* registry, KivoSupportManager* supports, QUndoStack* undoStack,
                     IKivoPipelinePrompts* prompts = nullptr, QObject* parent = nullptr);
    // Drops the requests not yet started, cancels as cancelAll does, stops the worker thread and
    // waits for the running job to end; a running STL export is waited for too. No job waits for
    // the GUI thread, so this returns within a poll of the running job's cancel flag.
    ~KivoWorkPipeline() override;

    // The seam the questions go through; null asks nobody (KivoUnattendedPrompts). Where the boxes
    // appear is the implementation's business.
    void setPrompts(IKivoPipelinePrompts* prompts) { m_prompts = prompts; }
    // The context each generation's context shares with (a view's, so that the models' buffers
    // made by the run can be drawn there); without a source, or when it gives null, a context this
    // object keeps, which then goes with it: models given supports by a run must go first.
    void setShareContextSource(std::function<QOpenGLContext*()> source) { m_shareContextSource = std::move(source); }

    // Raises the cancel flag of the loader, the project writer, the slicer, the generation, the
    // arranger and the STL export, and the run's own (a slicing run's). Only sets atomic flags.
    void cancelAll();

    // True from a run's request until its end has been handled.
    bool busy() const { return m_job != Job::None; }
    Job job() const { return m_job; }
    // Marks the pipeline busy with a run that a caller will request later (a load delayed until
    // the window is shown); the next request of that kind is then taken.
    void reserve(Job job);

    QThread* workerThread() { return &m_workerThread; }
    KivoCreateSupports* supportWorker() const { return m_createSupports; }
    KivoModelLayout* arranger() const { return m_modelLayout; }
    // The slicer itself, for tests that follow it on its own thread; pages go through the
    // requests and signals.
    KivoSliceWoker* sliceWorker() const { return m_sliceWorker; }
    // True while a one-click print runs, from its request until its end.
    bool isOnePrintMode() const;

    // ---- Requests; each returns false (and does nothing) while another run is under way. ----

    // Loads mesh files; the loaded models are placed (repaired first when the user asks).
    bool loadModels(const QStringList& files);
    // Loads one project with its supports and slice segments.
    bool loadProject(const QString& path);
    // Writes a project file (info.fileName); the write's end (jobFinished) does what setAfterSave
    // asked for. A write that wrote nothing leaves the previous file and forgets what it was for.
    bool writeProject(const KivoDB::KivoSceneWriteInfo& info);
    // Writes the publishing window's project file; projectFilePrepared or
    // projectFilePreparationFailed follow.
    bool prepareProjectFile(const KivoDB::KivoSceneWriteInfo& info);
    // Exports the placed models (with their supports) to fileName on a thread of its own.
    bool exportStl(const QString& fileName);
    // Removes the selected models' old supports and generates new ones for them. The removal and
    // the run's supports become one undo step when the run has ended normally.
    bool generateSupports();
    // Arranges the placed models on the plate.
    bool arrange();
    // Arranges every model, generates supports with the one-click parameters and slices.
    bool startOneClickPrint();
    // Slices the scene with the slice settings in use (sliceSettings()).
    bool slice();
    // Removes every placed model, clears the scene name and empties the undo stack.
    bool clearScene();

    // The slice settings in use: what the next slicing run is given.
    const KivoSliceSettings& sliceSettings() const { return m_sliceSettings; }
    // Takes settings for the next slicing runs: empty when taken (sliceSettingsChanged follows
    // unless they equal the ones in use), else why not, in the user's language; the settings in
    // use then stay as they were. Taken also while a run is under way (a project's segments arrive
    // during its load): a slicing run keeps the copy it was given, and no other run reads them.
    QString setSliceSettings(const KivoSliceSettings& settings);
    // The support generation parameters in use: what the next generation run is given.
    const KivoSupportSettings& supportSettings() const { return m_supportSettings; }
    // Takes parameters for the next generation runs: empty when taken (supportSettingsChanged
    // follows), else why not, in the user's language; those in use then stay. Taken also while a
    // run is under way: a generation keeps the copy it was given.
    QString setSupportSettings(const KivoSupportSettings& settings);
    // The next mesh load is a command-line print with this resin (its exact name) and thickness
    // (the resin table's exact text); print false: an ordinary load. Cleared when the print
    // starts or cannot. Before it starts the resin table is asked whether the printer type
    // offers both; when it does they become the slice settings in use, else the print is refused.
    void setCommandLinePrint(bool print, const QString& resinType, const QString& thickness);
    // What the next written project is for; Nothing also forgets the project to open.
    void setAfterSave(AfterSave action);
    AfterSave afterSave() const { return m_afterSave; }
    // The project opened once the pending save (AfterSaveClearAndOpen) has been written.
    void setProjectToOpen(const QString& path) { m_projectToOpen = path; }

signals:
    // A run's end has been handled; the scene may change again.
    void jobFinished();
    // The progress line: an empty text means Ready.
    void statusReported(const QString& text);
    // A run takes the scene's controls, gives them back at its end, or gives back only the view
    // and the undo buttons (a run that stopped before it changed anything).
    void controlsTaken();
    void controlsGivenBack();
    void undoGivenBack();

    // The requests as they go to the workers, for whoever follows the runs.
    void modelFilesRequested(QStringList files);
    void projectRequested(QString path);
    void repairRequested(KivoModelRepair::ModelInfo defective);
    void projectWriteRequested(KivoDB::KivoSceneWriteInfo info);
    void projectFileRequested(KivoDB::KivoSceneWriteInfo info);
    void generationRequested();
    void arrangementRequested(int mode);
    void slicingRequested(KivoSliceSettings settings);

    // A project's slice segments, to go to the slider; selected is the chosen one.
    void projectLoaded(QVector<SliceSegment> segments, int selected);
    // A command-line print cannot be made as asked; the application, started for it, closes.
    void commandLinePrintRefused();
    // A command-line print's settings are in use and its slicing run starts.
    void commandLinePrintStarting();
    void projectFilePrepared();
    void projectFilePreparationFailed();
    // An STL export ended (KivoSTLExport::Status): 0 is success, a cancelled export has no message,
    // otherwise message says why it failed.
    void stlExportEnded(int status, QString message);
    // A generation run has ended and its controls are back; canceled when it did not reach the
    // scene.
    void generationEnded(bool canceled);
    // The arrangement holds the scene (locked) or has let it go; its progress in percent.
    void arrangementLocked(bool locked);
    void arrangeProgressed(int value);
    // An arrangement of its own (not a one-click run's) has ended.
    void arrangementEnded();
    // A one-click print asks for printers, is about to generate its supports, and has ended.
    void printersWanted();
    void oneClickGenerationStarting();
    void onePrintEnded();
    // A slicing run has taken the controls; the slicer's answer; the run's end has been handled.
    void slicingStarted();
    void slicingFinished(KivoSliceResult result);
    void slicingFailed(int code);
    void slicingEnded();
    // The slicer asks for the scene's overview picture at path (a package job's preview).
    void previewImageWanted(QString path);
    // The slice settings in use have changed (taken from a page, a project or a command-line
    // print).
    void sliceSettingsChanged(KivoSliceSettings settings);
    // The support generation parameters in use have changed (taken from a page or set by a
    // one-click print): the panels show them.
    void supportSettingsChanged(KivoSupportSettings settings);

private:
    friend class KivoPipelineJob;

    // What a command-line print asks for (setCommandLinePrint), waiting for the next mesh load.
    struct CommandLinePrint
    {
        bool wanted = false;
        QString resinType;
        QString thickness;
    };

    void runOnWorkerThread(QObject* worker);
    // True when a request may start: nothing runs, or this kind was reserved.
    bool takeRequest(Job job);
    // The run becomes the one under way and starts.
    void startRun(std::shared_ptr<KivoPipelineJob> run);
    // A slicing job's inputs as they are now: the settings in use with the printer chosen, the
    // scene's slice name and the tables and advanced values the job reads. GUI thread.
    KivoSliceRequest sliceRequest() const;
    // The run's end has been handled: the pipeline is free again.
    void finishJob();
    // Hands a worker's answer to the run under way when it is of that kind; false when it is not.
    template <class Run, class Answer> bool toRun(Answer answer);
    IKivoPipelinePrompts* prompts() const;
    QOpenGLContext* generationShareContext();
    void clearSceneNow();

    KivoModelInstanceManager* m_registry = nullptr;
    KivoSupportManager* m_supports = nullptr;
    QUndoStack* m_undoStack = nullptr;
    IKivoPipelinePrompts* m_prompts = nullptr;

    QThread m_workerThread;
    // The workers have no parent: they live on the worker thread and go when it finishes.
    KivoModelLoader* m_modelLoader = nullptr;
    KivoModelRepair* m_modelRepair = nullptr;
    KivoSceneExporter* m_sceneExporter = nullptr;
    KivoSliceWoker* m_sliceWorker = nullptr;
    KivoCreateSupports* m_createSupports = nullptr;
    KivoModelLayout* m_modelLayout = nullptr;
    QPointer<KivoSTLExport> m_stlExport;
    // The context every generation shares with when no view context is given: the models keep GL
    // buffers made in a generation context, and they must outlive it.
    QOpenGLContext* m_shareRoot = nullptr;
    std::function<QOpenGLContext*()> m_shareContextSource;

    Job m_job = Job::None;
    bool m_reserved = false;
    // The run under way (null while a reserved run waits for its request), with its own inputs
    // and state.
    std::shared_ptr<KivoPipelineJob> m_run;

    CommandLinePrint m_commandLinePrint;
    KivoSliceSettings m_sliceSettings;
    KivoSupportSettings m_supportSettings;
    // The scene's slice name, the base name of the next job file.
    QString m_sliceName;
    AfterSave m_afterSave = AfterSaveNothing;
    QString m_projectToOpen;
};

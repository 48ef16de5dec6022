#pragma once
// The model-preparation page of the main window. It owns the 3D view, the undo stack (eight
// steps), the widgets of its builders (KivoLayoutToolBuilder, KivoLayoutMenuBuilder) and the work
// runs (KivoWorkPipeline). The page asks the pipeline for a run; the pipeline takes it to its end
// and tells the page by signals, which the page shows on its controls, panels and progress line;
// then the page emits jobFinished. The questions, the page's and the pipeline's, go through a
// KivoPrompts seam (setPrompts, else the process-wide one) so tests can answer; the pipeline
// reaches it through KivoPipelinePagePrompts, which places its boxes over the page.
#include "KivoLayoutButtons.h"
#include "KivoLayoutMenuBuilder.h"
#include "KivoLayoutToolBuilder.h"
#include "KivoModelLoader.h"
#include "KivoModelRepair.h"
#include "KivoSceneWriteInfo.h"
#include "KivoSliceResult.h"
#include "KivoSliceSettings.h"
#include "SliderInfo.h"

#include <QSharedPointer>
#include <QWidget>

#include <memory>

class KivoCreateSupports;
class KivoLayoutUIDelegate;
class KivoModelInstance;
class KivoModelInstanceManager;
class KivoModelLayout;
class KivoPipelinePagePrompts;
class KivoPrompts;
class KivoSupportManager;
class KivoVolumeReport;
class KivoWorkPipeline;
class KivoWorldView;
class QAbstractButton;
class QKeyEvent;
class QMoveEvent;
class QOpenGLContext;
class QPushButton;
class QThread;
class QUndoStack;

class KivoLayout : public QWidget
{
    Q_OBJECT
public:
    explicit KivoLayout(QWidget* parent = nullptr);
    // Stops the runs (see ~KivoWorkPipeline) before the view goes.
    ~KivoLayout() override;

    // Replaces the seam the questions go through, the page's and its runs'; the page owns it.
    // Null goes back to the process-wide prompts (KivoPrompts::instance()).
    void setPrompts(std::unique_ptr<KivoPrompts> prompts);
    KivoPrompts* prompts() const;
    // The page's work runs.
    KivoWorkPipeline* pipeline() const { return m_pipeline.get(); }

    KivoModelInstanceManager* getModelInstanceManager() const;
    KivoSupportManager* getSupportManager() const;
    KivoWorldView* worldView() const { return m_worldView; }
    QUndoStack* undoStack() const { return m_undoStack; }
    KivoColorSlider* colorSlider() const { return m_widgets.colorSlider; }
    KivoPositionWin* positionWin() const { return m_widgets.positionWin; }
    KivoRotation* rotationWin() const { return m_widgets.rotationWin; }
    KivoSizeSetWin* sizeWin() const { return m_widgets.sizeWin; }
    KivoModelManager* modelManager() const { return m_widgets.modelManager; }
    KivoSupportUIContainer* supportPanel() const { return m_widgets.supportPanel; }
    KivoOneClickPrintWidget* onePrintPanel() const { return m_widgets.onePrintPanel; }
    KivoSliceModelWidget* slicePanel() const { return m_widgets.slicePanel; }
    KivoThicknessConfigWidget* upperThicknessWidget() const { return m_widgets.upperThicknessWidget; }
    KivoThicknessConfigWidget* lowerThicknessWidget() const { return m_widgets.lowerThicknessWidget; }
    KivoSlicePreferenceDialog* preferenceDialog() const { return m_widgets.preferenceDialog; }
    QWidget* uploadWindow() const { return m_widgets.uploadWindow; }
    QWidget* viewSelector() const { return m_menus.viewSelector; }
    KivoCreateSupports* supportWorker() const;
    KivoModelLayout* modelLayout() const;
    QThread* workerThread();
    bool isOnePrintMode() const;
    // True from a job's request until its end has been handled; meanwhile every request that
    // would change the scene or the undo stack is refused (only Ctrl+Q, the cancel, is taken).
    bool isBusy() const;
    // Tells the user the page is busy; for requests refused because of isBusy().
    void warnBusy();
    // Opens a library example: a project like any other, whose models then rest on the plate
    // (examples are stored with their centre at the plate's height).
    void openExample(const QString& path);
    // What leaves the printable volume, as the status line says it; empty while all is inside.
    QString volumeReport() const;
    int operationMode() const { return m_operationMode; }
    // The progress bar's text while the arranger reports value percent.
    static QString arrangeProgressText(int value);
    // The named button of the tool bar or the menu row; null for an unknown name.
    QAbstractButton* button(const QString& name) const { return m_buttons.value(name); }
    void setButtonsEnabled(const QStringList& names, bool enabled);

    // true hides the floating model list; false shows it again when its tool button is checked.
    virtual void modelManagerListNeedSynch(bool need);
    // The printer type chosen now. The upload action is enabled for the printer types that take
    // uploaded jobs: the held job's type once a job is sliced, the chosen type before.
    void setEnableUpdateSlice(QString type);
    // Where the file dialogs start: the folder of the last file opened or saved, else the user's
    // documents.
    QString dialogFolder() const;

public slots:
    // Opens mesh files or one project; see the source for the order of the questions.
    virtual void loadingFiles(const QStringList& files, bool startPrint = false, QString resinType = QString(),
                              QString thickness = QString(), bool rvm = false, bool useparam = false);
    void onOpenButtonClicked();
    void cancelAllStuff();
    void onHotKeyPressed(QKeyEvent* event);
    // The model list's operation codes: 0 show, 1 hide, 2 duplicate, 3 delete, 4 5 6 mirror
    // X Y Z, 7 to platform, 8 centre (height 0); any other code shows.
    void procOpereteModelInstances(QVector<KivoModelInstance*> instances, int operation);
    // 9 makes exactly these the selection, 10 takes them out of it; other codes do nothing.
    void procSelectOrNotSelectInstance(QVector<KivoModelInstance*> instances, int operation);
    void onChangeOperationMode(int mode);
    void onUploadButtonClicked();
    void onModelManagerButtonClicked(bool checked);
    // Undo and Redo held off for a long job, and given back: each then says what the stack can do.
    void disableUndoRedoBtn();
    void enableUndoRedoBtn();
    void on_Rightbtn_clicked(QPoint globalPosition);
    // Places the two slice-parameter panels beside the colour slider's handle at height (slider
    // coordinates); the other repeats the last placement.
    void onHandlePositionChanged(int height);
    void onThicknessWidgetSizeChanged();
    void onHaveModel();
    void onNotHaveModel();
    void updateUIBeforeLoading();
    void updateUIAfterLoading();
    // Clears the scene, asking first whether to save unsaved changes. Returns true when a save has
    // started; the clear (and a pending open) follow its end.
    bool sceneCreate(bool isReadNew = false);
    void sceneSave();
    void sceneSaveAs();
    // Writes the publishing window's project file; prepareSceneFileFinished or
    // prepareSceneFileFailed answer.
    void onPrepareSceneFile(QString name);
    void exportSTL();
    // Removes every placed model, clears the scene name and empties the undo stack; refused while
    // a job runs.
    virtual void sceneClear();
    // The printer type has been switched to a printer's own (showing a printer's page does that):
    // the status line says so, and that a held job of another type must be sliced again.
    void onPrinterTypeFollowedPrinter(const QString& type);

    // Tool strip, operation modes and side panels.
    void onToolBtnToggled(int id, bool checked);
    void updateUIForDefaultMode();
    void showAdvancedSetting();

    // Menu row and view buttons.
    void onClickedLeftView();
    void onClickedRightView();
    void onClickedFrontView();
    void onClickedTopView();
    void onClickedHome();
    void on_undobtn_clicked();
    void on_redobtn_clicked();
    // On the stack's own signals: each button says what the stack can do, unless held off.
    void changeUndoStatus(bool enabled);
    void changeRedoStatus(bool enabled);
    // A slice-parameter panel changed: the pair goes back beside the handle.
    void onExtBtnClicked();

    void writeSTLFileFinished();
    void updateUIBeforeWriting() { updateUIBeforeLoading(); }
    void updateUIAfterWriting() { updateUIAfterLoading(); }

    // Support generation, run by the pipeline: removes the selected models' old supports and queues a
    // run for them.
    void onContextConstructed();
    void onStartGenerateSupport() {}
    void onCancelGenerateSupport() {}

    // Arrangement, the one-click print and slicing, run by the pipeline. The slice panel's Slice
    // asks for a slicing run, refused (with the busy warning) while another run is under way.
    void startAutoArrange();
    void oneClickPrintStart();
    void onBeforeSlicingModel();

    // The slider's segments proposed as the slice settings in use; a refusal is said in the
    // window and the slider and the panels show the settings in use again.
    void proposeSliceSettings(const SliderInfo& info);
    // The pipeline's settings in use, shown by the slider and the panels.
    void showSliceSettings(const KivoSliceSettings& settings);

signals:
    // The pipeline's requests to its workers as they go (readModelFiles to writeSceneFile,
    // prepareSceneFile, slicingModel, startGenerateSupport, autoArrange), for whoever follows the
    // runs; emitting them asks nothing.
    void readModelFiles(QStringList modelFiles);
    void readSceneFile(QString file);
    void writeSceneFile(KivoDB::KivoSceneWriteInfo info);
    void repair();
    void setModelInstance(KivoModelRepair::ModelInfo failedItems);
    void operationModeChanged(int mode);
    void SysCloseButtonPushdown();
    void SysMinButtonPushdown();
    void SysMaxButtonPushdown();
    void SysNormal();
    void prepareSceneFile(KivoDB::KivoSceneWriteInfo info);
    void prepareSceneFileFinished();
    // The project file asked for by onPrepareSceneFile was not written (no path, no model,
    // writer failure or cancel).
    void prepareSceneFileFailed();
    void sliceFileNameChanged(const QString& fileName, const QString& type);
    // The slice panel's job: what was made and for which printer type.
    void sliceJobMade(const KivoSliceResult& job);
    void startPrint(int mode);
    // A slicing run has been asked of the slicer.
    void slicingModel();
    // A command-line print was refused (resin type or thickness); the main window closes.
    void closeMainWindow();
    // The page has handled the end of a job and its controls are enabled again.
    void jobFinished();
    // A generation run has been queued to the generation worker.
    void startGenerateSupport();
    // An arrangement has been queued: 1 also lays each model on a bottom plane, 0 only arranges.
    void autoArrange(int mode);
    // Asks the main window's printer list bar to search the local network (one-click print).
    void findPrinters();
    // The user asked for the printers (the P key): the bar's search as its own button starts it,
    // shown while it runs and told when it finds none.
    void printerSearchAsked();
    // A generation run has ended and the page is enabled again; canceled when it was stopped.
    void supportGenerationEnded(bool canceled);
    // An STL export ended (KivoSTLExport::Status): 0 is success, a cancelled export has no message,
    // otherwise message says why it failed.
    void stlExportFinished(int status, QString message);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The construction steps after the slice widgets, in this order (see the constructor).
    void InitMenu();
    void InitFrame();
    void InitToolBar();
    void InitLayout();
    // A new named button in the store the builders fill (they add to it directly).
    QPushButton* addButton(const QString& name, const QString& toolTip, const QString& sprite);
    void startPendingModelLoad();
    // The pipeline's signals to the page's controls, panels and signals; the panels' requests to
    // the page's slots.
    void wirePipeline();
    void wirePanels();
    // The progress line: Ready, or a text at 100.
    static void reportReady();
    static void reportStatus(const QString& text);
    // Ready, unless something is outside the printable volume: then that.
    void reportReadyOrOutside();
    // Puts the scene's models, with their supports, down on the plate; no undo step.
    void placeOnPlate();
    // What became of the scene before New Project or an open: cleared (nothing unsaved, or the
    // save question answered No), being saved first (Yes), or kept (the question closed, or busy).
    enum class SceneReplace
    {
        Cleared,
        Saving,
        Kept
    };
    SceneReplace replaceScene(bool isReadNew);
    // Asks for a file name to save to, starting in dialogFolder(); the answer carries the filter's
    // extension, and its folder becomes the dialogs' start. Empty when cancelled.
    QString askSaveName(const QString& title, const QString& filter);
    void onSceneSave(const QString& name);
    void onSaveScene();

    KivoWorldView* m_worldView = nullptr;
    QUndoStack* m_undoStack = nullptr;
    // Why Undo and Redo are off whatever the stack holds: a long job, support editing.
    enum UndoHold
    {
        HeldByJob = 1,
        HeldBySupportEditing = 2
    };
    int m_undoHolds = 0;
    void holdUndo(UndoHold reason, bool held);
    // Undo and Redo enabled exactly when the stack can undo and redo and nothing holds them off.
    void showUndoState();
    KivoLayoutButtons m_buttons;
    KivoLayoutToolBuilder::Widgets m_widgets;
    KivoLayoutMenuBuilder::Menus m_menus;
    QSharedPointer<KivoLayoutUIDelegate> m_uiDelegate;
    std::unique_ptr<KivoPrompts> m_prompts;
    // The pipeline asks its questions over this page; it goes after the pipeline.
    std::unique_ptr<KivoPipelinePagePrompts> m_pipelinePrompts;
    std::unique_ptr<KivoWorkPipeline> m_pipeline;
    std::unique_ptr<KivoVolumeReport> m_volumeReport;
    // Set from openExample() until the end of the load it started.
    bool m_placeExampleOnPlate = false;
    // The context generation runs share with until the view has one of its own.
    QOpenGLContext* m_shareRoot = nullptr;
    // The printer type of the last job the slicer wrote; empty before the first.
    QString m_slicedJobType;
    QString m_chosenType; // as the title bar last told it
    void updateUploadEnabled();
    // The slider's segments and heights as a proposal for the slice settings.
    SliderInfo sliderProposal() const;
    int m_operationMode = 0;
    int m_handleHeight = 0;
    // Set when onSceneSave handed a write to the project writer.
    bool m_writeStarted = false;
    QStringList m_delayedFiles;
};

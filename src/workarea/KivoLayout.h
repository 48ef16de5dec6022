#pragma once
// The model-preparation page of the main window. It owns the 3D view, the undo stack (eight
// steps) and one worker thread on which the long jobs run one after another in request order:
// loading mesh and project files, mesh repair, project writing and slicing. The page talks to
// the workers only through signals, so every request and every answer crosses threads queued;
// the cancel calls are the exception (they set atomic flags the running job polls).
//
// The page's controls are disabled from the start of a job until its answer has been handled.
// The questions it asks go through a KivoLayoutPrompts seam (setPrompts) so tests can answer.
#include "KivoModelLoader.h"
#include "KivoModelRepair.h"
#include "KivoSceneWriteInfo.h"
#include "SliceSegment.h"

#include <QHash>
#include <QPoint>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVector>
#include <QWidget>

#include <memory>

class KivoColorSlider;
class KivoButtonGroup;
class KivoCreateSupports;
class KivoModelLayout;
class KivoOneClickPrintWidget;
class KivoSliceModelWidget;
class KivoSlicePreferenceDialog;
class KivoSupportUIContainer;
class KivoThicknessConfigWidget;
class QFrame;
class QPushButton;
class KivoLayoutPrompts;
class KivoLayoutUIDelegate;
class KivoModelInstance;
class KivoModelManager;
class KivoPositionWin;
class KivoRotation;
class KivoSizeSetWin;
class KivoModelInstanceManager;
class KivoSTLExport;
class KivoSceneExporter;
class KivoSliceWoker;
class KivoSupportManager;
class KivoWorldView;
class QAbstractButton;
class QKeyEvent;
class QUndoStack;

class KivoLayout : public QWidget
{
    Q_OBJECT
public:
    enum AfterSaveAction
    {
        AfterSaveClear = 0,
        AfterSaveClearAndOpen = 2,
        AfterSaveNothing = 3
    };

    explicit KivoLayout(QWidget* parent = nullptr);
    // Raises the cancel flag of every worker, stops the worker thread and waits for the running
    // job to end; a running STL export is waited for too.
    ~KivoLayout() override;

    // Replaces the seam the questions go through; the page owns it.
    void setPrompts(std::unique_ptr<KivoLayoutPrompts> prompts);

    KivoModelInstanceManager* getModelInstanceManager() const;
    KivoSupportManager* getSupportManager() const;
    KivoWorldView* worldView() const { return m_worldView; }
    KivoColorSlider* colorSlider() const { return m_colorSlider; }
    QUndoStack* undoStack() const { return m_undoStack; }
    KivoPositionWin* positionWin() const { return m_positionWin; }
    KivoRotation* rotationWin() const { return m_rotationWin; }
    KivoSizeSetWin* sizeWin() const { return m_sizeWin; }
    KivoModelManager* modelManager() const { return m_modelManager; }
    KivoSupportUIContainer* supportPanel() const { return m_supportPanel; }
    KivoOneClickPrintWidget* onePrintPanel() const { return m_onePrintPanel; }
    KivoSliceModelWidget* slicePanel() const { return m_slicePanel; }
    KivoThicknessConfigWidget* upperThicknessWidget() const { return m_upperThicknessWidget; }
    KivoThicknessConfigWidget* lowerThicknessWidget() const { return m_lowerThicknessWidget; }
    KivoSlicePreferenceDialog* preferenceDialog() const { return m_preferenceDialog; }
    KivoCreateSupports* supportWorker() const { return m_createSupports; }
    KivoModelLayout* modelLayout() const { return m_modelLayout; }
    QWidget* viewSelector() const { return m_viewSelector; }
    QWidget* menuRow() const { return m_menuRow; }
    QFrame* toolFrame() const { return m_toolFrame; }
    int operationMode() const { return m_operationMode; }
    // The progress bar's text while the arranger reports value percent.
    static QString arrangeProgressText(int value);
    QThread* workerThread() { return &m_workerThread; }
    // The named button of the tool bar or the menu row; null for an unknown name.
    QAbstractButton* button(const QString& name) const { return m_buttons.value(name); }
    bool isOnePrintMode() const { return m_onePrintMode; }

    // true hides the floating model list; false shows it again when its tool button is checked.
    virtual void modelManagerListNeedSynch(bool need);
    // Enables the upload action for the printer types that take uploaded jobs.
    void setEnableUpdateSlice(QString type);

    // The two checks run on new mesh loads: the inch question and the fit to the build area.
    void autoAdjustValueUnit(const KivoModelLoader::ModelInfo& info);
    void adaptModel(const KivoModelLoader::ModelInfo& info);

public slots:
    // Opens mesh files or one project; see the source for the order of the questions.
    virtual void loadingFiles(const QStringList& files, bool startPrint = false, QString resinType = QString(),
                              QString thickness = QString(), bool rvm = false, bool useparam = false);
    void cancelAllStuff();
    void onHotKeyPressed(QKeyEvent* event);
    // The model list's operation codes: 0 show, 1 hide, 2 duplicate, 3 delete, 4 5 6 mirror
    // X Y Z, 7 to platform, 8 centre (height 0); any other code shows.
    void procOpereteModelInstances(QVector<KivoModelInstance*> instances, int operation);
    // 9 makes exactly these the selection, 10 takes them out of it; other codes do nothing.
    void procSelectOrNotSelectInstance(QVector<KivoModelInstance*> instances, int operation);

    // Tool strip, operation modes and side panels.
    void onToolBtnToggled(int id, bool checked);
    void onChangeOperationMode(int mode);
    void updateUIForDefaultMode();
    void onUploadButtonClicked();
    void showAdvancedSetting();
    void onModelManagerButtonClicked(bool checked);

    // Menu row, view buttons and the context menu.
    void onClickedLeftView();
    void onClickedRightView();
    void onClickedFrontView();
    void onClickedTopView();
    void onClickedHome();
    void on_undobtn_clicked();
    void on_redobtn_clicked();
    void changeUndoStatus(bool enabled);
    void changeRedoStatus(bool enabled);
    void disableUndoRedoBtn();
    void enableUndoRedoBtn();
    void on_Rightbtn_clicked(QPoint globalPosition);

    // Support generation: removes the selected models' old supports and queues a run for them.
    void onContextConstructed();
    void onFinishGenerateSupport();
    void createSupportFail();
    void onStartGenerateSupport() {}
    void onCancelGenerateSupport() {}

    // Arrangement and the one-click print.
    void startAutoArrange();
    void procRedirectedProgress(int value);
    void procLayoutInstances();
    void oneClickPrintStart();
    void onBeforeSlicingModel();
    void onAfterSlicingModel();

    // Places the two slice-parameter panels beside the colour slider's handle at height (slider
    // coordinates); the other two repeat the last placement.
    void onHandlePositionChanged(int height);
    void onExtBtnClicked();
    void onThicknessWidgetSizeChanged();

    void onHaveModel();
    void onNotHaveModel();
    void updateUIBeforeLoading();
    void updateUIAfterLoading();
    void updateUIBeforeWriting() { updateUIBeforeLoading(); }
    void updateUIAfterWriting() { updateUIAfterLoading(); }

    void onOpenButtonClicked();
    void onLoadingModelFinished(KivoModelLoader::ModelInfo modelInfo);
    void onLoadSceneFinished(KivoModelLoader::SceneInfo sceneInfo);
    void onLoadingCanceled();
    void onLoadingFailed();

    void repairFinished(KivoModelRepair::ModelInfo repairedItems);
    void repairFailed();

    // Returns true when a save has started; the clear (and a pending open) follow its end.
    bool sceneCreate(bool isReadNew = false);
    void sceneSave();
    void sceneSaveAs();
    void onSceneSave(QString name);
    void onSaveScene();
    void writeSceneFinished();
    // A save that wrote nothing (cancelled or failed): the previous file stands, nothing pending
    // runs and the scene stays unsaved.
    void writeSceneEndedWithoutFile(bool failed);
    void onPrepareSceneFile(QString name);
    void onPrepareSceneFileFinished();
    void exportSTL();
    void writeSTLFileFinished();
    // Removes every placed model, clears the scene name and empties the undo stack.
    virtual void sceneClear();

signals:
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
    void startPrint(int mode);
    // Asks the slicer for a slicing run (the command-line print).
    void slicingModel();
    // A command-line print was refused (resin type or thickness); the main window closes.
    void closeMainWindow();
    // The page has handled the end of a job and its controls are enabled again.
    void jobFinished();
    // Queued to the generation worker's createSupport().
    void startGenerateSupport();
    // Queued to the arranger: 1 also lays each model on a bottom plane, 0 only arranges.
    void autoArrange(int mode);
    // Asks the main window's printer list bar to search the local network (one-click print).
    void findPrinters();
    // A generation run has ended and the page is enabled again; canceled when it was stopped.
    void supportGenerationEnded(bool canceled);
    // An STL export ended; status 0 is success, otherwise message says why it failed.
    void stlExportFinished(int status, QString message);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void InitMenu();
    void InitFrame();
    // The colour slider, the slice panel, the preferences dialog and the two slice-parameter
    // panels, and the connections among them and to the page and the view.
    void InitSliceWidgets();
    void InitToolBar();
    void InitLayout();
    void InitWorkers();
    QPushButton* addButton(const QString& name, const QString& toolTip, const QString& sprite);
    void placePanel(QWidget* panel, const QString& buttonName, int extraY = 0);
    void onGenerationEnded(bool canceled);
    void endOnePrint();
    void applyOnePrintSupportParameters();
    void setButtonsEnabled(const QStringList& names, bool enabled);
    QPoint messagePosition() const;
    void setReady();
    void placeRecords(const QVector<KivoLoadedModel>& records, bool keepLocation);
    bool buildWriteInfo(const QString& name, KivoDB::KivoSceneWriteInfo& info) const;
    // Starts the slicing of a command-line print once its models are placed; false when there is
    // none to start.
    bool continueCommandLinePrint();
    void startPendingModelLoad();

    QHash<QString, QAbstractButton*> m_buttons;
    KivoButtonGroup* m_toolGroup = nullptr;
    QFrame* m_toolFrame = nullptr;
    QWidget* m_menuRow = nullptr;
    QWidget* m_viewSelector = nullptr;
    KivoSupportUIContainer* m_supportPanel = nullptr;
    KivoOneClickPrintWidget* m_onePrintPanel = nullptr;
    KivoSliceModelWidget* m_slicePanel = nullptr;
    KivoThicknessConfigWidget* m_upperThicknessWidget = nullptr;
    KivoThicknessConfigWidget* m_lowerThicknessWidget = nullptr;
    KivoSlicePreferenceDialog* m_preferenceDialog = nullptr;
    KivoCreateSupports* m_createSupports = nullptr;
    KivoModelLayout* m_modelLayout = nullptr;
    // Set from the start of a generation run until its end has been handled.
    bool m_generating = false;
    int m_handleHeight = 0;
    bool m_generationCanceled = false;
    class QOpenGLContext* m_shareRoot = nullptr;
    KivoWorldView* m_worldView = nullptr;
    KivoColorSlider* m_colorSlider = nullptr;
    KivoPositionWin* m_positionWin = nullptr;
    KivoRotation* m_rotationWin = nullptr;
    KivoSizeSetWin* m_sizeWin = nullptr;
    KivoModelManager* m_modelManager = nullptr;
    QUndoStack* m_undoStack = nullptr;
    int m_afterSaveAction = AfterSaveNothing;
    // Set when onSceneSave handed a write to the project writer.
    bool m_writeStarted = false;

    KivoModelLoader* m_modelLoader = nullptr;
    KivoSceneExporter* m_sceneExporter = nullptr;
    KivoModelRepair* m_modelRepair = nullptr;
    KivoSliceWoker* m_sliceWorker = nullptr;

    QVector<KivoLoadedModel> m_pendingModels;
    QVector<SliceSegment> m_pendingSegments;
    int m_pendingSelectedSegment = -1;
    bool m_pendingFromProject = false;
    QSharedPointer<KivoLayoutUIDelegate> m_uiDelegate;
    int m_operationMode = 0;
    QString m_pendingProjectPath;
    QThread m_workerThread;

    bool m_printAfterLoading = false;
    QString m_printResinType;
    QString m_printThickness;
    bool m_rvm = false;
    bool m_onePrintMode = false;
    QStringList m_delayedFiles;

    std::unique_ptr<KivoLayoutPrompts> m_prompts;
    QPointer<KivoSTLExport> m_stlExport;

    // The publishing window: created once, hidden, without parent; deleted with the page. Null
    // when no window factory is installed (KivoUploadWindowFactory).
    void InitUploadWindow();
    QPointer<QWidget> m_upLoadWin;
    bool m_preparingUploadFile = false;

public:
    QWidget* uploadWindow() const;
};

#pragma once
// The process-wide record of unsaved scene changes and the go-between of the save-before-close
// handshake: the main window asks needSave() and calls doSaveStuff(); the work area saves on
// saveScene() and reports back with doSaveStuffFinished() (written) or doSaveStuffCanceled()
// (save dialog dismissed, save cancelled or failed); saveSceneFinished() then lets the main window
// close, saveSceneCanceled() tells it that the window stays and the question is asked again.
// Every call arrives on the GUI thread.
#include "KivoModelInstanceManager.h"
#include "Singleton.h"

#include <QObject>

class KivoSceneInfoManager : public QObject,
                             public Singleton<KivoSceneInfoManager>,
                             public KivoModelInstanceManager::SceneDirtyListener
{
    Q_OBJECT
public:
    KivoSceneInfoManager();
    ~KivoSceneInfoManager() override;

    // Not owned; registers this tracker as the manager's scene-dirty listener.
    void setModelInstanceManager(KivoModelInstanceManager* manager);

    void sceneDirtied() override { m_dirty = true; }
    bool isDirty() const { return m_dirty; }
    // True when the scene has unsaved changes and holds at least one placed model.
    bool needSave() const;

    // Marks a save as pending and emits saveScene().
    void doSaveStuff();
    bool savePending() const { return m_savePending; }
    // A save has been written: clears the unsaved flag; a pending save ends with
    // saveSceneFinished().
    void doSaveStuffFinished();
    // A save ended without writing: the unsaved flag stays; a pending save ends with
    // saveSceneCanceled().
    void doSaveStuffCanceled();
    // A project or mesh load has been placed: the scene matches its files.
    void doLoadSceneFinished() { m_dirty = false; }

    // For a page without an instance registry: the number of placed models needSave() counts
    // when no manager has been set.
    void setModelCount(int count) { m_modelCount = count; }
    void setSceneChanged(bool changed) { m_dirty = changed; }
    // The former name of doSaveStuffFinished().
    void onSaveFinished() { doSaveStuffFinished(); }

public slots:
    // The layer slider's segments changed.
    void onSliceInfoDirty() { m_dirty = true; }

signals:
    void saveScene();
    void saveSceneFinished();
    void saveSceneCanceled();

private:
    bool m_dirty = false;
    bool m_savePending = false;
    KivoModelInstanceManager* m_instanceManager = nullptr;
    int m_modelCount = 0;
};

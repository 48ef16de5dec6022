#pragma once
#include "Singleton.h"

#include <QObject>

// The process-wide project state: whether the scene holds unsaved changes, and the save that the
// main window asks for before closing. The work area page reports changes and saves the project
// on saveScene(); until project files are built it saves nothing and reports at once.
class KivoSceneInfoManager : public QObject, public Singleton<KivoSceneInfoManager>
{
    Q_OBJECT
public:
    KivoSceneInfoManager();

    // True when the scene has unsaved changes and holds at least one model.
    bool needSave() const;
    // Marks a save as requested and emits saveScene().
    void doSaveStuff();
    bool saveRequested() const { return m_saveRequested; }

    // What the work area page reports.
    void setSceneChanged(bool changed) { m_changed = changed; }
    void setModelCount(int count) { m_modelCount = count; }
    int modelCount() const { return m_modelCount; }
    // The requested save has been written: clears the change flag and emits saveSceneFinished().
    void onSaveFinished();

signals:
    void saveScene();
    void saveSceneFinished();

private:
    bool m_changed = false;
    int m_modelCount = 0;
    bool m_saveRequested = false;
};

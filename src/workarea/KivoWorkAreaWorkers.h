#pragma once
// The work area's worker thread with the model loader and the mesh repair living on it, wired
// the way the page wires them: requests go out as signals of this object and arrive queued on
// the thread; results come back queued on the thread that owns this object. The work-area page
// takes this wiring over when it is built.
#include "KivoModelLoader.h"
#include "KivoModelRepair.h"

#include <QObject>
#include <QStringList>
#include <QThread>

class KivoWorkAreaWorkers : public QObject
{
    Q_OBJECT
public:
    explicit KivoWorkAreaWorkers(QObject* parent = nullptr);
    // Cancels a running load, stops the thread and waits for it; the workers are deleted there.
    ~KivoWorkAreaWorkers() override;

    KivoModelLoader* loader() const { return m_loader; }
    KivoModelRepair* repairer() const { return m_repair; }
    QThread* workerThread() { return &m_thread; }

    // Direct call from this thread: sets the cancel flags a running load polls.
    void cancelAllStuff();

signals:
    // Requests, delivered queued to the workers.
    void readModelFiles(QStringList files);
    void readSceneFile(QString path);
    void setModelInstance(KivoModelRepair::ModelInfo info);
    void repair();

    // Results, as the page's slots would receive them.
    void loadingModelFinished(KivoModelLoader::ModelInfo info);
    void loadSceneFinished(KivoModelLoader::SceneInfo info);
    void loadingCanceled();
    void loadingFailed();
    void repairFinished(KivoModelRepair::ModelInfo info);
    void repairFailed();

private:
    QThread m_thread;
    KivoModelLoader* m_loader = nullptr;
    KivoModelRepair* m_repair = nullptr;
};

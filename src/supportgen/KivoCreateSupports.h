#pragma once
// The generation worker. It lives on the work area's worker thread; the page gives it the models,
// an OpenGL context (sharing with the view's, moved to the worker thread) and an off-screen
// surface (a GUI-thread object) and a copy of the generation parameters (the only ones a run reads)
// by the plain setters, then queues createSupport(). A run makes the
// context current, runs the generation strategy model by model, reports progress through a
// progress handler and hands each model's nodes over by sig_addInstanceSupport (queued to the
// support manager on the GUI thread; the pointer types must be registered meta-types). A normal
// run with models ends with sig_generateCommand then sig_generateFinish; a cancelled run and an
// empty one end with sig_generateFinish alone. A run with models that cannot start (no context, no
// surface, or a context that cannot be made current) emits sig_generateFailed with the reason,
// then sig_generateFinish, and hands nothing over. The context is released (doneCurrent) at the
// end of every run. setTaskCanceled is the only call meant for another thread while a run is
// going. The cancel flag is cleared only by resetTaskCanceled, which the caller uses before it
// queues a run, so a cancel raised after that is never lost: a run that finds the flag already set
// ends at once. A cancelled run emits sig_generateCanceled before sig_generateFinish.
#include "KivoSupportPointerTypes.h"
#include "KivoSupportSettings.h"

#include <QObject>
#include <QSharedPointer>
#include <QVector>

#include <atomic>

class KivoCreateSupportStrategy;
class KivoModelInstance;
class KivoProgressHandler;
class QOffscreenSurface;
class QOpenGLContext;
class QThread;

class KivoCreateSupports : public QObject
{
    Q_OBJECT
public:
    // Thrown by value by the strategy's steps, caught by reference in createSupport.
    enum WorkStatus
    {
        SUPPORT_WORK_CANCELED = 0
    };

    explicit KivoCreateSupports(QObject* parent = nullptr);
    ~KivoCreateSupports() override;

    // The models in order; not owned, read and never changed.
    void setInstances(QVector<KivoModelInstance*> instances) { m_instances = std::move(instances); }
    // A context replaced here is released on the thread it lives on.
    void setContext(QSharedPointer<QOpenGLContext> context);
    void setOffscreenSurface(QSharedPointer<QOffscreenSurface> surface);
    // The parameters of the next run, for every model of it. Set before the run is queued.
    void setSupportSettings(const KivoSupportSettings& settings) { m_settings = settings; }
    const KivoSupportSettings& supportSettings() const { return m_settings; }
    void setTaskCanceled() { m_taskCanceled.store(true); }
    // How many threads a run's off-screen tests use; 0 (the default) means every core the process
    // may run on. Set before the run is queued.
    void setThreadCount(int threads) { m_threads = threads; }
    void resetTaskCanceled() { m_taskCanceled.store(false); }
    // Whether a cancel was raised since the last reset, whether or not the run saw it.
    bool taskCanceled() const { return m_taskCanceled.load(); }

signals:
    void sig_generateCommand();
    void sig_generateFinish();
    // The run was stopped by a cancel; nothing of it reaches the scene.
    void sig_generateCanceled();
    // The run could not start; `reason` is a translated sentence for the user. Nothing of it
    // reaches the scene; sig_generateFinish follows.
    void sig_generateFailed(const QString& reason);
    // Declared for the page's connection; never emitted.
    void sig_cancelSupportTask();
    void sig_addInstanceSupport(KivoModelInstance* instance, spKivoGroup group, spSupportInstanceList list);

public slots:
    void constructContext(QThread* thread);
    void createSupport();

protected:
    // The progress handler of one run; the run deletes it.
    virtual KivoProgressHandler* createProgressHandler();

private:
    QSharedPointer<QOpenGLContext> m_context;
    QSharedPointer<QOffscreenSurface> m_surface;
    QVector<KivoModelInstance*> m_instances;
    KivoSupportSettings m_settings;
    std::atomic<bool> m_taskCanceled{false};
    int m_threads = 0;
};

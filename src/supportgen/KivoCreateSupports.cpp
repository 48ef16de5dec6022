#include "KivoCreateSupports.h"

#include "KivoCreateSupportStrategy.h"
#include "KivoDefaltProgressHandler.h"
#include "KivoGeneralSupportFactory1.h"
#include "KivoRenderPool.h"

#include <QMetaObject>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPointer>
#include <QThread>

#include <memory>

KivoCreateSupports::KivoCreateSupports(QObject* parent)
    : QObject(parent)
{
}

KivoCreateSupports::~KivoCreateSupports() = default;

void KivoCreateSupports::setContext(QSharedPointer<QOpenGLContext> context)
{
    QSharedPointer<QOpenGLContext> old = std::move(m_context);
    m_context = std::move(context);
    if (old && old != m_context && old->thread() != QThread::currentThread()) {
        // A context may only be destroyed on its own thread; the last reference may be this one.
        // It goes current first, so that what it keeps for the tests (its program, its
        // framebuffer) is deleted in the context itself, not queued for whichever context of the
        // share group is made current next (on any thread, where a framebuffer's name may be
        // another object).
        QOpenGLContext* target = old.data();
        QMetaObject::invokeMethod(
            target,
            [held = std::move(old), surface = m_surface]() mutable {
                if (surface)
                    held->makeCurrent(surface.data());
                const QPointer<QOpenGLContext> shared = held.data(); // still held elsewhere
                held.reset();
                if (shared)
                    shared->doneCurrent();
            },
            Qt::QueuedConnection);
    }
}

void KivoCreateSupports::setOffscreenSurface(QSharedPointer<QOffscreenSurface> surface)
{
    m_surface = std::move(surface);
}

void KivoCreateSupports::constructContext(QThread*)
{
}

KivoProgressHandler* KivoCreateSupports::createProgressHandler()
{
    return new KivoDefaltProgressHandler();
}

void KivoCreateSupports::createSupport()
{
    if (m_taskCanceled.load()) {
        emit sig_generateCanceled();
        emit sig_generateFinish();
        return;
    }
    // The run's own copy: nothing another thread sets reaches a run under way.
    const KivoSupportSettings param = m_settings;
    const int units =
        30 + (param.structure == KivoSupportParam::SUPPORT_STRUCTURE_TREE ? 5 : 0) + (param.hasConn ? 5 : 0);
    std::unique_ptr<KivoProgressHandler> progress(createProgressHandler());
    progress->setPrefix(tr("Generating Supports: "));
    progress->setStep(1);
    progress->setStepCount(m_instances.size() * units);
    auto report = [&](int k) { progress->updateStep(float(k)); };

    report(0);
    QOpenGLContext* context = m_context.data();
    QOffscreenSurface* surface = m_surface.data();
    // Every step renders off screen: without a current context there is nothing to run on.
    if (!m_instances.isEmpty()) {
        QString reason;
        if (!context)
            reason = tr("Supports cannot be generated: there is no OpenGL context.");
        else if (!surface)
            reason = tr("Supports cannot be generated: there is no off-screen surface.");
        else if (!context->makeCurrent(surface))
            reason = tr("Supports cannot be generated: the OpenGL context cannot be made current.");
        if (!reason.isEmpty()) {
            emit sig_generateFailed(reason);
            emit sig_generateFinish();
            return;
        }
    }

    // The off-screen tests of a step run on every core the process may use, unless the driver
    // already does so itself.
    std::unique_ptr<KivoRenderPool> pool;
    if (!m_instances.isEmpty())
        pool.reset(new KivoRenderPool(context, surface, m_threads > 0 ? m_threads : KivoRenderPool::usefulThreads(),
                                      &KivoCreateSupportStrategy::prepareOffscreenTests));

    try {
        int k = 0;
        for (KivoModelInstance* model : qAsConst(m_instances)) {
            std::unique_ptr<KivoCreateSupportStrategy> strategy(new KivoCreateSupportStrategy());
            // A cancel raised while a step runs ends it at its next test, on every thread it uses.
            strategy->followCancel(&m_taskCanceled);
            strategy->setSupportSettings(m_settings);
            strategy->setCurrentModel(model);
            strategy->setOpenGLContext(context);
            strategy->setOpenGLSurface(surface);
            strategy->setRenderPool(pool.get());
            report(k + 1);
            strategy->getWorldPoints();
            report(k + 2);
            strategy->generateLowestPoints();
            report(k + 3);
            strategy->filterLowestPoints();
            report(k + 4);
            strategy->generateHangLinePoints();
            report(k + 5);
            strategy->generateFacePoints();
            report(k + 10);
            strategy->filterAllPoint();
            report(k + 15);
            strategy->generateSupportTreeDatas();
            int g = k + 20;
            report(g);
            if (param.structure == KivoSupportParam::SUPPORT_STRUCTURE_TREE) {
                strategy->makeTree();
                g = k + 25;
                report(g);
            }
            strategy->generateSupportFootTreeData();
            report(g + 5);
            k = g + 5;
            if (param.hasConn) {
                strategy->generateSupportConnectionTreeData();
                report(g + 10);
                k = g + 10;
            }
            QSharedPointer<KivoSupportFactory> factory(new KivoGeneralSupportFactory1());
            strategy->GenerateSupportsFromTreeData(factory.data(), true);
            report(k + 5);
            k += 5;
            if (!strategy->supportInstanceList()->isEmpty())
                emit sig_addInstanceSupport(model, strategy->supportContainer(), strategy->supportInstanceList());
        }
    } catch (const WorkStatus&) {
        pool.reset();
        context->doneCurrent();
        emit sig_generateCanceled();
        emit sig_generateFinish();
        return;
    }
    pool.reset();
    if (context && !m_instances.isEmpty())
        context->doneCurrent();
    if (!m_instances.isEmpty())
        emit sig_generateCommand();
    emit sig_generateFinish();
}

#include "KivoArrangeJob.h"

#include "IKivoPipelinePrompts.h"
#include "KivoGenerationJob.h"
#include "KivoModelInstanceManager.h"
#include "KivoModelLayout.h"
#include "KivoSupportParam.h"

#include "KivoCreateSupports.h"
#include "KivoGroup.h"
#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "KivoProgressHandler.h"

#include <QCoreApplication>
#include <QHash>
#include <QOffscreenSurface>
#include <QOpenGLContext>

namespace {

// The fixed support parameters of a one-click print, the panel's defaults for the sizes and the
// base, over those in use; they stay after the run.
KivoSupportSettings onePrintSupportSettings(KivoSupportSettings settings)
{
    const KivoSupportSettings fixed = KivoSupportSettings::panelDefaults();
    settings.pointSpace = fixed.pointSpace;
    settings.bodyRadius = fixed.bodyRadius;
    settings.touchHeadRate = fixed.touchHeadRate;
    settings.touchPointRadius = fixed.touchPointRadius;
    settings.headLength = fixed.headLength;
    settings.baseStyle = fixed.baseStyle;
    settings.footHeight = fixed.footHeight;
    return settings;
}

// A generation whose supports only the nesting sees. Its progress is not the page's to show; its
// reports are where it hears that the arrangement was cancelled (the page cancels the arranger
// alone), so that it stops at its next step.
class NestingGeneration : public KivoCreateSupports
{
public:
    explicit NestingGeneration(const KivoModelLayout& arranger)
        : m_arranger(arranger)
    {
    }

protected:
    KivoProgressHandler* createProgressHandler() override { return new Progress(*this); }

private:
    class Progress : public KivoProgressHandler
    {
    public:
        explicit Progress(NestingGeneration& run)
            : m_run(run)
        {
        }
        void update(float) override
        {
            if (m_run.m_arranger.stopCondition())
                m_run.setTaskCanceled();
        }

    private:
        NestingGeneration& m_run;
    };

    const KivoModelLayout& m_arranger;
};

} // namespace

KivoArrangeJob::KivoArrangeJob(KivoWorkPipeline& pipeline, bool onePrint)
    : KivoPipelineJob(pipeline, KivoWorkPipeline::Job::Arrange, onePrint)
    , m_mode(onePrint ? 1 : 0)
{
}

KivoArrangeJob::~KivoArrangeJob() = default;

void KivoArrangeJob::start()
{
    if (onePrint()) {
        emit pipeline().printersWanted();
        registry()->selectAllInstances();
    }
    emit pipeline().arrangementLocked(true);
    KivoModelLayout* arranger = pipeline().arranger();
    // Copied here, on the registry's thread: the run never waits for this thread.
    KivoArrangeScene scene = KivoModelLayout::snapshotScene(registry());
    // Without a context the models keep the room.
    if (!onePrint()) {
        m_awaiting = KivoModelLayout::awaitingSupports(scene);
        if (!m_awaiting.isEmpty() && !newGenerationContext(m_context, m_surface))
            m_awaiting.clear();
        m_settings = pipeline().supportSettings();
    }
    arranger->prepareRun(std::move(scene));
    queueProcess(arranger);
    emit pipeline().arrangementRequested(m_mode);
}

void KivoArrangeJob::process()
{
    KivoModelLayout* arranger = pipeline().arranger();
    if (!m_awaiting.isEmpty()) {
        takePredictedSupportBoxes();
        arranger->setSupportBoxesAt([this](const KivoPostureMap& postures) {
            return nestingSupportBoxes(postures.keys().toVector(), postures);
        });
    }
    arranger->startAutoArrange(m_mode);
    arranger->setSupportBoxesAt({});
    // The context lives on this thread and goes here; what the runs kept in it goes with it.
    if (m_context && m_surface)
        m_context->makeCurrent(m_surface.data());
    m_context.reset();
}

void KivoArrangeJob::takePredictedSupportBoxes()
{
    KivoModelLayout* arranger = pipeline().arranger();
    // A cancelled run gives boxes for some models at most; the arrangement stops at once anyway.
    arranger->takeSupportBoxes(nestingSupportBoxes(m_awaiting));
}

QHash<KivoModelInstance*, KivoBoundingBoxf>
KivoArrangeJob::nestingSupportBoxes(const QVector<KivoModelInstance*>& models, const KivoPostureMap& postures)
{
    KivoModelLayout* arranger = pipeline().arranger();
    // Stand-ins share the model's mesh arrays, never its node: the scene's models and meshes are
    // the registry's thread's, which may draw them meanwhile.
    QVector<QSharedPointer<KivoModelInstance>> standIns;
    QHash<KivoModelInstance*, KivoModelInstance*> modelOf;
    QVector<KivoModelInstance*> generated;
    for (KivoModelInstance* model : models) {
        const auto posture = postures.constFind(model);
        KivoModelData* mesh = model ? model->getModelData() : nullptr;
        if (posture == postures.cend() || !mesh) {
            generated.append(model);
            continue;
        }
        auto copy = QSharedPointer<KivoModelData>::create();
        copy->setVertexArray(mesh->vertexArrayPointer());
        copy->setNormalArray(mesh->normalArrayPointer());
        copy->setColorArray(mesh->colorArrayPointer());
        copy->setIndiceArray(mesh->indexArrayPointer());
        copy->setHalfEdgeArray(mesh->halfEdgeArrayPointer());
        copy->setFaceArray(mesh->faceArrayPointer());
        copy->setOverlapTriangle(mesh->overlapPointer());
        copy->genBoundBox();
        auto standIn = QSharedPointer<KivoModelInstance>::create();
        standIn->addChild(copy);
        standIn->setScale(model->getScale());
        standIn->setMirrorFlag(model->getMirrorFlag());
        standIn->setAttitude(posture.value().second);
        standIn->setPosition(posture.value().first);
        standIns.append(standIn);
        modelOf.insert(standIn.data(), model);
        generated.append(standIn.data());
    }
    NestingGeneration generation(*arranger);
    if (arranger->stopCondition())
        generation.setTaskCanceled();
    QHash<KivoModelInstance*, KivoBoundingBoxf> boxes;
    // Emitted on this thread, within createSupport.
    QObject::connect(
        &generation, &KivoCreateSupports::sig_addInstanceSupport, &generation,
        [&boxes, &modelOf](KivoModelInstance* model, spKivoGroup group, spSupportInstanceList) {
            if (group)
                boxes.insert(modelOf.value(model, model), group->getBoundingBox());
        },
        Qt::DirectConnection);
    generation.setInstances(generated);
    generation.setSupportSettings(m_settings);
    generation.setContext(m_context);
    generation.setOffscreenSurface(m_surface);
    generation.createSupport();
    generation.setContext({});
    if (m_context && m_surface)
        m_context->makeCurrent(m_surface.data());
    return boxes;
}

void KivoArrangeJob::progressed(int value)
{
    emit pipeline().arrangeProgressed(value);
    if (value != 100)
        return;
    emit pipeline().statusReported(QString());
    emit pipeline().arrangementLocked(false);
    if (!onePrint()) {
        emit pipeline().arrangementEnded();
        end();
        return;
    }
    if (pipeline().arranger()->stopCondition()) {
        // The arrangement of a one-click run was cancelled: the run stops here.
        endOnePrint();
        end();
        return;
    }
    pipeline().setSupportSettings(onePrintSupportSettings(pipeline().supportSettings()));
    emit pipeline().oneClickGenerationStarting();
    chain(std::make_shared<KivoGenerationJob>(pipeline(), true));
}

void KivoArrangeJob::apply()
{
    KivoModelLayout* arranger = pipeline().arranger();
    registry()->updateArrange(arranger->getInstancePostureMaps());
    if (!arranger->arrangeNotice().isEmpty())
        prompts()->warning(IKivoPipelinePrompts::OverPage, QCoreApplication::translate("KivoLayout", "Warning"),
                           arranger->arrangeNotice(), QCoreApplication::translate("KivoLayout", "OK"));
    progressed(100);
}

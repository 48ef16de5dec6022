/*
 * Runs one arrangement on a copy of the scene and leaves the result as a posture map and a report.
 * A run takes the prepared scene if there is one, otherwise a fresh snapshot, lays the models flat
 * in mode 1, nests them, and nests again while the boxes asked for at the nested postures outgrow
 * those used. Preparing a run must come before handing it support boxes, and both before starting
 * it. The running flag is the shared stop signal, polled throughout the nesting.
 */
#include "KivoModelLayout.h"

#include "KivoDefaltProgressHandler.h"
#include "KivoInstanceRedirection.h"
#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "KivoModelInstanceManager.h"
#include "KivoPlaceStrategy.h"

#include <QDebug>
#include <QMetaObject>
#include <QStringList>
#include <QThread>

KivoModelLayout::KivoModelLayout(QObject* parent)
    : QObject(parent)
{
}

KivoModelLayout::~KivoModelLayout() = default;

void KivoModelLayout::setModelInstanceManager(KivoModelInstanceManager* manager)
{
    instanceManager = manager;
}

void KivoModelLayout::prepareRun(KivoArrangeScene scene)
{
    // The spacing is written after the move, because the move replaces the whole scene, its
    // spacing included.
    preparedScene = std::move(scene);
    preparedScene.spacing = modelSpance;
    hasPreparedScene = true;
    running.store(true);
}

void KivoModelLayout::takeSupportBoxes(const QHash<KivoModelInstance*, KivoBoundingBoxf>& boxes)
{
    if (!hasPreparedScene)
        return;
    for (KivoArrangeInput& input : preparedScene.items) {
        const auto found = boxes.constFind(input.instance);
        if (found != boxes.cend() && found.value().isValid()) {
            nestWithSupportBox(input, found.value());
            // Marks the model for arrange, which checks the boxes again only for models with this
            // flag.
            input.supportsPredicted = true;
        }
    }
}

void KivoModelLayout::startAutoArrange(int mode)
{
    // A prepared run went live when it was requested; a cancel since then must stand.
    if (!hasPreparedScene)
        running.store(true);
    arrange(mode, takeSnapshot());
}

void KivoModelLayout::cancelAutoArrange()
{
    // Only lowers the flag: a run under way notices at its next stopCondition test and still emits
    // its final signal, and a prepared scene stays in place for the queued run.
    running.store(false);
}

void KivoModelLayout::setModelSpance(double spacing)
{
    if (spacing > 0)
        modelSpance = spacing;
}

QString KivoModelLayout::arrangeNotice() const
{
    QStringList notes;
    if (arrangeReport.offPlate > 0)
        notes << tr("Models placed beside the plate because they did not fit on it: %1.").arg(arrangeReport.offPlate);
    if (arrangeReport.notArranged > 0)
        notes
            << tr("Models left where they were because they could not be arranged: %1.").arg(arrangeReport.notArranged);
    return notes.join(QLatin1Char(' '));
}

void KivoModelLayout::processBar(unsigned remaining)
{
    const quint32 n = static_cast<quint32>(instancePairs.size());
    if (n == 0)
        return;
    // With 4 models, 3 remaining gives (100 - 100) / 4 = 0 and 0 remaining gives (400 - 100) / 4 =
    // 75, so the nesting itself never reports 100. The arithmetic is unsigned, so remaining must
    // be below the model count.
    emit emitRedirectedProgress(static_cast<int>(((n - remaining) * 100u - 100u) / n));
}

KivoArrangeScene KivoModelLayout::takeSnapshot()
{
    if (hasPreparedScene) {
        // Clearing the flag makes the prepared scene serve one run; the next one takes its own
        // snapshot unless prepared again.
        hasPreparedScene = false;
        return std::move(preparedScene);
    }
    KivoModelInstanceManager* manager = instanceManager;
    // The spacing is taken with the scene, on the registry's thread, where it is set.
    if (!manager || manager->thread() == QThread::currentThread()) {
        // Called directly here, since a blocking queued call to the thread it is made from would
        // deadlock.
        KivoArrangeScene scene = snapshotScene(manager);
        scene.spacing = modelSpance;
        return scene;
    }
    KivoArrangeScene scene;
    // The lambda may write to the local scene by reference because this call returns only after it
    // has run.
    QMetaObject::invokeMethod(
        manager,
        [this, &scene, manager] {
            scene = snapshotScene(manager);
            scene.spacing = modelSpance;
        },
        Qt::BlockingQueuedConnection);
    return scene;
}

void KivoModelLayout::run(int mode, double spacing)
{
    KivoArrangeScene scene = takeSnapshot();
    scene.spacing = spacing;
    arrange(mode, std::move(scene));
}

void KivoModelLayout::arrange(int mode, KivoArrangeScene scene)
{
    instancePairs.clear();
    instancePostureMaps.clear();
    arrangeReport = KivoArrangeReport();

    KivoDefaltProgressHandler progress;
    progress.setPrefix(QStringLiteral("Redirection :"));
    progress.setStep(1);
    progress.setStepCount(1);
    progress.updateStep(0.01f);

    for (const KivoArrangeInput& input : scene.items)
        instancePairs.append(qMakePair(input.instance, input.mesh));

    const int n = scene.items.size();
    for (int i = 0; i < n; ++i) {
        if (mode == 1) {
            KivoArrangeInput& item = scene.items[i];
            item.supportReach = oneClickSupportReach;
            KivoInstanceRedirection::calculateBottomPlane(item);
            KivoInstanceRedirection::redirectedInstance(item);
            KivoInstanceRedirection::dropToPlate(item);
            // Recorded after the drop, so the map holds the final laid-flat posture. In other
            // modes the map is still empty when the nesting starts.
            instancePostureMaps.insert(item.instance, qMakePair(item.position, item.attitude));
        }
        progress.updateStep(static_cast<float>(i + 1) / static_cast<float>(n));
    }

    progress.setPrefix(QStringLiteral("Auto Arrange :"));
    progress.updateStep(0.01f);

    // The nesting writes into instancePostureMaps, so this copy keeps the starting point for each
    // further round.
    const KivoPostureMap laidFlat = instancePostureMaps;
    KivoPlaceStrategy::arrange(
        scene, instancePostureMaps, scene.spacing, false, [this](unsigned remaining) { processBar(remaining); },
        [this] { return stopCondition(); }, &arrangeReport);
    // Supports predicted where a model stood may take more room where the nesting put it.
    for (int round = 0; round < kSupportBoxRounds && supportBoxesAt && arrangeReport.error.isEmpty(); ++round) {
        // At most kSupportBoxRounds nestings follow the first, so with 4 there are up to five, and
        // the boxes are not asked for again after the last.
        KivoPostureMap nested;
        for (const KivoArrangeInput& item : scene.items) {
            const auto posture = instancePostureMaps.constFind(item.instance);
            if (item.supportsPredicted && posture != instancePostureMaps.cend())
                nested.insert(item.instance, posture.value());
        }
        if (nested.isEmpty() || stopCondition())
            break;
        const QHash<KivoModelInstance*, KivoBoundingBoxf> boxes = supportBoxesAt(nested);
        bool grown = false;
        for (KivoArrangeInput& item : scene.items) {
            const auto box = boxes.constFind(item.instance);
            // widenSupportBox stands left of the || so that it runs for each model even once grown
            // is true; the other way round, later boxes would keep their old size.
            if (box != boxes.cend() && nested.contains(item.instance))
                grown = widenSupportBox(item, box.value(), nested.value(item.instance).first,
                                        nested.value(item.instance).second)
                    || grown;
        }
        // Leaving here keeps the postures and report of the nesting just done.
        if (!grown || stopCondition())
            break;
        // Both are reset so that the new nesting starts from the laid-flat postures and its report
        // holds no counts from the round before.
        instancePostureMaps = laidFlat;
        arrangeReport = KivoArrangeReport();
        KivoPlaceStrategy::arrange(
            scene, instancePostureMaps, scene.spacing, false, [this](unsigned remaining) { processBar(remaining); },
            [this] { return stopCondition(); }, &arrangeReport);
    }
    if (!arrangeReport.error.isEmpty())
        qWarning() << "Auto arrange: the nesting failed:" << arrangeReport.error;

    // Emitted after a cancelled or failed nesting too, so a listener waiting for the end of the
    // run is not left hanging.
    emit emitStartLayoutInstances();
}

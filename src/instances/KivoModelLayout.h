#pragma once
#include "KivoArrangeInput.h"
#include "KivoBoundingBoxf.h"

#include <QHash>

#include <QObject>
#include <QPair>
#include <QVector>

#include <atomic>
#include <functional>

class KivoModelData;
class KivoModelInstance;
class KivoModelInstanceManager;

// Automatic arrangement: optionally lays every placed model flat and turns it, then nests all of
// them side by side, spaced apart, centred on the plate, each with its supports' footprint (and,
// in mode 1, which a one-click run uses before it generates, with room for the supports to come). Models that do not fit on the plate go
// beside it; the report says how many, and how many could not be arranged at all.
//
// Threads: the work area page creates the layout and moves it to its worker thread; runs are
// started there by queued signals. A run never touches the live scene off the GUI thread: it
// copies what it reads (meshes, postures, plate size) on the registry's thread, blocking the
// worker meanwhile, and computes the posture map from the copy. The map is read on the GUI
// thread after emitStartLayoutInstances has arrived there, and applied through
// KivoModelInstanceManager::updateArrange as one undo step; lay-flat and turns are part of the
// map, so that one step undoes them too. cancelAutoArrange may be called from any thread while a
// run executes.
//
// The spacing is the page's value for the next run: setModelSpance and getModelSpance belong to
// the registry's thread, which copies the spacing into the run's scene with the rest of its input
// (prepareRun, or the snapshot of a run started without one); a run reads only its copy, so a
// spacing set while it executes is the next run's.
class KivoModelLayout : public QObject
{
    Q_OBJECT
public:
    // A one-click run arranges first and generates its supports after, with fixed parameters (a
    // full base among them): the base reaches this far past the model's outline at most (mm), so
    // each model is nested with that much room around it.
    static constexpr double oneClickSupportReach = 3.0;

    explicit KivoModelLayout(QObject* parent = nullptr);
    ~KivoModelLayout() override;

    void setModelInstanceManager(KivoModelInstanceManager* manager);
    // The postures of the last run: the models moved aside, every model laid flat in mode 1,
    // and the nested models of a run that was not stopped. Valid until the next run starts.
    KivoPostureMap& getInstancePostureMaps() { return instancePostureMaps; }
    // Progress of the nesting, called by it after each placed item.
    void processBar(unsigned remaining);
    // True once the run was cancelled (or never started through startAutoArrange). The nester
    // asks it between items and, while it searches for one item's place, on its own threads.
    bool stopCondition() const { return !running.load(); }
    double getModelSpance() const { return modelSpance; }
    // What became of the models of the last run besides their postures; read it as the posture
    // map, after emitStartLayoutInstances.
    const KivoArrangeReport& getArrangeReport() const { return arrangeReport; }
    // The message the page shows after the last run: how many models did not fit on the plate
    // and how many could not be arranged. Empty when every model was placed on the plate.
    QString arrangeNotice() const;

    // The copy of the registry's scene a run works on; call on the registry's thread. Models
    // that share a mesh are adjacent.
    static KivoArrangeScene snapshotScene(KivoModelInstanceManager* manager);
    // The models of the scene lifted off the plate without supports: they are nested with room
    // for the supports they get after the arrangement (supportReach), unless the caller knows
    // the box those supports will take and says so by takeSupportBoxes.
    static QVector<KivoModelInstance*> awaitingSupports(const KivoArrangeScene& scene);
    // Has the model nested with the box of its supports (world millimetres, taken with the model
    // at its posture in `input`), so that they stay on the plate and apart with it.
    static void nestWithSupportBox(KivoArrangeInput& input, const KivoBoundingBoxf& box);
    // On the run's thread, after prepareRun and before startAutoArrange: the prepared models
    // named are nested with these boxes of the supports to come instead of the room kept for
    // them. Invalid boxes and models not in the run are ignored.
    void takeSupportBoxes(const QHash<KivoModelInstance*, KivoBoundingBoxf>& boxes);
    // The boxes (world millimetres) of the supports a generation gives the models named, each
    // placed at the posture given; a model missing from the answer keeps its box.
    using SupportBoxesAt = std::function<QHash<KivoModelInstance*, KivoBoundingBoxf>(const KivoPostureMap&)>;
    // On the run's thread, with takeSupportBoxes: generation is not the same wherever a model
    // stands (its sampling and ray tests fall otherwise on the model's faces), so after the
    // nesting the run asks `boxesAt` for the boxes of the models nested with predicted boxes
    // where the nesting put them, widens each box to hold both, and nests again while a box
    // grew, up to kSupportBoxRounds times. An empty function asks nothing. Kept for the next
    // runs until replaced.
    void setSupportBoxesAt(SupportBoxesAt boxesAt) { supportBoxesAt = std::move(boxesAt); }
    static constexpr int kSupportBoxRounds = 4;
    // Widens the box of the supports `input` is nested with to hold `box`, the box of supports
    // generated with the model at `position` and `attitude`; true when it grew.
    static bool widenSupportBox(KivoArrangeInput& input, const KivoBoundingBoxf& box, const QVector3D& position,
                                const QQuaternion& attitude);
    // Called on the registry's thread before startAutoArrange is queued: the next run works on
    // this copy, given the spacing set now, so the worker never waits for a thread that may itself
    // be waiting for it, and the run counts as live from here on (a cancel raised before the run
    // starts stops it).
    void prepareRun(KivoArrangeScene scene);

public slots:
    // Marks the run live and runs it with the spacing of its scene.
    void startAutoArrange(int mode);
    // One whole arrangement with this spacing instead of the scene's; mode 1 lays flat and turns
    // first, any other value only nests. Always ends with emitStartLayoutInstances.
    void run(int mode, double spacing);
    void cancelAutoArrange();
    // Keeps the old spacing for a value of 0 or below.
    void setModelSpance(double spacing);

signals:
    void emitRedirectedProgress(int percent);
    void emitStartLayoutInstances();

private:
    KivoArrangeScene takeSnapshot();
    // The arrangement of one scene, as run describes it.
    void arrange(int mode, KivoArrangeScene scene);

    QVector<QPair<KivoModelInstance*, KivoModelData*>> instancePairs;
    std::atomic<bool> running{false};
    double modelSpance = 2.0;
    KivoModelInstanceManager* instanceManager = nullptr;
    KivoPostureMap instancePostureMaps;
    KivoArrangeReport arrangeReport;
    // Written before the run is queued, read by the run: the queue orders the two.
    KivoArrangeScene preparedScene;
    bool hasPreparedScene = false;
    SupportBoxesAt supportBoxesAt;
};

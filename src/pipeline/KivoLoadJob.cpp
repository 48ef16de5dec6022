/*
 * Loads mesh files or a project and carries the result to the scene in two phases: start queues
 * process for the worker thread, and the answer comes back through modelsLoaded, projectLoaded,
 * canceled or failed. When models are not closed and the user chooses Repair, the run parks its
 * closed models in m_waiting and queues process a second time; repaired then picks up where the
 * first answer stopped. Closed and repaired models meet again in placeRecords, which hands them to
 * the registry. A run finishes with end, or with chain when a command-line print goes on to
 * slicing, never with both.
 */
#include "KivoLoadJob.h"

#include "IKivoPipelinePrompts.h"
#include "KivoFloorInstanceVistor.h"
#include "KivoModelInstance.h"
#include "KivoModelInstanceManager.h"
#include "KivoPrinterPropertyManager.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoSceneInfoManager.h"
#include "KivoSliceConfigureModel.h"
#include "KivoSliceJob.h"
#include "KivoSliceSettingManager.h"
#include "KivoSupportDrawer.h"
#include "KivoSupportManager.h"

#include <QCoreApplication>
#include <QSettings>

#include <cmath>

// The texts keep the page's translation context ("KivoLayout"): they were the page's, and the
// translations carry them under it.

namespace {

// The faces a file lost, by what kept each from being cut into triangles.
QString lostFacesText(const QString& file, const KivoLostFaces& lost)
{
    // A cause with a count of zero is left out: 2 faces out of range, 0 with few corners and 1
    // crossing itself give two entries joined by a comma. The caller asks for this text only when
    // the record's total is above zero.
    QStringList causes;
    if (lost.outOfRange > 0)
        causes << QCoreApplication::translate("KivoLayout", "%1 with a corner that names no vertex of the file")
                      .arg(lost.outOfRange);
    if (lost.fewCorners > 0)
        causes << QCoreApplication::translate("KivoLayout", "%1 with fewer than three corners").arg(lost.fewCorners);
    if (lost.selfCrossing > 0)
        causes << QCoreApplication::translate("KivoLayout", "%1 that cross or touch themselves").arg(lost.selfCrossing);
    // Both values go into one arg call, which replaces %1 and %2 in a single pass. With two
    // chained calls, a file name that itself contains "%2" would have the causes put into it.
    return QCoreApplication::translate("KivoLayout",
                                       "%1 lost faces that could not be cut into triangles: %2; the model has holes "
                                       "there.")
        .arg(file, causes.join(QStringLiteral(", ")));
}

// The extent along each axis, in the same order as the build area, so the two can be compared axis
// by axis.
QVector3D loadedSize(const KivoModelInstance& instance)
{
    const KivoBoundingBoxf& box = instance.getBoundingBox();
    return box.max - box.min;
}

// Both callers run this right after setScale, because a new scale can move the model's lowest
// point away from the plate.
void dropLoadedOntoPlate(KivoModelInstance& instance)
{
    KivoFloorInstanceVistor floor;
    instance.accept(floor);
}

} // namespace

std::shared_ptr<KivoLoadJob> KivoLoadJob::ofFiles(KivoWorkPipeline& pipeline, const QStringList& files)
{
    return std::make_shared<KivoLoadJob>(pipeline, false, files, QString());
}

std::shared_ptr<KivoLoadJob> KivoLoadJob::ofProject(KivoWorkPipeline& pipeline, const QString& path)
{
    return std::make_shared<KivoLoadJob>(pipeline, true, QStringList(), path);
}

// The m_fromProject flag is fixed for the whole run and selects the branch in start, process and
// repaired. The input of the other kind stays empty.
KivoLoadJob::KivoLoadJob(KivoWorkPipeline& pipeline, bool fromProject, const QStringList& files, const QString& project)
    : KivoPipelineJob(pipeline, KivoWorkPipeline::Job::Load)
    , m_fromProject(fromProject)
    , m_files(files)
    , m_project(project)
{
}

// The reading itself is done by process on the worker thread, from m_project or m_files; the
// signals emitted here carry the same input.
void KivoLoadJob::start()
{
    emit pipeline().controlsTaken();
    queueProcess(loader());
    if (m_fromProject)
        emit pipeline().projectRequested(m_project);
    else
        emit pipeline().modelFilesRequested(m_files);
}

void KivoLoadJob::process()
{
    // This test has to come first: m_fromProject keeps its value during a project's repair, so
    // testing it earlier would load the project again instead of repairing its models.
    if (m_repairing) {
        repairer()->setModelInstance(m_defective);
        repairer()->repair();
    } else if (m_fromProject) {
        loader()->loadScene(m_project);
    } else {
        loader()->loadModels(m_files);
    }
}

// m_repairing and m_defective are set before queueProcess because the worker may enter process as
// soon as it is queued. The keepLocation value travels with the models as the flag that repaired
// reads, so the second phase knows which checks and which placement apply.
void KivoLoadJob::requestRepair(const QVector<KivoLoadedModel>& defective, bool keepLocation)
{
    m_repairing = true;
    m_defective = KivoModelRepair::ModelInfo{defective, keepLocation};
    queueProcess(repairer());
    emit pipeline().repairRequested(m_defective);
}

void KivoLoadJob::placeRecords(const QVector<KivoLoadedModel>& records, bool keepLocation)
{
    // With nothing to place, the registry is not called at all. This happens for a project without
    // models.
    if (records.isEmpty())
        return;
    KivoModelInstanceManager::EntryList entries;
    for (const KivoLoadedModel& record : records) {
        auto entry = KivoModelInstanceManager::EntryPtr::create();
        entry->instance = record.instance;
        entry->filePath = record.filePath;
        entry->supportGroup = record.supportGroup;
        entry->supportInstanceList = record.supportList;
        entries.append(entry);
    }
    // True comes from projects and false from mesh files, both on the direct path and after a
    // repair.
    if (keepLocation)
        registry()->addInstanceEntryListWithoutLocation(entries);
    else
        registry()->addInstanceEntryList(entries);
}

bool KivoLoadJob::askToRepair(const QVector<KivoLoadedModel>& defective) const
{
    QStringList names;
    for (const KivoLoadedModel& record : defective)
        names.append(record.filePath);
    // The slicer chains a layer's open ends only where they pair up unambiguously (the two rims of
    // one hole) and refuses the model at the first layer where they do not: "Ignore" can end in a
    // refused slicing, and the user should know before choosing it.
    const int answer =
        prompts()->choice(QCoreApplication::translate("KivoLayout", "Defective Model"),
                          QCoreApplication::translate(
                              "KivoLayout",
                              "%1 is not closed: it has holes.\n\n"
                              "Repair closes them now with the built-in auto-repair.\n\n"
                              "Ignore keeps the holes. Slicing then closes a hole only where its edges pair up "
                              "unambiguously; where they do not, it will refuse the model and name the layer height.")
                              .arg(names.join(QStringLiteral(", "))),
                          QCoreApplication::translate("KivoLayout", "Repair"),
                          QCoreApplication::translate("KivoLayout", "Ignore"), QString());
    // Answer 1 is the first button, Repair. Any other answer counts as Ignore and keeps the holes.
    return answer == 1;
}

void KivoLoadJob::modelsLoaded(const KivoModelLoader::ModelInfo& modelInfo)
{
    emit pipeline().statusReported(QString());
    // The inch question comes before the fit to the build area, here or in repaired, so that
    // adaptModel judges a model after its conversion to millimeters. It also runs before the
    // records are sorted, so models that go to repair are covered too.
    autoAdjustValueUnit(modelInfo);

    // One line per unreadable file: its name and the reader's reason.
    QStringList unreadable;
    // A record ends up in one of three places. With one unreadable file, one open model and one
    // closed model, the first only gives an error line, the second goes to defective and the third
    // to good. Repair sends the second to the worker while the third waits; Ignore places both.
    QVector<KivoLoadedModel> defective;
    QVector<KivoLoadedModel> good;
    for (const KivoLoadedModel& record : modelInfo.items) {
        if (!record.loaded)
            unreadable.append(record.filePath
                              + (record.failure.isEmpty()
                                     ? QCoreApplication::translate("KivoLayout", " cannot be read.")
                                     : record.failure));
        else if (!record.closed)
            defective.append(record);
        else
            good.append(record);
    }
    if (!unreadable.isEmpty())
        prompts()->error(IKivoPipelinePrompts::OverPage, QCoreApplication::translate("KivoLayout", "Error"),
                         unreadable.join(QLatin1Char('\n')), QCoreApplication::translate("KivoLayout", "OK"));
    // A face the reader could not cut into triangles leaves a hole the user must hear of by name,
    // before any repair closes it with a guess.
    QStringList lost;
    for (const KivoLoadedModel& record : modelInfo.items)
        if (record.loaded && record.lostFaces.total() > 0)
            lost.append(lostFacesText(record.filePath, record.lostFaces));
    if (!lost.isEmpty())
        prompts()->warning(IKivoPipelinePrompts::OverPage, QCoreApplication::translate("KivoLayout", "Warning"),
                           lost.join(QLatin1Char('\n')), QCoreApplication::translate("KivoLayout", "OK"));
    if (!defective.isEmpty()) {
        if (askToRepair(defective)) {
            m_waiting = good;
            // The false marks mesh files, for which repaired still has to run the fit check. The
            // run stays open and the controls stay taken until the repair answers.
            requestRepair(defective, false);
            return;
        }
        good += defective;
    }

    emit pipeline().controlsGivenBack();
    if (!good.isEmpty()) {
        // Shrinking comes before placing, so the registry receives the models at their final size.
        adaptModel(KivoModelLoader::ModelInfo{good});
        placeRecords(good, false);
    }
    // A true result means that the slicing run has already been chained, so end must not be called
    // as well.
    if (!continueCommandLinePrint())
        end();
}

// The request is taken on the left of the || so that it is used up even when the registry holds no
// model. A false result leaves it to the caller to end the run, also after a refusal.
bool KivoLoadJob::continueCommandLinePrint()
{
    QString resinType;
    QString thickness;
    // Taken now: whatever happens next, a later load is never printed by accident.
    if (!takeCommandLinePrint(&resinType, &thickness) || !registry()->hasInstance())
        return false;
    // The table answers; the settings change only once the print can be made as asked.
    const KivoSliceConfigureModel& table = *KivoSliceSettingManager::getInstance()->getSliceConfigModel();
    // Filled in by commandLineError and used only if that reports no error.
    int resinId = -1;
    QString error = KivoSliceSettings::commandLineError(table, KivoPrinterTypeMgr::getInstance()->getPrinterType(),
                                                        resinType, thickness, &resinId);
    // Resin and thickness are tried on a local copy. An error from the table or from the changed
    // settings leads to the refusal below, and the pipeline's own settings then stay as they were.
    KivoSliceSettings settings = pipeline().sliceSettings();
    if (error.isEmpty()) {
        settings.applyResinAndThickness(table, resinId, thickness.toDouble());
        error = settings.error();
    }
    if (!error.isEmpty()) {
        // The print cannot be made as asked; the application, started only for it, closes.
        prompts()->error(IKivoPipelinePrompts::WithoutOwner, QStringLiteral("Error"), error,
                         QCoreApplication::translate("KivoLayout", "OK"));
        emit pipeline().commandLinePrintRefused();
        return false;
    }
    // Stored before the slicing run is chained, so they are in place when it starts.
    pipeline().setSliceSettings(settings);
    emit pipeline().commandLinePrintStarting();
    chain(std::make_shared<KivoSliceJob>(pipeline(), false));
    return true;
}

// The scene is taken by value because the segments may be changed below. The scene name and the
// supports without a model are handed over at once, even if the models then wait for a repair.
void KivoLoadJob::projectLoaded(KivoModelLoader::SceneInfo sceneInfo)
{
    emit pipeline().statusReported(QString());
    registry()->setSceneName(sceneInfo.sceneFile);
    if (sceneInfo.detachedSupports && !sceneInfo.detachedSupports->isEmpty())
        supports()->parts().drawer().addSupportsOfNoModel(sceneInfo.detachedSupports);
    // Done before the segments are either stored for the repair or emitted, so both paths carry
    // the changed speed.
    if (KivoPrinterTypeMgr::getInstance()->getPrinterType() == QLatin1String("MORVO C"))
        for (SliceSegment& segment : sceneInfo.segments)
            segment.speed = 10;

    QVector<KivoLoadedModel> defective;
    QVector<KivoLoadedModel> good;
    for (const KivoLoadedModel& record : sceneInfo.models.items)
        (record.closed ? good : defective).append(record);
    if (!defective.isEmpty()) {
        if (askToRepair(defective)) {
            m_waiting = good;
            // sceneInfo ends with this call, so the segments and the selection are kept in the job
            // until repaired emits them.
            m_segments = sceneInfo.segments;
            m_selectedSegment = sceneInfo.selectedSegment;
            requestRepair(defective, true);
            return;
        }
        good += defective;
    }

    emit pipeline().controlsGivenBack();
    placeRecords(good, true);
    emit pipeline().projectLoaded(sceneInfo.segments, sceneInfo.selectedSegment);
    // Cleared after the models are placed and the segments handed on, so that a change marked by
    // those steps does not remain.
    KivoSceneInfoManager::getInstance()->setSceneChanged(false);
    end();
}

void KivoLoadJob::canceled()
{
    // This path never reaches continueCommandLinePrint, which otherwise uses up the request; left
    // standing, it could print a later load.
    dropCommandLinePrint();
    emit pipeline().statusReported(QString());
    emit pipeline().controlsGivenBack();
    end();
}

// Ends the run when the load as a whole fails. Single unreadable mesh files do not come here:
// modelsLoaded lists them by name and goes on with the others.
void KivoLoadJob::failed()
{
    dropCommandLinePrint();
    emit pipeline().statusReported(QString());
    prompts()->error(IKivoPipelinePrompts::OverPage, QCoreApplication::translate("KivoLayout", "File Error"),
                     QCoreApplication::translate("KivoLayout", "File is corrupt and cannot be opened."),
                     QCoreApplication::translate("KivoLayout", "OK"));
    emit pipeline().controlsGivenBack();
    end();
}

// Finds models so small that they would still fit the plate if their numbers were inches. The
// default values give 2560 * 75 = 192000 microns, so 192 mm, and 192 / 25.4 is about 7.56; depth
// gives 120 / 25.4, about 4.72, and height 200 / 25.4, about 7.87. One question covers all the
// models found.
void KivoLoadJob::autoAdjustValueUnit(const KivoModelLoader::ModelInfo& info)
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("Device"));
    settings.beginGroup(KivoPrinterTypeMgr::getInstance()->getPrinterType());
    // The values are read from the group of the current printer type inside "Device"; a missing
    // key falls back to the default given here.
    const float pixel = settings.value(QStringLiteral("PixelSize"), 75.0f).toFloat();
    const int rx = settings.value(QStringLiteral("ResolutionX"), 2560).toInt();
    const int ry = settings.value(QStringLiteral("ResolutionY"), 1600).toInt();
    const int rz = settings.value(QStringLiteral("ResolutionZ"), 200).toInt();
    const float widthMicrons = rx * pixel;
    const float depthMicrons = ry * pixel;
    const double tx = std::trunc(double(widthMicrons) * 0.001) / 25.4;
    const double ty = std::trunc(double(depthMicrons) * 0.001) / 25.4;
    const double tz = rz / 25.4;

    QVector<KivoModelInstance*> small;
    for (const KivoLoadedModel& record : info.items) {
        if (!record.loaded || !record.instance || record.instance->getValueUnit() != QLatin1String("millimeter"))
            continue;
        const QVector3D size = loadedSize(*record.instance);
        // All three axes must be within their limits. With the default values a model of 7 x 4 x 7
        // is asked about, while one of 7 x 5 x 7 is not, since 5 is above 4.72.
        if (double(size.x()) <= tx && double(size.y()) <= ty && double(size.z()) <= tz)
            small.append(record.instance.data());
    }
    if (small.isEmpty())
        return;
    const int answer = prompts()->choice(
        QCoreApplication::translate("KivoLayout", "Information"),
        QCoreApplication::translate("KivoLayout",
                                    "The model appears very small and maybe it is in inches.Would "
                                    "you like to scale it form inches to millimeters?"),
        QCoreApplication::translate("KivoLayout", "Yes"), QCoreApplication::translate("KivoLayout", "No"), QString());
    if (answer != 1)
        return;
    for (KivoModelInstance* instance : small) {
        instance->setValueUnit(QStringLiteral("inch"));
        // The current scale is multiplied, not replaced: an edge of 4 becomes 101.6.
        instance->setScale(instance->getScale() * 25.4f);
        dropLoadedOntoPlate(*instance);
    }
}

// Unlike the inch check, this takes its limits from the printer's properties, not from the
// settings. Exceeding one axis is enough to count as too big, and a size equal to the area still
// fits.
void KivoLoadJob::adaptModel(const KivoModelLoader::ModelInfo& info)
{
    const QVector3D area = KivoPrinterPropertyManager::getInstance()
                               ->getPrinterProperty(KivoPrinterTypeMgr::getInstance()->getPrinterType())
                               .computeBuildArea();
    QVector<KivoModelInstance*> big;
    for (const KivoLoadedModel& record : info.items) {
        if (!record.instance)
            continue;
        const QVector3D size = loadedSize(*record.instance);
        if (size.x() > area.x() || size.y() > area.y() || size.z() > area.z())
            big.append(record.instance.data());
    }
    if (big.isEmpty())
        return;
    const int answer = prompts()->choice(
        QCoreApplication::translate("KivoLayout", "Information"),
        QCoreApplication::translate("KivoLayout",
                                    "The model is too big, would you like to shrink it to fit in the printing area?"),
        QCoreApplication::translate("KivoLayout", "Yes"), QCoreApplication::translate("KivoLayout", "No"), QString());
    if (answer != 1)
        return;
    for (KivoModelInstance* instance : big) {
        const QVector3D size = loadedSize(*instance);
        // qy and qz tell how much of the area the model fills in y and z relative to x; the
        // largest share picks the axis that limits the scale. For an area of 192 x 120 x 200 and a
        // model of 100 x 240 x 100, qy is 2.4 / 0.625 = 3.84 and qz is 1 / 1.04 = 0.96, so y is
        // chosen.
        const float qy = (size.y() / size.x()) / (area.y() / area.x());
        const float qz = (size.z() / size.x()) / (area.z() / area.x());
        int axis = 0;
        if (qy < 1.0f)
            axis = qz < 1.0f ? 0 : 2;
        else
            axis = qy > qz ? 1 : 2;
        // The model is to take nine tenths of the limiting axis. In the example above, 0.9 * 120 /
        // 240 gives 0.45, which brings y from 240 to 108. Using one factor for all axes keeps the
        // proportions.
        const float factor = size[axis] > area[axis] ? 0.9f * area[axis] / size[axis] : 1.0f;
        instance->setScale(QVector3D(factor, factor, factor));
        dropLoadedOntoPlate(*instance);
    }
}

void KivoLoadJob::repaired(const KivoModelRepair::ModelInfo& repairedItems)
{
    // The models that needed no repair come first, followed by the repaired ones.
    const QVector<KivoLoadedModel> combined = m_waiting + repairedItems.items;
    m_waiting.clear();
    emit pipeline().controlsGivenBack();
    if (!combined.isEmpty()) {
        // The flag is set for a project, whose models are placed without the fit check, just as in
        // projectLoaded.
        if (!repairedItems.flag)
            adaptModel(KivoModelLoader::ModelInfo{combined});
        placeRecords(combined, repairedItems.flag);
    }
    emit pipeline().statusReported(QString());
    if (m_fromProject) {
        // Emitted even when there was no model to place, as the segments belong to the project and
        // not to its models.
        emit pipeline().projectLoaded(m_segments, m_selectedSegment);
        KivoSceneInfoManager::getInstance()->setSceneChanged(false);
    }
    bool stillDefective = false;
    // Only the repaired models are checked, since those in m_waiting were already closed. A model
    // that is still open has been placed by now; the user is warned but keeps it.
    for (const KivoLoadedModel& record : repairedItems.items)
        stillDefective = stillDefective || !record.closed;
    if (stillDefective)
        prompts()->warning(
            IKivoPipelinePrompts::WithoutOwner, QCoreApplication::translate("KivoLayout", "Warning"),
            QCoreApplication::translate(
                "KivoLayout", "The model could not be fully repaired. Please check slice layers before printing. "),
            QCoreApplication::translate("KivoLayout", "OK"));
    if (!continueCommandLinePrint())
        end();
}

void KivoLoadJob::repairFailed()
{
    dropCommandLinePrint();
    emit pipeline().undoGivenBack();
    emit pipeline().statusReported(QString());
    end();
}

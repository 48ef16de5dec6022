#pragma once
// A load run: mesh files or one project, read by the loader on the worker thread; on the GUI
// thread the inch question and the fit to the build area (mesh files only), the repair question
// for models that are not closed (then the repair runs on the worker thread, and the models that
// needed none wait for it here), the models placed and, for a project, its slice segments handed
// on (projectLoaded). A command-line print waiting for a mesh load goes on as its slicing run.
#include "KivoModelLoader.h"
#include "KivoModelRepair.h"
#include "KivoPipelineJob.h"

class KivoLoadJob : public KivoPipelineJob
{
public:
    static std::shared_ptr<KivoLoadJob> ofFiles(KivoWorkPipeline& pipeline, const QStringList& files);
    static std::shared_ptr<KivoLoadJob> ofProject(KivoWorkPipeline& pipeline, const QString& path);
    KivoLoadJob(KivoWorkPipeline& pipeline, bool fromProject, const QStringList& files, const QString& project);

    void start() override;
    void process() override;

    // The loader's and the repair's answers.
    void modelsLoaded(const KivoModelLoader::ModelInfo& modelInfo);
    void projectLoaded(KivoModelLoader::SceneInfo sceneInfo);
    void canceled();
    void failed();
    void repaired(const KivoModelRepair::ModelInfo& repairedItems);
    void repairFailed();

private:
    void requestRepair(const QVector<KivoLoadedModel>& defective, bool keepLocation);
    // The two checks run on new mesh loads: the inch question and the fit to the build area.
    void autoAdjustValueUnit(const KivoModelLoader::ModelInfo& info);
    void adaptModel(const KivoModelLoader::ModelInfo& info);
    void placeRecords(const QVector<KivoLoadedModel>& records, bool keepLocation);
    // Asks whether the defective models are to be repaired; true for Repair.
    bool askToRepair(const QVector<KivoLoadedModel>& defective) const;
    // Starts the slicing of a command-line print once its models are placed; false when there is
    // none to start.
    bool continueCommandLinePrint();

    const bool m_fromProject;
    const QStringList m_files;
    const QString m_project;
    // Set on the GUI thread before the repair is queued; the worker reads it then.
    bool m_repairing = false;
    KivoModelRepair::ModelInfo m_defective;
    // The models that wait for the repair of the others, with the project's segments.
    QVector<KivoLoadedModel> m_waiting;
    QVector<SliceSegment> m_segments;
    int m_selectedSegment = -1;
};

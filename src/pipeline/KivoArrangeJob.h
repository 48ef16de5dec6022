#pragma once
// An arrangement run: the placed models nested on the plate by the arranger on the worker thread,
// from a copy of the scene taken at its start, and its posture map taken into the registry as one
// undo step. The first step of a one-click print (all models selected, laid flat and turned, with
// room for the supports), which then goes on to its generation with the one-click parameters
// unless the arrangement was cancelled.
//
// Models lifted off the plate without supports get them after the arrangement. Their supports
// reach past the outline by as little as three fifths of the most they can, by where the point
// grid puts the outermost feet, so a room as wide as the most on every side keeps models off a
// plate that the same models fit when their supports come first. An arrangement that only nests
// generates them first, with the parameters in use, in a context of the run's own and for the
// nesting only (the scene never sees them), and nests each model with their box: the grid
// follows the model, so the supports generated after the move take that box again. A one-click
// run turns the models in the arrangement and keeps the room.
#include "KivoArrangeInput.h"
#include "KivoBoundingBoxf.h"
#include "KivoPipelineJob.h"
#include "KivoSupportSettings.h"

#include <QHash>
#include <QVector>

class KivoModelInstance;

class KivoArrangeJob : public KivoPipelineJob
{
public:
    KivoArrangeJob(KivoWorkPipeline& pipeline, bool onePrint);
    ~KivoArrangeJob() override;

    void start() override;
    void process() override;

    // The arranger's progress in percent; 100 ends the run.
    void progressed(int value);
    // The arranger's result.
    void apply();

private:
    // Worker thread: generates the supports of m_awaiting for the nesting only and hands the
    // arranger their boxes; a model whose generation gives nothing keeps the room.
    void takePredictedSupportBoxes();
    // Worker thread: the boxes of the supports a generation for the nesting gives these models,
    // each where it stands or, for those given a posture, a stand-in placed at it.
    QHash<KivoModelInstance*, KivoBoundingBoxf> nestingSupportBoxes(const QVector<KivoModelInstance*>& models,
                                                                    const KivoPostureMap& postures = {});

    const int m_mode;
    // The models the nesting generates supports for, with the parameters in use at the request,
    // and the context and surface it draws in.
    QVector<KivoModelInstance*> m_awaiting;
    KivoSupportSettings m_settings;
    QSharedPointer<QOpenGLContext> m_context;
    QSharedPointer<QOffscreenSurface> m_surface;
};

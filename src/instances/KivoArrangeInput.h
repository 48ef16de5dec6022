#pragma once
#include <QMap>
#include <QPair>
#include <QQuaternion>
#include <QString>
#include <QVector3D>
#include <QVector>

class KivoModelData;
class KivoModelInstance;

// New position (plate millimetres) and attitude of each arranged model.
typedef QMap<KivoModelInstance*, QPair<QVector3D, QQuaternion>> KivoPostureMap;

// What the arrangement reads of one placed model. It is copied on the GUI thread so that the
// worker never reads the live scene: the vertex and normal arrays are implicitly shared copies
// (a later edit of the mesh detaches them), and the two pointers are keys only, never
// dereferenced off the GUI thread.
struct KivoArrangeInput
{
    KivoModelInstance* instance = nullptr;
    KivoModelData* mesh = nullptr;
    QVector<QVector3D> vertices;
    // Three entries per triangle, in triangle order.
    QVector<QVector3D> normals;
    QVector3D position;
    QQuaternion attitude;
    QVector3D scale = QVector3D(1.0f, 1.0f, 1.0f);
    // Bit 1 mirrors x, bit 2 y, bit 4 z.
    int mirrorFlag = 0;
    // The corners of the box of the model's supports, as offsets from `position` taken while the
    // model stood at `supportAttitude`: the arrangement turns the supports with the model about
    // its position, so they turn by the model's change of attitude. Nested with the model, so
    // that supports stay on the plate and apart. Empty for a model without supports.
    QVector<QVector3D> supportOffsets;
    QQuaternion supportAttitude;
    // The box is that of supports generated for the nesting only (the model has none yet): the
    // supports generated where the nesting puts it may take more, which the run checks.
    bool supportsPredicted = false;
    // Millimetres kept free around the model's outline for supports not generated yet (a
    // one-click run arranges before it generates); 0 keeps none.
    double supportReach = 0.0;
};

// One run's input: the placed models, meshes shared by several instances adjacent, the plate's
// width and depth and the spacing between the models, all in millimetres.
struct KivoArrangeScene
{
    QVector<KivoArrangeInput> items;
    double plateWidth = 0.0;
    double plateDepth = 0.0;
    double spacing = 2.0;
};

// What became of the models of one arrangement besides the postures it wrote.
struct KivoArrangeReport
{
    // Models that did not fit on the plate: too large for it (moved behind it) or nested on the
    // further plates laid out beside it.
    int offPlate = 0;
    // Models left where they were: their outline cannot be nested (a coordinate that is not
    // finite or lies beyond the integer range of the nesting), the nesting failed, or they went
    // to a further plate that the caller asked not to apply.
    int notArranged = 0;
    // What the nester threw; empty when it threw nothing.
    QString error;
};

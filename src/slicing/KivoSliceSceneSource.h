#pragma once
// What the slicer needs of the scene, behind an interface: the scene's libraries build on this
// one, so the slicer reaches the placed models through this seam (the pipeline's
// KivoRegistrySliceSource adapts the model registry to it).
#include <QSharedPointer>
#include <QString>
#include <QVector3D>
#include <QVector>

#include <cstdint>
#include <vector>

// The topology of one directed triangle edge as the mesh builds it: half edge 3k+d of triangle k,
// the vertex it ends at, its opposite (kNone on an open border) and the next edge of its face.
// The slicer keeps its own visited marks, so concurrent planes never share a flag.
struct KivoSliceHalfEdge
{
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    std::uint32_t vertex = 0;
    std::uint32_t twin = kNone;
    std::uint32_t next = kNone;
};

// One mesh of the slicing input, in world millimetres.
struct KivoSliceMesh
{
    QSharedPointer<const QVector<QVector3D>> vertices;
    QSharedPointer<const std::vector<KivoSliceHalfEdge>> halfEdges;
    // True for a model mirrored in an odd number of axes; its faces run the other way.
    bool mirrored = false;
    // The model's name as the model list shows it, for messages; empty for supports.
    QString name;
};

struct KivoSliceInput
{
    QVector<KivoSliceMesh> models;
    QVector<KivoSliceMesh> supports;
};

class KivoSliceSceneSource
{
public:
    virtual ~KivoSliceSceneSource() = default;

    // True when at least one model is placed.
    virtual bool hasInstance() const = 0;
    // The world-space meshes of all placed models and of all their supports. Called on the
    // slicing thread while the scene is not edited (the slice panel is disabled during a job).
    virtual KivoSliceInput collectSliceInput() const = 0;
    // The box around all placed models, scene millimetres; with no valid model the minimum is
    // +FLT_MAX and the maximum -FLT_MAX on every axis.
    virtual void modelsBoundingBox(QVector3D& minCorner, QVector3D& maxCorner) const = 0;
};

#pragma once
// Convex hull of a 3D point cloud by quickhull; the result is the list of hull vertices. Fewer
// than four points, collinear or coplanar clouds, and a hull whose horizon cannot be closed into
// one loop give an empty list.
#include "KivoHullMeshBuilder.h"

#include <QVector3D>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class KivoQuickHull
{
public:
    KivoQuickHull() = default;

    std::vector<QVector3D> getConvexHull(const std::vector<QVector3D>& points, bool flag);
    std::vector<QVector3D> buildMesh(const std::vector<QVector3D>& points, bool flag);

    std::array<std::uint32_t, 6> getExtremeValues() const;
    float getScale(const std::array<std::uint32_t, 6>& extremes) const;
    // False when the cloud spans no volume.
    bool getInitialTetrahedron(KivoHullMeshBuilder& mesh);
    // False when a horizon could not be ordered into one loop.
    bool createConvexHalfEdgeMesh();
    // False when the edges do not form one loop; the list is then partly ordered.
    bool reorderHorizonEdges(std::vector<std::uint32_t>& horizon) const;

    const KivoHullMeshBuilder& mesh() const { return m_mesh; }

private:
    void setPlane(KivoHullMeshBuilder::Face& face, const QVector3D& p0, const QVector3D& p1, const QVector3D& p2) const;
    void assignPoint(const std::vector<std::uint32_t>& candidates, std::uint32_t point);

    std::vector<QVector3D> m_points;
    KivoHullMeshBuilder m_mesh;
    std::array<std::uint32_t, 6> m_extremes{};
    std::vector<std::uint32_t> m_newFaces;
    std::vector<std::uint32_t> m_newHalfEdges;
    std::vector<std::unique_ptr<std::vector<std::uint32_t>>> m_disabledPoints;
};

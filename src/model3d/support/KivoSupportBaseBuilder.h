#pragma once
// The base (raft) mesh under the feet of one model, in three stages: an outline of plane polygons
// with holes joining the foot points in the chosen style (bands along selected edges of their
// Delaunay triangulation, offset and united with Clipper in units of 0.01 mm), a closed slab over
// it (tessellated bottom and top faces, walls, a flared rim for Triangular and Full), then the
// mesh finishing sequence. "Point", unknown styles, no points or a radius <= 0 leave the mesh
// empty, and so does input the outline cannot hold: a foot coordinate or the radius that is not
// finite or lies beyond kMaxCoordinate / kMaxRadius, or a thickness that is not finite. Touches
// no GL: it runs on whichever thread builds the base node.
#include "KivoSupportBuilder.h"
#include "PolygonsPart.h"

#include <QSharedPointer>
#include <QVector3D>
#include <QVector>

#include <vector>

class KivoSupportBaseBuilder : public KivoSupportBuilder
{
public:
    // Parts, each a list of contours (outer first, then holes), each a list of (X, Y, 0) in mm.
    typedef QVector<QVector<QVector<QVector3D>>> Outline;
    // Millimetres; beyond these the outline's 32-bit hundredths would overflow.
    static constexpr float kMaxCoordinate = 1.0e7f;
    static constexpr float kMaxRadius = 1.0e6f;

    KivoSupportBaseBuilder();

    // Foot points in the base's frame, millimetres, Z = 0.
    void setPoints(const QVector<QVector3D>& points) { m_points = points; }
    void setBaseType(KivoSupportParam::BaseStyle style) { m_style = style; }
    // Slab thickness, millimetres.
    void setThickness(float thickness) { m_thickness = thickness; }
    // The bands reach twice this from the lines they follow, millimetres.
    void setRadius(float radius) { m_radius = radius; }
    void setSupportData(QSharedPointer<KivoSupportData> mesh) override { m_mesh = std::move(mesh); }
    // Fills the kept mesh (the shape plays no part) and returns it; null when none was handed in.
    QSharedPointer<KivoSupportData> FormSupportData(KivoSupportParam::SupportShape shape) override;

    Outline buildSubface(KivoSupportParam::BaseStyle style);
    // Appends the slab over the outline to the shared arrays, part after part.
    void buildRaftFace(Outline outline, KivoSupportParam::BaseStyle style, QSharedPointer<QVector<QVector3D>>& vertices,
                       QSharedPointer<QVector<unsigned int>>& indices);
    // Every outer contour of the tree as a part with its holes; islands inside holes are parts of
    // their own, collected before the part around them.
    void splitIntoParts_processPolyTreeNode(const ClipperLib::PolyNode* node, std::vector<PolygonsPart>& parts) const;

private:
    bool inputUsable() const;

    QVector<QVector3D> m_points;
    KivoSupportParam::BaseStyle m_style = KivoSupportParam::BASE_STYLE_POINT;
    float m_thickness = 0.0f;
    float m_radius = 0.0f;
    QSharedPointer<KivoSupportData> m_mesh;
};

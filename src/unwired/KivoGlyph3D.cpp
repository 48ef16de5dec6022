/*
 * Turns the stored index loops back into open contours and has the font class extrude them into a
 * triangle list. The extrusion is static, so no FreeType library or face is needed here.
 */
#include "KivoGlyph3D.h"

#include "KivoFreeTypeFont.h"
#include "KivoTessellator.h"

#include <QSharedPointer>

KivoText3D::Geometry KivoGlyph3D::getGlyghGeometry() const
{
    QVector<QVector<QVector3D>> contours;
    for (const auto& primitive : m_rawPrimitiveSet) {
        QVector<QVector3D> points;
        // The last index repeats the first: the extrusion takes each loop open.
        for (int i = 0; i + 1 < primitive.size(); ++i)
            points.append(m_rawVertexArray.value(int(primitive[i])));
        // Fewer than three points enclose no area. If no contour is left, the geometry stays
        // empty.
        if (points.size() >= 3)
            contours.append(points);
    }
    KivoText3D::Geometry geometry;
    if (contours.isEmpty())
        return geometry;
    KivoTessellator tessellator;
    auto vertices = QSharedPointer<QVector<QVector3D>>::create();
    QVector<unsigned int> indices;
    KivoFreeTypeFont::extrude(tessellator, contours, vertices, indices);
    geometry.vertices = *vertices;
    for (int i = 0; i + 2 < indices.size(); i += 3)
        geometry.triangles.push_back({indices[i], indices[i + 1], indices[i + 2]});
    return geometry;
}

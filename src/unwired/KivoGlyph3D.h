#pragma once
// One character of a vector font: its outline as closed index loops over Z = 0 points, and the
// metrics FreeType reported for it, in pixels at the face's nominal size.
#include "KivoText3D.h"

#include <QVector2D>
#include <QVector3D>
#include <QVector>

class KivoGlyph3D
{
public:
    void setWidth(float width) { m_width = width; }
    float getWidth() const { return m_width; }
    void setHeight(float height) { m_height = height; }
    float getHeight() const { return m_height; }
    void setHorizontalBearing(const QVector2D& bearing) { m_horizontalBearing = bearing; }
    QVector2D getHorizontalBearing() const { return m_horizontalBearing; }
    void setHorizontalAdvance(float advance) { m_horizontalAdvance = advance; }
    float getHorizontalAdvance() const { return m_horizontalAdvance; }
    void setVerticalBearing(const QVector2D& bearing) { m_verticalBearing = bearing; }
    QVector2D getVerticalBearing() const { return m_verticalBearing; }
    void setVerticalAdvance(float advance) { m_verticalAdvance = advance; }
    float getVerticalAdvance() const { return m_verticalAdvance; }
    void setRawVertexArray(const QVector<QVector3D>& vertices) { m_rawVertexArray = vertices; }
    QVector<QVector3D> getRawVertexArray() const { return m_rawVertexArray; }
    void setRawPrimitiveSet(const QVector<QVector<unsigned int>>& primitives) { m_rawPrimitiveSet = primitives; }
    QVector<QVector<unsigned int>> getRawPrimitiveSet() const { return m_rawPrimitiveSet; }

    // The glyph's own contours extruded like the font's contour store (cap, offset cap, walls),
    // with the pen position at the origin.
    KivoText3D::Geometry getGlyghGeometry() const;

private:
    float m_width = 0.0f;
    float m_height = 0.0f;
    QVector2D m_horizontalBearing;
    float m_horizontalAdvance = 0.0f;
    QVector2D m_verticalBearing;
    float m_verticalAdvance = 0.0f;
    QVector<QVector3D> m_rawVertexArray;
    QVector<QVector<unsigned int>> m_rawPrimitiveSet;
};

/*
 * Sets the glyphs of a text side by side along x and merges their meshes into one. The first pass
 * stores each glyph's geometry with its pen offset, and the second adds that offset to the
 * vertices and renumbers the triangles.
 */
#include "KivoText3D.h"

#include "KivoFreeTypeFont.h"
#include "KivoGlyph3D.h"

void KivoText3D::computeGlyghRepresentation()
{
    if (!m_font)
        return;
    m_lines.clear();
    m_geometry = Geometry();
    m_lines.append(Line());

    float penX = 0.0f;
    for (const QChar unit : m_text) {
        const KivoGlyph3D glyph = m_font->getGlyph3D(unit.unicode());
        auto geometry = std::make_shared<Geometry>(glyph.getGlyghGeometry());
        m_lines.last().append(Entry(geometry, QVector3D(penX, 0.0f, 0.0f)));
        penX += glyph.getHorizontalAdvance();
    }

    for (const Line& line : m_lines) {
        for (const Entry& entry : line) {
            // Triangle indices count from the glyph's own first vertex, so they are shifted by the
            // vertices already merged: after a glyph of 8 vertices, (0, 1, 2) becomes (8, 9, 10).
            const auto base = std::uint32_t(m_geometry.vertices.size());
            for (const QVector3D& vertex : entry.first->vertices)
                m_geometry.vertices.append(vertex + entry.second);
            for (const Triangle& triangle : entry.first->triangles)
                m_geometry.triangles.push_back({triangle[0] + base, triangle[1] + base, triangle[2] + base});
        }
    }
}

QString::const_iterator KivoText3D::computeLastCharacterOnLine(QVector2D&, QString::const_iterator first,
                                                               QString::const_iterator end) const
{
    for (auto it = first; it != end; ++it) {
        if (it->unicode() == 10)
            return it;
    }
    return end;
}

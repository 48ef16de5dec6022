#pragma once
// A string laid out on one line from the glyphs of a font, joined into one triangle mesh.
#include <QString>
#include <QVector2D>
#include <QVector3D>
#include <QVector>

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class KivoFreeTypeFont;

class KivoText3D
{
public:
    using Triangle = std::array<std::uint32_t, 3>;
    struct Geometry
    {
        QVector<QVector3D> vertices;
        std::vector<Triangle> triangles;
    };
    using Entry = std::pair<std::shared_ptr<Geometry>, QVector3D>;
    using Line = QVector<Entry>;

    void setCharacterDepth(float depth) { m_characterDepth = depth; }
    float getCharacterDepth() const { return m_characterDepth; }
    void setMaximumWidth(float width) { m_maximumWidth = width; }
    float getMaximumWidth() const { return m_maximumWidth; }
    void setMaximumHeight(float height) { m_maximumHeight = height; }
    float getMaximumHeight() const { return m_maximumHeight; }
    void setFont(KivoFreeTypeFont* font) { m_font = font; }
    KivoFreeTypeFont* getFont() const { return m_font; }
    void setText(const QString& text) { m_text = text; }
    QString getText() const { return m_text; }

    // Rebuilds the lines and the text geometry from the text; does nothing without a font.
    void computeGlyghRepresentation();
    Geometry getGeometry() const { return m_geometry; }
    const QVector<Line>& lines() const { return m_lines; }

    // The first line feed in [first, end), or end when there is none.
    QString::const_iterator computeLastCharacterOnLine(QVector2D& cursor, QString::const_iterator first,
                                                       QString::const_iterator end) const;

private:
    QVector<Line> m_lines;
    float m_characterDepth = 1.0f;
    float m_maximumWidth = 0.0f;
    float m_maximumHeight = 0.0f;
    KivoFreeTypeFont* m_font = nullptr;
    QString m_text;
    Geometry m_geometry;
};

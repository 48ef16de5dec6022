#pragma once
// Glyph outlines of a vector font read through FreeType, and the extrusion of the outlines read
// so far into a closed solid. Coordinates are 26.6 values / 64: pixels at 16 pixels per em.
#include "KivoGlyph3D.h"

#include <QSharedPointer>
#include <QString>
#include <QVector3D>
#include <QVector>

#include <ft2build.h>
#include FT_FREETYPE_H

class KivoTessellator;

class KivoFreeTypeFont
{
public:
    KivoFreeTypeFont();
    ~KivoFreeTypeFont();
    KivoFreeTypeFont(const KivoFreeTypeFont&) = delete;
    KivoFreeTypeFont& operator=(const KivoFreeTypeFont&) = delete;

    void getFont(const QString& fileName, unsigned int index);
    bool getFace(const QString& fileName, unsigned int index, FT_Face& face);
    KivoGlyph3D getGlyph3D(unsigned int charcode);
    void tessellatePolygon(const QSharedPointer<QVector<QVector3D>>& vertices,
                           const QSharedPointer<QVector<unsigned int>>& indices);

    const QVector<QVector<QVector3D>>& contours() const { return m_contours; }

    // Cap, offset cap 2 units below and side walls of the given closed contours (each without
    // the repeat of its first point), appended to vertices and indices.
    static void extrude(KivoTessellator& tessellator, const QVector<QVector<QVector3D>>& contours,
                        const QSharedPointer<QVector<QVector3D>>& vertices, QVector<unsigned int>& indices);

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
    QVector<QVector<QVector3D>> m_contours;
    KivoTessellator* m_tessellator = nullptr;
};

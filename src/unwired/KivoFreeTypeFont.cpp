/*
 * Reads glyph outlines through FreeType callbacks and turns them into triangle meshes. getFont()
 * selects the face; getGlyph3D() then walks a character's outline into vertices and index loops
 * and also adds the loops to m_contours. tessellatePolygon() later extrudes that accumulated
 * store. The shared work is in extrude(), which triangulates the contours, copies their points to
 * an offset plane and joins the two planes with walls.
 */
#include "KivoFreeTypeFont.h"

#include "KivoLogCategories.h"
#include "KivoTessellator.h"
#include "KivoTriangleIndicesFunctor.h"
#include "KivoTriangleIndicesFunctorEdge.h"
#include "TriangleIndexFunctor.h"

#include <QByteArray>
#include <QDebug>
#include <QHash>

#include FT_OUTLINE_H

#include <memory>

namespace {

constexpr float kExtrusionDepth = 2.0f;
constexpr unsigned int kQuadStrip = 8;

// The state handed to the FreeType callbacks through their user pointer. x, y and z hold the pen
// in 26.6 units, while the stored vertices are already divided by 64.
struct OutlineWalk
{
    std::shared_ptr<QVector<unsigned int>> current;
    std::shared_ptr<QVector<QVector3D>> vertices = std::make_shared<QVector<QVector3D>>();
    QVector<std::shared_ptr<QVector<unsigned int>>> contours;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    int segments = 10;

    // Runs at each moveTo() and once more after the walk, since no later moveTo() ends the last
    // contour. A contour with fewer than two indices is dropped.
    void finishContour()
    {
        if (current && current->size() >= 2)
            contours.append(current);
    }

    void place(float px, float py, float pz)
    {
        // The pen moves even when the point is not stored, because the next curve starts from it.
        x = px;
        y = py;
        z = pz;
        const QVector3D q(px / 64.0f, py / 64.0f, pz / 64.0f);
        if (!vertices->isEmpty() && vertices->last() == q)
            return;
        if (!current)
            current = std::make_shared<QVector<unsigned int>>();
        // Returning to the first point repeats its index instead of adding a vertex: a square
        // drawn back to its start gives 0, 1, 2, 3, 0 over four vertices.
        if (!current->isEmpty() && vertices->at(int(current->first())) == q) {
            current->append(current->first());
            return;
        }
        current->append(unsigned(vertices->size()));
        vertices->append(q);
    }
};

int moveTo(const FT_Vector* to, void* user)
{
    auto* walk = static_cast<OutlineWalk*>(user);
    walk->finishContour();
    walk->current.reset();
    walk->place(float(to->x), float(to->y), 0.0f);
    return 0;
}

int lineTo(const FT_Vector* to, void* user)
{
    static_cast<OutlineWalk*>(user)->place(float(to->x), float(to->y), 0.0f);
    return 0;
}

int conicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    auto* walk = static_cast<OutlineWalk*>(user);
    // Saved up front because place() moves the pen during the loop. Step i = 0 repeats this start
    // point, which place() skips when it is the last vertex stored.
    const double ax = walk->x, ay = walk->y, az = walk->z;
    const double dt = 1.0 / walk->segments;
    double t = 0.0;
    for (int i = 0; i <= walk->segments; ++i, t += dt) {
        // At t = 0.5 the weights are 0.25, 0.5 and 0.25. They sum to 1, so w only evens out
        // rounding.
        const double a = (1.0 - t) * (1.0 - t);
        const double b = 2.0 * t * (1.0 - t);
        const double c = t * t;
        const double w = 1.0 / (a + b + c);
        walk->place(float(w * (c * to->x + b * control->x + a * ax)), float(w * (c * to->y + b * control->y + a * ay)),
                    float(w * a * az));
    }
    return 0;
}

int cubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user)
{
    auto* walk = static_cast<OutlineWalk*>(user);
    const double ax = walk->x, ay = walk->y;
    // The curve is rewritten as a polynomial in t with coefficients q, b, c and a. For x values 0,
    // 64, 128, 192 this gives cx = 192, bx = 0 and qx = 0, so t = 0.5 lands on 96.
    const double cx = 3.0 * (control1->x - ax), cy = 3.0 * (control1->y - ay);
    const double bx = 3.0 * (control2->x - control1->x) - cx, by = 3.0 * (control2->y - control1->y) - cy;
    const double qx = (to->x - ax) - cx - bx, qy = (to->y - ay) - cy - by;
    const double dt = 1.0 / walk->segments;
    double t = 0.0;
    for (int i = 0; i <= walk->segments; ++i, t += dt) {
        const double t2 = t * t, t3 = t2 * t;
        walk->place(float(qx * t3 + bx * t2 + cx * t + ax), float(qy * t3 + by * t2 + cy * t + ay), 0.0f);
    }
    return 0;
}

} // namespace

KivoFreeTypeFont::KivoFreeTypeFont()
    : m_tessellator(new KivoTessellator)
{
    if (FT_Init_FreeType(&m_library) != 0) {
        m_library = nullptr;
        qCDebug(kivoUnwired) << "init library is failed!";
    }
}

KivoFreeTypeFont::~KivoFreeTypeFont()
{
    // Faces belong to the library: this call also frees the ones opened through it, so m_face
    // needs no release of its own.
    if (m_library)
        FT_Done_FreeType(m_library);
    delete m_tessellator;
}

void KivoFreeTypeFont::getFont(const QString& fileName, unsigned int index)
{
    // Loading into a local first keeps the previous face selected when the new one cannot be
    // opened.
    FT_Face face = nullptr;
    if (getFace(fileName, index, face))
        m_face = face;
    else
        qCDebug(kivoUnwired) << "getFace failed...";
}

bool KivoFreeTypeFont::getFace(const QString& fileName, unsigned int index, FT_Face& face)
{
    // Without a library FreeType answers with its invalid-handle error, reported as any other.
    const QByteArray name = fileName.toUtf8();
    const FT_Error error = FT_New_Face(m_library, name.constData(), FT_Long(index), &face);
    if (error == 0) {
        // Sets the scale of the outlines and metrics read later: an advance of 576 in 26.6 units
        // becomes 9 pixels.
        FT_Set_Pixel_Sizes(face, 16, 16);
        return true;
    }
    if (error == FT_Err_Unknown_File_Format)
        qCDebug(kivoUnwired) << "font format is unsupported";
    else
        qCDebug(kivoUnwired) << "other error...";
    return false;
}

KivoGlyph3D KivoFreeTypeFont::getGlyph3D(unsigned int charcode)
{
    // Hinting would shift the outline towards the 16-pixel grid and distort a shape meant to
    // become a solid. A character the font lacks is no error: FreeType loads the font's
    // missing-glyph shape.
    const FT_Error error = FT_Load_Char(m_face, charcode, FT_LOAD_NO_HINTING);
    if (error != 0) {
        qCDebug(kivoUnwired).nospace() << "loadchar error: " << error;
        return KivoGlyph3D();
    }
    FT_GlyphSlot slot = m_face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) {
        qCDebug(kivoUnwired) << "not a vector font";
        return KivoGlyph3D();
    }

    FT_Outline_Funcs funcs{};
    funcs.move_to = moveTo;
    funcs.line_to = lineTo;
    funcs.conic_to = conicTo;
    funcs.cubic_to = cubicTo;
    funcs.shift = 0;
    funcs.delta = 0;
    FT_Outline outline = slot->outline;
    OutlineWalk walk;
    if (FT_Outline_Decompose(&outline, &funcs, &walk) != 0) {
        qCDebug(kivoUnwired) << "get outline failed....";
        return KivoGlyph3D();
    }
    walk.finishContour();

    QVector<QVector<unsigned int>> primitives;
    for (const auto& contour : walk.contours) {
        QVector<QVector3D> points;
        points.reserve(contour->size());
        for (unsigned int index : *contour)
            points.append(walk.vertices->at(int(index)));
        // The store grows with each glyph read and keeps every contour relative to its own glyph's
        // origin, without applying advances.
        m_contours.append(points);
        primitives.append(*contour);
    }

    const FT_Glyph_Metrics& metrics = slot->metrics;
    KivoGlyph3D glyph;
    glyph.setRawVertexArray(*walk.vertices);
    glyph.setRawPrimitiveSet(primitives);
    glyph.setWidth(metrics.width / 64.0f);
    glyph.setHeight(metrics.height / 64.0f);
    // Bearing minus height is the bottom edge relative to the baseline: a bearing of 640 and a
    // height of 704 give -1 pixel.
    glyph.setHorizontalBearing(
        QVector2D(metrics.horiBearingX / 64.0f, (metrics.horiBearingY - metrics.height) / 64.0f));
    glyph.setHorizontalAdvance(metrics.horiAdvance / 64.0f);
    glyph.setVerticalBearing(QVector2D(metrics.vertBearingX / 64.0f, (metrics.vertBearingY - metrics.height) / 64.0f));
    glyph.setVerticalAdvance(metrics.vertAdvance / 64.0f);
    return glyph;
}

void KivoFreeTypeFont::tessellatePolygon(const QSharedPointer<QVector<QVector3D>>& vertices,
                                         const QSharedPointer<QVector<unsigned int>>& indices)
{
    if (!vertices || !indices)
        return;
    QVector<QVector<QVector3D>> open;
    open.reserve(m_contours.size());
    // Drops the repeated first point at the end, since extrude() closes each loop itself.
    for (const auto& contour : m_contours)
        open.append(contour.mid(0, contour.size() - 1));
    extrude(*m_tessellator, open, vertices, *indices);
}

void KivoFreeTypeFont::extrude(KivoTessellator& tessellator, const QVector<QVector<QVector3D>>& contours,
                               const QSharedPointer<QVector<QVector3D>>& vertices, QVector<unsigned int>& indices)
{
    tessellator.boundaryOnly = false;
    QVector<QSharedPointer<QVector<unsigned int>>> loops;
    // The index of each contour's first vertex. The caller's vertex array may already hold points,
    // so contour positions are not vertex indices.
    QVector<unsigned int> starts;
    for (const auto& contour : contours) {
        auto loop = QSharedPointer<QVector<unsigned int>>::create();
        starts.append(unsigned(vertices->size()));
        for (const QVector3D& point : contour) {
            loop->append(unsigned(vertices->size()));
            vertices->append(point);
        }
        loops.append(loop);
    }
    tessellator.retessellatePolygons(vertices, loops);

    TriangleIndexFunctor<KivoTriangleIndicesFunctor> cap;
    for (const auto& primitive : tessellator.results) {
        if (primitive.indices)
            cap.drawElements(unsigned(primitive.type), primitive.indices->size(), primitive.indices->constData());
    }

    // Each point gets one copy on the offset plane: first those the cap uses, then any contour
    // point the cap left out, so every wall triangle refers to an existing vertex.
    QHash<unsigned int, unsigned int> copies;
    auto copyOf = [&](unsigned int index) {
        auto found = copies.constFind(index);
        if (found != copies.constEnd())
            return found.value();
        // Copied by value, because the append below can reallocate the array.
        const QVector3D point = vertices->at(int(index));
        const unsigned int copy = unsigned(vertices->size());
        vertices->append(QVector3D(point.x(), point.y(), point.z() - kExtrusionDepth));
        copies.insert(index, copy);
        return copy;
    };
    QVector<unsigned int> offset;
    offset.reserve(cap.indices.size());
    for (int i = 0; i + 2 < cap.indices.size(); i += 3) {
        const unsigned int a = copyOf(cap.indices[i]);
        const unsigned int b = copyOf(cap.indices[i + 1]);
        const unsigned int c = copyOf(cap.indices[i + 2]);
        // Swapping two corners reverses the winding, so the offset cap faces away from the first
        // one.
        offset << a << c << b;
    }
    for (int c = 0; c < contours.size(); ++c) {
        for (int k = 0; k < contours[c].size(); ++k)
            copyOf(starts[c] + unsigned(k));
    }
    indices += cap.indices;
    indices += offset;

    for (int c = 0; c < contours.size(); ++c) {
        const int count = contours[c].size();
        if (count < 2)
            continue;
        QVector<unsigned int> strip;
        strip.reserve(2 * count + 2);
        // The extra step wraps round to the first point and closes the wall: four points give five
        // pairs, the 2 * 4 + 2 = 10 indices reserved above.
        for (int k = 0; k <= count; ++k) {
            const unsigned int index = starts[c] + unsigned(k % count);
            strip << copyOf(index) << index;
        }
        TriangleIndexFunctor<KivoTriangleIndicesFunctorEdge> walls;
        walls.drawElements(kQuadStrip, strip.size(), strip.constData());
        indices += walls.indices;
    }
}

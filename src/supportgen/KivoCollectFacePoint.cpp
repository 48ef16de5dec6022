#include "KivoCollectFacePoint.h"

#include "KivoGeometryUtils.h"
#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "KivoRasterTriangle.h"
#include "KivoRendSupportFilterFaceVisitor.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

QVector3D mapPoint(const QMatrix4x4& matrix, const QVector3D& point)
{
    const QVector4D p = matrix * QVector4D(point, 1.0f);
    return p.w() == 1.0f || p.w() == 0.0f ? p.toVector3D() : p.toVector3D() / p.w();
}

bool looksDown(const QVector3D& normal, float limit)
{
    const float length = normal.length();
    return length > 0.0f && QVector3D::dotProduct(normal, QVector3D(0, 0, -1)) / length > limit;
}

// The longer side of the model spans this many pixels whatever its size.
constexpr float kImageSide = 1600.0f;

} // namespace

KivoCollectFacePoint::KivoCollectFacePoint()
    : KivoNodeVistor(VisitChildren)
{
}

KivoCollectFacePoint::~KivoCollectFacePoint() = default;

void KivoCollectFacePoint::apply(KivoModelData& node)
{
    m_faces = node.getFaceArray();
    m_vertices = node.getVertexArray();
    m_colors = node.getColorArray();
    m_halfEdges = node.getHalfEdgeArray();
    m_normals = node.getNormalArray();
    m_vertexArray = node.vertexArrayPointer();
}

QSharedPointer<KivoModelData> KivoCollectFacePoint::passMesh()
{
    ++m_passMeshesMade;
    m_passMeshesAtOnce = std::max(m_passMeshesAtOnce, m_lastPassMesh.isNull() ? 1 : 2);
    auto indices = QSharedPointer<QVector<unsigned int>>::create();
    auto colors = QSharedPointer<QVector<QVector4D>>::create();
    indices->reserve(3 * m_leftCount);
    colors->reserve(3 * m_leftCount);
    for (size_t k = 0; k < m_faceEntries.size(); ++k) {
        if (!m_left[k])
            continue;
        const FaceEntry& entry = m_faceEntries[k];
        *indices << unsigned(entry.vertex0) << unsigned(entry.vertex1) << unsigned(entry.vertex2);
        const QVector4D color = (*m_colors)[entry.firstHalfEdge];
        *colors << color << color << color;
    }
    m_passMeshBytes = std::max(m_passMeshBytes,
                               qint64(indices->capacity()) * qint64(sizeof(unsigned int))
                                   + qint64(colors->capacity()) * qint64(sizeof(QVector4D)));
    m_passMeshFaces = std::max(m_passMeshFaces, m_leftCount);
    // The face program reads positions and colours only, so the mesh has no normals.
    auto mesh = QSharedPointer<KivoModelData>::create();
    mesh->setVertexArray(m_vertexArray);
    mesh->setIndiceArray(indices);
    mesh->setColorArray(colors);
    m_lastPassMesh = mesh;
    return mesh;
}

const KivoCollectFacePoint::FaceEntry* KivoCollectFacePoint::leftEntry(int face) const
{
    const auto found = std::lower_bound(m_faceEntries.cbegin(), m_faceEntries.cend(), face,
                                        [](const FaceEntry& entry, int number) { return entry.face < number; });
    if (found == m_faceEntries.cend() || found->face != face || !m_left[size_t(found - m_faceEntries.cbegin())])
        return nullptr;
    return &*found;
}

void KivoCollectFacePoint::apply(KivoModelInstance& node)
{
    const float spacing = m_settings.pointSpace;
    traverse(node);
    node.computeLocalToWorldMatrix(m_worldMatrix);
    if (!m_faces || !m_halfEdges || !m_vertices || !m_normals || !m_colors)
        return;

    QMatrix4x4 rotation = m_worldMatrix;
    rotation.setColumn(3, QVector4D(0, 0, 0, 1));
    m_faceEntries.clear();
    const unsigned int vertexCount = unsigned(m_vertices->size());
    for (const FacetTri& face : *m_faces) {
        const unsigned int m = face.firstHalfEdge;
        // Arrays that disagree (a face past the normals, a corner past the vertices) would be
        // read out of bounds; such a face is left out.
        if (m >= m_halfEdges->size() || int(m) >= m_normals->size() || int(m) >= m_colors->size())
            continue;
        const unsigned int e1 = (*m_halfEdges)[m].next;
        const unsigned int e2 = e1 < m_halfEdges->size() ? (*m_halfEdges)[e1].next : e1;
        if (e1 >= m_halfEdges->size() || e2 >= m_halfEdges->size())
            continue;
        const unsigned int v0 = (*m_halfEdges)[m].vertex;
        const unsigned int v1 = (*m_halfEdges)[e1].vertex;
        const unsigned int v2 = (*m_halfEdges)[e2].vertex;
        if (v0 >= vertexCount || v1 >= vertexCount || v2 >= vertexCount)
            continue;
        const QVector3D normal = mapPoint(rotation, (*m_normals)[int(m)]);
        if (!looksDown(normal, 0.0f))
            continue;
        FaceEntry entry;
        entry.face = int(m / 3);
        entry.firstHalfEdge = int(m);
        entry.vertex0 = int(v0);
        entry.vertex1 = int(v1);
        entry.vertex2 = int(v2);
        entry.corner0 = mapPoint(m_worldMatrix, (*m_vertices)[entry.vertex0]);
        entry.corner1 = mapPoint(m_worldMatrix, (*m_vertices)[entry.vertex1]);
        entry.corner2 = mapPoint(m_worldMatrix, (*m_vertices)[entry.vertex2]);
        entry.normal = normal;
        m_faceEntries.push_back(entry);
    }
    // In face-number order, and of faces that share a number the last listed (the pixels tell
    // only the number).
    std::stable_sort(m_faceEntries.begin(), m_faceEntries.end(),
                     [](const FaceEntry& a, const FaceEntry& b) { return a.face < b.face; });
    size_t kept = 0;
    for (size_t k = 0; k < m_faceEntries.size(); ++k) {
        if (kept > 0 && m_faceEntries[kept - 1].face == m_faceEntries[k].face)
            --kept;
        m_faceEntries[kept++] = m_faceEntries[k];
    }
    m_faceEntries.resize(kept);
    m_faceEntries.shrink_to_fit();
    // A pass marks every face it saw, though it sampled only the part not hidden behind something
    // lower; the whole faces are kept for the gaps left at the end.
    m_left.assign(m_faceEntries.size(), 1);
    m_leftCount = int(m_faceEntries.size());

    m_box = node.getBoundingBox();
    const float dx = m_box.max.x() - m_box.min.x();
    const float dy = m_box.max.y() - m_box.min.y();
    // A flat model seen edge-on has no image to sample (and a zero side would divide by zero).
    if (!(dx > 0.0f) || !(dy > 0.0f) || m_leftCount == 0)
        return;
    float scale = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    if (dx > dy) {
        scale = kImageSide / dx;
        width = kImageSide;
        height = dy * scale;
    } else {
        scale = kImageSide / dy;
        height = kImageSide;
        width = dx * scale;
    }
    // A sliver still gets one row or column of pixels.
    const int pixelWidth = std::max(1, int(width + 0.5f));
    const int pixelHeight = std::max(1, int(height + 0.5f));
    QRect rect(0, 0, pixelWidth, pixelHeight);

    const QVector3D centre = (m_box.min + m_box.max) / 2;
    const double drop = double(m_box.max.z() - m_box.min.z()) * 0.5 + 15.0;
    const QVector3D eye(centre.x(), centre.y(), float(double(centre.z()) - drop));
    m_viewMatrix.setToIdentity();
    m_viewMatrix.lookAt(eye, centre, QVector3D(0, 1, 0));

    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (m_drawPasses && !context)
        return;
    // The full image's projection: sample points are mapped back to the model through it.
    m_projectionMatrix.setToIdentity();
    m_projectionMatrix.ortho(-dx / 2, dx / 2, -dy / 2, dy / 2, 14.0f, 500.0f);

    const float radius = spacing * 0.55f;
    // One millimetre in pixels, and never less than one pixel: a model longer than 1600 mm
    // would otherwise give a step of 0 and never leave the sampling loop.
    int step = std::max(1, int(scale + 0.5f));
    // Under half a millimetre of radius a millimetre grid would miss small faces.
    if (radius < 0.5f)
        step = std::max(1, int(step * 0.2));
    const SampleGrid grid = sampleGrid(pixelWidth, pixelHeight, step);
    if (grid.columns == 0 || grid.rows == 0)
        return;

    // Only the grid's pixels are ever read, so only they are drawn: one pixel per sample whose
    // centre lies where the full image's pixel centre lies. Drawing the whole image cost a
    // framebuffer of megabytes cleared and filled on every pass for a few thousand samples.
    const double pixelX = double(dx) / pixelWidth;
    const double pixelY = double(dy) / pixelHeight;
    const double left = -double(dx) / 2 + (grid.x0 + 0.5 - 0.5 * step) * pixelX;
    const double bottom =
        -double(dy) / 2 + (pixelHeight - grid.y0 - double(grid.rows - 1) * step - 0.5 - 0.5 * step) * pixelY;
    QMatrix4x4 gridProjection;
    gridProjection.ortho(float(left), float(left + double(grid.columns) * step * pixelX), float(bottom),
                         float(bottom + double(grid.rows) * step * pixelY), 14.0f, 500.0f);

    // The drawing, when the passes are drawn: the faces left under an instance placed as the
    // model, into a framebuffer of one pixel per sample.
    QSharedPointer<KivoModelData> mesh;
    QSharedPointer<KivoModelInstance> instance;
    std::unique_ptr<QOpenGLFramebufferObject> fbo;
    std::unique_ptr<KivoRendSupportFilterFaceVisitor> faceVisitor;
    QOpenGLFunctions* gl = m_drawPasses ? context->functions() : nullptr;
    const bool mirrored = KivoRendSupportFilterFaceVisitor::isMirrored(node);
    if (m_drawPasses) {
        mesh = passMesh();
        instance = QSharedPointer<KivoModelInstance>::create();
        instance->addChild(mesh);
        instance->setAttitude(node.getAttitude());
        instance->setPosition(node.getPosition());
        instance->setScale(node.getScale());
        instance->setMirrorFlag(node.getMirrorFlag());
        gl->glViewport(0, 0, grid.columns, grid.rows);
        fbo = std::make_unique<QOpenGLFramebufferObject>(grid.columns, grid.rows, QOpenGLFramebufferObject::Depth);
        fbo->bind();
        faceVisitor = std::make_unique<KivoRendSupportFilterFaceVisitor>();
        faceVisitor->setViewMatrix(m_viewMatrix);
        faceVisitor->setProjectionMatrix(gridProjection);
        gl->glEnable(GL_DEPTH_TEST);
        KivoRendSupportFilterFaceVisitor::cullFaces(mirrored, false);
    }

    std::vector<int> pixels;
    for (;;) {
        if (m_drawPasses) {
            gl->glClearColor(1, 1, 1, 1);
            gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            instance->accept(*faceVisitor);
            readGridFramebuffer(grid, pixels);
        } else {
            workOutPass(grid, gridProjection * m_viewMatrix, mirrored, pixels);
        }
        const int before = m_leftCount;
        QVector<int> seen;
        sampleGridPixels(grid, pixels, step, radius, rect, seen);
        if (!m_settings.internalSupport || seen.isEmpty())
            break;
        for (int face : qAsConst(seen)) {
            if (const FaceEntry* entry = leftEntry(face)) {
                m_left[size_t(entry - m_faceEntries.data())] = 0;
                --m_leftCount;
            }
        }
        if (m_leftCount == before)
            break;
        if (m_drawPasses)
            updateFaceIndex(mesh, instance, node);
        if (m_leftCount == 0)
            break;
    }
    // With internal supports on, the passes peel off every face they see; what is left when they
    // stop lay between the grid's points on every pass (a face narrower than the step in plan).
    if (m_settings.internalSupport) {
        sampleMissedFaces(radius);
        const float stepMillimetres = float(step) / scale;
        coverGaps(spacing - stepMillimetres, stepMillimetres);
    }

    if (m_drawPasses) {
        gl->glDisable(GL_CULL_FACE);
        gl->glDisable(GL_DEPTH_TEST);
        fbo->release();
        gl->glClearColor(0.917f, 0.917f, 0.917f, 1.0f);
    }
}

void KivoCollectFacePoint::sampleMissedFaces(float radius)
{
    QVector<KivoFacePointGrouping::Sample> samples;
    for (size_t k = 0; k < m_faceEntries.size(); ++k) {
        const FaceEntry& entry = m_faceEntries[k];
        if (!m_left[k] || !looksDown(entry.normal, 0.5f))
            continue;
        const QVector3D centre = (entry.corner0 + entry.corner1 + entry.corner2) / 3.0f;
        const bool held = std::any_of(m_touchPoints.cbegin(), m_touchPoints.cend(), [&](const auto& touch) {
            return touch->getTouchPoint().distanceToPoint(centre) < radius;
        });
        if (!held)
            samples.append({centre, entry.normal});
    }
    m_touchPoints += KivoFacePointGrouping::facePoints(samples, radius);
}

void KivoCollectFacePoint::coverGaps(float reach, float step)
{
    if (!(reach > 0.0f) || !(step > 0.0f))
        return;
    // Covered a batch at a time: a fine spacing on a large plate gives millions of samples.
    const int batch = 1 << 16;
    QVector<KivoFacePointGrouping::Sample> samples;
    const auto cover = [&]() {
        QVector<QVector3D> held;
        held.reserve(m_touchPoints.size());
        for (const auto& touch : qAsConst(m_touchPoints))
            held << touch->getTouchPoint();
        m_touchPoints += KivoFacePointGrouping::coverGaps(samples, held, reach);
        samples.clear();
    };
    for (const FaceEntry& entry : m_faceEntries) {
        if (!looksDown(entry.normal, 0.5f))
            continue;
        // A grid along the two edges that meet at the widest corner: its cells are no longer
        // than a step on either side, and a long sliver of a face gets no more samples than its
        // area needs.
        const QVector3D corners[3] = {entry.corner0, entry.corner1, entry.corner2};
        int widest = 0;
        float longestEdge = -1.0f;
        for (int k = 0; k < 3; ++k) {
            const float opposite = (corners[(k + 2) % 3] - corners[(k + 1) % 3]).length();
            if (opposite > longestEdge) {
                longestEdge = opposite;
                widest = k;
            }
        }
        const QVector3D a = corners[widest];
        const QVector3D ab = corners[(widest + 1) % 3] - a;
        const QVector3D ac = corners[(widest + 2) % 3] - a;
        const int nb = std::max(1, int(std::ceil(ab.length() / step)));
        const int nc = std::max(1, int(std::ceil(ac.length() / step)));
        for (int i = 0; i < nb; ++i) {
            const float u = (float(i) + 0.5f) / float(nb);
            for (int j = 0; j < nc; ++j) {
                const float v = (float(j) + 0.5f) / float(nc);
                if (u + v > 1.0f)
                    break;
                samples.append({a + u * ab + v * ac, entry.normal});
                if (samples.size() == batch)
                    cover();
            }
        }
    }
    cover();
}

KivoCollectFacePoint::SampleGrid KivoCollectFacePoint::sampleGrid(int width, int height, int step)
{
    SampleGrid grid;
    if (step < 1 || width <= 0 || height <= 0)
        return grid;
    grid.x0 = int((width % step) * 0.5);
    if (grid.x0 == 0)
        grid.x0 = step;
    grid.y0 = int((height % step) * 0.5);
    if (grid.y0 == 0)
        grid.y0 = step;
    grid.columns = grid.x0 < width ? (width - 1 - grid.x0) / step + 1 : 0;
    grid.rows = grid.y0 < height ? (height - 1 - grid.y0) / step + 1 : 0;
    return grid;
}

template <typename PixelAt>
void KivoCollectFacePoint::sample(PixelAt pixelAt, int step, float radius, const QRect& rect, QVector<int>& faces)
{
    const int width = rect.width();
    const int height = rect.height();
    const SampleGrid grid = sampleGrid(width, height, step);
    if (grid.columns == 0 || grid.rows == 0)
        return;
    const int x0 = grid.x0;
    const int y0 = grid.y0;

    // QVector3D::unproject inverts the matrices on every call; one inverse serves the image.
    const QMatrix4x4 inverse = (m_projectionMatrix * m_viewMatrix).inverted();
    QSet<int> listed(faces.cbegin(), faces.cend());
    QVector<KivoFacePointGrouping::Sample> samples;
    for (int x = x0; x < width; x += step) {
        for (int y = y0; y < height; y += step) {
            int face = 0;
            if (!pixelAt(x, y, face))
                continue;
            const FaceEntry* entry = leftEntry(face);
            if (!entry)
                continue;
            QVector4D window((float(x) - float(rect.x())) / float(width),
                             (float(height - y) - float(rect.y())) / float(height), 0.0f, 1.0f);
            window = window * 2.0f - QVector4D(1.0f, 1.0f, 1.0f, 1.0f);
            QVector4D world = inverse * window;
            if (qFuzzyIsNull(world.w()))
                world.setW(1.0f);
            world /= world.w();
            QVector3D point;
            if (!KivoGeometryUtils::getPlaneLineIntersection(entry->corner0, entry->corner1, entry->corner2,
                                                             QVector3D(world.x(), world.y(), 0.0f),
                                                             QVector3D(world.x(), world.y(), 500.0f), point, false))
                continue;
            if (point.z() > m_box.max.z())
                continue;
            if (looksDown(entry->normal, 0.5f))
                samples.append({point, entry->normal});
            if (!listed.contains(face)) {
                listed.insert(face);
                faces.append(face);
            }
        }
    }
    m_touchPoints += KivoFacePointGrouping::facePoints(samples, radius);
}

void KivoCollectFacePoint::calcImagePoint(QImage& image, int step, float radius, QRect& rect, QVector<int>& faces)
{
    // Under half a millimetre of radius a millimetre grid would miss small faces.
    if (radius < 0.5f)
        step = std::max(1, int(step * 0.2));
    const auto pixelAt = [&image](int x, int y, int& face) {
        if (!image.valid(x, y))
            return false;
        const QRgb rgb = image.pixel(x, y);
        if (KivoRendSupportFilterFaceVisitor::isBackground(rgb))
            return false;
        face = KivoRendSupportFilterFaceVisitor::faceIndex(rgb);
        return true;
    };
    sample(pixelAt, step, radius, rect, faces);
}

void KivoCollectFacePoint::readGridFramebuffer(const SampleGrid& grid, std::vector<int>& faces)
{
    faces.assign(size_t(grid.columns) * size_t(grid.rows), -1);
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context || grid.columns <= 0 || grid.rows <= 0)
        return;
    std::vector<unsigned char> pixels(faces.size() * 4);
    QOpenGLFunctions* gl = context->functions();
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl->glReadPixels(0, 0, grid.columns, grid.rows, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    for (size_t k = 0; k < faces.size(); ++k) {
        const int face = KivoRendSupportFilterFaceVisitor::faceIndex(pixels.data() + 4 * k);
        faces[k] = face == 0xFFFFFF ? -1 : face;
    }
}

void KivoCollectFacePoint::workOutPass(const SampleGrid& grid, const QMatrix4x4& viewProjection, bool mirrored,
                                       std::vector<int>& faces) const
{
    faces.assign(size_t(grid.columns) * size_t(grid.rows), -1);
    std::vector<double> nearest(faces.size());
    const KivoRasterTriangle::Axis columns{0, 1, grid.columns};
    const KivoRasterTriangle::Axis rows{0, 1, grid.rows};
    // The faces turned toward the eye below, as the drawing culls the others (the other way
    // round on a mirrored model), in the order the pass mesh draws them.
    const int side = mirrored ? -1 : 1;
    for (size_t k = 0; k < m_faceEntries.size(); ++k) {
        if (!m_left[k])
            continue;
        const FaceEntry& entry = m_faceEntries[k];
        const QVector3D corners[3] = {entry.corner0, entry.corner1, entry.corner2};
        double x[3];
        double y[3];
        double z[3];
        for (int v = 0; v < 3; ++v) {
            const QVector3D p = mapPoint(viewProjection, corners[v]);
            x[v] = (double(p.x()) + 1.0) * 0.5 * grid.columns;
            y[v] = (double(p.y()) + 1.0) * 0.5 * grid.rows;
            z[v] = double(p.z());
        }
        KivoRasterTriangle triangle;
        if (!triangle.setUp(x, y, z, side))
            continue;
        // The id colour the face is drawn in, as the framebuffer stores it.
        const QVector4D colour = (*m_colors)[entry.firstHalfEdge];
        const int id = int(std::lround(double(colour.x()) * 255.0))
            | (int(std::lround(double(colour.y()) * 255.0)) << 8)
            | (int(std::lround(double(colour.z()) * 255.0)) << 16);
        if (id == 0xFFFFFF)
            continue;
        triangle.cover(columns, rows, [&](int i, int j, double depth) {
            // Between the near and far planes; the earlier face keeps an equal depth.
            if (depth < -1.0 || depth > 1.0)
                return;
            const size_t at = size_t(j) * size_t(grid.columns) + size_t(i);
            if (faces[at] < 0 || depth < nearest[at]) {
                faces[at] = id;
                nearest[at] = depth;
            }
        });
    }
}

void KivoCollectFacePoint::sampleGridPixels(const SampleGrid& grid, const std::vector<int>& pixels, int step,
                                            float radius, const QRect& rect, QVector<int>& faces)
{
    if (grid.columns <= 0 || grid.rows <= 0 || pixels.size() != size_t(grid.columns) * size_t(grid.rows))
        return;
    // Sample (x, y) of the full image (row 0 at the top) is grid pixel (column, rows - 1 - row)
    // of the framebuffer (row 0 at the bottom).
    const auto pixelAt = [&](int x, int y, int& face) {
        const int column = (x - grid.x0) / step;
        const int row = grid.rows - 1 - (y - grid.y0) / step;
        if (x < grid.x0 || y < grid.y0 || column >= grid.columns || row < 0)
            return false;
        face = pixels[size_t(row) * size_t(grid.columns) + size_t(column)];
        return face >= 0;
    };
    sample(pixelAt, step, radius, rect, faces);
}

void KivoCollectFacePoint::calcImagePoint(int step, float radius, QRect& rect, QVector<int>& faces)
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context || rect.width() <= 0 || rect.height() <= 0)
        return;
    QOpenGLFunctions* gl = context->functions();
    // One read of the whole rectangle instead of one call per sample; the bytes are the same.
    QVector<unsigned char> rgb(rect.width() * rect.height() * 3);
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl->glReadPixels(0, 0, rect.width(), rect.height(), GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    const int width = rect.width();
    const int height = rect.height();
    const auto pixelAt = [&rgb, width, height](int x, int y, int& face) {
        const int row = height - y;
        if (row < 0 || row >= height)
            return false;
        face = KivoRendSupportFilterFaceVisitor::faceIndex(rgb.constData() + 3 * (row * width + x));
        return face != 0xFFFFFF;
    };
    sample(pixelAt, step, radius, rect, faces);
}

void KivoCollectFacePoint::updateFaceIndex(QSharedPointer<KivoModelData>& mesh,
                                           QSharedPointer<KivoModelInstance>& instance, KivoModelInstance&)
{
    // The old mesh and its buffers go before the new one is built: assigned over, the old one
    // would be released only once the new one had been built beside it.
    instance->removeChild(mesh);
    mesh.reset();
    mesh = passMesh();
    instance->addChild(mesh);
}

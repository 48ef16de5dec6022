// The slicer's refusals of models no layer can print, and the notes on layers the job sliced
// but could not close.
#include "KivoSliceWoker.h"

#include "KivoMaskRaster.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

QString KivoSliceWoker::layerRuns(const QVector<int>& layers, const QVector<double>& heights)
{
    // Runs of neighbouring layers as one range; a scan open along its base gives a few runs, a
    // damaged one possibly many, of which the first are named.
    constexpr int kNamedRuns = 5;
    const auto height = [&heights](int k) {
        return k >= 0 && k < heights.size() ? QString::number(heights[k], 'f', 3) : QStringLiteral("?");
    };
    QStringList runs;
    int more = 0;
    for (int i = 0; i < layers.size();) {
        int j = i;
        while (j + 1 < layers.size() && layers[j + 1] == layers[j] + 1)
            ++j;
        if (runs.size() == kNamedRuns) {
            more += j - i + 1;
        } else if (i == j) {
            runs << QStringLiteral("%1 (%2 mm)").arg(layers[i] + 1).arg(height(layers[i]));
        } else {
            runs << QStringLiteral("%1-%2 (%3-%4 mm)")
                        .arg(layers[i] + 1)
                        .arg(layers[j] + 1)
                        .arg(height(layers[i]), height(layers[j]));
        }
        i = j + 1;
    }
    QString text = runs.join(QStringLiteral(", "));
    if (more > 0)
        text += tr(" and %1 more").arg(more);
    return text;
}

QString KivoSliceWoker::openLayersNote(const QVector<int>& layers, const QVector<double>& heights)
{
    return tr("Layers left open, their outline's open ends pairing more than one way or closing onto nothing: %1")
        .arg(layerRuns(layers, heights));
}

QString KivoSliceWoker::emptyLayersNote(const QVector<int>& layers, const QVector<double>& heights)
{
    return tr("Layers with nothing to print below the models' top: %1").arg(layerRuns(layers, heights));
}

QString KivoSliceWoker::chordLayersNote(const QVector<int>& layers, const QVector<double>& heights)
{
    return tr("Layers closed by a straight chord across a hole in the model, where the hole's rim is not flat "
              "and the chord only guesses at the missing surface: %1")
        .arg(layerRuns(layers, heights));
}

void KivoSliceWoker::sceneHeightRange(const KivoSliceInput& input, double& bottom, double& top)
{
    bottom = std::numeric_limits<double>::infinity();
    top = -std::numeric_limits<double>::infinity();
    for (const QVector<KivoSliceMesh>* meshes : {&input.models, &input.supports})
        for (const KivoSliceMesh& mesh : *meshes) {
            if (!mesh.vertices || !mesh.halfEdges)
                continue;
            // The corners of its faces: a vertex no face uses any more is not part of the model.
            const QVector<QVector3D>& vertices = *mesh.vertices;
            for (const KivoSliceHalfEdge& edge : *mesh.halfEdges) {
                if (edge.vertex >= static_cast<std::uint32_t>(vertices.size()))
                    continue;
                const double z = vertices[static_cast<int>(edge.vertex)].z();
                bottom = std::min(bottom, z);
                top = std::max(top, z);
            }
        }
}

QString KivoSliceWoker::modelName(const KivoSliceMesh& mesh, int index)
{
    return mesh.name.isEmpty() ? tr("number %1").arg(index + 1) : QStringLiteral("\"%1\"").arg(mesh.name);
}

QString KivoSliceWoker::modelSize(const KivoSliceMesh& mesh)
{
    QVector3D lo(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                 std::numeric_limits<float>::infinity());
    QVector3D hi = -lo;
    if (mesh.vertices && mesh.halfEdges) {
        const QVector<QVector3D>& vertices = *mesh.vertices;
        for (const KivoSliceHalfEdge& edge : *mesh.halfEdges) {
            if (edge.vertex >= static_cast<std::uint32_t>(vertices.size()))
                continue;
            const QVector3D& v = vertices[static_cast<int>(edge.vertex)];
            lo = QVector3D(std::min(lo.x(), v.x()), std::min(lo.y(), v.y()), std::min(lo.z(), v.z()));
            hi = QVector3D(std::max(hi.x(), v.x()), std::max(hi.y(), v.y()), std::max(hi.z(), v.z()));
        }
    }
    if (!(lo.x() <= hi.x()))
        lo = hi = QVector3D();
    const QVector3D size = hi - lo;
    return tr("%1 × %2 × %3 mm")
        .arg(double(size.x()), 0, 'g', 4)
        .arg(double(size.y()), 0, 'g', 4)
        .arg(double(size.z()), 0, 'g', 4);
}

bool KivoSliceWoker::lightsAPixel(const QVector<QPolygonF>& polygons) const
{
    const double pixel = m_request.property.pixelSize();
    if (!(pixel > 0.0))
        return true;
    // Mask pixels as the package's masks and the preview place them: the plate's centre at the
    // screen's, pixel i covering [i, i + 1). Only the polygons' own box is filled, so a model past
    // the screen's edge is judged by its size (the volume warning names where it lies).
    const double scale = 1000.0 / pixel;
    const double cx = 0.5 * m_request.property.resolutionX();
    const double cy = 0.5 * m_request.property.resolutionY();
    double minX = std::numeric_limits<double>::infinity(), minY = minX;
    double maxX = -minX, maxY = -minX;
    for (const QPolygonF& polygon : polygons)
        for (const QPointF& p : polygon) {
            const double x = p.x() * scale + cx;
            const double y = p.y() * scale + cy;
            if (!std::isfinite(x) || !std::isfinite(y))
                continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    if (!(minX < maxX && minY < maxY))
        return false;
    // No outline a pixel wide escapes a box this large; rows beyond it would only cost memory.
    constexpr double kSurelyLit = 1 << 20;
    if (maxX - minX > kSurelyLit || maxY - minY > kSurelyLit)
        return true;
    const double ox = std::floor(minX);
    const double oy = std::floor(minY);
    QVector<QPolygonF> local;
    local.reserve(polygons.size());
    for (const QPolygonF& polygon : polygons) {
        QPolygonF mapped;
        mapped.reserve(polygon.size());
        for (const QPointF& p : polygon)
            mapped.append(QPointF(p.x() * scale + cx - ox, p.y() * scale + cy - oy));
        local.append(mapped);
    }
    const KivoMaskRaster::Rows rows = KivoMaskRaster::spans(local, static_cast<int>(std::ceil(maxX - ox)) + 1,
                                                            static_cast<int>(std::ceil(maxY - oy)) + 1);
    return std::any_of(rows.cbegin(), rows.cend(),
                       [](const std::vector<KivoMaskRaster::Span>& row) { return !row.empty(); });
}

void KivoSliceWoker::modelHeightRange(const KivoSliceMesh& mesh, double& bottom, double& top)
{
    KivoSliceInput one;
    one.models = {mesh};
    sceneHeightRange(one, bottom, top);
}

void KivoSliceWoker::refuseFlatModels(const KivoSliceInput& input)
{
    QStringList flat;
    for (int i = 0; i < input.models.size(); ++i) {
        double bottom = 0.0, top = 0.0;
        modelHeightRange(input.models[i], bottom, top);
        // A mesh without faces is no model the user placed to print; leave it to the planes.
        if (bottom <= top && top - bottom < kFlatTolerance)
            flat << modelName(input.models[i], i);
    }
    if (flat.isEmpty())
        return;
    const QString hint =
        tr("All its corners lie at one height, so no layer can cut it. Give it a height or remove it before "
           "slicing.");
    refuse(FlatModel,
           flat.size() == 1 ? tr("The model %1 has no thickness. %2").arg(flat.first(), hint)
                            : tr("The models %1 have no thickness. %2").arg(flat.join(", "), hint));
}

void KivoSliceWoker::refuseUncutModels(const KivoSliceInput& input)
{
    // A plane cuts a model where some edge runs from at or below it to above it: bottom <= Z < top.
    // The planes ascend, so the first one at or above the bottom decides.
    for (int i = 0; i < input.models.size(); ++i) {
        double bottom = 0.0, top = 0.0;
        modelHeightRange(input.models[i], bottom, top);
        if (!(bottom <= top))
            continue;
        const auto first = std::lower_bound(m_planes.cbegin(), m_planes.cend(), bottom,
                                            [](const Plane& plane, double z) { return plane.height < z; });
        if (first != m_planes.cend() && first->height < top)
            continue;
        const QString where = m_planes.empty()
            ? tr("the layers start at %1 mm, at or above their end at %2 mm")
                  .arg(m_sliderInfo.startHeight, 0, 'g', 6)
                  .arg(m_sliderInfo.endHeight, 0, 'g', 6)
            : tr("the nearest layer is cut at %1 mm")
                  .arg((first != m_planes.cend() ? *first : m_planes.back()).height, 0, 'g', 6);
        refuse(FlatModel,
               tr("The model %1, %2 mm thick from %3 to %4 mm, lies between two layers: no layer cuts it (%5). "
                  "Make it thicker than half a layer, choose thinner layers, or remove it before slicing.")
                   .arg(modelName(input.models[i], i))
                   .arg(top - bottom, 0, 'g', 4)
                   .arg(bottom, 0, 'g', 6)
                   .arg(top, 0, 'g', 6)
                   .arg(where));
    }
}

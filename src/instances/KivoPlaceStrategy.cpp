#include "KivoPlaceStrategy.h"

#include "AutoArranger.h"
#include "KivoGenerateNFP.h"

#include <QMatrix4x4>
#include <QQuaternion>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

KivoArrange::Coord toUnits(double millimetres)
{
    return static_cast<KivoArrange::Coord>(millimetres * KivoPlaceStrategy::kUnitsPerMillimetre);
}

// The model's extent along y under its attitude, scale and mirroring.
float yExtent(const KivoArrangeInput& item)
{
    if (item.vertices.isEmpty())
        return 0.0f;
    const QMatrix4x4 m = KivoGenerateNFP::postureMatrix(item);
    float lo = std::numeric_limits<float>::max();
    float hi = std::numeric_limits<float>::lowest();
    for (const QVector3D& v : item.vertices) {
        const float y = m.map(v).y();
        lo = std::min(lo, y);
        hi = std::max(hi, y);
    }
    return hi - lo;
}

void moveAside(const KivoArrangeInput& item, double plateDepth, KivoPostureMap& postures)
{
    const float y = static_cast<float>(plateDepth / 2.0) + yExtent(item) / 2.0f + 1.0f;
    postures.insert(item.instance, qMakePair(QVector3D(item.position.x(), y, item.position.z()), item.attitude));
}

} // namespace

bool KivoPlaceStrategy::arrange(const KivoArrangeScene& scene, KivoPostureMap& postures, double spacing,
                                bool firstBinOnly, std::function<void(unsigned)> progress, std::function<bool()> stop)
{
    using namespace KivoArrange;
    const double w = scene.plateWidth;
    const double d = scene.plateDepth;
    const Box bin(Point(toUnits(-5 * w), toUnits(-5 * d)), Point(toUnits(5 * w), toUnits(5 * d)));
    const Box fit(Point(toUnits(-5 * w), toUnits(-5 * d)), Point(toUnits(5 * w - spacing), toUnits(5 * d - spacing)));

    std::vector<Item> items;
    items.reserve(static_cast<size_t>(scene.items.size()));
    QVector<const KivoArrangeInput*> instances;
    for (const KivoArrangeInput& input : scene.items) {
        std::vector<Point> path;
        for (const QPointF& p : KivoGenerateNFP::generateProjectPath(input))
            path.emplace_back(toUnits(p.x()), toUnits(p.y()));
        Item item = makeItem(std::move(path));
        item.translation(Point(static_cast<Coord>(std::trunc(input.position.x())) * 10000,
                               static_cast<Coord>(std::trunc(input.position.y())) * 10000));
        item.rotation(0.0);
        const Box bb = item.boundingBox();
        const double overfit =
            std::max(0.0, boxWidth(bb) - boxWidth(fit)) + std::max(0.0, boxHeight(bb) - boxHeight(fit));
        if (overfit > 0.0) {
            moveAside(input, d, postures);
            continue;
        }
        items.push_back(std::move(item));
        instances.append(&input);
    }

    const std::function<bool()> stopped = stop ? stop : [] { return false; };
    AutoArranger<Box> arranger(bin, toUnits(spacing), std::move(progress), stopped);
    const size_t binCount = items.empty() ? 0 : arranger(items.begin(), items.end());
    if (binCount == 0 || stopped())
        return false;

    // The library writes the bin onto each item; items it could not place (a degenerate outline)
    // are moved aside like an oversized model.
    std::vector<PackedBin> bins(binCount);
    for (size_t i = 0; i < items.size(); ++i) {
        const int id = items[i].binId();
        if (id < 0 || static_cast<size_t>(id) >= binCount) {
            moveAside(*instances[static_cast<int>(i)], d, postures);
            continue;
        }
        bins[static_cast<size_t>(id)].emplace_back(static_cast<unsigned>(i), std::ref(items[i]));
    }

    const long long stride = static_cast<long long>(boxWidth(bin) * 1.2);
    const size_t applied = firstBinOnly ? 1 : bins.size();
    for (size_t b = 0; b < applied; ++b)
        applyResult(bins[b], stride * static_cast<long long>(b), instances, postures);
    return binCount == 1;
}

void KivoPlaceStrategy::applyResult(const PackedBin& bin, long long batchOffset,
                                    const QVector<const KivoArrangeInput*>& instances, KivoPostureMap& postures)
{
    for (const auto& entry : bin) {
        const KivoArrangeInput& input = *instances[static_cast<int>(entry.first)];
        const NestItem& item = entry.second.get();
        const float degrees = static_cast<float>(static_cast<double>(item.rotation()) * 180.0 / M_PI);
        const QQuaternion attitude =
            QQuaternion::fromAxisAndAngle(QVector3D(0.0f, 0.0f, 1.0f), degrees) * input.attitude;
        // The exact quotient: whole millimetres would shift neighbours toward each other by up
        // to a millimetre each and make them overlap when the spacing is small.
        const KivoArrange::Point t = item.translation();
        const double x = static_cast<double>(t.X + batchOffset) / kUnitsPerMillimetre;
        const double y = static_cast<double>(t.Y) / kUnitsPerMillimetre;
        postures.insert(
            input.instance,
            qMakePair(QVector3D(static_cast<float>(x), static_cast<float>(y), input.position.z()), attitude));
    }
}

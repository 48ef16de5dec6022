#pragma once
#include "KivoArrangeInput.h"

#include <QVector>

#include <functional>
#include <utility>
#include <vector>

namespace ClipperLib {
struct Polygon;
} // namespace ClipperLib
namespace libnest2d {
template <class RawShape> class _Item;
} // namespace libnest2d

// Nests the models' outlines in a bin of ten plate widths by ten plate depths centred on the
// plate, so the centred pile ends centred on the plate. Stateless; works on a snapshot and
// writes only the posture map, so it may run on any thread.
class KivoPlaceStrategy
{
public:
    // Integer units per millimetre of the nesting.
    static constexpr double kUnitsPerMillimetre = 10000.0;

    typedef libnest2d::_Item<ClipperLib::Polygon> NestItem;
    typedef std::vector<std::pair<unsigned, std::reference_wrapper<NestItem>>> PackedBin;

    // Models too large for the bin are moved aside: behind the plate (y = D/2 + h/2 + 1, h being
    // the model's y extent), x and z kept. The others are nested with `spacing` millimetres
    // between them; their new x and y are whole millimetres. Returns false, writing no nested
    // posture, when nothing was nested or `stop` answered true after packing; true when
    // the nesting needed exactly one bin. Bins after the first (all are applied unless
    // `firstBinOnly`) land 12 plate widths apart along x.
    static bool arrange(const KivoArrangeScene& scene, KivoPostureMap& postures, double spacing, bool firstBinOnly,
                        std::function<void(unsigned)> progress, std::function<bool()> stop);

    // Writes one packed bin into the posture map: `instances` are the nested models in item
    // order, `batchOffset` integer units added to x.
    static void applyResult(const PackedBin& bin, long long batchOffset,
                            const QVector<const KivoArrangeInput*>& instances, KivoPostureMap& postures);
};

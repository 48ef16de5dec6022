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

// Nests the models' outlines on the plate: the plate is the bin, and the pile is centred in it.
// Stateless; works on a snapshot and writes only the posture map and the report, so it may run
// on any thread.
class KivoPlaceStrategy
{
public:
    // Integer units per millimetre of the nesting.
    static constexpr double kUnitsPerMillimetre = 10000.0;

    typedef libnest2d::_Item<ClipperLib::Polygon> NestItem;
    typedef std::vector<std::pair<unsigned, std::reference_wrapper<NestItem>>> PackedBin;

    // Models too large for the plate are moved aside: behind the plate (y = D/2 + h/2 + 1, h
    // being the model's y extent), x and z kept. The others are nested with `spacing`
    // millimetres between them (none between a model and the plate's edge), each with its
    // supports' outline and reach (KivoGenerateNFP), so that each lies wholly on the plate, by
    // the world boxes the work area judges (applyResult). The nesting runs with the pile kept in
    // the plate's proportions, square, measured by its area, and a little deeper than wide
    // (0.9), and with the longest parts first, also mirrored. While a model is left over
    // and the set is near what the plate holds, it retries with the left model nested a few
    // turns earlier over the pile as it stood then, and with a few other proportions, until one
    // run takes them all or the retries have nested the set a bounded number of times. The piles
    // with the most models on the plate are then tightened: slid together toward each corner of
    // their box, the models near its far sides taken out and put back where the box comes out
    // smaller (KivoPileCompactor), and recentred; a set that lands whole is also nested, by area
    // only, on a plate 3 % narrower and on one 3 % shallower, and those piles tightened too; the
    // densest of all is tightened on in rounds, each from the smallest box so far. It
    // keeps the pile with more models on the plate, then the denser one. What does not fit goes
    // to further plates laid out 1.2 plate widths apart along x (all are applied unless
    // `firstBinOnly`). Models whose outline or position has a coordinate that is
    // not finite or lies beyond ±214 748 mm are left out and keep their place.
    //
    // Returns true when every nested model went to the one plate; false, writing no nested
    // posture, when nothing was nested, `stop` answered true, or the nester threw: what it threw
    // is caught, and none of its models is moved. `report`, when given, counts the models left
    // off the plate and those left where they were, and keeps what the nester threw.
    //
    // The first passes and the tightening run side by side on `threads` threads (0: the cores
    // this process may run on), this one among them, and the retries one after another with their
    // searches spread over those threads; the arrangement is the same for any number.
    //
    // `progress` is called on this thread only, after items it placed; `stop` is asked on every
    // thread of the nesting, so it must be safe to call from any thread.
    static bool arrange(const KivoArrangeScene& scene, KivoPostureMap& postures, double spacing, bool firstBinOnly,
                        std::function<void(unsigned)> progress, std::function<bool()> stop,
                        KivoArrangeReport* report = nullptr, int threads = 0);

    // Writes one packed bin into the posture map: `instances` are the nested models in item
    // order, `batchOffset` integer units added to x. With a plate size (the first bin), each
    // position is then kept so that the model's world box, computed in floats as the work area
    // computes it, and its supports' box lie within the plate's edges without tolerance: the
    // nester's units and the float write-back may carry a part placed at the edge a fraction of
    // a micrometre past it, and the nesting keeps a micrometre more than the spacing between
    // parts for that.
    static void applyResult(const PackedBin& bin, long long batchOffset,
                            const QVector<const KivoArrangeInput*>& instances, KivoPostureMap& postures,
                            double plateWidth = 0.0, double plateDepth = 0.0);
    // The position moved the least so that the model's world box (and its supports' box) with
    // that posture lies within a plate of width × depth centred on the origin; the position
    // itself when it does already or the model is larger than the plate.
    static QVector3D keptOnPlate(const KivoArrangeInput& input, QVector3D position, const QQuaternion& attitude,
                                 double plateWidth, double plateDepth);
};

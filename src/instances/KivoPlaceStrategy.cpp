#include "KivoPlaceStrategy.h"

#include "AutoArranger.h"
#include "KivoGenerateNFP.h"
#include "KivoPileCompactor.h"

#include <QMatrix4x4>
#include <QQuaternion>
#include <QtMath>

#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

namespace {

// Outline and position coordinates are refused beyond this many millimetres, before they become
// 64-bit integer units: a NaN or an infinity has no integer value at all, and within 32 bits of
// units the nester's sums and products of coordinates stay inside Clipper's range. No plate
// comes near it.
constexpr double kLimitMillimetres = 214748.0;

bool convertible(double millimetres)
{
    return std::isfinite(millimetres) && std::fabs(millimetres) <= kLimitMillimetres;
}

KivoArrange::Coord toUnits(double millimetres)
{
    return static_cast<KivoArrange::Coord>(millimetres * KivoPlaceStrategy::kUnitsPerMillimetre);
}

// Added to the spacing the nester keeps: the points it picks on the no-fit outlines are rounded
// to whole units and the positions are written back as floats, which brought neighbours up to
// a few tenths of a micrometre closer than the spacing.
constexpr KivoArrange::Coord kGapAllowance = 10;

// How far back a retry goes before a pass of other pile proportions is tried too, in turns of the
// packing order.
constexpr size_t kShallowTurns = 4;
// Refits of a compacted pile, each followed by another slide; more rarely shrank the recipe piles
// further.
constexpr int kRefits = 3;
// Rounds of sliding toward the four corners, each from the smallest pile of the round before: a
// pile slid toward one corner lets parts that stopped it settle toward another. Every pile gets
// one; the densest after that goes on for up to five more, ending early once a round shrinks the
// box no more (seed 45's 29 parts took four in all to pass the peer). Over the recipe sets five
// rounds for every pile gained a little more on a few sets, for about three times the work of one.
constexpr int kCompactRounds = 5;
// A set that lands whole is nested again on a plate this much narrower, and on one this much
// shallower: near the limit the pile the nester leaves takes the whole plate, and a tighter one
// that still holds every part is often found on a smaller plate. Over the recipe sets 3 % gained
// the most, 2 % less.
constexpr double kSmallerPlate = 0.97;
// The retries for a part left off the plate nest at most this many times as many parts as the
// set holds: a set that does not fit at all cannot make them run on.
constexpr size_t kRetryRounds = 25;

// How one nesting pass filled the plate: the parts in the first bin, and their outline area over
// the area of their common box.
struct PlateFill
{
    size_t parts = 0;
    double density = 0.0;

    bool betterThan(const PlateFill& other) const
    {
        return parts != other.parts ? parts > other.parts : density > other.density;
    }
};

PlateFill plateFill(const std::vector<KivoArrange::Item>& items)
{
    using namespace KivoArrange;
    PlateFill fill;
    double area = 0.0;
    Box box = emptyBox();
    for (const Item& item : items) {
        if (item.binId() != 0)
            continue;
        ++fill.parts;
        area += item.area();
        box = boxUnion(box, item.boundingBox());
    }
    if (fill.parts > 0)
        fill.density = area / (boxWidth(box) * boxHeight(box));
    return fill;
}

// Retrying the order helps a set near the limit only: one whose outlines would cover more of the
// plate than the densest pile so far covers of its box, by a tenth, leaves parts over however
// they are ordered.
bool needsRetries(const std::vector<KivoArrange::Item>& items, const PlateFill& best, double plateArea)
{
    double area = 0.0;
    for (const KivoArrange::Item& item : items)
        area += item.area();
    return best.parts < items.size() && area <= 1.1 * best.density * plateArea;
}

// One nesting pass: the items where it put them, the order it packed them in (parts left off the
// plate too) and where each stood when it was packed. The nester centres each pile on its bin when
// it is done, so those are not the final positions.
struct NestPass
{
    std::vector<KivoArrange::Item> items;
    std::vector<size_t> order;
    std::vector<KivoArrange::Point> packedAt;
    double aspect = 0.0;
    PlateFill fill;
    size_t bins = 0;
    // Parts the nester placed in this pass, on the plate or off it: those kept from an earlier
    // pass are not counted.
    size_t nested = 0;
    // Of those, the parts it placed off the plate.
    size_t spilled = 0;
    // False when cut short: it left more parts off the plate than it was allowed to.
    bool complete = true;
};

// Nests `items` with the pile measured in `aspect` proportions. The first `kept` parts of `from`
// stay on the plate where they stood when packed, and the nester continues from that pile with
// `first` (an index, n for none) before the others. The pass stops once more than `spillLimit`
// parts went off the plate.
NestPass nest(const std::vector<KivoArrange::Item>& items, const KivoArrange::Box& bin, KivoArrange::Coord distance,
              double aspect, const NestPass* from, size_t kept, size_t first, size_t spillLimit,
              std::function<void(unsigned)> progress, const std::function<bool()>& stopped)
{
    using namespace KivoArrange;
    NestPass pass;
    pass.items = items;
    pass.aspect = aspect;
    std::vector<char> seen(items.size(), 0);
    for (size_t k = 0; k < kept; ++k) {
        // A part the earlier pass left off the plate is nested again.
        if (from->items[from->order[k]].binId() != 0)
            continue;
        Item& item = pass.items[from->order[k]];
        item.translation(from->packedAt[k]);
        item.markAsFixedInBin(0);
        seen[from->order[k]] = 1;
        pass.order.push_back(from->order[k]);
        pass.packedAt.push_back(from->packedAt[k]);
    }
    if (first < pass.items.size())
        pass.items[first].priority(1);
    // Also read by the objective on the nester's threads.
    std::atomic<bool> cut(false);
    const auto track = [&](unsigned remaining) {
        for (size_t i = 0; i < pass.items.size(); ++i) {
            if (seen[i] || pass.items[i].binId() < 0)
                continue;
            seen[i] = 1;
            pass.order.push_back(i);
            pass.packedAt.push_back(pass.items[i].translation());
            pass.spilled += pass.items[i].binId() > 0 ? 1 : 0;
            ++pass.nested;
        }
        if (pass.spilled > spillLimit)
            cut = true;
        if (progress)
            progress(remaining);
    };
    AutoArranger<Box> arranger(
        bin, distance, track, [&cut, &stopped] { return cut || stopped(); }, aspect);
    pass.bins = arranger(pass.items.begin(), pass.items.end());
    pass.fill = plateFill(pass.items);
    pass.complete = !cut;
    return pass;
}

// Runs `count` nesting passes, `pass(k)` for each k, on the threads of the current arena, and
// returns them in the order of k. The passes share nothing but their inputs, so each gives what
// it would give alone, whichever thread runs it and whenever.
template <class Pass> std::vector<NestPass> nestAll(size_t count, const Pass& pass)
{
    std::vector<NestPass> passes(count);
    tbb::parallel_for(size_t(0), count, [&](size_t k) { passes[k] = pass(k); });
    return passes;
}

// The nester never moves a part once placed, so its piles keep gaps that later parts left
// unused. The plate's pile is slid together toward each corner of its box in turn, the parts near
// its far sides refitted after each slide, and the smallest box is kept; with more `rounds`, again
// from that box. The pile ends centred where the nester centred it. The parts keep the nester's
// clearance and the box only shrinks, so the pile stays on the plate.
void compactPlatePile(std::vector<KivoArrange::Item>& items, KivoArrange::Coord clearance, int rounds)
{
    using namespace KivoArrange;
    std::vector<size_t> onPlate;
    std::vector<KivoPileCompactor::Outline> outlines;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].binId() != 0)
            continue;
        const libnest2d::PolygonImpl& shape = items[i].transformedShape();
        KivoPileCompactor::Outline outline;
        for (const Point& p : shape.Contour)
            outline.push_back({static_cast<double>(p.X), static_cast<double>(p.Y)});
        if (outline.size() > 1 && outline.front().x == outline.back().x && outline.front().y == outline.back().y)
            outline.pop_back();
        onPlate.push_back(i);
        outlines.push_back(std::move(outline));
    }
    if (onPlate.size() < 2)
        return;
    const KivoPileCompactor start(outlines, static_cast<double>(clearance));
    const KivoPileCompactor::Box was = start.box();
    KivoPileCompactor best = start;
    // The corner the best pile came to rest toward, if it did: a slide and a refit toward it would
    // move nothing, so the next round leaves it out.
    int settled = -1;
    for (int round = 0; round < rounds; ++round) {
        const KivoPileCompactor from = best;
        // The corners start from the same pile, so they run side by side and are judged in order.
        std::vector<KivoPileCompactor> piles(4, from);
        bool still[4] = {false, false, false, false};
        tbb::parallel_for(0, 4, [&](int corner) {
            if (corner == settled)
                return;
            KivoPileCompactor& pile = piles[static_cast<size_t>(corner)];
            // At rest when the last slide settled and a refit after it moved nothing.
            still[corner] = pile.compact(corner & 1, corner & 2);
            for (int r = 0;; ++r) {
                if (r == kRefits) {
                    still[corner] = false;
                    break;
                }
                if (!pile.refit(corner & 1, corner & 2))
                    break;
                still[corner] = pile.compact(corner & 1, corner & 2);
            }
        });
        for (int corner = 0; corner < 4; ++corner)
            if (piles[static_cast<size_t>(corner)].box().area() < best.box().area()) {
                best = piles[static_cast<size_t>(corner)];
                settled = still[corner] ? corner : -1;
            }
        if (!(best.box().area() < from.box().area()))
            break;
    }
    if (!(best.box().area() < was.area()))
        return;
    const KivoPileCompactor::Box now = best.box();
    // Where the nester had centred the pile's box.
    const double dx = std::round((was.minX + was.maxX) / 2.0 - (now.minX + now.maxX) / 2.0);
    const double dy = std::round((was.minY + was.maxY) / 2.0 - (now.minY + now.maxY) / 2.0);
    for (size_t k = 0; k < onPlate.size(); ++k) {
        Item& item = items[onPlate[k]];
        const Point t = item.translation();
        item.translation(
            Point(t.X + static_cast<Coord>(best.shiftX(k) + dx), t.Y + static_cast<Coord>(best.shiftY(k) + dy)));
    }
}

// The items mirrored across the y axis, where they stand and in the order the nester takes them.
std::vector<KivoArrange::Item> mirroredItems(const std::vector<KivoArrange::Item>& items)
{
    using namespace KivoArrange;
    std::vector<Item> mirrored;
    mirrored.reserve(items.size());
    for (const Item& item : items) {
        std::vector<Point> path;
        path.reserve(item.rawShape().Contour.size());
        for (const Point& p : item.rawShape().Contour)
            path.emplace_back(-p.X, p.Y);
        Item m = makeItem(std::move(path));
        const Point t = item.translation();
        m.translation(Point(-t.X, t.Y));
        m.rotation(0.0);
        m.priority(item.priority());
        mirrored.push_back(std::move(m));
    }
    return mirrored;
}

// A pass over mirroredItems(items), mirrored back: the same pile of `items`, part for part, since
// a shape mirrored and moved by t, mirrored again, is the shape moved by t mirrored.
NestPass unmirrored(NestPass pass, const std::vector<KivoArrange::Item>& items)
{
    using namespace KivoArrange;
    std::vector<Item> back = items;
    for (size_t i = 0; i < back.size(); ++i) {
        const Point t = pass.items[i].translation();
        back[i].translation(Point(-t.X, t.Y));
        back[i].binId(pass.items[i].binId());
    }
    for (Point& p : pass.packedAt)
        p.X = -p.X;
    pass.items = std::move(back);
    pass.fill = plateFill(pass.items);
    return pass;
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

// The model's outline in integer units, or false when a coordinate of it or of its position
// cannot be converted.
bool unitOutline(const KivoArrangeInput& input, std::vector<KivoArrange::Point>& path)
{
    bool finite = true;
    const QVector<QPointF> outline = KivoGenerateNFP::generateProjectPath(input, &finite);
    const double x = std::trunc(input.position.x());
    const double y = std::trunc(input.position.y());
    if (!finite || !convertible(x) || !convertible(y))
        return false;
    for (const QPointF& p : outline)
        if (!convertible(p.x()) || !convertible(p.y()) || !convertible(p.x() + x) || !convertible(p.y() + y))
            return false;
    path.reserve(static_cast<size_t>(outline.size()));
    for (const QPointF& p : outline)
        path.emplace_back(toUnits(p.x()), toUnits(p.y()));
    return true;
}

} // namespace

bool KivoPlaceStrategy::arrange(const KivoArrangeScene& scene, KivoPostureMap& postures, double spacing,
                                bool firstBinOnly, std::function<void(unsigned)> progress, std::function<bool()> stop,
                                KivoArrangeReport* report, int threads)
{
    using namespace KivoArrange;
    KivoArrangeReport unused;
    KivoArrangeReport& told = report ? *report : unused;
    told = KivoArrangeReport();
    const double w = scene.plateWidth;
    const double d = scene.plateDepth;
    // The nester grows every outline by half the spacing (rounded up) to keep the parts apart;
    // the bin grows by the same, so the spacing lies between parts only and a part may reach the
    // plate's edge.
    const Coord margin = static_cast<Coord>(std::ceil((toUnits(spacing) + 2 * kGapAllowance) / 2.0));
    const Box plateBox(Point(toUnits(-w / 2), toUnits(-d / 2)), Point(toUnits(w / 2), toUnits(d / 2)));
    const Box bin(Point(plateBox.minCorner().X - margin, plateBox.minCorner().Y - margin),
                  Point(plateBox.maxCorner().X + margin, plateBox.maxCorner().Y + margin));

    std::vector<Item> items;
    items.reserve(static_cast<size_t>(scene.items.size()));
    QVector<const KivoArrangeInput*> instances;
    for (const KivoArrangeInput& input : scene.items) {
        std::vector<Point> path;
        if (!unitOutline(input, path)) {
            ++told.notArranged;
            continue;
        }
        // A model seen edge-on from above (a line or a point) has no outline to nest, and the
        // box of an empty outline is not a box: it goes aside like a part too big for the plate.
        if (path.size() < 3) {
            moveAside(input, d, postures);
            ++told.offPlate;
            continue;
        }
        Item item = makeItem(std::move(path));
        item.translation(Point(static_cast<Coord>(std::trunc(input.position.x())) * 10000,
                               static_cast<Coord>(std::trunc(input.position.y())) * 10000));
        item.rotation(0.0);
        const Box bb = item.boundingBox();
        const double overfit =
            std::max(0.0, boxWidth(bb) - boxWidth(plateBox)) + std::max(0.0, boxHeight(bb) - boxHeight(plateBox));
        if (overfit > 0.0) {
            moveAside(input, d, postures);
            ++told.offPlate;
            continue;
        }
        items.push_back(std::move(item));
        instances.append(&input);
    }

    // The placement is greedy, and how the score measures the pile decides what it leaves: a pile
    // kept in the plate's proportions uses the whole plate when the parts nearly fill it, a square
    // one packs a few parts tighter, and one measured by its area alone (aspect 0) takes the
    // proportions its parts pack best in; a pile a little deeper than wide often packs tighter
    // still. All are nested and the best kept: more parts on the plate, then the denser pile. A
    // square plate needs no separate square pass. On two cores four passes take about the time
    // of three.
    const double plateAspect = w / d;
    std::vector<double> aspects = {plateAspect};
    if (std::fabs(plateAspect - 1.0) > 1e-3)
        aspects.push_back(1.0);
    aspects.push_back(0.0);
    aspects.push_back(0.9);
    const size_t passes = aspects.size();
    const size_t n = items.size();
    // The nester packs the largest outline first. Long parts packed first instead lie along the
    // pile's edges, and the shorter ones fill the gaps between them; over the recipe sets a pile
    // of either order is now and then the denser. Long parts first are nested in the plate's
    // proportions, and by area only over the set mirrored (below); by area only over the set as
    // it stands, they gave no recipe set its densest pile once the mirrored pass was there.
    // Nesting every proportion in both orders took twice the time. The longest-first passes only
    // compete for the best pile: the retries go back over piles packed largest first.
    std::vector<Item> longestFirst = items;
    {
        const auto longestSide = [&items](size_t i) {
            const Box bb = items[i].boundingBox();
            return std::max(boxWidth(bb), boxHeight(bb));
        };
        std::vector<size_t> rank(n);
        for (size_t i = 0; i < n; ++i)
            rank[i] = i;
        std::stable_sort(rank.begin(), rank.end(), [&](size_t a, size_t b) {
            const double la = longestSide(a), lb = longestSide(b);
            return la != lb ? la > lb : items[a].area() > items[b].area();
        });
        // The nester sorts by priority before area.
        for (size_t r = 0; r < n; ++r)
            longestFirst[rank[r]].priority(static_cast<int>(n - r));
    }
    const std::vector<double> longestFirstAspects = {plateAspect};
    // The nester is not symmetric: the same parts mirrored pack into another pile, which mirrored
    // back is as much a pile of the set. Longest first and by area only, it gained the most.
    const std::vector<Item> mirroredLongestFirst = mirroredItems(longestFirst);
    const size_t firstPasses = passes + longestFirstAspects.size() + 1;
    const Coord distance = toUnits(spacing) + 2 * kGapAllowance;

    const std::function<bool()> stopped = stop ? stop : [] { return false; };
    size_t binCount = 0;
    // The first passes run side by side on the arena's threads and are judged in their order; the
    // retries below run one after another, each nesting's local searches spread over the threads,
    // so the arrangement is the same however many threads there are and however they are timed.
    tbb::task_arena arena(threads > 0 ? threads : tbb::task_arena::automatic);
    try {
        NestPass best;
        std::vector<NestPass> starts;
        // Progress runs once over the passes, counted by the parts they place together; it is
        // told on this thread only.
        const std::thread::id caller = std::this_thread::get_id();
        std::atomic<size_t> placed(0);
        std::function<void(unsigned)> passProgress;
        if (progress)
            passProgress = [&progress, &placed, caller, firstPasses, n](unsigned) {
                const size_t done = ++placed;
                if (std::this_thread::get_id() == caller)
                    progress(static_cast<unsigned>(n - std::min(n, std::max<size_t>(1, done / firstPasses))));
            };
        // Each pass runs whole; one that left more parts off than the best of the passes before
        // it can no longer beat it, and is dropped as a single thread would have cut it short.
        std::vector<NestPass> trials;
        if (!items.empty() && !stopped())
            arena.execute([&] {
                trials = nestAll(firstPasses, [&](size_t k) {
                    if (k < passes)
                        return nest(items, bin, distance, aspects[k], nullptr, 0, n, n, passProgress, stopped);
                    if (k < passes + longestFirstAspects.size())
                        return nest(longestFirst, bin, distance, longestFirstAspects[k - passes], nullptr, 0, n, n,
                                    passProgress, stopped);
                    return unmirrored(
                        nest(mirroredLongestFirst, bin, distance, 0.0, nullptr, 0, n, n, passProgress, stopped), items);
                });
            });
        // The last placements may all have come on other threads: the count they reached is told.
        if (passProgress && !trials.empty() && !stopped())
            progress(static_cast<unsigned>(n - std::min(n, std::max<size_t>(1, placed / firstPasses))));
        std::vector<NestPass> longestFirstTrials;
        if (trials.size() > passes) {
            longestFirstTrials.assign(std::make_move_iterator(trials.begin() + passes),
                                      std::make_move_iterator(trials.end()));
            trials.resize(passes);
        }
        for (size_t pass = 0; pass < trials.size(); ++pass) {
            NestPass& trial = trials[pass];
            if (pass > 0 && trial.spilled > n - best.fill.parts)
                trial.complete = false;
            if (trial.complete && (pass == 0 || trial.fill.betterThan(best.fill)))
                best = trial;
            if (trial.complete)
                starts.push_back(std::move(trial));
        }
        for (NestPass& trial : longestFirstTrials)
            if (trial.fill.betterThan(best.fill))
                best = trial;
        // Near the limit the greedy placement often leaves a part that had no room left when its
        // turn came. Nested a few turns earlier it may find room, and the parts after it fit around
        // it: the pile of the parts before that turn is kept as it stood, and only the rest is
        // nested again, the left part first. Such a retry costs the parts it nests again, so the
        // cheapest go first: every pass so far is a start, and the start whose retries go back
        // the fewest turns is tried next; one that places a part more replaces its start. Once
        // every start has gone back a few turns, a pass with other pile proportions becomes a
        // start too. A retry is cut short once it can no longer place more parts than its start.
        // The retries end when every part is placed, when no start has a turn left to go back
        // to, or when they have nested as many parts as the set holds, `kRetryRounds` times over.
        size_t placements = 0;
        const std::vector<double> moreAspects = {0.75, 2.0, 1.3, 0.6};
        size_t nextAspect = 0;
        std::vector<size_t> depth(starts.size(), 1);
        const size_t budget =
            needsRetries(items, best.fill, boxWidth(plateBox) * boxHeight(plateBox)) ? kRetryRounds * n : 0;
        // The retries run one after another on this thread; each nesting spreads its local
        // searches over the arena's threads.
        const auto goOn = [&] { return best.fill.parts < n && placements < budget && !stopped(); };
        arena.execute([&] {
            while (goOn()) {
                size_t pick = starts.size();
                for (size_t k = 0; k < starts.size(); ++k)
                    if (depth[k] <= starts[k].order.size() && (pick == starts.size() || depth[k] < depth[pick]))
                        pick = k;
                if ((pick == starts.size() || depth[pick] > kShallowTurns) && nextAspect < moreAspects.size()) {
                    NestPass trial = nest(items, bin, distance, moreAspects[nextAspect++], nullptr, 0, n,
                                          n - best.fill.parts, nullptr, stopped);
                    placements += trial.nested;
                    if (!trial.complete)
                        continue;
                    if (trial.fill.betterThan(best.fill))
                        best = trial;
                    starts.push_back(std::move(trial));
                    depth.push_back(1);
                    continue;
                }
                if (pick == starts.size())
                    break;
                // Each part the start left off the plate, from `back` turns before it, until one
                // retry places a part more.
                const size_t back = depth[pick]++;
                const size_t before = starts[pick].fill.parts;
                bool first = true;
                for (size_t spill = back; spill < starts[pick].order.size() && !stopped(); ++spill) {
                    const NestPass& base = starts[pick];
                    const size_t left = base.order[spill];
                    if (base.items[left].binId() == 0)
                        continue;
                    if (!first && placements >= budget)
                        break;
                    first = false;
                    NestPass trial = nest(items, bin, distance, base.aspect, &base, spill - back, left,
                                          n - base.fill.parts - 1, nullptr, stopped);
                    placements += trial.nested;
                    if (!trial.complete || trial.fill.parts <= before)
                        continue;
                    if (trial.fill.betterThan(best.fill))
                        best = trial;
                    starts[pick] = std::move(trial);
                    depth[pick] = 1;
                    break;
                }
            }
        });
        // Every pile that holds as many parts as the best is compacted, and the densest after
        // that wins. A set that lands whole is also nested on a plate a little narrower and one a
        // little shallower, which some sets fill as wholly and more tightly; those piles are
        // compacted too. All of it runs side by side and is judged in order, as the first passes.
        if (!best.items.empty() && !stopped()) {
            std::vector<NestPass*> rivals = {&best};
            for (std::vector<NestPass>* group : {&starts, &longestFirstTrials})
                for (NestPass& pass : *group)
                    if (pass.fill.parts == best.fill.parts && pass.fill.density != best.fill.density)
                        rivals.push_back(&pass);
            std::vector<NestPass> smaller;
            NestPass* densest = rivals.front();
            arena.execute([&] {
                tbb::parallel_for(size_t(0), rivals.size(), [&](size_t k) {
                    compactPlatePile(rivals[k]->items, margin, 1);
                    rivals[k]->fill = plateFill(rivals[k]->items);
                });
                for (NestPass* rival : rivals)
                    if (rival->fill.betterThan(densest->fill))
                        densest = rival;
                if (densest->fill.parts < n || stopped())
                    return;
                const Point c = boxCenter(bin);
                const Coord halfW = static_cast<Coord>(boxWidth(plateBox) / 2.0);
                const Coord halfD = static_cast<Coord>(boxHeight(plateBox) / 2.0);
                const Coord shrunkW = static_cast<Coord>(boxWidth(plateBox) * kSmallerPlate / 2.0);
                const Coord shrunkD = static_cast<Coord>(boxHeight(plateBox) * kSmallerPlate / 2.0);
                const Box smallerBins[2] = {Box(Point(c.X - shrunkW - margin, c.Y - halfD - margin),
                                                Point(c.X + shrunkW + margin, c.Y + halfD + margin)),
                                            Box(Point(c.X - halfW - margin, c.Y - shrunkD - margin),
                                                Point(c.X + halfW + margin, c.Y + shrunkD + margin))};
                // Measured by its area alone, the pile takes whatever proportions the smaller
                // plate leaves it; in the plate's proportions it gained less and took as long.
                smaller = nestAll(2, [&](size_t k) {
                    NestPass pass = nest(items, smallerBins[k], distance, 0.0, nullptr, 0, n, 0, nullptr, stopped);
                    if (pass.complete && pass.bins == 1 && pass.fill.parts == n) {
                        compactPlatePile(pass.items, margin, 1);
                        pass.fill = plateFill(pass.items);
                    }
                    return pass;
                });
            });
            for (NestPass& pass : smaller)
                if (pass.complete && pass.bins == 1 && pass.fill.parts == n && pass.fill.betterThan(densest->fill))
                    densest = &pass;
            if (!stopped())
                arena.execute([&] {
                    compactPlatePile(densest->items, margin, kCompactRounds);
                    densest->fill = plateFill(densest->items);
                });
            if (densest != &best)
                best = std::move(*densest);
        }
        if (!best.items.empty()) {
            items = std::move(best.items);
            binCount = best.bins;
        }
    } catch (const std::exception& e) {
        // The nester leaves its items half placed when it throws: none of them is moved.
        told.notArranged += static_cast<int>(items.size());
        told.error = QString::fromLocal8Bit(e.what());
        return false;
    } catch (...) {
        told.notArranged += static_cast<int>(items.size());
        told.error = QStringLiteral("unknown exception");
        return false;
    }
    if (binCount == 0 || stopped())
        return false;

    // The library writes the bin onto each item; items it could not place (a degenerate outline)
    // are moved aside like an oversized model.
    std::vector<PackedBin> bins(binCount);
    for (size_t i = 0; i < items.size(); ++i) {
        const int id = items[i].binId();
        if (id < 0 || static_cast<size_t>(id) >= binCount) {
            moveAside(*instances[static_cast<int>(i)], d, postures);
            ++told.offPlate;
            continue;
        }
        bins[static_cast<size_t>(id)].emplace_back(static_cast<unsigned>(i), std::ref(items[i]));
    }

    // Each further bin is a plate laid out beside this one.
    const long long stride = static_cast<long long>(boxWidth(plateBox) * 1.2);
    const size_t applied = firstBinOnly ? 1 : bins.size();
    for (size_t b = 0; b < bins.size(); ++b) {
        if (b >= applied) {
            told.notArranged += static_cast<int>(bins[b].size());
            continue;
        }
        if (b == 0)
            applyResult(bins[b], 0, instances, postures, w, d);
        else
            applyResult(bins[b], stride * static_cast<long long>(b), instances, postures);
        if (b > 0)
            told.offPlate += static_cast<int>(bins[b].size());
    }
    return binCount == 1;
}

QVector3D KivoPlaceStrategy::keptOnPlate(const KivoArrangeInput& input, QVector3D position, const QQuaternion& attitude,
                                         double plateWidth, double plateDepth)
{
    const float halfX = static_cast<float>(plateWidth / 2.0);
    const float halfY = static_cast<float>(plateDepth / 2.0);
    const QQuaternion turn = attitude * input.supportAttitude.inverted();
    // A shift by the overshoot, itself rounded, may leave a hair; a few rounds settle it.
    for (int round = 0; round < 4; ++round) {
        // Step by step as the model's node builds its matrix, so that the floats agree.
        QMatrix4x4 world;
        world.translate(position);
        if (input.mirrorFlag & 7)
            world.scale(input.mirrorFlag & 1 ? -1.0f : 1.0f, input.mirrorFlag & 2 ? -1.0f : 1.0f,
                        input.mirrorFlag & 4 ? -1.0f : 1.0f);
        world.rotate(attitude);
        world.scale(input.scale);
        float lx = std::numeric_limits<float>::max(), hx = std::numeric_limits<float>::lowest();
        float ly = lx, hy = hx;
        const auto take = [&](const QVector3D& p) {
            if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
                return;
            lx = std::min(lx, p.x()), hx = std::max(hx, p.x());
            ly = std::min(ly, p.y()), hy = std::max(hy, p.y());
        };
        for (const QVector3D& v : input.vertices)
            take(world * v);
        for (const QVector3D& offset : input.supportOffsets)
            take(position + turn.rotatedVector(offset));
        if (lx > hx || hx - lx > 2 * halfX || hy - ly > 2 * halfY)
            return position;
        const float dx = lx < -halfX ? std::nextafter(-halfX - lx, 1.0f)
            : hx > halfX             ? std::nextafter(halfX - hx, -1.0f)
                                     : 0.0f;
        const float dy = ly < -halfY ? std::nextafter(-halfY - ly, 1.0f)
            : hy > halfY             ? std::nextafter(halfY - hy, -1.0f)
                                     : 0.0f;
        if (dx == 0.0f && dy == 0.0f)
            return position;
        position += QVector3D(dx, dy, 0.0f);
    }
    return position;
}

void KivoPlaceStrategy::applyResult(const PackedBin& bin, long long batchOffset,
                                    const QVector<const KivoArrangeInput*>& instances, KivoPostureMap& postures,
                                    double plateWidth, double plateDepth)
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
        QVector3D position(static_cast<float>(x), static_cast<float>(y), input.position.z());
        if (plateWidth > 0.0 && plateDepth > 0.0)
            position = keptOnPlate(input, position, attitude, plateWidth, plateDepth);
        postures.insert(input.instance, qMakePair(position, attitude));
    }
}

#pragma once
// Joins the open pieces that the tracing of one plane leaves on a mesh with holes into closed
// loops. A plane that crosses a hole is traced in pieces: one ends at the hole's rim, another
// ends where it meets the start of a piece traced before it. Pieces are first joined where the
// tracer saw them meet (exactly, whatever the distance), then the remaining chains are closed
// across gaps of at most kMaxGap, shortest gap first. What is still open after that is closed end
// to nearest start whatever the gap (the two rims of a wide hole, an open base), but only where
// the pairing is plain: when another start lies nearly as close to the end, or another end to the
// start, a chord could as well cut across the model, and the chains are left open. Only where all
// the ends still open lie on one line (a model cut flat, the rim of an opening) is any pairing
// taken, since every chord then runs along that line and each pairing fills the same ground.
// A chord wider than kMaxGap is told apart by the rim it crosses: where the rim edges at its two
// ends lie in one plane with it (a model cut flat, a round opening), the chord runs where the
// missing surface would; elsewhere (the ragged rim of a scan's open base) it is a guess, and
// chain() counts it so that the layer can be named.
//
// Pure geometry on plain values; no allocation per point beyond the output.
#include <QPointF>
#include <QPolygonF>
#include <QVector3D>
#include <QVector>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class KivoContourChainer
{
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    // The widest hole rim that is bridged shortest first, without asking whether it is plain, in mm.
    static constexpr double kMaxGap = 2.0;
    // A wider gap is bridged only when every other candidate is more than this many times as far.
    static constexpr double kPlainRatio = 1.5;
    // The most open ends of one plane that are paired across wide gaps.
    static constexpr std::size_t kMaxPlainPairs = 64;
    // A wide chord follows a flat rim when the rim edge at its start is within this sine of the
    // plane through the chord and the rim edge at its end (about 6 degrees).
    static constexpr double kFlatRimSine = 0.1;
    // A joined loop whose area is less than this width (mm) times half its perimeter encloses
    // nothing a printer could show: its pieces came back along themselves, and it counts as open.
    // The area is what the loop encloses, each lobe of a loop that crosses itself counted whatever
    // its sense, so a figure-eight whose lobes cancel in the signed sum is kept, as its lobes.
    static constexpr double kMinWidth = 1e-3;

    struct Piece
    {
        Piece() = default;
        Piece(std::vector<QPointF> traced, std::uint32_t start = kNone, std::uint32_t join = kNone,
              const QVector3D& rimAtStart = QVector3D(), const QVector3D& rimAtEnd = QVector3D())
            : points(std::move(traced))
            , startEdge(start)
            , joinEdge(join)
            , startRim(rimAtStart)
            , endRim(rimAtEnd)
        {
        }

        std::vector<QPointF> points; // in traced order
        // The half edge the first point lies on, and the half edge whose piece continues this one
        // (kNone when the piece ends at the rim of a hole).
        std::uint32_t startEdge = kNone;
        std::uint32_t joinEdge = kNone;
        // The rim edge (its direction in 3D, either sense) the first point lies on when the piece
        // starts at the rim of a hole, and the one the last point lies on when it ends there;
        // null otherwise.
        QVector3D startRim;
        QVector3D endRim;
    };

    // Appends the closed loops made of `pieces` to `loops`, each repeating its first point last,
    // reversed when `reverse` is set. `threshold` is the tracer's point spacing: where two pieces
    // meet, a point closer than it to the last one is dropped. Returns how many chains could not
    // be closed, or closed onto a loop that encloses nothing (see kMinWidth) though it reaches
    // farther than kMaxGap; they are left out of `loops`. `guessed`, when given, gets how many
    // loops were closed by a chord wider than kMaxGap that follows no flat rim; `lost` how many
    // loops enclosing nothing reach farther than the point spacing only, left out as well: open
    // when nothing else of the plane closes, a sliver at a ragged rim otherwise.
    static int chain(const std::vector<Piece>& pieces, double threshold, bool reverse, QVector<QPolygonF>& loops,
                     int* guessed = nullptr, int* lost = nullptr);
};

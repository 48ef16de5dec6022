#pragma once
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

// Tightens a nested pile of convex outlines. The nester places one part at a time and never moves
// a part again, so a finished pile keeps gaps that the parts placed later made useless: its box is
// larger than its parts need. This closes them without the nester: each part slides, nearest the
// corner first, toward one corner of the pile's box along x, then y, as far as it stays clear of
// the others and inside that box (compact); then the parts near the box's far sides are taken out
// one at a time and slid back in from beyond those sides, along lines lined up with the other
// parts, to where the box comes out smallest, or as small with the part nearer the corner (refit).
// The box never grows, so a pile that was on the plate stays on it.
//
// Coordinates are the nester's integer units, and every shift is a whole unit. Every outline is
// grown by `clearance` units with mitred corners, which contain the round ones, and grown outlines
// never come to overlap: parts keep at least twice the clearance apart, as the nester keeps them.
// A part already closer than that to another when it is handed in is not moved toward it.
//
// Cost: a slide tests the part against the parts whose band it crosses, nearest first, each
// pair in O(v log v) for outlines of v corners (their sides are kept as chains over the other
// axis); a refit tries about four starts per other part for each part it takes out. Value type:
// copy it to try another corner. Copies share the sides of the outlines, which nothing changes
// after construction, so copies may work on different threads at once; each copy on one thread
// at a time.
class KivoPileCompactor
{
public:
    struct Point
    {
        double x = 0.0;
        double y = 0.0;
    };
    using Outline = std::vector<Point>; // convex, either orientation, not closed

    struct Box
    {
        double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
        double area() const { return (maxX - minX) * (maxY - minY); }
    };

    // Each outline where its part stands, with integer coordinates so that the shifts stay whole
    // units.
    KivoPileCompactor(const std::vector<Outline>& outlines, double clearance);

    // Slides the parts toward the corner (towardMinX ? min x : max x, towardMinY ? min y : max y)
    // of the pile's current box, in rounds until a round moves no part by more than a unit.
    // Returns true when it got there: sliding toward that corner again would move nothing.
    bool compact(bool towardMinX, bool towardMinY);
    // Takes out each part near the far sides of the box from that corner and puts it back where the
    // pile's box is smallest; returns true when a part moved.
    bool refit(bool towardMinX, bool towardMinY);

    // The box of the parts' (ungrown) outlines.
    Box box() const;
    // How far each part has moved, in whole units.
    double shiftX(size_t part) const { return m_parts[part].shiftX; }
    double shiftY(size_t part) const { return m_parts[part].shiftY; }
    size_t size() const { return m_parts.size(); }

private:
    struct Part
    {
        Box box;
        Box grownBox;
        double shiftX = 0.0;
        double shiftY = 0.0;
        bool present = true;
    };
    // The grown outline's sides where the part stood at the start, as functions (v, u): least x
    // and most x over y, least y and most y over x. They never change, so copies share them.
    struct Sides
    {
        std::vector<Point> chains[4];
    };

    // Direction of a slide: along x or y, toward the smaller or the larger coordinate.
    struct Direction
    {
        bool alongX;
        bool towardMin;
    };

    // How far the part may slide in `dir` before its grown outline meets another's or its box the
    // near side of `limits`; 0 when it already overlaps a part on that side.
    double slideRoom(size_t moving, Direction dir, const Box& limits) const;
    std::pair<double, double> gaps(size_t moving, size_t other, Direction dir) const;
    double gap(size_t moving, size_t other, Direction dir) const;
    // Slides the part as far as it goes in `dir`, by whole units; returns how far.
    double slide(size_t part, Direction dir, const Box& limits);
    void move(size_t part, double dx, double dy);
    Box boxOfPresent() const;

    std::vector<Part> m_parts;
    std::shared_ptr<const std::vector<Sides>> m_sides;
    double m_clearance;
    // Scratch of slideRoom, kept to spare an allocation per slide.
    mutable std::vector<std::pair<double, size_t>> m_near;
};

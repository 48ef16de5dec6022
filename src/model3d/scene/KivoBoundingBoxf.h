#pragma once
#include <QVector3D>

// Axis-aligned float box: the bound type of the scene graph. The default box is empty
// (min at +FLT_MAX, max at -FLT_MAX), so widening it by any valid box yields that box.
class KivoBoundingBoxf
{
public:
    KivoBoundingBoxf();
    KivoBoundingBoxf(const QVector3D& minCorner, const QVector3D& maxCorner);

    // Makes the box empty again.
    void init();
    // True when min <= max on all three axes; the empty box is not valid.
    bool isValid() const;

    // Widens the box to hold the point.
    void expandBy(const QVector3D& point);
    // Widens the box to hold the other box; an invalid box adds nothing.
    void expandBy(const KivoBoundingBoxf& other);

    QVector3D center() const;
    QVector3D size() const;

    bool operator==(const KivoBoundingBoxf& other) const;
    bool operator!=(const KivoBoundingBoxf& other) const { return !(*this == other); }

    QVector3D min;
    QVector3D max;
};

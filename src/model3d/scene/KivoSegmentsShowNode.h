#pragma once
#include "KivoGroup.h"

#include <QSharedPointer>
#include <QVector3D>
#include <QVector4D>
#include <QVector>

// The group that holds the placed models and their supports. Besides a plain pass it can draw
// its children in extra passes: once per height segment (clipped to the segment and tinted in
// its colour), once clipped to a thin white slab around a height (supports left out), and once
// tinted in the support-editing colour. Only the render visitor sees the passes; every other
// visitor walks it as a plain group.
class KivoSegmentsShowNode : public KivoGroup
{
public:
    struct Segment
    {
        QVector3D color;
        // a·x + b·y + c·z + d >= 0 is kept, in the node's coordinates: upper bound (0, 0, -1, top).
        QVector4D clipPlane0;
        // Lower bound (0, 0, 1, -bottom).
        QVector4D clipPlane1;
        bool clipPlane0Enabled = false;
        bool clipPlane1Enabled = false;
    };

    KivoSegmentsShowNode();

    void traverse(KivoNodeVistor& visitor) override;

    // Replaces the segments and rebuilds their state sets (material colours, override).
    void setSliceSegments(const QVector<Segment>& segments);
    const QVector<Segment>& getSliceSegments() const { return m_segments; }
    const QVector<QSharedPointer<KivoStateSet>>& getSegmentStateSets() const { return m_segmentStateSets; }

    void setSliceShowEnable(bool enable) { m_sliceShowEnable = enable; }
    bool getSliceShowEnable() const { return m_sliceShowEnable; }
    void setWhiteLineEnable(bool enable) { m_whiteLineEnable = enable; }
    bool getWhiteLineEnable() const { return m_whiteLineEnable; }
    void setSupportEditShowEnable(bool enable) { m_supportEditShowEnable = enable; }
    bool getSupportEditShowEnable() const { return m_supportEditShowEnable; }

    // The slab h - s <= z <= h + s.
    void setWhiteLineHeight(double height);
    double getWhiteLineHeight() const { return m_whiteLineHeight; }
    void setWhiteLineSize(double size);
    double getWhiteLineSize() const { return m_whiteLineSize; }
    void updateWhiteLineSegment();
    const Segment& getWhiteLineSegment() const { return m_whiteLineSegment; }

private:
    QVector<QSharedPointer<KivoStateSet>> m_segmentStateSets;
    QVector<Segment> m_segments;
    Segment m_whiteLineSegment;
    double m_whiteLineHeight = 500.0;
    double m_whiteLineSize = 0.1;
    bool m_sliceShowEnable = false;
    bool m_whiteLineEnable = false;
    bool m_supportEditShowEnable = false;
};

#pragma once
// Small node classes shared by the scene tests.
#include "KivoDrawable.h"
#include "KivoGroup.h"
#include "KivoNodeVistor.h"

#include <QVector>
#include <QVector3D>

namespace SceneTest {

// A drawable whose bound is its points under the matrix; counts the bound computations so
// tests can tell a cached bound from a recomputed one.
class PointsDrawable : public KivoDrawable
{
public:
    explicit PointsDrawable(const QVector<QVector3D>& points = {}) : m_points(points) {}

    KivoBoundingBoxf computeBoundingBox(const QMatrix4x4& matrix) const override
    {
        ++computeCount;
        KivoBoundingBoxf box;
        for (const QVector3D& p : m_points)
            box.expandBy(matrix.map(p));
        return box;
    }

    mutable int computeCount = 0;

private:
    QVector<QVector3D> m_points;
};

// The eight corners of an axis-aligned box.
inline QVector<QVector3D> boxCorners(const QVector3D& lo, const QVector3D& hi)
{
    QVector<QVector3D> corners;
    for (int i = 0; i < 8; ++i)
        corners.append(QVector3D(i & 1 ? hi.x() : lo.x(), i & 2 ? hi.y() : lo.y(), i & 4 ? hi.z() : lo.z()));
    return corners;
}

// root with two children a and b that share one leaf: two routes to the leaf.
struct Diamond
{
    QSharedPointer<KivoGroup> root = QSharedPointer<KivoGroup>::create();
    QSharedPointer<KivoGroup> a = QSharedPointer<KivoGroup>::create();
    QSharedPointer<KivoGroup> b = QSharedPointer<KivoGroup>::create();
    QSharedPointer<KivoNode> leaf = QSharedPointer<KivoNode>::create();
    Diamond()
    {
        root->addChild(a);
        root->addChild(b);
        a->addChild(leaf);
        b->addChild(leaf);
    }
};

// Records every node it applies to (through apply(KivoNode&)) and walks on.
class RecordingVisitor : public KivoNodeVistor
{
public:
    explicit RecordingVisitor(TraversalMode mode = VisitChildren) : KivoNodeVistor(mode) {}
    using KivoNodeVistor::apply;
    void apply(KivoNode& node) override
    {
        visited.append(&node);
        paths.append(getNodePath());
        KivoNodeVistor::apply(node);
    }
    QVector<KivoNode*> visited;
    QVector<KivoNodePath> paths;
};

} // namespace SceneTest

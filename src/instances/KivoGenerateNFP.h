#pragma once
#include "KivoArrangeInput.h"

#include <QMatrix4x4>
#include <QPointF>
#include <QVector>

// The outline the nesting packs: the convex hull of a model's vertices seen from above.
// Stateless; pure functions of a snapshot, safe on any thread.
class KivoGenerateNFP
{
public:
    // Mirror × rotation(attitude) × scale, without the translation.
    static QMatrix4x4 postureMatrix(const KivoArrangeInput& item);
    // Convex hull of the vertices under postureMatrix and of the supports' offsets turned with
    // the model, projected on the plate and grown by the supports' reach, in millimetres relative
    // to the model's position; counter-clockwise, its last point repeating its first. Empty for
    // fewer than three vertices, and when a vertex maps to a coordinate that is not finite (then
    // `finite`, when given, is set false; true otherwise).
    static QVector<QPointF> generateProjectPath(const KivoArrangeInput& item, bool* finite = nullptr);

    // (a − o) × (b − o).
    static double calculateCrossProduct(const QPointF& o, const QPointF& a, const QPointF& b);
    // (a − o) · (b − o).
    static double calculateDotProduct(const QPointF& o, const QPointF& a, const QPointF& b);
    // Direction of a − b in degrees counter-clockwise from +x, in [0, 360).
    static double angleCalculate(const QPointF& a, const QPointF& b);
};

#pragma once
// Finds the hang points of the visited model: vertices that are never above the single lowest
// corner of a face they belong to, lie on no horizontal face and whose faces look downward on
// balance, each with its hang lines (the creases and open borders leaving it). Give it the world
// points of the same model (one per vertex, from KivoTransformToWorldPointVisitor) and accept it
// on the model instance. Faces of an instance mirrored in one or three axes are taken with their
// normals turned back outward, as they show. Nothing is reset between visits: a second mesh adds
// to the same list.
#include "FacetTri.h"
#include "KivoHangPoint.h"
#include "KivoNodeVistor.h"

#include <QList>
#include <QSharedPointer>
#include <QVector3D>
#include <QVector>

#include <vector>

class KivoCollectHangLineVisitor : public KivoNodeVistor
{
public:
    // `unused` is kept for callers that pass an angle; no step reads it.
    KivoCollectHangLineVisitor(QVector<QVector3D> worldPoints, double unused);

    QList<QSharedPointer<KivoHangPoint>> getHangPointList() const { return m_hangPoints; }
    void setFaceArray(std::vector<FacetTri>*) {}

    void reset() override {}
    using KivoNodeVistor::apply;
    void apply(KivoModelInstance& node) override;
    void apply(KivoModelData& node) override;

private:
    QList<QSharedPointer<KivoHangPoint>> m_hangPoints;
    double m_unused;
    QVector<QVector3D> m_worldPoints;
    KivoModelInstance* m_instance = nullptr;
};

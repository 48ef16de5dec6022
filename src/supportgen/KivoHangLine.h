#pragma once
// One mesh edge leaving a hang point: the far end in world coordinates and the triangles on the
// edge in the order they were attached. The line refers to its hang point without owning it (the
// point owns its lines), so dropping the lists that hold the points frees points, lines and faces;
// it keeps a copy of the point's position, which is all its own queries need.
#include "Face.h"

#include <QSharedPointer>
#include <QVector3D>
#include <QVector>
#include <QWeakPointer>

class KivoHangPoint;

class KivoHangLine
{
public:
    KivoHangLine(const QSharedPointer<KivoHangPoint>& hangPoint, const QVector3D& anotherPoint);
    // Hang point and far end only; the copy has no faces.
    KivoHangLine(KivoHangLine& other);
    // Hang point and far end only; the faces of this line stay.
    KivoHangLine& operator=(const KivoHangLine& other);
    // Same far end, exactly; the hang points are not compared.
    bool operator==(const KivoHangLine& other) const { return m_anotherPoint == other.m_anotherPoint; }

    // Null once the point is gone (a point found twice is kept once; the other record goes).
    QSharedPointer<KivoHangPoint> hangPoint() const { return m_hangPoint.toStrongRef(); }
    QVector3D hangPosition() const { return m_hangPosition; }
    QVector3D anotherPoint() const { return m_anotherPoint; }
    QVector<QSharedPointer<Face>> attachFaces() const { return m_attachFaces; }
    int attachFaceCount() const { return m_attachFaces.size(); }
    void setAttachFaces(const QVector<QSharedPointer<Face>>& faces) { m_attachFaces = faces; }
    void addAttachFace(const QSharedPointer<Face>& face) { m_attachFaces.append(face); }

    // A crease: exactly two faces whose normals differ by more than 1e-6 in some component.
    bool isEffective() const;
    // Exactly two points that differ by more than 1e-6 in some coordinate.
    bool isEffective(const QVector<QVector3D>& points) const;
    // Points along the edge, `spacing` apart in plan starting one spacing from the hang point,
    // never farther from it than the edge's plan length; none for an edge steeper than `angle`
    // allows (the angle is taken in radians: 45.0 admits edges rising up to about 31.7 degrees)
    // or shorter in plan than the spacing.
    QVector<QVector3D> supportPoints(float spacing, float angle) const;

private:
    QWeakPointer<KivoHangPoint> m_hangPoint;
    QVector3D m_hangPosition;
    QVector<QSharedPointer<Face>> m_attachFaces;
    QVector3D m_anotherPoint;
};

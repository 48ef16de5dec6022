#pragma once
// A vertex the model hangs from, in world coordinates, with its hang lines: the edges leaving it
// that are creases or open borders. Built by KivoCollectHangLineVisitor on the generation worker
// thread; held by QSharedPointer. Tolerance 1e-6 throughout.
#include "Face.h"

#include <QHash>
#include <QList>
#include <QSharedPointer>
#include <QVector3D>
#include <QVector>

class KivoHangLine;

class KivoHangPoint
{
public:
    explicit KivoHangPoint(const QVector3D& point);
    // The position only; the copy has no lines.
    KivoHangPoint(KivoHangPoint& other);
    // Every coordinate within 1e-6.
    bool operator==(const KivoHangPoint& other) const;

    QVector3D point() const { return m_point; }
    const QList<QSharedPointer<KivoHangLine>>& hangLines() const { return m_hangLines; }

    // Merges the line into an existing one with the same far end (or appends it), attaches the
    // face, and drops the line the moment a second face shows it is no crease.
    void addHangLineAndAttachFace(QSharedPointer<KivoHangLine> line, const QSharedPointer<Face>& face);
    // The unit normals of the distinct faces on the lines add up to a negative Z.
    bool isEffective() const;
    // One of the faces has a normal with negative Z.
    bool isEffective(const QVector<QSharedPointer<Face>>& faces) const;
    // The far ends of the lines within 1e-6 of the point's height, in line order.
    QVector<QVector3D> findHorizontalPoint() const;
    // supportPoints of every line, in line order.
    QVector<QVector3D> HangLinePointAndNearestPoint(float spacing, float angle) const;
    // The sum of the distinct normals of the faces on the lines, not normalised.
    QVector3D pointNormal() const;

private:
    // The lines by the cell of their far end, so that the point a fan of many faces meets (a
    // finely cut cone's apex) finds the line it merges into without a search of all of them.
    // Lines compare their far ends exactly, so equal ones share a cell.
    static quint64 cellKey(const QVector3D& p);
    static bool indexable(const QVector3D& p);
    QMultiHash<quint64, QSharedPointer<KivoHangLine>> m_linesByCell;
    QList<QSharedPointer<KivoHangLine>> m_hangLines;
    QVector3D m_point;
};

#pragma once
// Per face index: effective points, real 3D points with the face's normal; besides a list of
// distinct images, a rectangle, a centre and a list of accepted extra points with their normals.
// Only grows; nothing clears it.
#include <QImage>
#include <QList>
#include <QMap>
#include <QMatrix4x4>
#include <QPointF>
#include <QRect>
#include <QVector3D>
#include <QVector>

class KivoEffectiveRect
{
public:
    KivoEffectiveRect() = default;

    QRect rect() const { return m_rect; }
    void setRect(const QRect& rect) { m_rect = rect; }
    QPointF center() const { return m_center; }
    void setCenter(const QPointF& center) { m_center = center; }

    // Appends the image unless an equal one is stored.
    void addImage(const QImage& image);
    // No stored image equals the given one.
    bool EffectiveImagePixel(const QImage& image) const;
    bool validImage() const { return !m_images.isEmpty(); }

    // Appends the point under the face unless the face already holds it exactly.
    void addEffectivePoint(long face, const QVector3D& point);
    QMap<long, QVector<QVector3D>>& effectivePoints() { return m_effectivePoints; }
    // Appends the point and sets the face's normal, unless the face already holds the point.
    void addEffectiveReal3DPoint(long face, const QVector3D& point, const QVector3D& normal);
    QMap<long, QVector<QVector3D>>& effectiveReal3DPoints() { return m_effectiveReal3DPoints; }
    QMap<long, QVector3D> getFaceIndexToNormals() const { return m_faceIndexToNormals; }

    // False when any stored real 3D point (of any face) lies within 0.8 r of p.
    bool EffectiveRealPoint(long face, const QVector3D& p, float r) const;
    // Collects every stored real 3D point within 0.8 r of p into `near`; true when `near` is
    // empty afterwards (an empty store returns true at once and leaves `near` alone).
    bool EffectiveRealPoint(long face, const QVector3D& p, float r, QVector<QVector3D>& near) const;

    // Accepts p (normal within 60 degrees of straight down) unless a point within twice the
    // radius lies no higher; higher points within that distance are replaced by p. Only the
    // point, the radius and the normal take part.
    void addOtherValid3DPoint(const QVector3D& p, const QPointF& imagePoint, float radius, float unused1, float unused2,
                              const QMatrix4x4& unusedMatrix1, const QMatrix4x4& unusedMatrix2, const QRect& unusedRect,
                              const QVector3D& normal);
    QList<QVector3D> OtherValid3DPoint() const { return m_otherValidPoints; }
    // The stored normal of p, normalised; (0, 0, -1) for a point not stored.
    QVector3D getPointNormal(const QVector3D& p) const;

private:
    QRect m_rect;
    QPointF m_center;
    QVector<QImage> m_images;
    QMap<long, QVector<QVector3D>> m_effectivePoints;
    QMap<long, QVector<QVector3D>> m_effectiveReal3DPoints;
    QMap<long, QVector3D> m_faceIndexToNormals;
    QList<QVector3D> m_otherValidPoints;
    QList<QVector3D> m_otherValidNormals;
};

#pragma once
// One placed copy of a model on the build plate: a position/attitude/scale transform with
// mirror flags whose single child is the model's mesh. Moving, rotating, scaling and mirroring
// change only the instance; a copy shares the mesh.
#include "KivoPositionAttitudeTransfrom.h"

#include <QString>

class KivoModelData;

class KivoModelInstance : public KivoPositionAttitudeTransfrom
{
public:
    enum MirrorFlag
    {
        MirrorX = 1,
        MirrorY = 2,
        MirrorZ = 4
    };

    KivoModelInstance();
    // Copies the transform node (mask, cached bound, the child list: both instances then hold
    // the same mesh node; no parents, no state set), the placement, the unit scale, the unit
    // name and the mirror flags.
    KivoModelInstance(const KivoModelInstance& other);

    void accept(KivoNodeVistor& visitor) override;

    // Local to world: matrix * T(position) * Mirror * R(attitude) * S(scale), multiplied onto
    // the given matrix on the right. The unit scale does not enter it.
    void computeLocalToWorldMatrix(QMatrix4x4& matrix) const override;
    // computeWorldToLocalMatrix (inherited) discards the incoming matrix and stores the inverse
    // of this local-to-world matrix, mirroring included.

    // Length unit the instance is shown in ("millimeter", "inch", ...).
    QString getValueUnit() const { return m_unit; }
    void setValueUnit(const QString& unit) { m_unit = unit; }
    // Conversion factor kept by the instance manager (25.4, 1/25.4, or 1 when none is in force).
    float getUnitScale() const { return m_unitScale; }
    void setUnitScale(float scale) { m_unitScale = scale; }

    // Mirror flags: MirrorX | MirrorY | MirrorZ in any combination; 0 when not mirrored.
    int getMirrorFlag() const { return m_mirrorFlag; }
    // Stores the flags and marks the bound stale (the bound is taken under the mirroring).
    void setMirrorFlag(int flag);
    // True for an odd number of mirrored axes (flags 1, 2, 4 or 7), which turns the triangles
    // inside out in world space.
    static bool isOddMirror(int flag);

    // The mesh below the instance: the first child that is a mesh, or null.
    KivoModelData* getModelData() const;

private:
    float m_unitScale = 1.0f;
    QString m_unit;
    int m_mirrorFlag = 0;
};

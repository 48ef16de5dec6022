#pragma once
#include "KivoPositionAttitudeTransfrom.h"

// A placed model: a position/attitude transform whose child is its mesh.
class KivoModelInstance : public KivoPositionAttitudeTransfrom
{
public:
    KivoModelInstance();

    void accept(KivoNodeVistor& visitor) override;

    // Mirror flags: 1 about X, 2 about Y, 4 about Z, or-ed; 0 when not mirrored.
    int getMirrorFlag() const { return m_mirrorFlag; }
    // Stores the flags and marks the bound stale.
    void setMirrorFlag(int flag);

private:
    int m_mirrorFlag = 0;
};

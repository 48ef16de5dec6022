#pragma once
// The procedural ball of the touch-point and joint builders, an alternative to the resource ball
// that neither uses: a pole, `rings` rings of `slices` points, a pole, radius R, faces outward.
#include <QSharedPointer>

class KivoSupportData;

namespace KivoSupportBallMesh {
QSharedPointer<KivoSupportData> make(float radius, int slices, float sliceStep, int rings, float ringStep);
}

#pragma once
// The touch-point ball mesh: the built-in ball resource, in a holder of this builder's own (the
// other ball builder reads the same resource into another mesh object). The shape is ignored.
#include "KivoSupportBuilder.h"

class KivoSupportTouchPointBuilder : public KivoSupportBuilder
{
public:
    KivoSupportTouchPointBuilder();
    QSharedPointer<KivoSupportData> FormSupportData(KivoSupportParam::SupportShape shape) override;

    // A new empty mesh in `mesh`, then the ball resource read into it.
    void fromSTL(QSharedPointer<KivoSupportData>& mesh);
    // A new procedural ball in `mesh`; nothing in the system uses it.
    void formBall(QSharedPointer<KivoSupportData>& mesh);
};

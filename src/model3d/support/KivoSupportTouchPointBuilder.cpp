/*
 * Supplies the touch-point ball from a process-wide holder: the first request runs fromSTL, later
 * ones get the same mesh object. Nodes must size the ball through their own scale, not by editing
 * the shared mesh.
 */
#include "KivoSupportTouchPointBuilder.h"

#include "KivoSupportBallMesh.h"
#include "KivoSupportData.h"
#include "KivoSupportPartCache.h"

namespace {
KivoSupportPartCache g_touchPointBall(":/Resources/SUPPORT_Joint.stl");
}

KivoSupportTouchPointBuilder::KivoSupportTouchPointBuilder() = default;

QSharedPointer<KivoSupportData> KivoSupportTouchPointBuilder::FormSupportData(KivoSupportParam::SupportShape)
{
    // The holder's path is not used here, since fromSTL names the resource itself; keep both the
    // same.
    return g_touchPointBall.fetch([this](QSharedPointer<KivoSupportData>& mesh, const QString&) { fromSTL(mesh); });
}

void KivoSupportTouchPointBuilder::fromSTL(QSharedPointer<KivoSupportData>& mesh)
{
    mesh = QSharedPointer<KivoSupportData>::create();
    KivoSupportData::initDataFromStl(mesh.data(), QStringLiteral(":/Resources/SUPPORT_Joint.stl"));
}

void KivoSupportTouchPointBuilder::formBall(QSharedPointer<KivoSupportData>& mesh)
{
    mesh = KivoSupportBallMesh::make(1.0f, 8, 0.7853982f, 7, 0.3926991f);
}

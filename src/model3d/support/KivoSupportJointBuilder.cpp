/*
 * Supplies a ball mesh that is read from the STL resource on the first request and shared by later
 * ones. A change made to the returned mesh therefore shows in every node using it.
 */
#include "KivoSupportJointBuilder.h"

#include "KivoSupportBallMesh.h"
#include "KivoSupportData.h"
#include "KivoSupportPartCache.h"

namespace {
KivoSupportPartCache g_ball(":/Resources/SUPPORT_Joint.stl");
}

KivoSupportJointBuilder::KivoSupportJointBuilder() = default;

QSharedPointer<KivoSupportData> KivoSupportJointBuilder::FormSupportData(KivoSupportParam::SupportShape)
{
    // The path passed in is ignored; fromSTL repeats the holder's path, so the two have to be
    // changed together.
    return g_ball.fetch([this](QSharedPointer<KivoSupportData>& mesh, const QString&) { fromSTL(mesh); });
}

void KivoSupportJointBuilder::fromSTL(QSharedPointer<KivoSupportData>& mesh)
{
    mesh = QSharedPointer<KivoSupportData>::create();
    KivoSupportData::initDataFromStl(mesh.data(), QStringLiteral(":/Resources/SUPPORT_Joint.stl"));
}

void KivoSupportJointBuilder::formBall(QSharedPointer<KivoSupportData>& mesh)
{
    mesh = KivoSupportBallMesh::make(1.05f, 10, 0.62831855f, 9, 0.31415927f);
}

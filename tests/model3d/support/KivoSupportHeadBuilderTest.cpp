// The head cone: its welded layout, its independence of where the centres lie, and the collapsed
// upper ring.
#include "KivoDirector.h"
#include "KivoSupportHeadBuilder.h"
#include "SupportMeshChecks.h"

#include <gtest/gtest.h>

using namespace SupportTest;

namespace {

// Builds head meshes through KivoDirector and checks their arrays. The helper gives the builder
// two centres, two radii and an empty mesh, all before StartMakeSupport runs, and expects that
// same mesh back. The result lies in its own frame, centred on the origin along z, so the distance
// between the centres sets its height, while their place and direction do not matter.
QSharedPointer<KivoSupportData> head(QVector3D up, QVector3D down, float upRadius, float downRadius,
                                     KivoSupportParam::SupportShape shape = KivoSupportParam::SUPPORT_SHAPE_PLUS)
{
    KivoSupportHeadBuilder builder;
    builder.setUpCenter(up);
    builder.setDownCenter(down);
    builder.setUpRadius(upRadius);
    builder.setDownRadius(downRadius);
    const auto mesh = QSharedPointer<KivoSupportData>::create();
    builder.setSupportData(mesh);
    const QSharedPointer<KivoSupportData> made = KivoDirector(&builder).StartMakeSupport(shape);
    EXPECT_EQ(made, mesh) << "the mesh handed in comes back filled";
    return made;
}

} // namespace

TEST(SupportHeadBuilder, FrustumLayout)
{
    // Two centres and two rings of 10 make 22 vertices. Each cap has 10 triangles and the side has
    // 20, so 40 triangles give 120 indices. The centres are 2 apart, which puts the rings at z =
    // +1 and -1.
    const auto mesh = head({0, 0, 5}, {0, 0, 3}, 0.2f, 0.5f);
    const QVector<QVector3D>& v = *mesh->getVertexArray();
    ASSERT_EQ(v.size(), 22);
    EXPECT_EQ(mesh->getIndexArray()->size(), 120);
    EXPECT_EQ(mesh->getNormalArray()->size(), 120);
    EXPECT_EQ(mesh->getColorArray()->size(), 120);
    EXPECT_EQ(mesh->getHalfEdges()->size(), 120u);
    EXPECT_EQ(openHalfEdges(*mesh), 0) << "closed";
    EXPECT_GT(signedVolume(*mesh), 0.0) << "faces outward";
    EXPECT_NEAR(v[0].z(), 1.0f, 1e-6f) << "vertex 0 is the upper centre";
    EXPECT_NEAR(v[1].x(), 0.2f, 1e-6f) << "upper ring radius 0.2 at +1";
    EXPECT_NEAR(v[1].z(), 1.0f, 1e-6f);
    EXPECT_NEAR(v[11].z(), -1.0f, 1e-6f) << "vertex 11 is the lower centre";
    EXPECT_NEAR(v[13].x(), 0.5f, 1e-6f) << "vertex 13 is Q0, lower ring radius 0.5 at -1";
    EXPECT_NEAR(v[13].z(), -1.0f, 1e-6f);
}

TEST(SupportHeadBuilder, OnlyTheDistanceShapesTheMesh)
{
    const auto reference = head({0, 0, 5}, {0, 0, 3}, 0.2f, 0.5f);
    struct Case
    {
        const char* title;
        QVector3D up;
        QVector3D down;
        KivoSupportParam::SupportShape shape;
    };
    // Each pair of centres is 2 apart, as in the reference: the slanted pair differs by (1.2, 1.6,
    // 0), of length sqrt(1.44 + 2.56) = 2. Swapping the centres does not turn the mesh over.
    const Case cases[] = {
        {"elsewhere and slanted", {10, -4, 7}, {10 + 1.2f, -4 + 1.6f, 7}, KivoSupportParam::SUPPORT_SHAPE_PLUS},
        {"swapped centres", {0, 0, 3}, {0, 0, 5}, KivoSupportParam::SUPPORT_SHAPE_PLUS},
        {"another shape", {0, 0, 5}, {0, 0, 3}, KivoSupportParam::SUPPORT_SHAPE_OCTAGON},
    };
    for (const Case& c : cases) {
        const auto mesh = head(c.up, c.down, 0.2f, 0.5f, c.shape);
        ASSERT_EQ(mesh->getVertexArray()->size(), 22) << c.title;
        for (int i = 0; i < 22; ++i)
            EXPECT_LT((mesh->getVertexArray()->at(i) - reference->getVertexArray()->at(i)).length(), 1e-5f)
                << c.title << ", vertex " << i;
    }
}

TEST(SupportHeadBuilder, DegenerateAndPrismHeads)
{
    const auto prism = head({0, 0, 2}, {0, 0, 0}, 0.5f, 0.5f);
    EXPECT_EQ(prism->getVertexArray()->size(), 22);
    EXPECT_NEAR(box(*prism).max.x(), 0.5f, 1e-6f) << "equal radii give a prism";

    // With radius 0 the 10 upper ring points weld to their centre, leaving 22 - 10 = 12. That
    // flattens the 10 upper cap triangles and the 10 side triangles with an edge on that ring; the
    // other 20 give 20 * 3 = 60 half edges.
    const auto cone = head({0, 0, 2}, {0, 0, 0}, 0.0f, 0.5f);
    EXPECT_EQ(cone->getVertexArray()->size(), 12) << "the upper ring collapses onto its centre";
    EXPECT_EQ(cone->getColorArray()->size(), 120) << "degenerate triangles keep their colours";
    EXPECT_EQ(cone->getNormalArray()->at(0), QVector3D()) << "...and get zero normals";
    EXPECT_EQ(cone->getHalfEdges()->size(), 60u) << "but no half edges";
    EXPECT_EQ(openHalfEdges(*cone), 0);

    KivoSupportHeadBuilder empty;
    EXPECT_FALSE(empty.FormSupportData(KivoSupportParam::SUPPORT_SHAPE_PLUS)) << "no mesh handed in, none made";
}

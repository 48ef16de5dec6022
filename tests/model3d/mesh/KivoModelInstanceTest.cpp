/*
 * Pins down how an instance places its mesh: position, rotation, scale and a three-bit mirror flag
 * combine into a local-to-world matrix and its inverse, and the world bound follows from them. The
 * placement cases send one local point through the matrix and compare the result; the later tests
 * check which axes the mirror uses, what the matrix calls do with the matrix passed in, when the
 * cached bound goes stale and what a copy shares. Flag bits 1, 2 and 4 mirror x, y and z and can
 * be combined, so 7 mirrors all three.
 */
#include "KivoGroup.h"
#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "KivoTestModels.h"

#include <gtest/gtest.h>

namespace {

bool near(const QVector3D& a, const QVector3D& b)
{
    // An absolute distance, not a relative one, which suits the small coordinates used here; a NaN
    // in either point makes the result false.
    return (a - b).length() < 1e-5f;
}

QSharedPointer<KivoModelData> unitCube()
{
    return KivoTest::modelData(KivoTest::Meshes::cube(1.0f));
}

struct PlacementCase
{
    QVector3D position;
    QVector3D scale;
    int mirror;
    QVector3D local;
    QVector3D world;
};

class Placement : public testing::TestWithParam<PlacementCase>
{
};

} // namespace

TEST_P(Placement, LocalPointReachesTheWorld)
{
    const PlacementCase& c = GetParam();
    KivoModelInstance instance;
    instance.setPosition(c.position);
    instance.setScale(c.scale);
    instance.setMirrorFlag(c.mirror);
    QMatrix4x4 m;
    // The mirror negates the scaled offset, not the position: at x = 10 with flag 1, local x = 1
    // lands at 10 - 1 = 9. With z scale 3 and flag 4, local z = 1 gives -3.
    instance.computeLocalToWorldMatrix(m);
    EXPECT_TRUE(near(m * c.local, c.world)) << "got " << (m * c.local).x() << ' ' << (m * c.local).y() << ' '
                                             << (m * c.local).z();
}

INSTANTIATE_TEST_SUITE_P(
    MirrorCases, Placement,
    testing::Values(PlacementCase{QVector3D(10, 0, 0), QVector3D(1, 1, 1), 1, QVector3D(1, 0, 0), QVector3D(9, 0, 0)},
                    PlacementCase{QVector3D(10, 0, 0), QVector3D(1, 1, 1), 0, QVector3D(1, 0, 0), QVector3D(11, 0, 0)},
                    PlacementCase{QVector3D(0, 0, 0), QVector3D(2, 2, 2), 7, QVector3D(1, 1, 1), QVector3D(-2, -2, -2)},
                    PlacementCase{QVector3D(0, 5, 0), QVector3D(1, 1, 1), 2, QVector3D(1, 1, 1), QVector3D(1, 4, 1)},
                    PlacementCase{QVector3D(0, 0, 0), QVector3D(1, 1, 3), 4, QVector3D(0, 0, 1), QVector3D(0, 0, -3)}));

TEST(KivoModelInstance, MirrorActsInWorldAxesAfterTheRotation)
{
    KivoModelInstance instance;
    instance.setAttitude(QQuaternion::fromAxisAndAngle(0, 0, 1, 90)); // local x -> world y
    instance.setMirrorFlag(KivoModelInstance::MirrorX);
    QMatrix4x4 m;
    instance.computeLocalToWorldMatrix(m);
    EXPECT_TRUE(near(m * QVector3D(1, 0, 0), QVector3D(0, 1, 0))) << "mirroring world x leaves world y alone";
    // Local y turns to world -x, which the mirror makes +x. Mirroring before the rotation would
    // give -x here and -y in the check above.
    EXPECT_TRUE(near(m * QVector3D(0, 1, 0), QVector3D(1, 0, 0)));
}

TEST(KivoModelInstance, LocalToWorldMultipliesOntoTheGivenMatrix)
{
    KivoModelInstance instance;
    instance.setPosition(QVector3D(10, 0, 0));
    QMatrix4x4 m;
    m.translate(0, 0, 5);
    instance.computeLocalToWorldMatrix(m);
    // x = 1 + 10 comes from the instance, z = 5 from the matrix passed in, so a caller who wants
    // the instance's placement alone must start from an identity matrix.
    EXPECT_TRUE(near(m * QVector3D(1, 0, 0), QVector3D(11, 0, 5)));
}

TEST(KivoModelInstance, WorldToLocalDiscardsTheIncomingMatrix)
{
    KivoModelInstance instance;
    instance.setPosition(QVector3D(10, 0, 0));
    instance.setScale(QVector3D(2, 2, 2));
    QMatrix4x4 m;
    m.translate(100, 100, 100);
    m.rotate(33, 1, 2, 3);
    instance.computeWorldToLocalMatrix(m);
    // (14 - 10) / 2 = 2: nothing of the earlier translation and rotation is left.
    EXPECT_TRUE(near(m * QVector3D(14, 0, 0), QVector3D(2, 0, 0)));

    instance.setMirrorFlag(3);
    // m still holds the first inverse, which must be discarded as well. Flag 3 mirrors x and y: 6
    // - 10 = -4 becomes 4 and halves to 2, and y = -4 also ends at 2.
    instance.computeWorldToLocalMatrix(m);
    EXPECT_TRUE(near(m * QVector3D(6, -4, 0), QVector3D(2, 2, 0)));
}

TEST(KivoModelInstance, MirrorFlagDirtiesTheBoundButUnitsDoNot)
{
    KivoModelInstance instance;
    instance.addChild(unitCube());
    instance.setPosition(QVector3D(10, 0, 0));
    EXPECT_FLOAT_EQ(instance.getBoundingBox().min.x(), 10.0f);
    EXPECT_TRUE(instance.isBoundValid());

    instance.setUnitScale(25.4f);
    instance.setValueUnit("inch");
    EXPECT_TRUE(instance.isBoundValid());

    instance.setMirrorFlag(KivoModelInstance::MirrorX);
    // Must come before the next getBoundingBox(), which would bring the bound up to date and hide
    // the stale state. The x span 10..11 then mirrors about the position to 9..10.
    EXPECT_FALSE(instance.isBoundValid());
    EXPECT_FLOAT_EQ(instance.getBoundingBox().min.x(), 9.0f);
    EXPECT_FLOAT_EQ(instance.getBoundingBox().max.x(), 10.0f);
}

TEST(KivoModelInstance, CopySharesTheMeshAndKeepsItsSettings)
{
    KivoGroup plate;
    auto original = QSharedPointer<KivoModelInstance>::create();
    const QSharedPointer<KivoModelData> mesh = unitCube();
    original->addChild(mesh);
    // The original gets a parent so that the copy's parent count of zero below shows that the link
    // was not copied.
    plate.addChild(original);
    original->setPosition(QVector3D(1, 2, 3));
    original->setAttitude(QQuaternion::fromAxisAndAngle(0, 0, 1, 30));
    original->setScale(QVector3D(2, 3, 4));
    original->setUnitScale(1.0f / 25.4f);
    original->setValueUnit("inch");
    original->setMirrorFlag(5);

    KivoModelInstance copy(*original);
    EXPECT_EQ(copy.getModelData(), mesh.data());
    EXPECT_EQ(original->getModelData(), mesh.data());
    EXPECT_EQ(copy.getNumParents(), 0) << "a copy starts in no group";
    EXPECT_EQ(mesh->getNumParents(), 1) << "the shared mesh keeps only its original parent link";
    EXPECT_EQ(copy.getPosition(), QVector3D(1, 2, 3));
    EXPECT_EQ(copy.getAttitude(), original->getAttitude());
    EXPECT_EQ(copy.getScale(), QVector3D(2, 3, 4));
    EXPECT_FLOAT_EQ(copy.getUnitScale(), 1.0f / 25.4f);
    EXPECT_EQ(copy.getValueUnit(), "inch");
    EXPECT_EQ(copy.getMirrorFlag(), 5);

    (*mesh->getVertexArray())[1] = QVector3D(7, 7, 7);
    // The edit made through the original mesh pointer shows in the copy, so changing the vertices
    // of one instance changes its copies too.
    EXPECT_EQ(copy.getModelData()->getVertexArray()->at(1), QVector3D(7, 7, 7));
}

TEST(KivoModelInstance, OddMirrorsTurnTheMeshInsideOut)
{
    for (int flag = 0; flag < 8; ++flag) {
        // One or three reflections reverse the triangle winding; two amount to a rotation and keep
        // it, so 3, 5 and 6 are even like 0.
        const bool odd = flag == 1 || flag == 2 || flag == 4 || flag == 7;
        EXPECT_EQ(KivoModelInstance::isOddMirror(flag), odd) << flag;
    }
}

// The face-index pass: each face drawn in the colour of its number, white is background, mirrored
// instances cull the other side, and an instance is drawn with its own transform only.
#include "FacePassFixtures.h"
#include "KivoGLTest.h"
#include "KivoMeshBuilder.h"
#include "KivoPositionAttitudeTransfrom.h"
#include "KivoRendSupportFilterFaceVisitor.h"

#include <QColor>
#include <QMatrix4x4>

#include <gtest/gtest.h>

using namespace FacePassTest;

namespace {

class FaceIndexPassTest : public KivoTest::GLTest
{
protected:
    // Looking straight down on the origin, an orthographic box 40 mm wide.
    void draw(KivoModelInstance& instance, bool mirrored)
    {
        KivoRendSupportFilterFaceVisitor visitor;
        QMatrix4x4 view;
        view.lookAt(QVector3D(0, 0, 100), QVector3D(0, 0, 0), QVector3D(0, 1, 0));
        QMatrix4x4 projection;
        projection.ortho(-20, 20, -20, 20, 1, 300);
        visitor.setViewMatrix(view);
        visitor.setProjectionMatrix(projection);
        gl->glEnable(GL_DEPTH_TEST);
        KivoRendSupportFilterFaceVisitor::cullFaces(mirrored, false);
        clear();
        instance.accept(visitor);
        gl->glDisable(GL_CULL_FACE);
    }

    int faceAtCentre() const { return KivoRendSupportFilterFaceVisitor::faceIndex(image().pixel(size / 2, size / 2)); }
};

// `count` triangles, all but `shown` collapsed far outside the view; `shown` covers the centre.
KivoTest::Meshes::IndexedMesh onlyFaceShown(int count, int shown)
{
    KivoTest::Meshes::IndexedMesh m;
    m.vertices = {{-10, -10, 0}, {10, -10, 0}, {0, 10, 0}, {500, 500, 0}, {501, 500, 0}, {500, 501, 0}};
    for (int face = 0; face < count; ++face)
        m.indices << (face == shown ? QVector<unsigned int>{0, 1, 2} : QVector<unsigned int>{3, 4, 5});
    return m;
}

} // namespace

TEST_F(FaceIndexPassTest, EachFaceReadsAsItsNumber)
{
    struct Case
    {
        int face;
        QColor colour;
    };
    const Case cases[] = {
        {0, QColor(0, 0, 0)},   {1, QColor(1, 0, 0)},     {255, QColor(255, 0, 0)},
        {256, QColor(0, 1, 0)}, {65536, QColor(0, 0, 1)}, {65536 + 256 + 7, QColor(7, 1, 1)},
    };
    for (const Case& c : cases) {
        auto mesh = KivoTest::modelData(onlyFaceShown(c.face + 1, c.face));
        KivoMeshBuilder::generateNormals(*mesh);
        KivoMeshBuilder::generatePickColors(*mesh);
        KivoModelInstance instance;
        instance.addChild(mesh);
        draw(instance, false);
        const QRgb rgb = image().pixel(size / 2, size / 2);
        EXPECT_EQ(QColor(rgb), c.colour) << "face " << c.face;
        EXPECT_FALSE(KivoRendSupportFilterFaceVisitor::isBackground(rgb)) << "face " << c.face << " is not background";
        EXPECT_EQ(KivoRendSupportFilterFaceVisitor::faceIndex(rgb), c.face);
        EXPECT_TRUE(KivoRendSupportFilterFaceVisitor::isBackground(image().pixel(0, 0))) << "the clear colour";
    }
}

TEST_F(FaceIndexPassTest, WhiteIsBackgroundWhateverItsAlpha)
{
    for (QRgb white : {0xFFFFFFFFu, 0x00FFFFFFu, 0x80FFFFFFu})
        EXPECT_TRUE(KivoRendSupportFilterFaceVisitor::isBackground(white)) << std::hex << white;
    EXPECT_EQ(KivoRendSupportFilterFaceVisitor::faceIndex(0xFFFFFFFFu), 0xFFFFFF);
    EXPECT_FALSE(KivoRendSupportFilterFaceVisitor::isBackground(0xFFFFFFFEu));
    EXPECT_FALSE(KivoRendSupportFilterFaceVisitor::isBackground(0xFF000000u)) << "black is face 0";
    const unsigned char bytes[3] = {3, 2, 1};
    EXPECT_EQ(KivoRendSupportFilterFaceVisitor::faceIndex(bytes), 3 + 2 * 256 + 65536);
}

TEST_F(FaceIndexPassTest, OddMirrorFlagsCullTheOtherSide)
{
    // The cube's top (faces 2, 3) faces the camera above it; mirrored in Z its bottom (faces 0, 1)
    // does. Culling by the instance's mirror rule must always show the face toward the camera.
    for (int flag = 0; flag < 8; ++flag) {
        auto instance = place(box(QVector3D(-5, -5, -5), QVector3D(5, 5, 5)), QVector3D(), flag);
        const bool mirrored = KivoRendSupportFilterFaceVisitor::isMirrored(*instance);
        EXPECT_EQ(mirrored, flag == 1 || flag == 2 || flag == 4 || flag == 7) << "flag " << flag;
        draw(*instance, mirrored);
        const int face = faceAtCentre();
        if (flag & KivoModelInstance::MirrorZ)
            EXPECT_TRUE(face == 0 || face == 1) << "flag " << flag << " shows the mirrored bottom, got " << face;
        else
            EXPECT_TRUE(face == 2 || face == 3) << "flag " << flag << " shows the top, got " << face;
    }
}

TEST_F(FaceIndexPassTest, InstanceUnderOtherTransformsUsesItsOwnOnly)
{
    auto parent = QSharedPointer<KivoPositionAttitudeTransfrom>::create();
    parent->setPosition(QVector3D(1000, 0, 0));
    auto instance = place(box(QVector3D(-2, -2, 0), QVector3D(2, 2, 1)), QVector3D(10, 0, 0));
    parent->addChild(instance);
    draw(*instance, false);
    // 40 mm over 64 pixels: x = 10 is column 48; the origin stays empty.
    EXPECT_FALSE(KivoRendSupportFilterFaceVisitor::isBackground(image().pixel(48, size / 2))) << "own position";
    EXPECT_TRUE(KivoRendSupportFilterFaceVisitor::isBackground(image().pixel(size / 2, size / 2)));
}

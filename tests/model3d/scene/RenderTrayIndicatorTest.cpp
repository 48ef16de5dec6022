// The plate's axis labels: triangles sized by the build area and camera distance, one label
// texture each, drawn through the render visitor.
#include "RenderTestSupport.h"

#include "KivoGroup.h"
#include "KivoViewTrayIndicator.h"
#include "Texture2D.h"
#include "Uniform.h"

using namespace RenderTest;

TEST(KivoViewTrayIndicator, TrianglesFollowTheBuildAreaAndTheCameraDistance)
{
    KivoViewTrayIndicator labels;
    labels.setBuildArea(QVector3D(120, 68, 150)).setCamdist(100);
    labels.build();
    const QVector<QVector3D>& v = labels.getVertices();
    ASSERT_EQ(v.size(), 6);
    EXPECT_EQ(v[0], QVector3D(-10, -34, 0));
    EXPECT_EQ(v[1], QVector3D(0, -39, 0)) << "front tip";
    EXPECT_EQ(v[2], QVector3D(10, -34, 0));
    EXPECT_EQ(v[3], QVector3D(-60, 10, 0));
    EXPECT_EQ(v[4], QVector3D(-65, 0, 0)) << "left tip";
    EXPECT_EQ(v[5], QVector3D(-60, -10, 0));
    const QVector<QVector2D> coords = {QVector2D(0, 1), QVector2D(0.5f, 0), QVector2D(1, 1)};
    EXPECT_EQ(labels.getTexCoords(), coords + coords);

    labels.setCamdist(200);
    labels.build();
    EXPECT_EQ(labels.getVertices().size(), 6) << "rebuilt, not appended";
    EXPECT_EQ(labels.getVertices()[1], QVector3D(0, -44, 0));
}

TEST(KivoViewTrayIndicator, LabelsAreGreyImagesOnTextureUnitZero)
{
    KivoViewTrayIndicator labels;
    for (const auto& stateSet : {labels.getXLabelStateSet(), labels.getYLabelStateSet()}) {
        ASSERT_EQ(stateSet->getTextureAttributeList().size(), 1);
        const auto texture = stateSet->getTextureAttributeList()[0].value(
            KivoStateSet::AttributeKey(KivoStateAttribute::TypeTexture2D, 0)).first.dynamicCast<Texture2D>();
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->getMinificationFilter(), QOpenGLTexture::LinearMipMapLinear);
        EXPECT_EQ(texture->getWrapMode(QOpenGLTexture::DirectionS), QOpenGLTexture::Repeat);
    }
    const QImage image = KivoViewTrayIndicator::labelImage(QStringLiteral("(X)"), 40);
    EXPECT_EQ(image.size(), QSize(400, 100));
    // Text pixels depend on the substituted font; the bottom corner is background in any font.
    EXPECT_EQ(image.pixelColor(2, 97), QColor(Qt::gray));
}

class TrayIndicatorRenderTest : public GLFixture
{
};

TEST_F(TrayIndicatorRenderTest, DrawsBothLabelsWhenVisible)
{
    auto texture = resourceProgram("vshaderTexture.glsl", "fshaderTexture.glsl");
    ASSERT_TRUE(texture->isLinked());
    auto labels = QSharedPointer<KivoViewTrayIndicator>::create();
    labels->getOrCreateStateSet()->setAttribute(programAttribute(texture), 0);
    labels->getOrCreateStateSet()->addUniform(QSharedPointer<Uniform>::create(QStringLiteral("texture"), 0));
    // A plate of 1 x 1 seen whole: the front triangle below y = -0.5, the left one left of x = -0.5.
    labels->setBuildArea(QVector3D(1, 1, 1)).setCamdist(4);
    labels->build();
    auto root = QSharedPointer<KivoGroup>::create();
    root->addChild(labels);

    renderFrame(*root);
    EXPECT_TRUE(near(pixel(kSize / 2, 12), 255, 255, 255)) << "hidden";
    labels->setVisible(true);
    renderFrame(*root);
    // Near each tip the labels' lower rows show: the grey background, never the text.
    const QColor front = pixel(kSize / 2, 10);
    const QColor left = pixel(10, kSize / 2);
    EXPECT_TRUE(near(front, 160, 160, 164, 12)) << "front label drawn: " << front.name().toStdString();
    EXPECT_TRUE(near(left, 160, 160, 164, 12)) << "left label drawn: " << left.name().toStdString();
}

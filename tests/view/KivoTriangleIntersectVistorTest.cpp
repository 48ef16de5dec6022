#include "KivoGeneratePickColorFunctor.h"
#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "KivoSupportData.h"
#include "KivoSupportInstance.h"
#include "KivoTriangleIntersectVistor.h"
#include "ProjectorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// kStacked flat triangles, triangle t at z = 0.1 t, then one sloped triangle facing (-1, 0, 1):
// every triangle has its own plane, so a wrong triangle number shows in the hit.
constexpr int kStacked = 300;
constexpr int kSloped = kStacked;

struct Mesh
{
    // Owned from the start rather than through create(): GCC 12 sees create()'s clean-up path
    // inlined into every test body and warns of an uninitialised pointer that cannot happen.
    QSharedPointer<QVector<QVector3D>> vertices{new QVector<QVector3D>};
    QSharedPointer<QVector<QVector3D>> normals{new QVector<QVector3D>};
    QSharedPointer<QVector<unsigned int>> indices{new QVector<unsigned int>};

    void add(const QVector3D& a, const QVector3D& b, const QVector3D& c)
    {
        const QVector3D n = QVector3D::crossProduct(b - a, c - a).normalized();
        for (const QVector3D& p : {a, b, c}) {
            indices->append(unsigned(vertices->size()));
            vertices->append(p);
            normals->append(n);
        }
    }
};

Mesh stackedMesh()
{
    Mesh mesh;
    for (int t = 0; t < kStacked; ++t) {
        const float z = 0.1f * float(t);
        mesh.add({0, 0, z}, {4, 0, z}, {0, 4, z});
    }
    mesh.add({0, 0, 0}, {4, 0, 4}, {0, 4, 0});
    return mesh;
}

QColor idColor(int triangle)
{
    return QColor::fromRgbF(KivoGeneratePickColorFunctor::colorOf(triangle).x(),
                            KivoGeneratePickColorFunctor::colorOf(triangle).y(),
                            KivoGeneratePickColorFunctor::colorOf(triangle).z(), 1.0);
}

// Mirrored in x, scaled by 2 and moved, so the instance transform, its mirror and the normal
// matrix all enter the result.
QSharedPointer<KivoModelInstance> placedInstance(const Mesh& mesh)
{
    auto data = QSharedPointer<KivoModelData>::create();
    data->setVertexArray(mesh.vertices);
    data->setNormalArray(mesh.normals);
    data->setIndiceArray(mesh.indices);
    auto instance = QSharedPointer<KivoModelInstance>::create();
    instance->setPosition(QVector3D(6, 0, 0));
    instance->setScale(QVector3D(2, 2, 2));
    instance->setMirrorFlag(KivoModelInstance::MirrorX);
    instance->addChild(data);
    return instance;
}

QMatrix4x4 camera()
{
    return ProjectorTest::mvpw({2, 3, 100}, {2, 3, 0}, {0, 1, 0});
}

// The window pixel over the world point.
QPoint pixelOver(const QVector3D& world)
{
    const QVector3D w = camera().map(world);
    return QPoint(int(std::lround(w.x())), int(std::lround(w.y())));
}

} // namespace

TEST(KivoTriangleIntersectVistor, FindsThePointOnTheNamedTrianglesPlane)
{
    const Mesh mesh = stackedMesh();
    auto instance = placedInstance(mesh);
    QMatrix4x4 toWorld;
    instance->computeLocalToWorldMatrix(toWorld);

    // Triangle 257 is coloured (1, 1, 0): the green byte counts 256.
    for (int t : {0, 1, 255, 257, kStacked - 1}) {
        const QVector3D centre = toWorld.map(QVector3D(4.0f / 3, 4.0f / 3, 0.1f * float(t)));
        const QPoint pixel = pixelOver(centre);

        KivoTriangleIntersectVistor visitor;
        visitor.setTriangleColor(idColor(t));
        visitor.setMVPWMatrix(camera());
        visitor.setMousePos(pixel);
        instance->accept(visitor);

        const QVector3D hit = visitor.getIntersection();
        EXPECT_NEAR(hit.z(), 2 * 0.1f * float(t), 1e-3) << "triangle " << t;
        const QVector3D back = camera().map(hit);
        EXPECT_NEAR(back.x(), pixel.x(), 1e-2) << "triangle " << t;
        EXPECT_NEAR(back.y(), pixel.y(), 1e-2) << "triangle " << t;
        // The normal matrix of a uniform scale by 2 halves the normal; it is not normalised.
        EXPECT_TRUE(qFuzzyCompare(visitor.getNormal(), QVector3D(0, 0, 0.5f))) << visitor.getNormal().z();
    }
}

TEST(KivoTriangleIntersectVistor, MirroredSlopeTurnsItsNormal)
{
    const Mesh mesh = stackedMesh();
    auto instance = placedInstance(mesh);
    QMatrix4x4 toWorld;
    instance->computeLocalToWorldMatrix(toWorld);
    const QVector3D centre = toWorld.map(QVector3D(4.0f / 3, 4.0f / 3, 4.0f / 3));

    KivoTriangleIntersectVistor visitor;
    visitor.setTriangleColor(idColor(kSloped));
    visitor.setMVPWMatrix(camera());
    visitor.setMousePos(pixelOver(centre));
    instance->accept(visitor);

    // Local (-1, 0, 1) facing; mirrored in x it faces (+1, 0, 1).
    const QVector3D n = visitor.getNormal().normalized();
    EXPECT_NEAR(n.x(), std::sqrt(0.5f), 1e-5);
    EXPECT_NEAR(n.y(), 0.0f, 1e-5);
    EXPECT_NEAR(n.z(), std::sqrt(0.5f), 1e-5);
    // Local z = x becomes x = 6 - 2 x', z = 2 x' in the world: the plane z = 6 - x.
    const QVector3D hit = visitor.getIntersection();
    EXPECT_NEAR(hit.z(), 6.0f - hit.x(), 1e-3);
}

TEST(KivoTriangleIntersectVistor, ColourNamingNoTriangleKeepsThePreviousResult)
{
    const Mesh mesh = stackedMesh();
    auto instance = placedInstance(mesh);

    KivoTriangleIntersectVistor visitor;
    visitor.setMVPWMatrix(camera());
    visitor.setMousePos(QPoint(100, 100));
    visitor.setTriangleColor(idColor(3));
    instance->accept(visitor);
    const QVector3D hit = visitor.getIntersection();
    const QVector3D normal = visitor.getNormal();
    ASSERT_FALSE(normal.isNull());

    for (const QColor& color : {QColor(Qt::white), idColor(kSloped + 1), QColor()}) {
        visitor.setTriangleColor(color);
        visitor.setMousePos(QPoint(120, 80));
        instance->accept(visitor);
        EXPECT_EQ(visitor.getIntersection(), hit) << color.name().toStdString();
        EXPECT_EQ(visitor.getNormal(), normal) << color.name().toStdString();
    }

    KivoTriangleIntersectVistor fresh;
    fresh.setTriangleColor(QColor(0, 0, 0));
    fresh.setMousePos(QPoint(100, 100));
    KivoModelInstance empty;
    empty.addChild(QSharedPointer<KivoModelData>::create());
    empty.accept(fresh);
    EXPECT_EQ(fresh.getIntersection(), QVector3D()) << "a mesh without arrays names nothing";
}

TEST(KivoTriangleIntersectVistor, SupportMeshUnderItsInstance)
{
    Mesh mesh;
    mesh.add({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    auto data = QSharedPointer<KivoSupportData>::create();
    data->setVertexArray(mesh.vertices);
    data->setNormalArray(mesh.normals);
    data->setIndiceArray(mesh.indices);
    auto support = QSharedPointer<KivoSupportInstance>::create();
    support->setPosition(QVector3D(1, 2, 3));
    support->addChild(data);

    KivoTriangleIntersectVistor visitor;
    visitor.setTriangleColor(idColor(0));
    visitor.setMVPWMatrix(camera());
    const QPoint pixel = pixelOver(QVector3D(1.3f, 2.3f, 3));
    visitor.setMousePos(pixel);
    support->accept(visitor);

    EXPECT_NEAR(visitor.getIntersection().z(), 3.0f, 1e-4);
    EXPECT_NEAR(camera().map(visitor.getIntersection()).x(), pixel.x(), 1e-2);
    EXPECT_EQ(visitor.getNormal(), QVector3D(0, 0, 1));
}

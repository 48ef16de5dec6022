/*
 * Exercises the mesh class on the CPU side only, with no draw call: shared array storage, the data
 * handed to functors, box calculation, centring, visitor dispatch and the half-edge text dump.
 * Each test builds its own small model and compares results with values worked out by hand. A
 * recording functor and a path-measuring visitor stand in for real consumers and keep what they
 * were given, so the tests can check it afterwards. The dump test also changes the process-wide
 * current directory and has to put it back.
 */
#include "KivoCollectSceneInfoVistor.h"
#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "PrimitiveIndexFunctor.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cfloat>

namespace {

// Records what a mesh hands to a functor.
class RecordingFunctor : public PrimitiveIndexFunctor
{
public:
    void setVertexArray(unsigned int count, const QVector3D* vertices) override
    {
        calls << QString("vertices %1").arg(count);
        // Only the address is kept, so a test can tell the model's own array from a copy with
        // equal contents. It stays usable only while the model's array is neither resized nor
        // replaced.
        first = vertices;
    }
    void drawArrays(unsigned int mode, int, int count) override
    {
        // Logged although the tests expect indexed calls only: a stray non-indexed draw would then
        // show up in the list and fail the comparison.
        calls << QString("arrays %1 %2").arg(mode).arg(count);
    }
    void drawElements(unsigned int mode, int count, const unsigned int* indices) override
    {
        calls << QString("elements %1 %2").arg(mode).arg(count);
        firstIndex = indices;
    }
    QStringList calls;
    const QVector3D* first = nullptr;
    const unsigned int* firstIndex = nullptr;
};

template <class T> QSharedPointer<QVector<T>> sharedArray(QVector<T> values)
{
    return QSharedPointer<QVector<T>>::create(std::move(values));
}

KivoBoundingBoxf emptyBox()
{
    // Minimum above maximum is the neutral start for growing a box: the first point added replaces
    // both corners, whereas a box starting at zero would wrongly include the origin.
    return KivoBoundingBoxf(QVector3D(FLT_MAX, FLT_MAX, FLT_MAX), QVector3D(-FLT_MAX, -FLT_MAX, -FLT_MAX));
}

} // namespace

TEST(KivoModelData, StartsEmptyAndStoresSharedArraysWithoutCopying)
{
    KivoModelData model;
    EXPECT_EQ(model.getVertexArray(), nullptr);
    EXPECT_EQ(model.getNormalArray(), nullptr);
    EXPECT_EQ(model.getColorArray(), nullptr);
    EXPECT_EQ(model.getIndexArray(), nullptr);
    EXPECT_EQ(model.getHalfEdgeArray(), nullptr);
    EXPECT_EQ(model.getFaceArray(), nullptr);
    EXPECT_EQ(model.getOverlapTriangle(), nullptr);
    EXPECT_TRUE(model.getValueUnit().isEmpty());
    EXPECT_EQ(model.getOwnBoundBox(), emptyBox());

    auto vertices = shared<QVector3D>({QVector3D(1, 2, 3)});
    auto halfEdges = QSharedPointer<std::vector<HalfEdge>>::create(3);
    model.setVertexArray(vertices);
    model.setHalfEdgeArray(halfEdges);
    EXPECT_EQ(model.getVertexArray(), vertices.data());
    EXPECT_EQ(model.getHalfEdgeArray(), halfEdges.data());
    // Until generateMirrorStruct() is called, the mirror getter returns the very same array, not a
    // second one.
    EXPECT_EQ(model.getMirrorHalfEdgeArray(), model.getHalfEdgeArray());
    model.getVertexArray()->append(QVector3D(4, 5, 6));
    EXPECT_EQ(vertices->size(), 2) << "the getter reaches the shared array itself";

    QWeakPointer<QVector<QVector3D>> watch = vertices;
    // Drops the test's own reference, so from here the weak pointer stays non-null only through
    // the reference the mesh holds.
    vertices.reset();
    EXPECT_FALSE(watch.isNull()) << "the mesh holds a reference";
    model.setVertexArray(shared<QVector3D>({}));
    EXPECT_TRUE(watch.isNull()) << "a replaced array loses the mesh's reference";
}

TEST(KivoModelData, FeedsFunctorsOnlyWhenVerticesAndIndicesExist)
{
    KivoModelData model;
    RecordingFunctor none;
    // Three incomplete states share one recorder: no arrays, vertices without indices, and an
    // index array that exists but is empty. None may produce even a setVertexArray call.
    model.accept(none);
    model.setVertexArray(shared<QVector3D>({QVector3D(0, 0, 0), QVector3D(1, 0, 0), QVector3D(0, 1, 0)}));
    model.accept(none);
    model.setIndiceArray(shared<unsigned int>({}));
    model.accept(none);
    EXPECT_TRUE(none.calls.isEmpty()) << none.calls.join(", ").toStdString();

    // Seven indices are not a whole number of triangles, and the full count is still passed on:
    // mode 4 is GL_TRIANGLES, followed by 7.
    model.setIndiceArray(shared<unsigned int>({0, 1, 2, 2, 1, 0, 0}));
    RecordingFunctor recorder;
    model.accept(recorder);
    EXPECT_EQ(recorder.calls, (QStringList{"vertices 3", "elements 4 7"}));
    EXPECT_EQ(recorder.first, model.getVertexArray()->constData());
    EXPECT_EQ(recorder.firstIndex, model.getIndexArray()->constData());
}

TEST(KivoModelData, BoundingBoxMapsEveryVertexAndIgnoresTheStoredBox)
{
    KivoModelData model;
    EXPECT_EQ(model.computeBoundingBox(QMatrix4x4()), emptyBox());
    model.setVertexArray(shared<QVector3D>({}));
    EXPECT_EQ(model.computeBoundingBox(QMatrix4x4()), emptyBox());

    model.setVertexArray(shared<QVector3D>({QVector3D(-1, 0, 2), QVector3D(3, 4, -2)}));
    QMatrix4x4 m;
    m.translate(10, 0, 0);
    m.scale(2);
    // The scale applies before the translation, so x becomes 2x + 10: -1 gives 8 and 3 gives 16.
    // In z the first vertex supplies the maximum (2 to 4) and the second the minimum (-2 to -4),
    // so each axis must be compared separately.
    const KivoBoundingBoxf box = model.computeBoundingBox(m);
    EXPECT_EQ(box.min, QVector3D(8, 0, -4));
    EXPECT_EQ(box.max, QVector3D(16, 8, 4));

    QMatrix4x4 projective;
    projective(3, 3) = 2.0f; // w = 2 halves every point
    EXPECT_EQ(model.computeBoundingBox(projective).max, QVector3D(1.5f, 2, 1));
}

TEST(KivoModelData, OwnBoxOnlyGrowsAndCentringMovesEverything)
{
    KivoModelData model;
    model.correctVertexArray();
    EXPECT_EQ(model.getOwnBoundBox(), emptyBox()) << "nothing to centre without vertices";

    model.setVertexArray(shared<QVector3D>({QVector3D(0, 0, 0), QVector3D(10, 10, 10), QVector3D(2, 8, 4)}));
    model.genBoundBox();
    model.genBoundBox();
    EXPECT_EQ(model.getOwnBoundBox(), KivoBoundingBoxf(QVector3D(0, 0, 0), QVector3D(10, 10, 10)));
    (*model.getVertexArray())[1] = QVector3D(5, 5, 5);
    model.genBoundBox();
    // The vertices now reach only (5, 8, 5), yet the stored maximum stays at 10 because
    // genBoundBox() extends the existing box instead of starting afresh.
    EXPECT_EQ(model.getOwnBoundBox().max, QVector3D(10, 10, 10)) << "the box never shrinks";

    (*model.getVertexArray())[1] = QVector3D(10, 10, 10);
    // With the far corner restored, box and vertices agree again on the centre (5, 5, 5).
    // Subtracting it moves the box and every vertex alike: (2, 8, 4) becomes (-3, 3, -1).
    model.correctVertexArray();
    EXPECT_EQ(model.getOwnBoundBox(), KivoBoundingBoxf(QVector3D(-5, -5, -5), QVector3D(5, 5, 5)));
    EXPECT_EQ(*model.getVertexArray(),
              (QVector<QVector3D>{QVector3D(-5, -5, -5), QVector3D(5, 5, 5), QVector3D(-3, 3, -1)}));
}

TEST(KivoModelData, VisitorSeesTheMeshWithoutThePathGrowing)
{
    class PathProbe : public KivoNodeVistor
    {
    public:
        PathProbe()
            : KivoNodeVistor(VisitChildren)
        {
        }
        using KivoNodeVistor::apply;
        void apply(KivoModelData&) override { pathLength = getNodePath().size(); }
        // Stays at -1 if apply() is never reached, which differs from any real path length.
        int pathLength = -1;
    };
    KivoModelInstance instance;
    auto model = QSharedPointer<KivoModelData>::create();
    instance.addChild(model);
    PathProbe probe;
    instance.accept(probe);
    EXPECT_EQ(probe.pathLength, 1) << "only the instance is on the path";

    PathProbe masked;
    masked.setTraversalMask(0x2);
    // The masks 0x2 and 0x1 have no bit in common, so accept() must not call the visitor.
    model->setNodeMask(0x1);
    model->accept(masked);
    EXPECT_EQ(masked.pathLength, -1);
}

TEST(KivoModelData, HalfEdgeDumpWritesTwoIdenticalFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString previous = QDir::currentPath();
    // The dump goes to the current directory, hence the switch to a temporary one. No fatal
    // assertion may stand between here and the switch back, since its early return would leave
    // later tests in a deleted directory.
    QDir::setCurrent(dir.path());
    KivoModelData model;
    auto halfEdges = QSharedPointer<std::vector<HalfEdge>>::create();
    halfEdges->push_back(HalfEdge{1, 4, 1, 0});
    halfEdges->push_back(HalfEdge{2, HalfEdge::kNone, 2, 0});
    model.setHalfEdgeArray(halfEdges);
    model.generateMirrorStruct();
    QDir::setCurrent(previous);
    for (const char* name : {"topo1.txt", "topo2.txt"}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        // The second initialiser of each half-edge is written last, and kNone appears as the
        // largest 32-bit unsigned value. The file is opened without text mode, so the carriage
        // returns are compared too.
        EXPECT_EQ(file.readAll(), QByteArray("1 1 4\r\n2 2 4294967295\r\n")) << name;
    }
}

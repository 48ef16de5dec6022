// Binary STL export of the selected models with their supports: byte layout, vertex order under
// mirroring, failure reporting, and a read-back of the written file.
#include "InstanceTestSupport.h"
#include "KivoModelData.h"
#include "KivoSTLExport.h"
#include "KivoSTLImporter.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>

using namespace InstanceTest;

namespace {

// One decoded 50-byte record. The two trailing attribute bytes are not kept, because parseStl only
// accepts zeros there.
struct Triangle
{
    QVector3D normal;
    QVector3D v[3];
};

// The eight corners of a 2 x 4 x 6 box around the origin, its twelve triangles wound
// counter-clockwise seen from outside.
QSharedPointer<KivoModelInstance> boxModel(const QString& name)
{
    QSharedPointer<QVector<QVector3D>> vertices = QSharedPointer<QVector<QVector3D>>::create();
    // The three low bits of i pick the sign on x, y and z: i = 5 is binary 101 and gives (1, -2,
    // 3). The index list below depends on this numbering.
    for (int i = 0; i < 8; ++i)
        vertices->append(QVector3D(i & 1 ? 1 : -1, i & 2 ? 2 : -2, i & 4 ? 3 : -3));
    QSharedPointer<QVector<unsigned int>> indices = QSharedPointer<QVector<unsigned int>>::create(QVector<unsigned int>{
        0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4, 2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5});
    QSharedPointer<KivoModelData> mesh = QSharedPointer<KivoModelData>::create();
    mesh->setVertexArray(vertices);
    mesh->setIndiceArray(indices);
    QSharedPointer<KivoModelInstance> instance = QSharedPointer<KivoModelInstance>::create();
    instance->setName(name);
    instance->setValueUnit("millimeter");
    instance->addChild(mesh);
    return instance;
}

// The caller must guarantee four readable bytes. Going through an integer and memcpy avoids a cast
// to float*, which would be misaligned for many records: the second one starts at byte 134.
float readFloat(const char* at)
{
    const quint32 bits = qFromLittleEndian<quint32>(at);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

QVector3D readVector(const char* at)
{
    return QVector3D(readFloat(at), readFloat(at + 4), readFloat(at + 8));
}

// Parses the bytes by the layout itself; false when the count and the length disagree.
bool parseStl(const QByteArray& bytes, QVector<Triangle>& triangles)
{
    // 80 header bytes and the 4-byte count must be present before the count can be read.
    if (bytes.size() < 84)
        return false;
    const quint32 count = qFromLittleEndian<quint32>(bytes.constData() + 80);
    // Widening to qint64 keeps a garbage count from wrapping round to a plausible length. Twelve
    // triangles need exactly 84 + 600 = 684 bytes.
    if (bytes.size() != 84 + 50 * qint64(count))
        return false;
    for (quint32 t = 0; t < count; ++t) {
        const char* record = bytes.constData() + 84 + 50 * t;
        Triangle triangle;
        triangle.normal = readVector(record);
        // The normal fills the first 12 bytes, so the corners start at 12, 24 and 36 and the
        // attribute bytes follow at 48.
        for (int k = 0; k < 3; ++k)
            triangle.v[k] = readVector(record + 12 + 12 * k);
        // Failing here leaves the triangles already parsed in the output, so callers must not use
        // them after false.
        if (record[48] != 0 || record[49] != 0)
            return false;
        triangles.append(triangle);
    }
    return true;
}

bool sameCorner(const QVector3D& a, const QVector3D& b)
{
    // Compares by distance, leaving room for float rounding between the exporter's arithmetic and
    // the test's.
    return (a - b).length() < 1e-4f;
}

// The corners of every triangle as the application's own STL reader sees the file.
QVector<QVector3D> readBackCorners(const QString& path)
{
    KivoModelData mesh;
    KivoSTLImporter importer;
    try {
        importer.readFile(path, &mesh);
    } catch (BaseImporter::ImportStatus status) {
        // Records a non-fatal failure and returns no corners; the caller's size assertion then
        // stops the test.
        ADD_FAILURE() << "the reader refused " << path.toStdString() << " with status " << int(status);
        return {};
    }
    QVector<QVector3D> corners;
    if (!mesh.getVertexArray() || !mesh.getIndexArray())
        return corners;
    // Expanding the indices gives three corners per triangle, even if the reader shares vertices
    // between triangles. value() returns a zero vector for an index out of range, which then shows
    // up as a mismatch.
    for (unsigned int index : *mesh.getIndexArray())
        corners.append(mesh.getVertexArray()->value(int(index)));
    return corners;
}

// Keeps pointers into the harness, so the harness must be declared before this object and outlive
// it.
struct Export
{
    explicit Export(RegistryHarness& h, const QString& path)
    {
        exporter.setModelInstanceManager(&h.registry);
        exporter.setSupportManager(&h.supports);
        exporter.setFileName(path);
    }
    // Runs the thread and waits for its end signal. The signal is queued to this thread, so it
    // is seen however early the export thread sends it (a spy's wait() would miss a signal sent
    // before the wait began).
    bool run()
    {
        QEventLoop loop;
        bool finished = false;
        const QMetaObject::Connection connection = QObject::connect(
            &exporter, &KivoSTLExport::exportFinished, &loop,
            [&] {
                finished = true;
                loop.quit();
            },
            Qt::QueuedConnection);
        // If the end signal does not come within 20 seconds the loop quits with finished still
        // false, and run() returns false instead of hanging.
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        // Taken in the calling thread before the export thread starts, and again on each run, so a
        // second run sees the selection as it is then.
        exporter.takeSnapshot();
        exporter.start();
        if (!finished)
            loop.exec();
        // The lambda captures locals by reference, so the connection must not outlast this call.
        QObject::disconnect(connection);
        // The end signal can arrive while the thread is still winding down. Waiting for it lets
        // the caller read the status and the file, or start the exporter again.
        return finished && exporter.wait(20000);
    }
    KivoSTLExport exporter;
};

} // namespace

TEST(StlExport, LayoutPlacementAndMirrorParity)
{
    QTemporaryDir dir;
    struct Case
    {
        int mirror;
        bool reversed;
    };
    // The winding is reversed when the flag has an odd number of bits set: 1 and 4 have one and 7
    // has three, while 0 has none and 3 has two, which cancel out.
    const Case cases[] = {{0, false}, {1, true}, {3, false}, {4, true}, {7, true}};
    for (const Case& c : cases) {
        RegistryHarness h;
        QSharedPointer<KivoModelInstance> model = boxModel("box");
        h.add({model});
        model->setPosition({10, -5, 3});
        model->setAttitude(QQuaternion::fromAxisAndAngle(0, 0, 1, 90));
        model->setScale({2, 2, 2});
        model->setMirrorFlag(c.mirror);
        const QString path = dir.filePath(QString("box%1.stl").arg(c.mirror));
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // Longer than the 684 bytes expected, so an export that overwrote without truncating would
        // leave a tail and fail the size check.
        old.write(QByteArray(5000, 'x'));
        old.close();

        Export e(h, path);
        QSignalSpy done(&e.exporter, &KivoSTLExport::writeFileFinished);
        ASSERT_TRUE(e.run()) << c.mirror;
        EXPECT_EQ(done.count(), 1);
        EXPECT_EQ(e.exporter.status(), KivoSTLExport::StatusOk);

        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_EQ(bytes.size(), 84 + 50 * 12) << "an existing file is replaced";
        EXPECT_EQ(bytes.left(80), QByteArray(80, '\0'));
        QVector<Triangle> triangles;
        ASSERT_TRUE(parseStl(bytes, triangles));

        QMatrix4x4 m;
        model->computeLocalToWorldMatrix(m);
        const QVector<QVector3D>& vertices = *model->getModelData()->getVertexArray();
        const QVector<unsigned int>& indices = *model->getModelData()->getIndexArray();
        for (int t = 0; t < 12; ++t) {
            QVector3D expected[3] = {m.map(vertices[indices[3 * t]]), m.map(vertices[indices[3 * t + 1]]),
                                     m.map(vertices[indices[3 * t + 2]])};
            // The first corner stays and the other two change places, (a, b, c) to (a, c, b).
            // Corners are compared by position, so a cyclic shift would fail even though its
            // winding is equivalent.
            if (c.reversed)
                std::swap(expected[1], expected[2]);
            for (int k = 0; k < 3; ++k)
                EXPECT_TRUE(sameCorner(triangles[t].v[k], expected[k])) << "mirror " << c.mirror << " t " << t;
            const Triangle& tri = triangles[t];
            // The box is built around its origin, so the vector from the model's position to a
            // face's centre points outward and must agree with the normal.
            const QVector3D centre = (tri.v[0] + tri.v[1] + tri.v[2]) / 3;
            EXPECT_GT(QVector3D::dotProduct(tri.normal, centre - model->getPosition()), 0.0f)
                << "normals point outward, mirror " << c.mirror;
            EXPECT_NEAR(tri.normal.length(), 1.0f, 1e-5);
        }

        const QVector<QVector3D> corners = readBackCorners(path);
        // Fatal on purpose, since the loop below indexes up to corner 35.
        ASSERT_EQ(corners.size(), 3 * 12) << "the reader sees every triangle, mirror " << c.mirror;
        for (int t = 0; t < 12; ++t) {
            for (int k = 0; k < 3; ++k)
                EXPECT_TRUE(sameCorner(corners[3 * t + k], triangles[t].v[k]))
                    << "read back as written, mirror " << c.mirror << " t " << t << " corner " << k;
        }
    }
}

TEST(StlExport, SelectedModelsWithTheirSupportsOnly)
{
    QTemporaryDir dir;
    RegistryHarness h;
    QSharedPointer<KivoModelInstance> a = boxModel("a");
    QSharedPointer<KivoModelInstance> b = boxModel("b");
    h.add({a, b});
    // Moves b's box to x from 29 to 31, so the limit of 20 further down separates it from a's
    // triangles.
    b->setPosition({30, 0, 0});
    h.hangSupports(a.data(), 2);
    h.hangSupports(b.data(), 3);
    h.registry.selectInstances(QVector<KivoModelInstance*>{a.data()});

    Export e(h, dir.filePath("sel.stl"));
    ASSERT_TRUE(e.run());
    QFile file(dir.filePath("sel.stl"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QVector<Triangle> triangles;
    ASSERT_TRUE(parseStl(file.readAll(), triangles));
    EXPECT_EQ(triangles.size(), 12 + 2 * 12) << "model a and its two cube supports, not b's";
    // The count alone would not show which model was written, so the position is checked too.
    for (const Triangle& t : triangles)
        EXPECT_LT(t.v[0].x(), 20.0f);

    h.registry.deselectAllInstances();
    // Reuses the same exporter and path, so the earlier 1884 bytes (36 triangles) have to be
    // replaced by 84.
    ASSERT_TRUE(e.run());
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray(84, '\0')) << "nothing selected: header and a count of 0";
}

TEST(StlExport, FailuresAreReported)
{
    QTemporaryDir dir;
    RegistryHarness h;
    h.add({boxModel("a")});
    {
        Export e(h, dir.filePath("missing/folder/x.stl"));
        QSignalSpy done(&e.exporter, &KivoSTLExport::writeFileFinished);
        QSignalSpy finished(&e.exporter, &KivoSTLExport::exportFinished);
        // run() reports only that the export ended, so it is true for a failed export too; the
        // outcome is in the signal's status.
        ASSERT_TRUE(e.run());
        EXPECT_EQ(done.count(), 0);
        ASSERT_EQ(finished.count(), 1);
        EXPECT_EQ(finished.first().at(0).toInt(), int(KivoSTLExport::StatusOpenFailed));
        // Only the path and the separator are compared, leaving the system's own wording after
        // them open.
        EXPECT_TRUE(finished.first().at(1).toString().startsWith(
            QDir::toNativeSeparators(dir.filePath("missing/folder/x.stl")) + ": "))
            << "the message names the file: " << finished.first().at(1).toString().toStdString();
    }
    // This Linux device opens normally but refuses writes for lack of space, which tests the write
    // failure apart from the open failure. Where it does not exist, the block is skipped.
    if (QFile::exists("/dev/full")) {
        Export e(h, "/dev/full");
        QSignalSpy done(&e.exporter, &KivoSTLExport::writeFileFinished);
        ASSERT_TRUE(e.run());
        EXPECT_EQ(done.count(), 0) << "a full disk is no success";
        EXPECT_EQ(e.exporter.status(), KivoSTLExport::StatusWriteFailed);
        EXPECT_EQ(e.exporter.errorString(), QStringLiteral("/dev/full: No space left on device"))
            << "the real reason, with the file's name";
    }
}

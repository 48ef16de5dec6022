#pragma once
// A scene stand-in for the slicing worker: meshes built in code, turned into the slicer's input
// (world vertices and half edges as the mesh library builds them), plus hooks that let a test
// act at a known point of a job (cancel while the layers are being prepared).
#include "KivoCrossOS.h"
#include "KivoMeshFixtures.h"
#include "KivoSliceSceneSource.h"
#include "KivoSliceWoker.h"
#include "SliceSegment.h"
#include "SliderInfo.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QPair>
#include <QPolygonF>
#include <QSignalSpy>

#include <cfloat>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace KivoSliceTest {

// Every file in the job histories of all printer types whose name matches the pattern: a job is
// written into its own type's history, so a check that no file is left looks at all of them.
inline QStringList historyFiles(const QString& pattern = QStringLiteral("*"))
{
    QStringList files;
    QDirIterator it(CROSS_OS_GetHistoryDirectory(QString()), {pattern}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

// The polygon's area, positive where it runs counter-clockwise.
inline double signedArea(const QPolygonF& p)
{
    double twice = 0;
    for (int i = 0; i < p.size(); ++i) {
        const QPointF& a = p[i];
        const QPointF& b = p[(i + 1) % p.size()];
        twice += a.x() * b.y() - b.x() * a.y();
    }
    return twice / 2;
}

// Half edge 3k+d runs from corner d-1 to corner d of triangle k, as the loader builds them.
inline KivoSliceMesh sliceMesh(const KivoTest::Meshes::IndexedMesh& m, bool mirrored = false)
{
    auto edges = QSharedPointer<std::vector<KivoSliceHalfEdge>>::create(m.indices.size());
    QHash<QPair<unsigned, unsigned>, unsigned> byEnds;
    for (int k = 0; k < m.triangleCount(); ++k)
        for (int d = 0; d < 3; ++d) {
            const unsigned he = unsigned(3 * k + d);
            const unsigned from = m.indices[3 * k + (d + 2) % 3];
            const unsigned to = m.indices[3 * k + d];
            (*edges)[he].vertex = to;
            (*edges)[he].next = unsigned(3 * k + (d + 1) % 3);
            byEnds.insert(qMakePair(from, to), he);
        }
    for (int k = 0; k < m.triangleCount(); ++k)
        for (int d = 0; d < 3; ++d) {
            const unsigned from = m.indices[3 * k + (d + 2) % 3];
            const unsigned to = m.indices[3 * k + d];
            const auto twin = byEnds.constFind(qMakePair(to, from));
            if (twin != byEnds.constEnd())
                (*edges)[unsigned(3 * k + d)].twin = twin.value();
        }
    KivoSliceMesh mesh;
    mesh.vertices = QSharedPointer<const QVector<QVector3D>>::create(m.vertices);
    mesh.halfEdges = edges;
    mesh.mirrored = mirrored;
    return mesh;
}

// An axis-aligned box from (x0, y0, z0) to (x1, y1, z1).
inline KivoTest::Meshes::IndexedMesh box(float x0, float y0, float z0, float x1, float y1, float z1)
{
    KivoTest::Meshes::IndexedMesh m = KivoTest::Meshes::cube(1.0f);
    for (QVector3D& v : m.vertices)
        v = QVector3D(v.x() ? x1 : x0, v.y() ? y1 : y0, v.z() ? z1 : z0);
    return m;
}

// The mesh as a model transform mirrored in x leaves it: positions mirrored, indices unchanged.
inline KivoTest::Meshes::IndexedMesh mirroredX(KivoTest::Meshes::IndexedMesh m)
{
    for (QVector3D& v : m.vertices)
        v.setX(-v.x());
    return m;
}

class FakeScene : public KivoSliceSceneSource
{
public:
    bool hasInstance() const override { return !input.models.isEmpty(); }
    KivoSliceInput collectSliceInput() const override
    {
        if (onCollect)
            onCollect();
        return input;
    }
    void modelsBoundingBox(QVector3D& minCorner, QVector3D& maxCorner) const override
    {
        if (onBoundingBox)
            onBoundingBox();
        minCorner = QVector3D(FLT_MAX, FLT_MAX, FLT_MAX);
        maxCorner = QVector3D(-FLT_MAX, -FLT_MAX, -FLT_MAX);
        for (const KivoSliceMesh& mesh : input.models)
            for (const QVector3D& v : *mesh.vertices) {
                minCorner =
                    QVector3D(qMin(minCorner.x(), v.x()), qMin(minCorner.y(), v.y()), qMin(minCorner.z(), v.z()));
                maxCorner =
                    QVector3D(qMax(maxCorner.x(), v.x()), qMax(maxCorner.y(), v.y()), qMax(maxCorner.z(), v.z()));
            }
    }

    KivoSliceInput input;
    std::function<void()> onCollect;
    std::function<void()> onBoundingBox;
};

// A segment with every parameter set to a value the job layouts can hold exactly.
inline SliceSegment segment(double thickness)
{
    SliceSegment s;
    s.thickness = thickness;
    s.exposure = 2.5f;
    s.cooldown = 3;
    s.speed = 5;
    s.height = 15;
    s.infill = 10;
    s.ledPower = 250;
    return s;
}

// The slicer over a fake scene of one 10 mm cube, writing its layer job files, with a call that
// runs one job over a height range and segment list.
class JobFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        worker = std::make_unique<KivoSliceWoker>();
        auto source = std::make_unique<FakeScene>();
        scene = source.get();
        worker->setSliceSource(std::move(source));
        worker->nameChanged(QStringLiteral("filetest"));
        worker->setThreadCount(2);
        scene->input.models = {sliceMesh(KivoTest::Meshes::cube(10.0f))};
    }

    KivoSliceWoker::SliceTaskInfo run(double start, double end, QVector<SliceSegment> segments)
    {
        SliderInfo info;
        info.startHeight = start;
        info.endHeight = end;
        info.segments = segments;
        worker->onSliderInfoChanged(info);
        QSignalSpy finished(worker.get(), &KivoSliceWoker::sliceWorkFinished);
        worker->onSlicingModel();
        EXPECT_EQ(finished.count(), 1) << worker->lastError().toStdString();
        if (finished.isEmpty())
            return {};
        return finished.first().first().value<KivoSliceWoker::SliceTaskInfo>();
    }

    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    }

    std::unique_ptr<KivoSliceWoker> worker;
    FakeScene* scene = nullptr;
};

} // namespace KivoSliceTest

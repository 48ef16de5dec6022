#include "KivoModelProbe.h"

#include "KivoMeshBuilder.h"
#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "KivoRayPass.h"
#include "KivoRendSupportFilterFaceVisitor.h"
#include "KivoRenderInfo.h"
#include "KivoRenderPool.h"
#include "KivoSectionIslands.h"
#include "KivoTriangleGrid.h"

#include <QSharedPointer>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

void KivoModelProbe::setModel(KivoModelInstance* model)
{
    m_model = model;
    release();
}

void KivoModelProbe::isConflict(QVector3D a, QVector3D b, float width, bool& conflict,
                                KivoConflictVisitor::OBSERVATION_MODE mode)
{
    if (!m_model)
        return;
    const QVector3D direction = (b - a).normalized();
    const float length = b.distanceToPoint(a);
    const float nearDistance = 0.001f;
    if (!mayShowModel(a, direction, length + nearDistance, width)) {
        conflict = false;
        return;
    }
    KivoConflictVisitor visitor;
    visitor.setTriangleGrid(triangleGrid().get());
    visitor.setGlCullFace(false);
    visitor.setViewPort(width);
    visitor.setProjectMode(mode);
    visitor.setEyesAndDirectionAndLength(a, direction, length, nearDistance);
    m_model->accept(visitor);
    conflict = visitor.conflict;
}

void KivoModelProbe::getIntersection(QVector3D start, QVector3D direction, float width, float length, bool& invalid,
                                     bool& hit, QVector3D& point, QVector3D& normal,
                                     KivoIntersectFaceVisitor::OBSERVATION_MODE mode)
{
    if (!m_model)
        return;
    const float nearDistance = 0.1f;
    if (!mayShowModel(start, direction.normalized(), length + nearDistance, width)) {
        hit = false;
        invalid = false;
        normal = QVector3D();
        return;
    }
    KivoIntersectFaceVisitor visitor;
    visitor.setTriangleGrid(triangleGrid().get());
    visitor.setViewPort(width);
    visitor.setProjectMode(mode);
    visitor.setEyesAndDirectionAndLength(start, direction, length, nearDistance);
    m_model->accept(visitor);
    hit = visitor.Intersection();
    invalid = visitor.getBInvalidPoint();
    normal = visitor.hitFaceNormal();
    if (invalid)
        point = start;
    else if (hit)
        point = visitor.getIntersectPoint();
    // A face seen above the start stands beside the start within the ray's width: whatever is
    // as wide as the ray runs into it right away.
    if (!invalid && hit && point.z() > start.z()) {
        invalid = true;
        point = start;
    }
}

bool KivoModelProbe::ontoSurface(float from, float reach, QVector3D& point, QVector3D& normal)
{
    QVector3D below;
    QVector3D belowNormal;
    if (!triangleGrid()->firstBelow(QVector3D(point.x(), point.y(), from), from, below, belowNormal))
        return false;
    // A mirrored model's world corners turn the other way round.
    if (KivoRendSupportFilterFaceVisitor::isMirrored(*m_model))
        belowNormal = -belowNormal;
    // A face that looks down (the underside of a part above the ray's face) leaves the ray's own
    // answer, and so does a face far below it (the ray's face ended well before the point).
    if (belowNormal.z() <= 0.0f || below.z() < point.z() - reach)
        return false;
    point = below;
    normal = belowNormal;
    return true;
}

std::shared_ptr<const KivoSectionIslands> KivoModelProbe::sections()
{
    const std::shared_ptr<const KivoTriangleGrid> grid = triangleGrid();
    std::lock_guard<std::mutex> lock(m_gridMutex);
    if (!m_sections)
        m_sections = std::make_shared<const KivoSectionIslands>(grid);
    return m_sections;
}

void KivoModelProbe::releaseSections()
{
    std::lock_guard<std::mutex> lock(m_gridMutex);
    m_sections.reset();
}

void KivoModelProbe::release()
{
    std::lock_guard<std::mutex> lock(m_gridMutex);
    m_grid.reset();
    m_sections.reset();
}

qint64 KivoModelProbe::triangleGridBytes()
{
    std::lock_guard<std::mutex> lock(m_gridMutex);
    return m_grid ? m_grid->geometryBytes() : 0;
}

qint64 KivoModelProbe::sectionIslandsBytes()
{
    std::lock_guard<std::mutex> lock(m_gridMutex);
    return m_sections ? m_sections->heldBytes() : 0;
}

void KivoModelProbe::forEachTest(int count, const std::function<void(int)>& test)
{
    // Tests the grid answers draw nothing: they run side by side on every usable core, with no
    // context (the driver's own threads, which spread each draw, stay idle then).
    if (count > 1 && m_model && triangleGrid()->answersOrthographicTests()) {
        const int threads = std::min(count, KivoRenderPool::usableCores());
        if (threads > 1) {
            std::atomic<int> next{0};
            const auto work = [&] {
                for (int i = next.fetch_add(1); i < count; i = next.fetch_add(1))
                    test(i);
            };
            std::vector<std::thread> helpers;
            for (int k = 1; k < threads; ++k)
                helpers.emplace_back(work);
            work();
            for (std::thread& helper : helpers)
                helper.join();
            return;
        }
    }
    if (m_pool && m_pool->threads() > 1 && count > 1) {
        // The model's buffers are made at its first draw; that must not happen on several threads
        // at once, so it happens here first (a draw without a program only makes the buffers).
        if (!m_buffersMade && m_model) {
            if (KivoModelData* mesh = m_model->getModelData()) {
                KivoRenderInfo info;
                mesh->draw(info);
            }
            m_buffersMade = true;
        }
        m_pool->run(count, test);
        return;
    }
    for (int i = 0; i < count; ++i)
        test(i);
}

void KivoModelProbe::prepareOffscreenTests()
{
    KivoRendSupportFilterFaceVisitor program;
    KivoRayPass::framebuffer();
    // One segment test and one ray test on a single triangle in the way: the driver compiles the
    // code for every state the tests draw in (both sides, each side culled, the read-back) here,
    // not at a first test beside other contexts.
    auto triangle = QSharedPointer<KivoModelData>::create();
    triangle->setVertexArray(QSharedPointer<QVector<QVector3D>>::create(
        QVector<QVector3D>{QVector3D(-1, -1, 0), QVector3D(1, -1, 0), QVector3D(0, 1, 0)}));
    triangle->setIndiceArray(QSharedPointer<QVector<unsigned int>>::create(QVector<unsigned int>{0, 1, 2}));
    KivoMeshBuilder::build(*triangle);
    KivoModelInstance instance;
    instance.addChild(triangle);
    KivoConflictVisitor segment;
    segment.setGlCullFace(false);
    segment.setViewPort(1.0f);
    segment.setProjectMode(KivoConflictVisitor::ORTHO_MODE);
    segment.setEyesAndDirectionAndLength(QVector3D(0, 0, 1), QVector3D(0, 0, -1), 2.0f, 0.001f);
    instance.accept(segment);
    KivoIntersectFaceVisitor ray;
    ray.setViewPort(1.0f);
    ray.setProjectMode(KivoIntersectFaceVisitor::ORTHO_MODE);
    ray.setEyesAndDirectionAndLength(QVector3D(0, 0, 1), QVector3D(0, 0, -1), 2.0f, 0.1f);
    instance.accept(ray);
}

bool KivoModelProbe::mayShowModel(const QVector3D& eye, const QVector3D& direction, float depth, float width)
{
    return triangleGrid()->meetsViewBox(eye, direction, depth, width);
}

std::shared_ptr<const KivoTriangleGrid> KivoModelProbe::triangleGrid()
{
    std::lock_guard<std::mutex> lock(m_gridMutex);
    if (!m_grid)
        m_grid = std::make_shared<const KivoTriangleGrid>(*m_model, KivoRenderPool::usableCores());
    return m_grid;
}

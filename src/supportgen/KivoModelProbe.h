#pragma once
// The questions support generation asks of one placed model's geometry: is the model in the way
// of a segment (isConflict), where does a ray first meet it (getIntersection), which surface lies
// straight below a point (ontoSurface), and where a slicer fills it (sections). It stands apart
// from the strategy, which decides where supports go, because it owns what answering costs: the
// model's triangle grid and sections, made at first use by whichever thread asks first and let go
// once the steps no longer ask, and the way a step's independent tests run side by side (plain
// threads where the grid answers them, else the render pool's contexts, else one after another).
//
// Threads: the questions and sections() may be asked from several threads at once (the helpers of
// forEachTest); setModel, setRenderPool and the releases only between steps. A test the grid
// cannot answer is drawn off screen and needs an OpenGL context current on the asking thread.
// Points and lengths are millimetres in scene coordinates (Z up, plate at 0).
#include "KivoConflictVisitor.h"
#include "KivoIntersectFaceVisitor.h"

#include <QVector3D>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <mutex>

class KivoModelInstance;
class KivoRenderPool;
class KivoSectionIslands;
class KivoTriangleGrid;

class KivoModelProbe
{
public:
    // The model asked about (not owned; null asks nothing). Lets go of what was made for the one
    // before.
    void setModel(KivoModelInstance* model);
    KivoModelInstance* model() const { return m_model; }
    // Where tests the grid cannot answer run side by side; null (the default) runs them on the
    // calling thread. Not owned.
    void setRenderPool(KivoRenderPool* pool) { m_pool = pool; }

    // Is the model in the way of the segment from a to b, seen through a test view `width` wide?
    // Without a model `conflict` is left alone.
    void isConflict(QVector3D a, QVector3D b, float width, bool& conflict, KivoConflictVisitor::OBSERVATION_MODE mode);
    // Where does a ray first meet the model? `normal` is the met face's outward unit normal. A
    // start inside the model, or a face met above the start (the model stands beside the start
    // within the ray's width), is invalid with `point` at the start. Without a model every output
    // is left alone; with nothing in the ray's view, no hit, valid, a null normal and `point` left.
    void getIntersection(QVector3D start, QVector3D direction, float width, float length, bool& invalid, bool& hit,
                         QVector3D& point, QVector3D& normal, KivoIntersectFaceVisitor::OBSERVATION_MODE mode);
    // A ray test's hit lies where the ray meets the plane of the face the test's width saw: off
    // that face where the ray passed beside it, in the air or inside the model. Moves `point` onto
    // the surface straight below it (the first face that looks up, going down from height `from`,
    // no deeper than `reach` below the point) and gives `normal` that face's; leaves both when
    // there is none (false). Needs a model.
    bool ontoSurface(float from, float reach, QVector3D& point, QVector3D& normal);

    // The model's sections as a slicer fills them; made at first use, by any thread. Needs a model.
    std::shared_ptr<const KivoSectionIslands> sections();
    // Lets go of the sections; the grid stays for the tests.
    void releaseSections();
    // Lets go of the grid and the sections made from it.
    void release();
    // Bytes of model geometry the grid holds now; 0 when none is held.
    qint64 triangleGridBytes();
    // Bytes the sections hold besides that grid; 0 when none are held.
    qint64 sectionIslandsBytes();

    // test(0) … test(count − 1), independent of each other and of their order, side by side where
    // that pays (see the top); returns when all have run. The results are the same either way.
    void forEachTest(int count, const std::function<void(int)>& test);
    // Builds what the off-screen tests draw with (program, framebuffer) in the current context
    // and runs one test of each kind, so that the driver has compiled all they draw, ahead of the
    // first test: the preparation a render pool runs on each of its contexts.
    static void prepareOffscreenTests();

private:
    // Whether some face of the model can show in a test's image (see KivoTriangleGrid).
    bool mayShowModel(const QVector3D& eye, const QVector3D& direction, float depth, float width);
    // The model's triangles in world coordinates, binned; made at first use, by any thread.
    std::shared_ptr<const KivoTriangleGrid> triangleGrid();

    KivoModelInstance* m_model = nullptr;
    KivoRenderPool* m_pool = nullptr;
    bool m_buffersMade = false;
    std::mutex m_gridMutex;
    std::shared_ptr<const KivoTriangleGrid> m_grid;
    std::shared_ptr<const KivoSectionIslands> m_sections;
};

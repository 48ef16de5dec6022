// A support drawn through the work view from one model, or from one of its supports, over a
// support or the face of another model: two models close together, as Auto Arrange leaves them.
// The drawing never stands on nor is braced to the other model's parts, so a move of either
// model, a save and an open, the removal of the other model and a copy of the drawing's model
// leave no link between the two and no support standing on nothing.
#include "KivoLayoutTestSupport.h"
#include "KivoWorldView.h"
#include "SupportSceneFixtures.h"
#include "WorldViewState.h"

#include <QTest>

using namespace KivoTest;
using namespace SupportSceneTest;

namespace {

typedef KivoSupportTreeData T;

// Drawing in the Advanced style, little supports off; the style is put back afterwards.
struct CrossModelScene : JobsFixture
{
    CrossModelScene()
        : style(params.p->editModeStyle())
    {
        params.p->setGenerateLittleSupport(false);
        params.p->setEditModeStyle(KivoSupportParam::EDIT_MODE_ADVANCED);
    }
    ~CrossModelScene() { params.p->setEditModeStyle(style); }

    void mouse(QEvent::Type type, const QVector3D& at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        KivoWorldView* view = page->worldView();
        const QVector3D w = view->obtainWorldViewTrayMVPWMatrix().map(at);
        const QPoint p(int(w.x()), view->height() - 1 - int(w.y()));
        QMouseEvent event(type, p, view->mapToGlobal(p), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &event);
    }
    void hover(const QVector3D& at) { mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }
    void drag(const QVector3D& at) { mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }

    KivoModelInstance* modelAt(float x) const
    {
        for (KivoModelInstance* m : registry()->getAllInstances()) {
            const KivoBoundingBoxf box = m->getBoundingBox();
            if (box.min.x() <= x && x <= box.max.x())
                return m;
        }
        return nullptr;
    }
    void moveBy(KivoModelInstance* m, const QVector3D& by)
    {
        registry()->selectInstanceWithClear(m);
        registry()->onBeginMoving();
        registry()->onMoving(by);
        registry()->onEndMoving();
    }
    QString faults() const
    {
        const KivoSupportManager& m = *page->getSupportManager();
        return QStringList{crossModelFaults(m), chainFaults(m), seatFaults(m)}.join(' ').trimmed();
    }

    // A spans x -25..-5 and B 5..25, both 20 mm boxes around y = 0: 10 mm apart.
    void placeTwoBoxes()
    {
        page->loadingFiles({writeBox(dir.filePath("a.stl"), QVector3D(20, 20, 20)),
                            writeBox(dir.filePath("b.stl"), QVector3D(20, 20, 20))});
        ASSERT_TRUE(waitForJob());
        QVector<KivoModelInstance*> models = registry()->getAllInstances();
        ASSERT_EQ(models.size(), 2);
        MoveCommand place;
        registry()->selectInstances(QVector<KivoModelInstance*>{models[0]});
        place.position = QVector3D(-15, 0, 0);
        registry()->updateMove(place);
        registry()->selectInstances(QVector<KivoModelInstance*>{models[1]});
        place.position = QVector3D(15, 0, 0);
        registry()->updateMove(place);
        registry()->deselectAllInstances();
        a = modelAt(-15);
        b = modelAt(15);
        ASSERT_TRUE(a && b && a != b);
    }
    // Supports of `model` standing on the plate 3 mm in front of the boxes, 14 mm tall, one per x,
    // as one click adds them; returns each one's body.
    QVector<QSharedPointer<KivoSupportInstance>> addSupports(KivoModelInstance* model, const QVector<float>& xs)
    {
        KivoSupportManager* manager = page->getSupportManager();
        auto group = QSharedPointer<KivoGroup>::create();
        QVector<Record> records;
        for (float x : xs)
            records += SupportManagerTest::loneSupportRecords(x, -13, 14);
        const KivoSupportListPtr nodes = manager->generateSupportInstance(model, group, records);
        manager->onInternalEditAddSupports({{model, group}}, {{model, nodes}});
        QVector<QSharedPointer<KivoSupportInstance>> bodies;
        for (int i = 0; i < xs.size(); ++i)
            bodies << records[5 * i + 3]->supportInstance();
        return bodies;
    }
    // The view shown in the support-edit mode, zoomed in, one frame drawn.
    void showInSupportEditMode()
    {
        page->resize(1200, 800);
        QSignalSpy swapped(page->worldView(), &QOpenGLWidget::frameSwapped);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        page->onChangeOperationMode(6);
        page->worldView()->updateCameraDist(page->worldView()->getState()->cameraDistance / 2);
        page->worldView()->update();
        ASSERT_TRUE(swapped.wait(30000));
    }
    // B moved, saved and opened, B removed, A copied: after each, no part of A rests on or is
    // braced to B's parts and every chain ends on a foot or a seat on its own model.
    void expectNoLinkThroughMoveSaveRemovalAndCopy(int supportsOfA)
    {
        KivoSupportManager* manager = page->getSupportManager();
        moveBy(b, QVector3D(6, 0, 0));
        EXPECT_EQ(faults().toStdString(), "") << "after B moved";

        const QString project = dir.filePath("two.kivo");
        prompts->saveAnswers = QStringList{project};
        page->sceneSave();
        ASSERT_TRUE(waitForJob());
        page->sceneClear();
        page->loadingFiles({project});
        ASSERT_TRUE(waitForJob());
        EXPECT_EQ(faults().toStdString(), "") << "saved and opened";
        a = modelAt(-15);
        b = modelAt(25);
        ASSERT_TRUE(a && b && a != b);
        EXPECT_EQ(manager->getSupportsByInstance(a) ? manager->getSupportsByInstance(a)->size() : 0, supportsOfA)
            << "A's supports came back with A";

        registry()->selectInstanceWithClear(b);
        registry()->removeSelectedInstanceEntryList();
        ASSERT_EQ(registry()->getAllInstances().size(), 1);
        EXPECT_EQ(faults().toStdString(), "") << "B removed";

        registry()->selectInstanceWithClear(a);
        registry()->duplicate();
        ASSERT_EQ(registry()->getAllInstances().size(), 2);
        EXPECT_EQ(faults().toStdString(), "") << "A duplicated";
    }
    // Press on `from` at `at`, drag through `path` and release at its last point, over the support
    // `under`, or over B's face when that is null.
    void drawFrom(const QSharedPointer<KivoSupportInstance>& from, const QVector3D& at, const QVector<QVector3D>& path,
                  const KivoSupportInstance* under)
    {
        hover(at);
        ASSERT_EQ(page->worldView()->getState()->hoveredSupport, from.data()) << "the press is on the support";
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        ASSERT_TRUE(page->getSupportManager()->isGeneratingSupportByMouse());
        for (const QVector3D& p : path)
            drag(p);
        const WorldViewState* state = page->worldView()->getState();
        if (under)
            ASSERT_EQ(state->hoveredSupport, under)
                << "the cursor is on the support at the release, not on a part of type "
                << (state->hoveredSupport ? state->hoveredSupport->treeRelation()->type : -1);
        else
            ASSERT_EQ(state->hoveredModel, b) << "the cursor is on B's face";
        mouse(QEvent::MouseButtonRelease, path.last(), Qt::LeftButton, Qt::NoButton);
    }

    SupportManagerTest::ParamGuard params;
    const KivoSupportParam::EditMode style;
    KivoModelInstance* a = nullptr;
    KivoModelInstance* b = nullptr;
};

// What stands on or is braced to each of the bodies, counted.
int linksOf(const QVector<QSharedPointer<KivoSupportInstance>>& bodies)
{
    int n = 0;
    for (const auto& body : bodies)
        n += body->treeRelation()->presSupports.size() + body->treeRelation()->connections.size();
    return n;
}

TEST(KivoSupportCrossModelDraw, ADrawingOverAnotherModelsSupportNeverStandsOnIt)
{
    CrossModelScene f;
    f.placeTwoBoxes();
    if (HasFatalFailure())
        return;
    KivoModelInstance* a = f.a;
    KivoModelInstance* b = f.b;

    // Two supports of B: one standing in front of A's front face, one in front of the gap between
    // the models.
    KivoSupportManager* manager = f.page->getSupportManager();
    auto group = QSharedPointer<KivoGroup>::create();
    QVector<Record> records =
        SupportManagerTest::loneSupportRecords(-19, -13, 14) + SupportManagerTest::loneSupportRecords(0, -13, 14);
    const KivoSupportListPtr both = manager->generateSupportInstance(b, group, records);
    manager->onInternalEditAddSupports({{b, group}}, {{b, both}});
    const KivoSupportListPtr stem = KivoSupportListPtr::create(both->mid(0, both->size() / 2));
    const KivoSupportListPtr gapStem = KivoSupportListPtr::create(both->mid(both->size() / 2));
    const QSharedPointer<KivoSupportInstance> stemBody =
        SupportManagerTest::Harness::nodeOf(stem, T::SUPPORT_DATA_BODY);
    ASSERT_TRUE(stemBody);
    const int standingOnStem = stemBody->treeRelation()->presSupports.size();

    f.showInSupportEditMode();
    if (HasFatalFailure())
        return;

    // From A's front face, down onto that face, then over B's support and released there.
    const int before = manager->getSupportsByInstance(a) ? manager->getSupportsByInstance(a)->size() : 0;
    f.hover(QVector3D(-12, -10, 8));
    f.mouse(QEvent::MouseButtonPress, QVector3D(-12, -10, 8), Qt::LeftButton, Qt::LeftButton);
    ASSERT_TRUE(manager->isGeneratingSupportByMouse());
    f.drag(QVector3D(-12, -10, 4));
    f.drag(QVector3D(-12.5f, -10, 3.5f));
    f.drag(QVector3D(-19, -13, 5));
    ASSERT_EQ(f.page->worldView()->getState()->hoveredSupport, stemBody.data()) << "the cursor is on B's support";
    f.mouse(QEvent::MouseButtonRelease, QVector3D(-19, -13, 5), Qt::LeftButton, Qt::NoButton);

    EXPECT_EQ(stemBody->treeRelation()->presSupports.size(), standingOnStem) << "nothing more stands on B's support";
    EXPECT_EQ(f.faults().toStdString(), "") << "after the release";
    const KivoSupportListPtr drawn = manager->getSupportsByInstance(a);
    EXPECT_GT(drawn ? drawn->size() : 0, before) << "the drawing stands on A's face as one of A's supports";

    // From A's face down onto it, then off the model over B's other support, released there.
    const QSharedPointer<KivoSupportInstance> gapBody =
        SupportManagerTest::Harness::nodeOf(gapStem, T::SUPPORT_DATA_BODY);
    const int standingOnGap = gapBody->treeRelation()->presSupports.size();
    f.hover(QVector3D(-8, -10, 8));
    f.mouse(QEvent::MouseButtonPress, QVector3D(-8, -10, 8), Qt::LeftButton, Qt::LeftButton);
    ASSERT_TRUE(manager->isGeneratingSupportByMouse());
    f.drag(QVector3D(-8, -10, 4));
    f.drag(QVector3D(-8.5f, -10, 3.5f));
    f.drag(QVector3D(0, -13, 5));
    ASSERT_EQ(f.page->worldView()->getState()->hoveredSupport, gapBody.data()) << "the cursor is on B's other support";
    EXPECT_EQ(f.page->worldView()->getState()->hoveredModel, nullptr) << "no model behind it";
    f.mouse(QEvent::MouseButtonRelease, QVector3D(0, -13, 5), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(gapBody->treeRelation()->presSupports.size(), standingOnGap) << "nothing more stands on it";
    EXPECT_EQ(f.faults().toStdString(), "") << "after the release off the model";

    f.moveBy(b, QVector3D(6, 0, 0));
    EXPECT_EQ(f.faults().toStdString(), "") << "after B moved";

    const QString project = f.dir.filePath("two.kivo");
    f.prompts->saveAnswers = QStringList{project};
    f.page->sceneSave();
    ASSERT_TRUE(f.waitForJob());
    f.page->sceneClear();
    f.page->loadingFiles({project});
    ASSERT_TRUE(f.waitForJob());
    EXPECT_EQ(f.faults().toStdString(), "") << "saved and opened";
    a = f.modelAt(-15);
    b = f.modelAt(25);
    ASSERT_TRUE(a && b && a != b);
    EXPECT_GT(manager->getSupportsByInstance(a) ? manager->getSupportsByInstance(a)->size() : 0, before)
        << "the drawing came back with A";

    f.registry()->selectInstanceWithClear(b);
    f.registry()->removeSelectedInstanceEntryList();
    ASSERT_EQ(f.registry()->getAllInstances().size(), 1);
    EXPECT_EQ(f.faults().toStdString(), "") << "B removed";

    f.registry()->selectInstanceWithClear(a);
    f.registry()->duplicate();
    ASSERT_EQ(f.registry()->getAllInstances().size(), 2);
    EXPECT_EQ(f.faults().toStdString(), "") << "A duplicated";
}

// Drawings pressed on a support of A: released on B's support standing in the gap (the plate
// behind it), on B's support in front of B's face, and on B's face. Each passes B's parts by: no
// strut to B's supports and no seat on B. Drawn onto A's own second support, it is a strut.
TEST(KivoSupportCrossModelDraw, ADrawingFromASupportNeverJoinsAnotherModel)
{
    CrossModelScene f;
    f.placeTwoBoxes();
    if (HasFatalFailure())
        return;
    const auto ofA = f.addSupports(f.a, {-8, -14});
    const auto ofB = f.addSupports(f.b, {0, 12});
    f.showInSupportEditMode();
    if (HasFatalFailure())
        return;
    KivoSupportManager* manager = f.page->getSupportManager();
    const int linksOfB = linksOf(ofB);
    ASSERT_EQ(f.faults().toStdString(), "") << "the scene as built";

    // Pressed high on A's first support; each ends on what `under` names: B's support in the
    // gap (the plate behind it), B's support in front of B's face, B's face, and B's face after a
    // landing on A's face.
    const QVector3D press(-8, -13, 11);
    struct Drawing
    {
        const char* name;
        QVector<QVector3D> path;
        KivoSupportInstance* under;
    };
    const Drawing drawings[] = {
        {"onto B's support in the gap", {{-7, -13, 9}, {-4, -13, 7}, {0, -13, 5.2f}, {0, -13, 6.2f}}, ofB[0].data()},
        {"onto B's support in front of B's face",
         {{-6, -13, 9}, {2, -13, 7}, {12, -13, 5.2f}, {12, -13, 6.2f}},
         ofB[1].data()},
        {"onto B's face", {{-6, -13, 9}, {2, -12, 7}, {7, -10, 5}, {8, -10, 5}}, nullptr},
        {"off A's face onto B's face", {{-8, -10, 6}, {-9, -10, 5}, {2, -12, 5}, {8, -10, 4}}, nullptr},
    };
    for (const Drawing& d : drawings) {
        SCOPED_TRACE(d.name);
        f.drawFrom(ofA[0], press, d.path, d.under);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(linksOf(ofB), linksOfB) << "nothing stands on or is braced to B's supports";
        EXPECT_EQ(f.faults().toStdString(), "");
    }

    // The same drawing onto A's own second support: braced to it.
    const int ownStruts = ofA[1]->treeRelation()->connections.size();
    f.drawFrom(ofA[0], press, {{-9, -13, 8}, {-12, -13, 7}, {-14, -13, 5.2f}, {-14, -13, 6.2f}}, ofA[1].data());
    EXPECT_EQ(ofA[1]->treeRelation()->connections.size(), ownStruts + 1) << "a strut between A's two supports";
    EXPECT_EQ(f.faults().toStdString(), "") << "after the strut";

    const int supportsOfA = manager->getSupportsByInstance(f.a)->size();
    f.expectNoLinkThroughMoveSaveRemovalAndCopy(supportsOfA);
}

} // namespace

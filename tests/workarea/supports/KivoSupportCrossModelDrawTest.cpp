// A support drawn through the work view from one model over a support of another model nearer the
// eye: two models close together, as Auto Arrange leaves them. The drawing never stands on the
// other model's support, so a move of either model, a save and an open, the removal of the other
// model and a copy of the drawing's model leave no link between the two and no support standing
// on nothing.
#include "KivoLayoutTestSupport.h"
#include "KivoWorldView.h"
#include "SupportSceneFixtures.h"
#include "WorldViewState.h"

#include <QTest>

using namespace KivoTest;
using namespace SupportSceneTest;

namespace {

typedef KivoSupportTreeData T;

struct CrossModelScene : JobsFixture
{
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
        return (crossModelFaults(m) + " " + chainFaults(m)).trimmed();
    }
};

TEST(KivoSupportCrossModelDraw, ADrawingOverAnotherModelsSupportNeverStandsOnIt)
{
    CrossModelScene f;
    SupportManagerTest::ParamGuard params;
    params.p->setGenerateLittleSupport(false);
    const KivoSupportParam::EditMode style = params.p->editModeStyle();
    params.p->setEditModeStyle(KivoSupportParam::EDIT_MODE_ADVANCED);
    f.page->loadingFiles({writeBox(f.dir.filePath("a.stl"), QVector3D(20, 20, 20)),
                          writeBox(f.dir.filePath("b.stl"), QVector3D(20, 20, 20))});
    ASSERT_TRUE(f.waitForJob());
    QVector<KivoModelInstance*> models = f.registry()->getAllInstances();
    ASSERT_EQ(models.size(), 2);
    // A spans x -25..-5 and B 5..25, both 20 mm deep around y = 0.
    MoveCommand place;
    f.registry()->selectInstances(QVector<KivoModelInstance*>{models[0]});
    place.position = QVector3D(-15, 0, 0);
    f.registry()->updateMove(place);
    f.registry()->selectInstances(QVector<KivoModelInstance*>{models[1]});
    place.position = QVector3D(15, 0, 0);
    f.registry()->updateMove(place);
    f.registry()->deselectAllInstances();
    KivoModelInstance* a = f.modelAt(-15);
    KivoModelInstance* b = f.modelAt(15);
    ASSERT_TRUE(a && b && a != b);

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

    f.page->resize(1200, 800);
    QSignalSpy swapped(f.page->worldView(), &QOpenGLWidget::frameSwapped);
    f.page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.page.get()));
    f.page->onChangeOperationMode(6);
    f.page->worldView()->updateCameraDist(f.page->worldView()->getState()->cameraDistance / 2);
    f.page->worldView()->update();
    ASSERT_TRUE(swapped.wait(30000));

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
    params.p->setEditModeStyle(style);
}

} // namespace

// The page's support panels and the view's support-editing keys: the real container is created, follows the model registry and turns
// its Edit and Apply presses into the page's operation modes.
#include "KivoCreateSupports.h"
#include "KivoGeneralSupportUI.h"
#include "KivoLayoutTestSupport.h"
#include "KivoModelInstanceManager.h"
#include "KivoNumberEntryGestures.h"
#include "KivoSupportManager.h"
#include "KivoSupportParam.h"
#include "KivoSupportUIContainer.h"
#include "KivoWorkPipeline.h"
#include "KivoWorldView.h"
#include "SupportManagerFixtures.h"
#include "SupportSnapshot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

using namespace KivoTest;

namespace {

struct SupportPanelFixture : PageFixture
{
    void load()
    {
        page->loadingFiles({writeBox(dir.filePath(QStringLiteral("m.stl")), QVector3D(10, 10, 10))});
        ASSERT_TRUE(waitForJob());
    }
    QAbstractButton* panelButton(const char* name) const
    {
        return page->supportPanel()->findChild<QAbstractButton*>(QLatin1String(name));
    }
    QTemporaryDir dir;
};

// One model loaded, selected and the support panel open: its lift height field, null when the
// page failed to load the model or shows no such field.
QDoubleSpinBox* liftHeightOfOneModel(JobsFixture& f)
{
    f.load(1);
    if (f.registry()->getAllInstances().size() != 1)
        return nullptr;
    f.registry()->selectAllInstances();
    f.page->button(QStringLiteral("ToolSupport"))->click();
    return f.page->supportPanel()->findChild<QDoubleSpinBox*>(QStringLiteral("m_ModelHeight"));
}

} // namespace

TEST(KivoLayoutSupportPanel, ContainerFollowsTheRegistryAndDrivesTheOperationMode)
{
    SupportPanelFixture f;
    KivoSupportUIContainer* panel = f.page->supportPanel();
    ASSERT_NE(panel, nullptr);
    panel->setEnabled(false);
    f.load();
    EXPECT_TRUE(panel->isEnabled()) << "the panel is one of the registry's UI delegates";

    QAbstractButton* edit = f.panelButton("m_pBtnEditSupport");
    QAbstractButton* apply = f.panelButton("m_pBtnApplyEditSupport");
    ASSERT_TRUE(edit && apply);
    f.page->button(QStringLiteral("ToolSupport"))->click();
    QSignalSpy modes(f.page.get(), &KivoLayout::operationModeChanged);
    edit->click();
    EXPECT_EQ(f.page->operationMode(), 6);
    EXPECT_FALSE(f.page->button(QStringLiteral("ToolOpen"))->isEnabled()) << "editing locks the tool strip";
    apply->click();
    EXPECT_EQ(f.page->operationMode(), 5);
    EXPECT_TRUE(f.page->button(QStringLiteral("ToolOpen"))->isEnabled());
    ASSERT_GE(modes.count(), 2);
    EXPECT_EQ(modes.at(modes.count() - 2).at(0).toInt(), 6);
    EXPECT_EQ(modes.last().at(0).toInt(), 5);
}

TEST(KivoLayoutSupportPanel, ArrowKeysOnTheViewTurnTheSelectedHeadOfThePagesManager)
{
    using namespace SupportManagerTest;
    KivoModelInstance model; // outlives the page, whose manager keeps it as a key
    PageFixture f;
    KivoSupportManager* manager = f.page->getSupportManager();
    manager->setCurrentOperationMode(6);
    QVector<Record> records = loneSupportRecords(0, 0);
    const Record head = records[1];
    auto group = QSharedPointer<KivoGroup>::create();
    KivoSupportListPtr nodes = manager->generateSupportInstance(&model, group, records);
    KivoSupportGroupMap groups;
    groups.insert(&model, group);
    KivoSupportListMap lists;
    lists.insert(&model, nodes);
    manager->onInternalEditAddSupports(groups, lists);
    manager->onSelectedSupport(head->supportInstance().data());
    ASSERT_NEAR(head->direction.y(), 0.0f, 1e-6f);

    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(f.page->worldView(), &up);
    EXPECT_GT(head->direction.y(), 0.05f) << "Up reached the manager and turned the head toward +Y";
    const QVector3D turned = head->direction;
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(f.page->worldView(), &down);
    // Down on a tilted head tilts it further from the vertical on its heading.
    EXPECT_GT(head->direction.y(), turned.y() + 0.05f) << "Down reached the manager too";

    // Escape in support editing has nothing to drop yet: no step, the head stays.
    f.page->onChangeOperationMode(6);
    const int steps = f.page->undoStack()->count();
    const QVector3D before = head->direction;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(f.page->worldView(), &escape);
    EXPECT_EQ(head->direction, before);
    EXPECT_EQ(f.page->undoStack()->count(), steps);
}

// The spacing, touch size and head length typed into the open panel before Generate are what
// every model of the run gets: a change of the panels' store on this thread while the run goes on
// (here as the first model's supports are handed over, the worker waiting) does not reach the
// second model. The panel's fields are shut meanwhile, and an edit after the run is the next run's.
TEST(KivoLayoutSupportPanel, BothModelsOfARunGetTheParametersTheirGenerateWasPressedWith)
{
    JobsFixture f;
    f.load(2);
    f.page->resize(1200, 800);
    f.page->show();
    f.page->button(QStringLiteral("ToolSupport"))->click();
    f.registry()->selectAllInstances();
    KivoGeneralSupportUI* general = f.page->supportPanel()->generalPanel();
    auto field = [general](const char* name) { return general->findChild<QDoubleSpinBox*>(QLatin1String(name)); };
    QDoubleSpinBox* space = field("m_Space");
    QDoubleSpinBox* touch = field("m_TouchPointSize");
    QDoubleSpinBox* head = field("m_HeadLength");
    ASSERT_TRUE(space && touch && head);
    KivoSupportParam* store = KivoSupportParam::Instance();
    const KivoSupportParam::BaseStyle base = store->baseStyle();
    store->setBaseStyle(KivoSupportParam::BASE_STYLE_POINT);
    space->setValue(2.0);
    touch->setValue(1.2);
    head->setValue(2.5);

    int handedOver = 0;
    bool shutDuringTheRun = false;
    QObject::connect(
        f.page->supportWorker(), &KivoCreateSupports::sig_addInstanceSupport, f.page.get(),
        [&] {
            if (handedOver++ > 0)
                return;
            shutDuringTheRun = !space->isEnabled() && !head->isEnabled();
            store->setSupportPointSpace(8.0f, true);
            store->setSupportTouchPointRadius(0.3f, true);
            store->setSupportHeadLength(1.5f, true);
        },
        Qt::BlockingQueuedConnection);
    const QVector<KivoModelInstance*> models = f.registry()->getAllInstances();
    bool canceled = true;
    const bool ran = f.generate(&canceled);
    store->setBaseStyle(base);
    ASSERT_TRUE(ran);
    ASSERT_FALSE(canceled);
    ASSERT_EQ(handedOver, 2) << "both models got supports";
    EXPECT_TRUE(shutDuringTheRun) << "the open panel takes no edit while a generation runs";

    const SupportSnapshot::GeneratedSizes first = SupportSnapshot::generatedSizes(f.supports(models[0]));
    const SupportSnapshot::GeneratedSizes second = SupportSnapshot::generatedSizes(f.supports(models[1]));
    for (const SupportSnapshot::GeneratedSizes* sizes : {&first, &second}) {
        const char* which = sizes == &first ? "first model" : "second model";
        EXPECT_EQ(SupportSnapshot::GeneratedSizes::text(sizes->touchRadii), "0.6000") << which << ": touch radii";
        EXPECT_EQ(SupportSnapshot::GeneratedSizes::text(sizes->headLengths), "2.5000") << which << ": head lengths";
    }
    EXPECT_GT(first.touchPoints, 4) << "a 2 mm spacing holds the 8 mm underside at many points";
    EXPECT_EQ(second.touchPoints, first.touchPoints) << "the same box at the same spacing";

    EXPECT_TRUE(space->isEnabled()) << "open again once the run has ended";
    space->setValue(3.0);
    EXPECT_FLOAT_EQ(f.page->pipeline()->supportSettings().pointSpace, 3.0f) << "the panel's edit is in use";

    // A load shuts the open panel as well.
    f.page->loadingFiles({f.dir.filePath(QStringLiteral("m0.stl"))});
    EXPECT_FALSE(space->isEnabled()) << "during a load";
    ASSERT_TRUE(f.waitForJob());
    EXPECT_TRUE(space->isEnabled());
}

// With several models selected the lift height shows what the selection stands at, never a 0
// nobody entered; typing one lifts them all to it.
TEST(KivoLayoutSupportPanel, LiftHeightOfSeveralSelectedModelsIsTheirs)
{
    JobsFixture f;
    ASSERT_NO_FATAL_FAILURE(f.load(2));
    f.registry()->selectAllInstances();
    f.page->button(QStringLiteral("ToolSupport"))->click();
    auto* lift = f.page->supportPanel()->findChild<QDoubleSpinBox*>(QStringLiteral("m_ModelHeight"));
    ASSERT_NE(lift, nullptr);
    for (KivoModelInstance* m : f.registry()->getAllInstances())
        ASSERT_NEAR(m->getBoundingBox().min.z(), 5.0, 1e-3);
    EXPECT_NEAR(lift->value(), 5.0, 1e-3) << "both models stand 5 mm up";
    EXPECT_FALSE(lift->styleSheet().contains(QLatin1String("255, 255, 127"))) << "no warning for a 5 mm lift";
    ASSERT_TRUE(f.generate());
    EXPECT_NEAR(lift->value(), 5.0, 1e-3) << "after generation";
    f.registry()->deselectAllInstances();
    QVector<KivoModelInstance*> both = f.registry()->getAllInstances();
    f.registry()->selectInstance(both[0]);
    f.registry()->selectInstances(both);
    EXPECT_NEAR(lift->value(), 5.0, 1e-3) << "one, then both";
}

// A lift height typed for several models on the plate lifts them all to it, and generation keeps it.
TEST(KivoLayoutSupportPanel, LiftHeightTypedForSeveralModelsLiftsThemAll)
{
    JobsFixture f;
    ASSERT_NO_FATAL_FAILURE(f.loadFlat(2));
    f.page->button(QStringLiteral("ToolSupport"))->click();
    f.registry()->selectAllInstances();
    auto* lift = f.page->supportPanel()->findChild<QDoubleSpinBox*>(QStringLiteral("m_ModelHeight"));
    ASSERT_NE(lift, nullptr);
    EXPECT_NEAR(lift->value(), 0.0, 1e-3);
    lift->setFocus();
    lift->selectAll();
    QTest::keyClicks(lift, "5");
    QTest::keyClick(lift, Qt::Key_Return);
    for (KivoModelInstance* m : f.registry()->getAllInstances())
        EXPECT_NEAR(m->getBoundingBox().min.z(), 5.0, 1e-3);
    EXPECT_NEAR(lift->value(), 5.0, 1e-3);
    ASSERT_TRUE(f.generate());
    EXPECT_NEAR(lift->value(), 5.0, 1e-3) << "after generation";
    for (KivoModelInstance* m : f.registry()->getAllInstances())
        EXPECT_NEAR(m->getBoundingBox().min.z(), 5.0, 1e-3) << "generation keeps the lift";
}

// A lift height typed in the window is one entry: the model stays where it stands while the user
// types, moves once when the entry ends, and one undo takes it back.
TEST(KivoLayoutSupportPanel, ATypedLiftHeightIsOneUndoStep)
{
    JobsFixture f;
    QDoubleSpinBox* lift = liftHeightOfOneModel(f);
    ASSERT_NE(lift, nullptr);
    KivoModelInstance* model = f.registry()->getAllInstances().first();
    ASSERT_NEAR(model->getBoundingBox().min.z(), 5.0, 1e-3);
    const int steps = f.page->undoStack()->count();

    QWidget* entry = KivoTest::selectAll(lift);
    QTest::keyClicks(entry, QStringLiteral("1"));
    EXPECT_NEAR(model->getBoundingBox().min.z(), 5.0, 1e-3) << "the model does not dip while the user types";
    QTest::keyClicks(entry, QStringLiteral("2"));
    QTest::keyClick(entry, Qt::Key_Return);
    EXPECT_NEAR(model->getBoundingBox().min.z(), 12.0, 1e-3);
    EXPECT_EQ(f.page->undoStack()->count(), steps + 1) << "one entry, one undo step";

    f.page->undoStack()->undo();
    EXPECT_NEAR(model->getBoundingBox().min.z(), 5.0, 1e-3) << "one undo gives the height before the entry";
    EXPECT_NEAR(lift->value(), 5.0, 1e-3) << "and the field shows it";
}

// The lift height through each way of entering, in three languages, read back from the model's
// place and the undo stack: a taken entry is one step, a refused one none.
TEST(KivoLayoutSupportPanel, EachWayOfEnteringALiftHeightIsOneStepOrNone)
{
    using KivoTest::paste;
    using KivoTest::typeInto;
    KivoTest::inEachTourLanguage([&](const QString&) {
        JobsFixture f;
        QDoubleSpinBox* lift = liftHeightOfOneModel(f);
        ASSERT_NE(lift, nullptr);
        KivoModelInstance* model = f.registry()->getAllInstances().first();
        const QString sign = QLocale().decimalPoint();
        const struct
        {
            const char* name;
            std::function<void()> enter;
            double height;
            int steps; // undo steps the entry makes
        } rows[] = {
            {"typed, Return", [&] { typeInto(lift, "12", "Return"); }, 12.0, 1},
            {"own sign, Tab", [&] { typeInto(lift, "7" + sign + "5", "Tab"); }, 7.5, 1},
            {"step arrow", [&] { KivoTest::stepUp(lift); }, 8.5, 1},
            {"wheel", [&] { KivoTest::wheelUp(lift); }, 9.5, 1},
            {"pasted, Return",
             [&] {
                 paste(lift, "9");
                 QTest::keyClick(KivoTest::enterField(lift), Qt::Key_Return);
             },
             9.0, 1},
            {"a refused key in the middle", [&] { typeInto(lift, "1" + sign + "x", "Return"); }, 9.0, 0},
            {"a grouped number", [&] { typeInto(lift, QLocale().toString(1234.5, 'f', 1), "Return"); }, 9.0, 0},
        };
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            QUndoStack* undo = f.page->undoStack();
            // The stack keeps a few steps only: the step on top tells whether the entry made one.
            const QUndoCommand* top = undo->command(undo->index() - 1);
            const double before = model->getBoundingBox().min.z();
            row.enter();
            EXPECT_NEAR(model->getBoundingBox().min.z(), row.height, 1e-3) << "the model's lift";
            EXPECT_NEAR(lift->value(), row.height, 1e-3) << "the field shows it";
            EXPECT_EQ(undo->command(undo->index() - 1) != top, row.steps == 1) << "an undo step for a taken entry";
            if (row.steps == 1) {
                undo->undo();
                EXPECT_NEAR(model->getBoundingBox().min.z(), before, 1e-3) << "one undo gives the height before";
                undo->redo();
            }
        }
    });
}

// Every number field of the work area page, its side panels and support panels included, is under
// the one entry rule.
TEST(KivoLayoutSupportPanel, EveryNumberFieldOfThePageIsUnderTheEntryRule)
{
    JobsFixture f;
    const QStringList unguarded = KivoTest::unguardedNumberFields(f.page.get());
    EXPECT_TRUE(unguarded.isEmpty()) << unguarded.join(QStringLiteral(", ")).toStdString();
}

// The page's support panels and the view's support-editing keys: the real container is created, follows the model registry and turns
// its Edit and Apply presses into the page's operation modes.
#include "KivoCreateSupports.h"
#include "KivoEditSupportUI.h"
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
#include <QLocale>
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

// A lone support on `model`, added through the page's manager and selected by its head: its
// records, touch point first, which the edits of the support reshape.
QVector<SupportManagerTest::Record> addSelectedLoneSupport(KivoSupportManager* manager, KivoModelInstance* model)
{
    QVector<SupportManagerTest::Record> records = SupportManagerTest::loneSupportRecords(0, 0);
    auto group = QSharedPointer<KivoGroup>::create();
    KivoSupportListPtr nodes = manager->generateSupportInstance(model, group, records);
    KivoSupportGroupMap groups;
    groups.insert(model, group);
    KivoSupportListMap lists;
    lists.insert(model, nodes);
    manager->onInternalEditAddSupports(groups, lists);
    manager->onSelectedSupport(records[1]->supportInstance().data());
    return records;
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
    const Record head = addSelectedLoneSupport(manager, &model)[1];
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

// The edit panel's sizes of a selected support through each way of entering, in three languages,
// read back from the support's parts and from the page's undo stack: a taken entry is one step
// that one undo takes back, a refused one none.
TEST(KivoLayoutSupportPanel, EachWayOfEnteringASelectedSupportsSizeIsOneStepOrNone)
{
    using namespace KivoTest::Gesture;
    enum Part
    {
        TouchPoint,
        Head,
        Body
    };
    // The support starts with a 0.6 mm touch point, a 2.5 mm head and a 2 mm body; `value` is
    // the size of the part after the entry (a diameter, or the head's length).
    const struct
    {
        const char* name;
        Part part;
        Enter enter;
        double value;
        int steps;
    } rows[] = {
        {"touch point: typed, Return", TouchPoint, typed("0.8", "Return"), 0.8, 1},
        {"touch point: typed, Tab", TouchPoint, typed("0.9", "Tab"), 0.9, 1},
        {"touch point: arrow", TouchPoint, arrow(), 0.7, 1},
        {"touch point: paste", TouchPoint, pasted("1.1"), 1.1, 1},
        {"touch point: refused key in the middle", TouchPoint, typed("0.x8", "Return"), 0.6, 0},
        {"head length: typed, Return", Head, typed("2.8", "Return"), 2.8, 1},
        {"head length: wheel", Head, wheel(), 2.6, 1},
        {"head length: grouped number", Head, grouped(1234.5, 1), 2.5, 0},
        {"diameter: typed, Return", Body, typed("1.6", "Return"), 1.6, 1},
        {"diameter: typed, click away", Body, clickedAway("1.4"), 1.4, 1},
        {"diameter: arrow", Body, arrow(), 2.1, 1},
        {"diameter: step button", Body, stepButton(), 2.1, 1},
        {"diameter: refused key in the middle", Body, typed("1.x6", "Return"), 2.0, 0},
    };
    KivoTest::inEachTourLanguage([&](const QString&) {
        using namespace SupportManagerTest;
        KivoModelInstance model; // outlives the page, whose manager keeps it as a key
        PageFixture f;
        f.page->resize(1200, 800);
        f.page->show();
        KivoSupportManager* manager = f.page->getSupportManager();
        f.page->button(QStringLiteral("ToolSupport"))->click();
        f.page->onChangeOperationMode(6);
        manager->setCurrentOperationMode(6);
        const QVector<Record> records = addSelectedLoneSupport(manager, &model);
        // The part's size as the support holds it.
        const auto size = [&records](Part part) {
            return part == TouchPoint ? double(records[0]->supportInstance()->treeRelation()->startRadius) * 2.0
                : part == Head        ? double(records[1]->supportInstance()->treeRelation()->length)
                                      : double(records[3]->supportInstance()->treeRelation()->startRadius) * 2.0;
        };
        ASSERT_NEAR(size(TouchPoint), 0.6, 1e-4);
        ASSERT_NEAR(size(Body), 2.0, 1e-4);
        KivoEditSupportUI* edit = f.page->supportPanel()->editPanel();
        const QString sign = QLocale().decimalPoint();
        QUndoStack* undo = f.page->undoStack();
        // A head longer than the diameter, so that a diameter stepped up leaves it be.
        KivoTest::typeInto(edit->findChild<QDoubleSpinBox*>(QStringLiteral("m_HeadLength")), "2" + sign + "5",
                           "Return");
        ASSERT_NEAR(size(Head), 2.5, 1e-4);
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            auto* field = edit->findChild<QDoubleSpinBox*>(row.part == TouchPoint ? QStringLiteral("m_TouchPointSize")
                                                               : row.part == Head ? QStringLiteral("m_HeadLength")
                                                                                  : QStringLiteral("m_Diameter"));
            ASSERT_TRUE(field);
            const double before = size(row.part);
            // The stack keeps 8 steps only: each row starts it empty, so it counts the row's own.
            undo->clear();
            row.enter(field, sign);
            KivoTest::leave(field);
            EXPECT_NEAR(size(row.part), row.value, 1e-4) << "the support's part";
            EXPECT_NEAR(field->value(), row.value, 1e-4) << "the field shows it";
            EXPECT_EQ(undo->index(), row.steps) << "undo steps";
            for (int step = undo->index(); step > 0; --step)
                undo->undo();
            EXPECT_NEAR(size(row.part), before, 1e-4) << "undo gives the size before the entry";
        }

        // A diameter stepped past a head as long as it is: the support keeps the diameter
        // stepped to, and its head grows to its bound in the same step.
        KivoTest::typeInto(edit->findChild<QDoubleSpinBox*>(QStringLiteral("m_HeadLength")), "2", "Return");
        ASSERT_NEAR(size(Head), 2.0, 1e-4);
        auto* diameter = edit->findChild<QDoubleSpinBox*>(QStringLiteral("m_Diameter"));
        undo->clear();
        KivoTest::stepUp(diameter);
        KivoTest::leave(diameter);
        EXPECT_NEAR(size(Body), 2.1, 1e-4) << "past the head length";
        EXPECT_NEAR(diameter->value(), 2.1, 1e-4);
        EXPECT_NEAR(size(Head), 2.1, 1e-4) << "the head follows its bound";
        EXPECT_EQ(undo->index(), 1) << "one step, one undo step";

        // A diameter taken below the touch point caps it: both parts follow the one entry, and
        // one undo takes both back.
        auto* touch = edit->findChild<QDoubleSpinBox*>(QStringLiteral("m_TouchPointSize"));
        KivoTest::typeInto(touch, "1" + sign + "5", "Return");
        ASSERT_NEAR(size(TouchPoint), 1.5, 1e-4);
        undo->clear();
        KivoTest::typeInto(diameter, "1" + sign + "2", "Return");
        KivoTest::leave(diameter);
        EXPECT_NEAR(size(Body), 1.2, 1e-4);
        EXPECT_NEAR(size(TouchPoint), 1.2, 1e-4) << "the touch point follows the diameter taken";
        EXPECT_NEAR(touch->value(), 1.2, 1e-4);
        EXPECT_EQ(undo->index(), 1) << "one entry, one undo step";
        undo->undo();
        EXPECT_NEAR(size(Body), 2.1, 1e-4) << "one undo gives the diameter before";
        EXPECT_NEAR(size(TouchPoint), 1.5, 1e-4) << "and the touch point before";

        // With no support selected an entry resizes nothing and makes no step.
        manager->onInternalDeselectSupport();
        undo->clear();
        KivoTest::typeInto(touch, "1" + sign + "8", "Return");
        KivoTest::typeInto(diameter, "1" + sign + "6", "Return");
        KivoTest::leave(diameter);
        EXPECT_NEAR(size(Body), 2.1, 1e-4) << "no support is resized";
        EXPECT_EQ(undo->index(), 0) << "no step, not even an empty one";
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

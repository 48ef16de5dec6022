// The page's tool strip and operation modes, the menu row geometry, the context menu and the hot
// keys, driven on a real page.
#include "KivoColorSlider.h"
#include "KivoLayoutTestSupport.h"
#include "KivoModelInstance.h"
#include "KivoModelInstanceManager.h"
#include "KivoModelManager.h"
#include "KivoOneClickPrintWidget.h"
#include "KivoPositionWin.h"
#include "KivoProgressBar.h"
#include "KivoRotation.h"
#include "KivoSizeSetWin.h"
#include "KivoSliceModelWidget.h"
#include "KivoSupportUIContainer.h"
#include "KivoTextButton.h"
#include "KivoWorldView.h"
#include "KivoWorldViewTransfrom.h"
#include "WorldViewState.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QListWidget>
#include <QMatrix4x4>
#include <QMenu>
#include <QOpenGLWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <cmath>
#include <functional>

using namespace KivoTest;

namespace {

// Gives each test a page with its scripted prompts from PageFixture and adds shortcuts for the
// buttons, the keys and the model registry. The temporary directory belongs to this struct, so it
// is destroyed before the members of the base.
struct ToolFixture : PageFixture
{
    // Hands all the files to the page in one call and blocks until the job is over. A failed
    // ASSERT here returns from load() only; the calling test runs on.
    void load(int count)
    {
        QStringList files;
        for (int i = 0; i < count; ++i)
            files << writeBox(dir.filePath(QStringLiteral("m%1.stl").arg(i)), QVector3D(10, 10, 10));
        page->loadingFiles(files);
        ASSERT_TRUE(waitForJob());
    }
    QAbstractButton* button(const char* name) const { return page->button(QLatin1String(name)); }
    // Calls the page's key handler directly, so neither keyboard focus nor event delivery plays a
    // part. The event lives on the stack for the length of the call, and no release follows the
    // press.
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, k, mods);
        page->onHotKeyPressed(&press);
    }
    KivoModelInstanceManager* registry() const { return page->getModelInstanceManager(); }

    QTemporaryDir dir;
};

// Flattens a spy to the first argument of each emission, in order. It fits signals whose first
// argument is an int; toInt() would turn a value it can't convert into 0, which looks like a real
// mode here.
QList<int> modes(const QSignalSpy& spy)
{
    QList<int> out;
    for (const QList<QVariant>& args : spy)
        out << args[0].toInt();
    return out;
}

} // namespace

TEST(KivoLayoutTool, SwitchingToolsPassesThroughModeZeroAndShowsOnePanel)
{
    ToolFixture f;
    EXPECT_FALSE(f.button("ToolMove")->isEnabled()) << "mode buttons wait for a model";
    EXPECT_TRUE(f.button("ToolUpload")->isEnabled());
    f.load(1);
    QSignalSpy spy(f.page.get(), &KivoLayout::operationModeChanged);

    f.button("ToolMove")->click();
    // Six zeros and then the 2: the buttons form a group of seven, and each of the six not clicked
    // reports 0 before the chosen one reports its mode. The order matters, because a 0 arriving
    // last would leave the page without a tool.
    EXPECT_EQ(modes(spy), (QList<int>{0, 0, 0, 0, 0, 0, 2}));
    EXPECT_FALSE(f.page->positionWin()->isHidden());
    EXPECT_EQ(f.page->positionWin()->pos(), QPoint(0, f.button("ToolMove")->y()));

    // Emptied before each step, so that every comparison sees the emissions of one click only.
    spy.clear();
    f.button("ToolRot")->click();
    EXPECT_EQ(modes(spy), (QList<int>{0, 0, 0, 0, 0, 0, 3})) << "once with 0 per other member, then 3";
    EXPECT_TRUE(f.page->positionWin()->isHidden());
    EXPECT_FALSE(f.page->rotationWin()->isHidden());
    EXPECT_FALSE(f.button("ToolMove")->isChecked());

    // The rotate panel's face button switches to 10 and back to 3 without passing through 0.
    spy.clear();
    // The first click enters 10 and the second leaves it for 3. The panel must survive both, since
    // it holds the button that leads back.
    f.page->rotationWin()->alignButton()->click();
    f.page->rotationWin()->alignButton()->click();
    EXPECT_EQ(modes(spy), (QList<int>{10, 3}));
    EXPECT_FALSE(f.page->rotationWin()->isHidden());

    spy.clear();
    // Clicking the active tool again gives a single 0 and not the run of six, because no other
    // tool is chosen.
    f.button("ToolRot")->click();
    EXPECT_EQ(modes(spy), QList<int>{0});
    // The element type is spelled out because the panels are pointers to different classes, from
    // which a plain braced list could not deduce a common type.
    for (QWidget* panel :
         std::initializer_list<QWidget*>{f.page->positionWin(), f.page->rotationWin(), f.page->sizeWin(),
                                         f.page->supportPanel(), f.page->onePrintPanel(), f.page->slicePanel()})
        EXPECT_TRUE(panel->isHidden()) << panel->metaObject()->className();
    EXPECT_EQ(f.page->operationMode(), 0);
}

TEST(KivoLayoutTool, SupportEditingDisablesFifteenButtonsAndSliceModeHidesTheList)
{
    ToolFixture f;
    f.load(1);
    const QStringList fifteen{"ToolOpen",  "ToolMove",     "ToolRot",  "ToolSize",     "ToolSupport",
                              "ToolSlice", "ToolOnePrint", "MenuSave", "MenuSaveAs",   "MenuNew",
                              "ExportSTL", "MenuRedo",     "MenuUndo", "MenuSettings", "ToolModelManageList"};
    f.button("ToolSupport")->click();
    // Emitting the panel's own signal drives the page's connection to it without going through the
    // panel's buttons. Mode 6 is support editing and mode 5 the Supports tool around it.
    emit f.page->supportPanel()->changeOperationMode(6);
    for (const QString& name : fifteen)
        EXPECT_FALSE(f.page->button(name)->isEnabled()) << qPrintable(name) << " in support editing";
    EXPECT_TRUE(f.button("ToolUpload")->isEnabled()) << "Upload keeps its state";
    EXPECT_TRUE(f.button("HomeViewBtn")->isEnabled());
    emit f.page->supportPanel()->changeOperationMode(5);
    // Undo and Redo say what the stack can do: the load is one step to undo, none to redo.
    for (const QString& name : fifteen)
        EXPECT_EQ(f.page->button(name)->isEnabled(), name != QLatin1String("MenuRedo"))
            << qPrintable(name) << " after support editing";
    EXPECT_FALSE(f.page->supportPanel()->isHidden());

    // Leaves the button checked for the steps below. That check is what brings the list back after
    // slice mode.
    f.button("ToolModelManageList")->click();
    EXPECT_FALSE(f.page->modelManager()->isHidden());
    // Slice mode hides the list and disables its button but does not uncheck it, so leaving the
    // mode can restore what the user had open.
    f.page->onChangeOperationMode(7);
    EXPECT_TRUE(f.page->modelManager()->isHidden());
    EXPECT_FALSE(f.button("ToolModelManageList")->isEnabled());
    EXPECT_FALSE(f.page->colorSlider()->isHidden());
    f.page->onChangeOperationMode(0);
    EXPECT_TRUE(f.button("ToolModelManageList")->isEnabled());
    EXPECT_FALSE(f.page->modelManager()->isHidden()) << "shown again while its button is checked";
    // True hides the list and false shows it again, here with its button checked throughout.
    f.page->modelManagerListNeedSynch(true);
    EXPECT_TRUE(f.page->modelManager()->isHidden());
    f.page->modelManagerListNeedSynch(false);
    EXPECT_FALSE(f.page->modelManager()->isHidden());
    // The close button has no accessor, so it is searched for by object name below the list
    // widget's parent. Unlike the hiding above, closing it also clears the button's check, so the
    // list counts as closed by the user.
    f.page->modelManager()->listWidget()->parentWidget()->findChild<QPushButton*>("pushButton")->click();
    EXPECT_TRUE(f.page->modelManager()->isHidden());
    EXPECT_FALSE(f.button("ToolModelManageList")->isChecked()) << "the list's close button unchecks its button";
}

TEST(KivoLayoutTool, UploadFollowsThePrinterTypeAndNeedsACurrentSlice)
{
    ToolFixture f;
    struct Case
    {
        const char* type;
        bool enabled;
    };
    // The name is compared with case: "morvo" turns Upload off, while "MORVO" further down lets
    // the key through.
    for (const Case& c : {Case{"MORVO PRO", false}, Case{"MORVO 2 OL", true}, Case{"morvo", false}}) {
        f.page->setEnableUpdateSlice(QLatin1String(c.type));
        EXPECT_EQ(f.button("ToolUpload")->isEnabled(), c.enabled) << c.type;
    }

    // The page has to be visible for the key checks, since a hidden page ignores hot keys and the
    // first one would then pass for the wrong reason.
    f.page->show();
    f.page->setEnableUpdateSlice(QStringLiteral("MORVO PRO"));
    f.key(Qt::Key_U);
    EXPECT_TRUE(f.prompts->questions.isEmpty()) << "U follows the Upload button's printer rule";
    f.page->setEnableUpdateSlice(QStringLiteral("MORVO"));
    f.key(Qt::Key_U);
    // Exactly one question means that the missing slice is noticed first and ends the upload
    // before any login is asked for.
    ASSERT_EQ(f.prompts->questions.size(), 1);
    EXPECT_EQ(f.prompts->questions[0].text, QStringLiteral("Slice not found, please slice a model first."))
        << "only the warning, even with nobody logged in";
}

TEST(KivoLayoutTool, ResizeGeometry)
{
    struct Case
    {
        QSize page;
        QRect view;
        int barY;
        int sliderHeight;
        int sliderTop;
    };
    // How the numbers hang together, for the 1000 x 700 page: the view is 50 narrower and 70 lower
    // than the page, 950 x 630, and the bar sits 40 above the page's bottom, at 660. The slider
    // takes 65% of the view's height, 409.5 cut to 409, and is centred in it: (630 - 409) / 2
    // gives 110. The second row follows the same rules: 830 gives 539 and 145.
    const Case cases[] = {{{1000, 700}, {60, 40, 950, 630}, 660, 409, 110},
                          {{1200, 900}, {60, 40, 1150, 830}, 860, 539, 145}};
    ToolFixture f;
    // Shown before the resizing, because Qt holds back the resize event of a hidden widget until
    // it is shown.
    f.page->show();
    for (const Case& c : cases) {
        f.page->resize(c.page);
        QApplication::processEvents();
        EXPECT_EQ(f.page->worldView()->geometry(), c.view) << c.page.width();
        EXPECT_EQ(probar_wid->pos(), QPoint(60, c.barY));
        EXPECT_EQ(f.page->colorSlider()->height(), c.sliderHeight);
        EXPECT_EQ(f.page->colorSlider()->pos(), QPoint(c.view.width() - 55, c.sliderTop));
        EXPECT_EQ(f.page->modelManager()->height(), c.sliderHeight);
        EXPECT_EQ(f.page->viewSelector()->pos(), QPoint(c.view.width() - 83, 13));
        // The list is placed in screen coordinates, 180 to the right of its button's top left
        // corner and 40 below it, so the expected point goes through mapToGlobal(). The other
        // positions here are relative to a parent.
        EXPECT_EQ(f.page->modelManager()->pos(),
                  f.button("ToolModelManageList")->mapToGlobal(QPoint(0, 0)) + QPoint(180, 40));
    }
}

TEST(KivoLayoutTool, ContextMenuEntriesInOrderOnlyWithASelection)
{
    ToolFixture f;
    f.load(1);
    QStringList texts;
    // Queued before the menu is opened, because the menu keeps on_Rightbtn_clicked() from
    // returning until it closes. The timer fires inside the menu's own event loop, reads the
    // entries and closes it, which lets the call below return with texts filled.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // Leaves only the lambda when it fails; texts then stays empty and the comparison after
        // the call fails too.
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions()) {
            texts << action->text();
            EXPECT_TRUE(action->isEnabled());
        }
        menu->close();
    });
    // No selection is made first: a freshly loaded model is already selected, which is why the
    // menu appears.
    f.page->on_Rightbtn_clicked(QPoint(200, 200));
    EXPECT_EQ(texts, (QStringList{"To Platform", "Centered", "Duplicate", "Mirror X", "Delete"}));

    f.registry()->deselectAllInstances();
    f.page->on_Rightbtn_clicked(QPoint(200, 200));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no selection, no menu";
}

TEST(KivoLayoutTool, UndoButtonsFollowTheStackWithItsLimit)
{
    ToolFixture f;
    f.load(1);
    EXPECT_TRUE(f.button("MenuUndo")->isEnabled());
    // The load is the only step so far, so one undo uses up everything there is to undo and leaves
    // one step to redo.
    f.button("MenuUndo")->click();
    EXPECT_FALSE(f.button("MenuUndo")->isEnabled());
    EXPECT_TRUE(f.button("MenuRedo")->isEnabled());
    f.button("MenuRedo")->click();
    for (int i = 0; i < 9; ++i)
        f.registry()->mirror(1);
    // The load and nine mirrors make ten steps. With room for eight, the load and the first mirror
    // drop out.
    EXPECT_EQ(f.page->undoStack()->count(), 8) << "the oldest steps leave the stack";
}

// Undo and Redo are on exactly when the stack can undo and redo, whatever tool the user goes
// through, and across support editing and its Apply (where both are off); an enabled Redo
// changes the scene.
TEST(KivoLayoutTool, UndoAndRedoAreOnExactlyWhenTheStackCanUndoAndRedo)
{
    ToolFixture f;
    f.page->resize(1280, 800);
    f.page->show();
    f.load(1);
    QUndoStack* stack = f.page->undoStack();
    // Checks the button first because a disabled button swallows a mouse click without a sign, and
    // the test would go on as if the step had happened.
    const auto click = [&](QAbstractButton* button) {
        ASSERT_TRUE(button);
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    };
    const auto panelButton = [&](const char* name) {
        return f.page->supportPanel()->findChild<QAbstractButton*>(QLatin1String(name));
    };
    // Compares with the stack itself and not with fixed values, so the same check serves every
    // phase, whatever can be undone or redone at that point.
    const auto followTheStack = [&](const char* when) {
        EXPECT_EQ(f.button("MenuUndo")->isEnabled(), stack->canUndo()) << "Undo " << when;
        EXPECT_EQ(f.button("MenuRedo")->isEnabled(), stack->canRedo()) << "Redo " << when;
    };
    // Walks the tools and ends on Supports, because the edit and Apply buttons sit on that panel.
    // The last click on ToolSupport switches the tool off again, so each phase starts from mode 0.
    // The walk must not push a step: a push would throw away the redo step that the second phase
    // is about and that the test uses afterwards.
    const auto throughTheTools = [&](const char* phase) {
        for (const char* tool : {"ToolSupport", "ToolMove", "ToolRot", "ToolSize", "ToolSupport"}) {
            click(f.button(tool));
            followTheStack((std::string(phase) + ", " + tool).c_str());
        }
        click(panelButton("m_pBtnEditSupport"));
        EXPECT_FALSE(f.button("MenuUndo")->isEnabled()) << phase << ", support editing";
        EXPECT_FALSE(f.button("MenuRedo")->isEnabled()) << phase << ", support editing";
        click(panelButton("m_pBtnApplyEditSupport"));
        EXPECT_EQ(f.page->operationMode(), 5);
        followTheStack((std::string(phase) + ", Apply").c_str());
        click(f.button("ToolSupport"));
        followTheStack((std::string(phase) + ", Supports closed").c_str());
    };
    ASSERT_TRUE(stack->canUndo());
    ASSERT_FALSE(stack->canRedo());
    throughTheTools("nothing to redo");
    // A lift of 5 mm, undone: one step to redo, the model still there for the tools.
    KivoModelInstance* model = f.registry()->getAllInstances().value(0);
    ASSERT_TRUE(model);
    // Reads the box anew at each call, so it gives the model's height at that moment and can be
    // compared before and after a step.
    const auto bottom = [model] { return model->getBoundingBox().min.z(); };
    f.registry()->selectAllInstances();
    MoveCommand lift;
    const KivoBoundingBoxf box = model->getBoundingBox();
    // Keeps the box's present centre in x and y, so that the move changes the height alone and
    // bottom() is enough to detect it.
    lift.position = QVector3D((box.min.x() + box.max.x()) / 2, (box.min.y() + box.max.y()) / 2, 5);
    f.registry()->updateMove(lift);
    const float lifted = bottom();
    click(f.button("MenuUndo"));
    // Makes sure that the undo really moved the model. Otherwise the comparison after Redo would
    // hold even if Redo did nothing.
    ASSERT_NE(bottom(), lifted);
    ASSERT_TRUE(stack->canRedo());
    throughTheTools("one step to redo");
    click(f.button("MenuRedo"));
    EXPECT_FLOAT_EQ(bottom(), lifted) << "the enabled Redo did what it said";
    throughTheTools("redone");
    // The limit of 8 pushes the oldest steps out; undoing all that is left turns Undo off.
    for (int i = 0; i < 9; ++i)
        f.registry()->mirror(1);
    // Of eleven steps, the load, the lift and nine mirrors, the last eight remain. Undoing them
    // all ends at index 0 with the model still in the scene, since the load can no longer be
    // undone.
    while (stack->canUndo())
        click(f.button("MenuUndo"));
    EXPECT_EQ(stack->index(), 0);
    followTheStack("all undone");
}

TEST(KivoLayoutTool, ViewButtonsAndTheirSlotsTurnTheCameraToTheirPreset)
{
    ToolFixture f;
    f.page->show();
    KivoWorldView* view = f.page->worldView();
    WorldViewState* state = view->getState();
    qint64 now = 0;
    // Replaces the view's clock with a variable, so a camera move takes no real time and ends at
    // the same point in every run. Time passes only inside settle().
    state->clockMs = [&now] { return now; };
    // Runs the preset that start begins to its end and returns where the camera stands then.
    const auto settle = [&](const std::function<void()>& start) {
        // The second added before the start separates this move from the one before. The 400 ms
        // after it take the clock past the end of the move, so that a single tick is enough to put
        // the camera in its final place.
        now += 1000;
        start();
        now += 400;
        view->onUpdateTick();
        QMatrix4x4 m;
        state->camera->computeLocalToWorldMatrix(m);
        return m;
    };
    // Compares all 16 elements with a tolerance of 0.001, because an interpolated camera need not
    // end on bit-equal floats.
    const auto near = [](const QMatrix4x4& a, const QMatrix4x4& b) {
        for (int i = 0; i < 16; ++i)
            if (std::fabs(a.constData()[i] - b.constData()[i]) > 1e-3f)
                return false;
        return true;
    };
    // Ties a button and a slot of the page to the view's own preset, which serves as the
    // reference. Home belongs to BottomView, which the names alone do not suggest.
    struct Case
    {
        const char* button;
        void (KivoLayout::*slot)();
        void (KivoWorldView::*preset)();
    };
    const Case cases[] = {{"LeftViewBtn", &KivoLayout::onClickedLeftView, &KivoWorldView::LeftView},
                          {"RightViewBtn", &KivoLayout::onClickedRightView, &KivoWorldView::RightView},
                          {"TopViewBtn", &KivoLayout::onClickedTopView, &KivoWorldView::TopView},
                          {"FrontViewBtn", &KivoLayout::onClickedFrontView, &KivoWorldView::FrontView},
                          {"HomeViewBtn", &KivoLayout::onClickedHome, &KivoWorldView::BottomView}};
    for (const Case& c : cases) {
        // Calling the preset on the view directly gives the target matrix without the button or
        // the slot under test.
        const QMatrix4x4 expected = settle([&] { (view->*c.preset)(); });
        // Every step starts from another preset, so only the right one can end at expected.
        const auto away = [&] { c.preset == &KivoWorldView::TopView ? view->FrontView() : view->TopView(); };
        // If the starting position already matched the target, a button that does nothing would
        // pass.
        ASSERT_FALSE(near(settle(away), expected)) << c.button;
        EXPECT_TRUE(near(settle([&] { f.button(c.button)->click(); }), expected)) << c.button << " clicked";
        // Moves away again, because the click has just left the camera at the target and the slot
        // has to bring it there by itself.
        settle(away);
        EXPECT_TRUE(near(settle([&] { (f.page.get()->*c.slot)(); }), expected)) << c.button << "'s slot";
    }
}

TEST(KivoLayoutTool, SettingsButtonOpensTheAdvancedSettingsOverThePage)
{
    ToolFixture f;
    f.button("MenuSettings")->click();
    ASSERT_EQ(f.prompts->questions.size(), 1);
    EXPECT_EQ(f.prompts->questions[0].kind, QStringLiteral("settings"));
    ASSERT_EQ(f.prompts->settingsGeometries.size(), 1);
    const QRect dialog = f.prompts->settingsGeometries[0];
    // The recorded dialog rectangle is in screen coordinates, so the page's own corner has to be
    // mapped there before the offset is added. Halving in whole pixels drops the half when the
    // difference is odd.
    const QPoint origin = f.page->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(dialog.topLeft(),
              origin + QPoint((f.page->width() - dialog.width()) / 2, (f.page->height() - dialog.height()) / 2))
        << "centred on the page";
}

TEST(KivoLayoutTool, HotKeys)
{
    ToolFixture f;
    f.load(2);
    f.page->show();
    KivoModelInstanceManager* r = f.registry();

    // Runs first because loading leaves a selection to clear. With nothing selected, the next key
    // would show up if it selected anything, and Ctrl+A after that has both models to gain.
    f.key(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(r->getSelectedInstance().isEmpty()) << "Ctrl+Shift+A deselects";
    f.key(Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(r->getSelectedInstance().isEmpty()) << "Ctrl+Alt+A does nothing";
    f.key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(r->getSelectedInstance().size(), 2) << "Ctrl+A selects all";

    f.key(Qt::Key_M);
    EXPECT_EQ(f.page->operationMode(), 2);
    // Shift does not change what a tool key does, just as Alt does not for M in the table test
    // below.
    f.key(Qt::Key_R, Qt::ShiftModifier);
    EXPECT_EQ(f.page->operationMode(), 3) << "R switches from Move to Rotate";
    f.key(Qt::Key_S);
    EXPECT_EQ(f.page->operationMode(), 4) << "S alone is the Size tool";
    f.key(Qt::Key_S);
    EXPECT_EQ(f.page->operationMode(), 0) << "the active tool's key switches it off";

    // Taken relative to the present index, so the check does not depend on how many steps the load
    // has pushed.
    const int steps = f.page->undoStack()->index();
    f.key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.page->undoStack()->index(), steps - 1);
    f.key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(f.page->undoStack()->index(), steps);

    // Sets the mode through the page's slot and not through a tool button, which avoids opening a
    // panel by hand.
    f.page->onChangeOperationMode(7);
    f.key(Qt::Key_Delete);
    EXPECT_EQ(r->getAllInstances().size(), 2) << "Delete in slice mode deletes nothing";
    f.page->onChangeOperationMode(6);
    // The list has its own way to delete that does not pass through the key handler, so it needs
    // its own check for the mode.
    f.page->modelManager()->procInstancesDelete();
    EXPECT_EQ(r->getAllInstances().size(), 2) << "nor the list's Delete in support editing";
    f.page->onChangeOperationMode(0);
    // The same key now removes both models, which shows that the mode held it back before and not
    // an empty selection.
    f.key(Qt::Key_Delete);
    EXPECT_EQ(r->getAllInstances().size(), 0);

    f.key(Qt::Key_G);
    EXPECT_EQ(f.page->operationMode(), 0) << "G without a model does nothing";
    // The hidden and the visible case use the same key, so the question asked after show() proves
    // that visibility makes the difference.
    f.page->hide();
    f.key(Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(f.prompts->questions.isEmpty()) << "a hidden page ignores keys";
    f.page->show();
    f.key(Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(f.prompts->questions.size(), 1);
    EXPECT_EQ(f.prompts->questions[0].kind, QStringLiteral("open"));
}

TEST(KivoLayoutTool, HotKeysForProjectsAndTools)
{
    struct Case
    {
        const char* name;
        int key;
        Qt::KeyboardModifiers mods;
        const char* question; // kind of the question asked, or null
        int mode;             // operation mode afterwards
    };
    // S and Ctrl+S are told apart, as are D-like keys that are taken without effect and keys that
    // are unknown; for G the modifier makes no difference. A key that asks a question leaves the
    // mode at 0.
    const Case cases[] = {
        {"Ctrl+N asks to save the current project", Qt::Key_N, Qt::ControlModifier, "choise", 0},
        {"Ctrl+S asks for a file name", Qt::Key_S, Qt::ControlModifier, "save", 0},
        {"Ctrl+D is taken and does nothing", Qt::Key_D, Qt::ControlModifier, nullptr, 0},
        {"G chooses Supports", Qt::Key_G, Qt::NoModifier, nullptr, 5},
        {"Ctrl+G acts like G", Qt::Key_G, Qt::ControlModifier, nullptr, 5},
        {"L chooses Slice", Qt::Key_L, Qt::NoModifier, nullptr, 7},
        {"Alt+M acts like M", Qt::Key_M, Qt::AltModifier, nullptr, 2},
        {"an unknown key does nothing", Qt::Key_K, Qt::NoModifier, nullptr, 0},
    };
    for (const Case& c : cases) {
        // A new fixture for each case, so no mode, question or undo step carries over and each key
        // meets one freshly loaded model.
        ToolFixture f;
        f.load(1);
        f.page->show();
        f.prompts->choiseAnswers = {0}; // the box closed: nothing happens
        f.key(c.key, c.mods);
        if (c.question) {
            ASSERT_EQ(f.prompts->questions.size(), 1) << c.name;
            EXPECT_EQ(f.prompts->questions[0].kind, QLatin1String(c.question)) << c.name;
        } else {
            EXPECT_TRUE(f.prompts->questions.isEmpty()) << c.name;
        }
        EXPECT_EQ(f.page->operationMode(), c.mode) << c.name;
        EXPECT_EQ(f.registry()->getAllInstances().size(), 1) << c.name;
    }
}

TEST(KivoLayoutTool, ARightClickOnASelectedModelOpensTheContextMenu)
{
    ToolFixture f;
    f.load(1);
    f.page->resize(1200, 800);
    KivoWorldView* view = f.page->worldView();
    // Set up before show(), so that a first frame drawn early is not missed by the wait.
    QSignalSpy swapped(view, &QOpenGLWidget::frameSwapped);
    f.page->show();
    ASSERT_TRUE(swapped.wait(30000)) << "the view has drawn its first frame";
    f.registry()->selectAllInstances();
    const KivoBoundingBoxf box = f.registry()->getAllInstances().first()->getBoundingBox();
    // Projects the middle of the model's box to window coordinates, so the click lands on the
    // model wherever the camera stands.
    const QVector3D window = view->obtainWorldViewTrayMVPWMatrix().map((box.min + box.max) / 2);
    // The projection counts y from the bottom and Qt counts it from the top, hence the flip. A
    // view 730 high turns y = 0 into 729, its last row.
    const QPoint onModel(int(window.x()), view->height() - 1 - int(window.y()));

    QStringList texts;
    // Has to be queued before the mouse events, for the open menu holds up the call that delivered
    // them. Without a menu texts stays empty and the comparison below fails.
    QTimer::singleShot(0, [&texts] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions())
                texts << action->text();
            menu->close();
        }
    });
    QTest::mousePress(view, Qt::RightButton, Qt::NoModifier, onModel);
    QTest::mouseRelease(view, Qt::RightButton, Qt::NoModifier, onModel);
    EXPECT_EQ(texts, (QStringList{"To Platform", "Centered", "Duplicate", "Mirror X", "Delete"}));
}

TEST(KivoLayoutTool, UploadAsksForALoginWhenNobodyIsLoggedIn)
{
    ToolFixture f;
    f.load(1);
    // Upload reaches the login only with a current slice, so one is made for real. The slice tool
    // is chosen first to bring up the panel with its button, and the job gets up to two minutes.
    f.button("ToolSlice")->click();
    f.page->slicePanel()->findChild<QAbstractButton*>(QStringLiteral("sliceButton"))->click();
    ASSERT_TRUE(f.waitForJob(120000));
    ASSERT_FALSE(f.page->slicePanel()->isSliceDirty());
    // Sets a type that allows uploading; otherwise the clicks below could meet a disabled button.
    f.page->setEnableUpdateSlice(QStringLiteral("MORVO"));

    struct Case
    {
        const char* name;
        bool loggedIn;
        bool loginAnswer;
        QStringList asked;
    };
    // The window opens only for a logged-in user, at once or after a login that succeeds. In the
    // last case loginAnswer is false to show that it is not consulted.
    for (const Case& c :
         {Case{"refused login", false, false, {"login"}}, Case{"successful login", false, true, {"login", "window"}},
          Case{"already logged in", true, false, {"window"}}}) {
        // The fixture is shared by the cases to slice only once, so the questions of the previous
        // case have to be dropped.
        f.prompts->questions.clear();
        f.prompts->loggedIn = c.loggedIn;
        f.prompts->loginAnswer = c.loginAnswer;
        f.button("ToolUpload")->click();
        QStringList asked;
        for (const ScriptedPrompts::Question& q : f.prompts->questions)
            asked << q.kind;
        EXPECT_EQ(asked, c.asked) << c.name;
        if (asked.contains("window")) {
            EXPECT_EQ(f.prompts->questions.last().parent, f.page.get()) << c.name << ": centred over the page";
        }
    }
}

TEST(KivoLayoutTool, APrinterThatSwitchesThePrinterTypeIsNamedOnTheStatusLine)
{
    ToolFixture f;
    f.load(1);
    // Nothing has been sliced yet, so the message has no advice to slice again.
    f.page->onPrinterTypeFollowedPrinter(QStringLiteral("MORVO 2"));
    EXPECT_EQ(probar_wid->getText(), QStringLiteral("Printer type changed to MORVO 2, the type of the printer shown."));

    // Stands for a finished slice of type MORVO without running one. The page keeps that type and
    // compares it with each type that follows: MORVO 2 differs and adds the advice, MORVO matches
    // and leaves it out.
    emit f.page->slicePanel()->sliceFileNameChanged(QStringLiteral("/jobs/a.kstl"), QStringLiteral("MORVO"));
    f.page->onPrinterTypeFollowedPrinter(QStringLiteral("MORVO 2"));
    EXPECT_EQ(probar_wid->getText(),
              QStringLiteral("Printer type changed to MORVO 2, the type of the printer "
                             "shown. Slice the scene again to print on it."));
    f.page->onPrinterTypeFollowedPrinter(QStringLiteral("MORVO"));
    EXPECT_EQ(probar_wid->getText(), QStringLiteral("Printer type changed to MORVO, the type of the printer shown."))
        << "the job is of that type";
}

// The floating model list against the page's real registry: rows follow the registry without
// reports back, and the list's user actions reach the registry through the page.
#include "KivoAppCursor.h"
#include "KivoGroup.h"
#include "KivoLayoutTestSupport.h"
#include "KivoModelInstance.h"
#include "KivoModelInstanceManager.h"
#include "KivoModelItemWidget.h"
#include "KivoModelManager.h"
#include "MoveCommand.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>

using namespace KivoTest;

namespace {

// Each accessor asks the page again instead of keeping a copy. models() returns a vector by value,
// so a vector stored before a deletion or a duplicate keeps the old contents, while a new
// f.models() call shows the registry as it is now.
struct ListFixture : PageFixture
{
    // Loads `count` boxes (all named after `name`, each in a folder of its own) and waits.
    void load(int count, const QString& name = QStringLiteral("bracket.final.stl"))
    {
        QStringList files;
        for (int i = 0; i < count; ++i) {
            // Files of one name need different folders, or the second box would be written to the
            // first one's path: with count 2 the paths end in 0/bracket.final.stl and
            // 1/bracket.final.stl.
            const QString folder = dir.filePath(QString::number(i));
            QDir().mkpath(folder);
            files << writeBox(folder + QLatin1Char('/') + name, QVector3D(10, 10, 10));
        }
        page->loadingFiles(files);
        // A failed ASSERT returns from load() only and the test runs on, so a test that indexes
        // models() should check the size itself first.
        ASSERT_TRUE(waitForJob());
    }
    KivoModelInstanceManager* registry() const { return page->getModelInstanceManager(); }
    KivoModelManager* list() const { return page->modelManager(); }
    QVector<KivoModelInstance*> models() const { return registry()->getAllInstances(); }
    // Reads the scene's container node, not the row's eye box, so a test can compare what is
    // displayed with what the list claims.
    bool shown(KivoModelInstance* m) const { return registry()->getInstanceContainerNode()->containsNode(m); }
    KivoModelItemWidget* row(KivoModelInstance* m) const { return list()->rowWidget(m); }

    // A member of the derived struct is destroyed before the PageFixture base, so the folder goes
    // before the page does.
    QTemporaryDir dir;
};

} // namespace

TEST(KivoModelList, RowsFollowTheRegistryWithoutReportsBack)
{
    ListFixture f;
    // The spies are connected before the load, so the zero counts at the end cover the load, the
    // selection and the removal together.
    QSignalSpy selections(f.list(), &KivoModelManager::selectOrNotSelectModelItem);
    QSignalSpy operations(f.list(), &KivoModelManager::opereteModelInstances);
    f.load(2);
    ASSERT_EQ(f.models().size(), 2);
    ASSERT_EQ(f.list()->listWidget()->count(), 2);
    // The second model of the same file carries its number.
    EXPECT_EQ(f.row(f.models()[0])->nameLabel()->text().toStdString(), "bracket.final") << "folder and last suffix go";
    EXPECT_EQ(f.row(f.models()[1])->nameLabel()->text().toStdString(), "bracket.final #2");
    for (KivoModelInstance* m : f.models()) {
        EXPECT_TRUE(f.list()->itemOf(m)->isSelected()) << "a load selects its models";
        EXPECT_EQ(f.row(m)->isItemSelected(), 1);
        EXPECT_TRUE(f.row(m)->getIsChecked());
    }

    // The load left both rows selected. This call replaces the selection, so the first row must
    // lose its mark as well as the second keep it.
    f.registry()->selectInstances(QVector<KivoModelInstance*>{f.models()[1]});
    EXPECT_FALSE(f.list()->itemOf(f.models()[0])->isSelected());
    EXPECT_EQ(f.row(f.models()[0])->isItemSelected(), 0);
    EXPECT_TRUE(f.list()->itemOf(f.models()[1])->isSelected());

    // Taken before the removal, because models() no longer holds it afterwards. The test only
    // passes the pointer to itemOf() as a key and never dereferences it.
    KivoModelInstance* removed = f.models()[1];
    f.registry()->removeSelectedInstanceEntryList();
    EXPECT_EQ(f.list()->listWidget()->count(), 1);
    EXPECT_EQ(f.list()->itemOf(removed), nullptr);
    EXPECT_EQ(selections.size(), 0) << "the registry's changes are never reported back";
    EXPECT_EQ(operations.size(), 0);
}

TEST(KivoModelList, EyeBoxActsOnTheSelectedRowsOrOnItsRowAlone)
{
    ListFixture f;
    f.load(3);
    const QVector<KivoModelInstance*> m = f.models();
    ASSERT_EQ(m.size(), 3);
    QSignalSpy operations(f.list(), &KivoModelManager::opereteModelInstances);

    // All three rows are still selected from the load, so one click on the middle box must hide
    // three models with a single signal.
    f.row(m[1])->checkBox()->click();
    ASSERT_EQ(operations.size(), 1);
    EXPECT_EQ(operations[0][1].toInt(), 1) << "unchecked: hide";
    for (KivoModelInstance* model : m) {
        EXPECT_FALSE(f.shown(model)) << "all three selected rows hide";
        EXPECT_FALSE(f.row(model)->getIsChecked());
    }

    // One undo brings back all three models, so the group hide has to be a single step on the
    // stack.
    f.page->undoStack()->undo();
    for (KivoModelInstance* model : m) {
        EXPECT_TRUE(f.shown(model));
        EXPECT_TRUE(f.row(model)->getIsChecked()) << "undo checks the boxes again";
    }
    EXPECT_EQ(operations.size(), 1) << "without a new request";

    // Only m[0] is selected now, and the box clicked next belongs to m[2], outside the selection.
    // Neither m[0] nor m[1] may change.
    f.registry()->selectInstances(QVector<KivoModelInstance*>{m[0]});
    f.row(m[2])->checkBox()->click();
    EXPECT_TRUE(f.shown(m[0]));
    EXPECT_TRUE(f.shown(m[1]));
    EXPECT_FALSE(f.shown(m[2])) << "an unselected row's box acts on its model alone";
    EXPECT_TRUE(f.row(m[0])->getIsChecked());
}

TEST(KivoModelList, SelectingRowsSelectsTheirModelsOncePerChange)
{
    ListFixture f;
    f.load(3);
    const QVector<KivoModelInstance*> m = f.models();
    // A load selects its models, so the selection is emptied first; otherwise the clicks below
    // would not start from nothing.
    f.registry()->deselectAllInstances();
    QSignalSpy selections(f.list(), &KivoModelManager::selectOrNotSelectModelItem);
    QListWidget* widget = f.list()->listWidget();
    // ClearAndSelect leaves {m[0]}, and the following Select adds m[2] without clearing, giving
    // {m[0], m[2]}. Each call must emit once, hence two signals.
    widget->setCurrentItem(f.list()->itemOf(m[0]), QItemSelectionModel::ClearAndSelect);
    widget->setCurrentItem(f.list()->itemOf(m[2]), QItemSelectionModel::Select);
    ASSERT_EQ(selections.size(), 2);
    EXPECT_EQ(selections[1][1].toInt(), 9);
    EXPECT_EQ(f.registry()->getSelectedInstance(), (QVector<KivoModelInstance*>{m[0], m[2]}));
    EXPECT_EQ(f.row(m[2])->isItemSelected(), 1);
    EXPECT_EQ(f.row(m[1])->isItemSelected(), 0);
}

TEST(KivoModelList, RowMenuOrderAndDisabledForAHiddenModel)
{
    ListFixture f;
    f.load(1);
    KivoModelInstance* model = f.models().first();
    f.list()->show();

    QStringList texts;
    QList<bool> enabled;
    // Must be called before rightClick(): the texts are compared as soon as that returns, with no
    // event loop run by the test, so the timer has to fire inside the menu's own loop.
    const auto inspectAndClose = [&] {
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction* action : menu->actions()) {
                texts << action->text();
                enabled << action->isEnabled();
            }
            // Closing the menu ends its loop; without this rightClick() would not return.
            menu->close();
        });
    };
    // The order matters: itemPressed carries the item but no button, so the row has to receive the
    // right press before the list's signal arrives.
    const auto rightClick = [&] {
        KivoModelItemWidget* row = f.row(model);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(40, 10), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(row, &press);
        // The list reports the press for the row's item, as when the press reaches it.
        emit f.list()->listWidget()->itemPressed(f.list()->itemOf(model));
    };

    inspectAndClose();
    rightClick();
    EXPECT_EQ(texts,
              (QStringList{QStringLiteral("To Platform"), QStringLiteral("Centered"), QStringLiteral("Duplicate"),
                           QStringLiteral("Mirror X"), QStringLiteral("Delete")}));
    EXPECT_EQ(enabled, (QList<bool>{true, true, true, true, true}));

    f.row(model)->checkBox()->click();
    ASSERT_FALSE(f.shown(model));
    // The timer appends to both lists, so without clearing them the second menu would give ten
    // entries instead of five.
    texts.clear();
    enabled.clear();
    inspectAndClose();
    rightClick();
    EXPECT_EQ(enabled, (QList<bool>{false, false, false, false, false})) << "a hidden model's menu is disabled";

    // A left press alone never opens the menu.
    emit f.list()->listWidget()->itemPressed(f.list()->itemOf(model));
    // Two right clicks came before, so this also shows that an earlier right press is not
    // remembered for a later itemPressed.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST(KivoModelList, MenuCommandsGoThroughThePage)
{
    ListFixture f;
    f.load(1);
    KivoModelInstance* model = f.models().first();
    // Lifts the box off the plate and away from the middle, so that Centered has something to
    // change in both height and X.
    MoveCommand lift;
    lift.position = QVector3D(5, 5, 12);
    f.registry()->updateMove(lift);
    ASSERT_NEAR(model->getBoundingBox().min.z(), 12.0f, 1e-3);

    f.list()->procInstancesCentered();
    // The box is 10 wide, so centred it spans -5 to 5 in X and the mean of its bounds is 0.
    const KivoBoundingBoxf box = model->getBoundingBox();
    EXPECT_NEAR(box.min.z(), 0.0f, 1e-3) << "the list's Centered puts the selection down to height 0";
    EXPECT_NEAR((box.min.x() + box.max.x()) / 2, 0.0f, 1e-3);

    f.list()->procInstancesCopy();
    EXPECT_EQ(f.models().size(), 2);
    EXPECT_EQ(f.list()->listWidget()->count(), 2);
    // Selects the original and the duplicate explicitly, so the final count of 0 does not depend
    // on what the copy left selected.
    f.registry()->selectAllInstances();
    f.list()->procInstancesDelete();
    EXPECT_EQ(f.models().size(), 2) << "a hidden page deletes nothing";
    // The same delete call is made before and after this line with the same selection; the page's
    // visibility is the only difference.
    f.page->show();
    f.list()->procInstancesDelete();
    EXPECT_EQ(f.models().size(), 0) << "Delete deletes while the page is visible";
    EXPECT_EQ(f.list()->listWidget()->count(), 0);
}

TEST(KivoModelList, DragAreaMinimiseAndRestore)
{
    ListFixture f;
    KivoModelManager* list = f.list();
    list->move(100, 100);
    struct Case
    {
        const char* name;
        QPoint press;
        bool moves;
    };
    // The drag area is 30 high from the top: a press at y = 10 falls inside it, one at y = 40
    // below it.
    const Case cases[] = {{"title row", {10, 10}, true}, {"below the title row", {10, 40}, false}};
    for (const Case& c : cases) {
        // Read anew for each case, because the first one moves the list from (100, 100) to (107,
        // 105), where the second must leave it.
        const QPoint start = list->pos();
        QMouseEvent press(QEvent::MouseButtonPress, c.press, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list, &press);
        // A move event has no button of its own; the held left button is passed in the buttons
        // state, and the release then passes none.
        QMouseEvent move(QEvent::MouseMove, c.press + QPoint(7, 5), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, c.press + QPoint(7, 5), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(list, &release);
        EXPECT_EQ(list->pos(), c.moves ? start + QPoint(7, 5) : start) << c.name;
    }
    EXPECT_EQ(list->dragArea(), QRect(0, 0, 400, 30));

    // The list has not been shown yet, so restoring must bring back the hidden state rather than
    // simply show the window. The second round starts visible and restores through
    // procSysMaxButtonPushdown() instead.
    list->procSysMinButtonPushdown();
    list->procSysNormal();
    EXPECT_FALSE(list->isVisible()) << "hidden before the minimise, hidden after";
    list->show();
    list->procSysMinButtonPushdown();
    EXPECT_FALSE(list->isVisible());
    list->procSysMaxButtonPushdown();
    EXPECT_TRUE(list->isVisible()) << "shown before the minimise, shown after";
}

TEST(KivoModelList, ArrowCursorIsChangedNotStacked)
{
    ListFixture f;
    // Override cursors form one stack for the whole application, so any left by earlier code are
    // removed first; otherwise the final null check could fail for reasons outside this test.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    QEvent enter(QEvent::Enter);
    // Three enters must leave the stack one deep. Had each pushed an arrow, it would be four deep
    // and the single restore below would uncover another arrow instead of nothing.
    for (int i = 0; i < 3; ++i)
        QApplication::sendEvent(f.list()->listWidget(), &enter);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "one restore undoes the one override";
}

// The task bar and the window list name the pop-up by its title in every language, never by the
// form's placeholder.
TEST(KivoModelList, WindowIsNamedByItsTitleInThreeLanguages)
{
    for (const QString& locale : KivoTest::tourLocales()) {
        SCOPED_TRACE(locale.isEmpty() ? "en" : locale.toStdString());
        // Set before the list is constructed, so that the form takes its texts in this language,
        // and undone at the end of each pass, after the list is destroyed.
        const KivoTest::ScopedLocale language(locale);
        ASSERT_TRUE(language.ok());
        KivoModelManager list;
        // The leading space belongs to the lookup key and must match the source text exactly; it
        // is trimmed only from the result, since the window title carries no such space.
        const QString title = QCoreApplication::translate("KivoModelManagerList", " Model List").trimmed();
        EXPECT_EQ(list.windowTitle().toStdString(), title.toStdString());
        EXPECT_NE(list.windowTitle(), QStringLiteral("Form"));
    }
}

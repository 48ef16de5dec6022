// The preferences editor: the tree (rows, item data, value texts), adding, renaming and removing
// preferences through the store, following resin additions, changes and removals while hidden,
// the values of the panel that opened it, and the window drag.
#include "KivoModalAnswerer.h"
#include "KivoSliceConfigureModel.h"
#include "KivoSlicePreferenceDialog.h"
#include "KivoSlicePreferenceModel.h"
#include "SliceInfo.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using Dlg = KivoSlicePreferenceDialog;

// Only the resin, thickness and exposure vary, so a stored preference can be traced to the info it
// came from. The -1 values are the ones shown as "Auto".
SliceInfo infoFor(int resinId, double thickness, float exposure)
{
    SliceInfo info;
    info.resinId = resinId;
    info.thickness = thickness;
    info.exposure = exposure;
    info.cooldown = -1;
    info.speed = 10;
    info.liftHeight = -1;
    info.ledPower = 250;
    info.infill = 10;
    info.flickerValue = 1.0f;
    return info;
}

// A panel stand-in with the two signals the dialog is wired to.
class FakePanel : public QObject
{
    Q_OBJECT
signals:
    // Tells the dialog the panel's current values; the dialog keeps the last ones received for the
    // next Add.
    void sendCurrentSliceInfo(SliceInfo info);
    // Opens the dialog modally, so emitting it returns only after the dialog has been closed.
    void execPreferenceDialog();
};

// Gives each test a dialog over fresh models. The dialog works with plain pointers to both models,
// while the fixture owns all three, so the models have to outlive the dialog.
class SlicePreferenceDialog : public testing::Test
{
protected:
    void SetUp() override
    {
        // Cleaned before the models are built, because a new preference model starts from what is
        // stored, and a run that broke off may have left entries behind.
        cleanStores();
        config = std::make_unique<KivoSliceConfigureModel>();
        store = std::make_unique<KivoSlicePreferenceModel>();
        dialog = std::make_unique<Dlg>(nullptr);
        dialog->setCustomPreferenceModel(store.get());
        dialog->setDefaultPreferenceModel(config.get());
        // Needs at least one resin in the table; first() on an empty list is not allowed.
        firstResinId = config->getResinNamePairList().first().second;
    }

    // The dialog goes first because it points at the models. The stores are cleaned last, when no
    // model is left to write to them.
    void TearDown() override
    {
        dialog.reset();
        store.reset();
        config.reset();
        cleanStores();
    }

    // QSettings() picks its storage by the organisation and application names set on
    // QCoreApplication, so this clears the group for whatever names the test program runs under. A
    // resin file that does not exist is no error.
    static void cleanStores()
    {
        QSettings().remove(QStringLiteral("PreferenceSetting"));
        QFile::remove(KivoSliceConfigureModel::userResinFilePath());
    }

    QStandardItemModel* model() const { return dialog->treeModel(); }
    // Null when no row has the id; some tests rely on that to see that a row is gone.
    QStandardItem* resinItem(int id) const { return dialog->getResinItemById(id); }

    // Includes the two default rows, which come first, so the user's preferences start at the
    // third name.
    QStringList childNames(QStandardItem* resin) const
    {
        QStringList names;
        for (int row = 0; row < resin->rowCount(); ++row)
            names << resin->child(row, 0)->text();
        return names;
    }

    // Compares names exactly, case included, and returns the first match. An unknown resin or name
    // gives null. Both default rows are called "Default", so asking for that name finds the
    // first-layers one.
    QStandardItem* preferenceItem(int resinId, const QString& name) const
    {
        QStandardItem* resin = resinItem(resinId);
        for (int row = 0; resin && row < resin->rowCount(); ++row) {
            if (resin->child(row, 0)->text() == name)
                return resin->child(row, 0);
        }
        return nullptr;
    }

    // The info has to come first: Add takes both the resin and the values from the last info
    // received.
    void addOn(int resinId)
    {
        dialog->onReceiveCurrentSliceInfo(infoFor(resinId, 0.1, 3.0f));
        dialog->onAddButtonClicked();
    }

    // Declared in this order so that, even without TearDown, the dialog would be destroyed before
    // the models it points at.
    std::unique_ptr<KivoSliceConfigureModel> config;
    std::unique_ptr<KivoSlicePreferenceModel> store;
    std::unique_ptr<Dlg> dialog;
    int firstResinId = 0;
};

TEST_F(SlicePreferenceDialog, EveryResinHasTwoDefaultRowsOfTwelveParameters)
{
    // The tree must list the resins in the order of this list, since rows are compared index by
    // index.
    const auto resins = config->getResinNamePairList();
    ASSERT_EQ(model()->rowCount(), resins.size());
    for (int row = 0; row < resins.size(); ++row) {
        QStandardItem* resin = model()->item(row, 0);
        EXPECT_EQ(resin->text(), resins[row].first);
        // What the key role holds depends on the row: the id for a resin, the name for a user
        // preference, and for a parameter its key in column 0 and its raw value in column 1.
        EXPECT_EQ(resin->data(Dlg::kKeyRole).toInt(), resins[row].second);
        EXPECT_EQ(resin->data(Dlg::kKindRole).toInt(), Dlg::kResinRow);
        // The kind is set in both columns, so it can be asked from whichever cell is at hand.
        EXPECT_EQ(model()->item(row, 1)->data(Dlg::kKindRole).toInt(), Dlg::kResinRow);
        ASSERT_EQ(resin->rowCount(), 2) << "no user preferences yet: " << resins[row].first.toStdString();
        EXPECT_EQ(resin->child(0, 0)->text(), "Default");
        // The two defaults share their name in column 0; the text in column 1 tells the first
        // layers from the others.
        EXPECT_EQ(resin->child(0, 1)->text(), "FirstThree");
        EXPECT_EQ(resin->child(1, 1)->text(), "Others");
        EXPECT_EQ(resin->child(0, 0)->data(Dlg::kKindRole).toInt(), Dlg::kDefaultPreferenceRow);
        EXPECT_EQ(resin->child(0, 0)->rowCount(), 12);
        EXPECT_EQ(resin->child(1, 0)->rowCount(), 12);
    }
    // The first-layers default of the first resin shows that resin's values.
    const ResinSetting setting = config->getResinSetting(firstResinId);
    QStandardItem* first = model()->item(0, 0)->child(0, 0);
    // Compares the raw number and not the text, which is rounded for display.
    EXPECT_EQ(first->child(0, 1)->data(Dlg::kKeyRole).toDouble(), setting.firstThreePreference.parameter.thickness);
    EXPECT_EQ(first->child(0, 0)->data(Dlg::kKeyRole).toString(), "thickness");
    EXPECT_EQ(first->child(11, 0)->data(Dlg::kKeyRole).toString(), "flickerRatio");
}

TEST_F(SlicePreferenceDialog, ValueTextsFollowTheDisplayTable)
{
    struct Case
    {
        const char* key;
        // Each case sets one field through a function because the fields have different types. The
        // rest keep the defaults of a new SliceParameter.
        std::function<void(SliceParameter&)> set;
        QString text;
    };
    // Some keys go through a fixed table, where a value without an entry gives an empty text:
    // speed 4 and flicker ratio 12. The ratio is cut to a whole number and not rounded: 0.5 counts
    // as 0 and gives 100%, 1.9 counts as 1 and gives 50%. Other keys format the number, thickness
    // with three decimals and exposure with one.
    const std::vector<Case> cases = {
        {"speed", [](SliceParameter& p) { p.speed = 4; }, QString()},
        {"speed", [](SliceParameter& p) { p.speed = -1; }, "Auto"},
        {"speed", [](SliceParameter& p) { p.speed = 10; }, "Low"},
        {"cooldown", [](SliceParameter& p) { p.cooldown = 4; }, "4 s"},
        {"cooldown", [](SliceParameter& p) { p.cooldown = -1; }, "Auto"},
        {"cooldown", [](SliceParameter& p) { p.cooldown = 20; }, "20 s"},
        {"lift_height", [](SliceParameter& p) { p.liftHeight = 5; }, "5 mm"},
        {"lift_height", [](SliceParameter& p) { p.liftHeight = -1; }, "Auto"},
        {"flickerRatio", [](SliceParameter& p) { p.flickerRatio = 0.5f; }, "100%"},
        {"flickerRatio", [](SliceParameter& p) { p.flickerRatio = 1.9f; }, "50%"},
        {"flickerRatio", [](SliceParameter& p) { p.flickerRatio = 12.0f; }, QString()},
        {"thickness", [](SliceParameter& p) { p.thickness = 0.05; }, "0.050 mm"},
        {"exposure", [](SliceParameter& p) { p.exposure = 15.0f; }, "15.0 s"},
        {"shrink", [](SliceParameter& p) { p.pixelShrink = 0.0f; }, "0 mm"},
        {"shrink", [](SliceParameter& p) { p.pixelShrink = 0.05f; }, "0.05 mm"},
        {"infill", [](SliceParameter& p) { p.infill = 10; }, "10 mm"},
        {"led_power", [](SliceParameter& p) { p.ledPower = 250; }, "250"},
        {"rvm", [](SliceParameter& p) { p.rvm = true; }, "true"},
        {"flicker", [](SliceParameter& p) { p.flicker = false; }, "false"},
        {"flickerValue", [](SliceParameter& p) { p.flickerValue = 1.0f; }, "1 px"},
    };
    for (const Case& c : cases) {
        SliceParameter p;
        c.set(p);
        EXPECT_EQ(dialog->displayText(QString::fromLatin1(c.key), p), c.text) << c.key;
    }
}

TEST_F(SlicePreferenceDialog, RawValuesKeepTheirTypesAndOnlyPreferenceNamesSelect)
{
    dialog->onReceiveCurrentSliceInfo(infoFor(firstResinId, 0.05, 2.0f));
    dialog->onAddButtonClicked();
    QStandardItem* preference = preferenceItem(firstResinId, "New Preference");
    ASSERT_TRUE(preference);
    EXPECT_EQ(preference->child(0, 1)->data(Dlg::kKeyRole).userType(), int(QMetaType::Double));
    EXPECT_EQ(preference->child(1, 1)->data(Dlg::kKeyRole).userType(), int(QMetaType::Float));
    EXPECT_EQ(preference->child(2, 1)->data(Dlg::kKeyRole).userType(), int(QMetaType::Int));
    EXPECT_EQ(preference->child(8, 0)->text(), "RVM");
    EXPECT_EQ(preference->child(8, 1)->data(Dlg::kKeyRole).userType(), int(QMetaType::Bool));

    // The clicks need real geometry, so this test shows the window, unlike the ones that work on
    // the hidden tree.
    dialog->resize(582, 462);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    QTreeView* tree = dialog->treeView();
    // A row inside a folded parent has an empty rectangle and could not be clicked.
    tree->expandAll();
    QStandardItem* resin = resinItem(firstResinId);
    // One target for each kind of row: resin, default preference, parameter and user preference.
    // Only the last may be selected, which keeps Remove away from the others.
    const QModelIndex targets[] = {resin->index(), resin->child(0, 0)->index(),
                                   resin->child(0, 0)->child(0, 0)->index(), preference->index()};
    for (int i = 0; i < 4; ++i) {
        // Cleared before each click so that a selection left from an earlier row cannot count for
        // this one.
        tree->selectionModel()->clearSelection();
        // Brings the row into the viewport; the click position is taken from its rectangle there.
        tree->scrollTo(targets[i]);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(targets[i]).center());
        const bool selected = !tree->selectionModel()->selectedIndexes().isEmpty();
        EXPECT_EQ(selected, i == 3) << "row " << i << " (only the preference name selects)";
    }
    dialog->hide();
}

TEST_F(SlicePreferenceDialog, AddAllocatesNamesAndCallsTheStoreOnce)
{
    // Add tries the base name first and then the base with 1, 2 and so on, taking the first that
    // is free under this resin.
    QSignalSpy added(store.get(), &KivoSlicePreferenceModel::preferenceAdded);
    addOn(firstResinId);
    addOn(firstResinId);
    EXPECT_EQ(childNames(resinItem(firstResinId)),
              QStringList({"Default", "Default", "New Preference", "New Preference1"}));
    EXPECT_EQ(added.count(), 2) << "one store call per Add";

    // A rename frees the base name again.
    preferenceItem(firstResinId, "New Preference")->setText("A");
    // The stored names are now "A" and "New Preference1", so the base name is free again and is
    // used before any number.
    addOn(firstResinId);
    EXPECT_EQ(childNames(resinItem(firstResinId)).last(), "New Preference");

    // With New Preference and New Preference1 taken, the next is New Preference2; a lower-case
    // name does not block.
    preferenceItem(firstResinId, "A")->setText("new preference");
    // Taken are "new preference", "New Preference1" and "New Preference". The base and number 1
    // are skipped and 2 is free.
    addOn(firstResinId);
    EXPECT_EQ(childNames(resinItem(firstResinId)).last(), "New Preference2");

    // Everything reached the store and survives a reload.
    KivoSlicePreferenceModel reloaded;
    QStringList stored;
    for (const SlicePreference& p : reloaded.getPreferenceListById(firstResinId).preferences)
        stored << p.name;
    // The store keeps the order of creation, and a rename leaves an entry in its place: the first
    // preference, renamed twice, is still first.
    EXPECT_EQ(stored, QStringList({"new preference", "New Preference1", "New Preference", "New Preference2"}));
}

TEST_F(SlicePreferenceDialog, NameRules)
{
    struct Case
    {
        QString name;
        bool accepted;
    };
    // 48 characters are accepted and 49 are not; a slash or a colon is refused, as is an empty
    // name. Only the exact word "Default" is reserved: names are neither trimmed nor compared
    // without case, so "default" and "Default " pass.
    const std::vector<Case> cases = {
        {"", false},       {QString(48, 'a'), true}, {QString(49, 'a'), false},
        {"a/b", false},    {"a:b", false},           {"Default", false},
        {"default", true}, {"Default ", true},       {" spaced (1).x-y_z ", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Dlg::checkPreferenceName(c.name), c.accepted) << '"' << c.name.toStdString() << '"';

    addOn(firstResinId);
    QStandardItem* item = preferenceItem(firstResinId, "New Preference");
    ASSERT_TRUE(item);
    QSignalSpy renamed(store.get(), &KivoSlicePreferenceModel::preferenceNameModified);
    // setText raises the same change signal of the tree model as an edit in the view, so the
    // dialog's check runs before the call returns. Putting the old name back changes the item once
    // more, and that must not reach the store as a rename.
    item->setText("a/b");
    EXPECT_EQ(item->text(), "New Preference") << "a broken rule brings the old name back";
    item->setText("Default");
    EXPECT_EQ(item->text(), "New Preference");
    EXPECT_EQ(renamed.count(), 0);
    item->setText("default");
    EXPECT_EQ(item->text(), "default");
    // The key role follows the accepted name, so the name held there and the visible text stay
    // equal.
    EXPECT_EQ(item->data(Dlg::kKeyRole).toString(), "default");
    EXPECT_EQ(renamed.count(), 1) << "one store call per rename";
    EXPECT_TRUE(store->hasPreferenceName(firstResinId, "default"));
}

TEST_F(SlicePreferenceDialog, RenameToAnotherPreferenceOfTheSameResinIsRevertedOnlyThere)
{
    // Needs a table with two resins at least.
    const int secondResinId = config->getResinNamePairList().at(1).second;
    addOn(firstResinId);
    addOn(firstResinId);
    addOn(secondResinId);
    // The new name is valid in itself and is refused only because a sibling has it, so the item
    // returns to "New Preference1".
    preferenceItem(firstResinId, "New Preference1")->setText("New Preference");
    EXPECT_TRUE(preferenceItem(firstResinId, "New Preference1")) << "a duplicate within one resin is refused";
    preferenceItem(secondResinId, "New Preference")->setText("New Preference1");
    EXPECT_TRUE(preferenceItem(secondResinId, "New Preference1")) << "the same name under another resin is fine";
}

TEST_F(SlicePreferenceDialog, AddWithoutAResinRowWarnsAndChangesNothing)
{
    QSignalSpy added(store.get(), &KivoSlicePreferenceModel::preferenceAdded);
    QString text;
    // Set up before the click because the warning blocks inside onAddButtonClicked. If the label
    // were not found, text would stay empty and the check below would fail.
    KivoTest::answerNextModal([&text](QWidget* modal) {
        if (auto* label = modal->findChild<QLabel*>(QStringLiteral("m_pMessageboxLabelText")))
            text = label->text();
        modal->close();
    });
    dialog->onAddButtonClicked(); // no slice info yet: resin id 0
    EXPECT_EQ(text, "Please select a resin first.");
    EXPECT_EQ(added.count(), 0);
    // Two rows per resin are the defaults, so nothing was added under any of them.
    for (int row = 0; row < model()->rowCount(); ++row)
        EXPECT_EQ(model()->item(row, 0)->rowCount(), 2);
}

TEST_F(SlicePreferenceDialog, RemoveDeletesTheSelectedPreferenceThroughTheStore)
{
    addOn(firstResinId);
    QSignalSpy removed(store.get(), &KivoSlicePreferenceModel::preferenceRemoved);
    dialog->onDeleteButtonClicked();
    EXPECT_EQ(removed.count(), 0) << "nothing selected: nothing happens";

    QStandardItem* item = preferenceItem(firstResinId, "New Preference");
    // Selects through the selection model, as the tree is hidden here and cannot be clicked.
    dialog->treeView()->selectionModel()->select(item->index(), QItemSelectionModel::Select);
    // No modal answer is prepared: removal goes ahead without asking.
    dialog->onDeleteButtonClicked();
    // The removal deletes the tree item, so the item pointer above must not be used from here on.
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.first().first().toString(), "New Preference");
    EXPECT_FALSE(preferenceItem(firstResinId, "New Preference"));
    // A new model reads the stored data again, which shows that the removal was saved and not just
    // made in memory.
    EXPECT_FALSE(KivoSlicePreferenceModel().hasPreferenceName(firstResinId, "New Preference"));
}

TEST_F(SlicePreferenceDialog, NewPreferenceTakesTheValuesOfThePanelThatOpenedIt)
{
    // The two panels send different values, 0.05 mm with 12 s and 0.1 mm with 3.5 s, so the stored
    // preference shows whose were used.
    FakePanel upper;
    FakePanel lower;
    dialog->connectPanel(&upper);
    dialog->connectPanel(&lower);
    emit upper.sendCurrentSliceInfo(infoFor(firstResinId, 0.05, 12.0f));
    // Sent last, so these values replace those of the upper panel, and Add will use them.
    emit lower.sendCurrentSliceInfo(infoFor(firstResinId, 0.1, 3.5f));
    // The preference button opens the dialog modally; "Add" then closes it.
    KivoTest::answerNextModal([this](QWidget* modal) {
        // Makes sure that the modal window is the preferences dialog itself and not a message box.
        EXPECT_EQ(modal, dialog.get());
        dialog->findChild<QPushButton*>(QStringLiteral("addButton"))->click();
        dialog->findChild<QPushButton*>(QStringLiteral("m_pBtnAboutusClose"))->click();
    });
    // Returns after the lambda above has added the preference and closed the dialog.
    emit lower.execPreferenceDialog();
    EXPECT_FALSE(dialog->isVisible());
    const SlicePreference stored = store->getPreferenceById(firstResinId, "New Preference");
    EXPECT_DOUBLE_EQ(stored.parameter.thickness, 0.1);
    EXPECT_FLOAT_EQ(stored.parameter.exposure, 3.5f);
    // A preference made by the user has no type.
    EXPECT_TRUE(stored.type.isEmpty());
    EXPECT_TRUE(dialog->treeView()->isExpanded(resinItem(firstResinId)->index())) << "the current resin unfolds";

    // The same resin again but the other panel's values, so the next name is "New Preference1" and
    // its thickness 0.05.
    emit upper.sendCurrentSliceInfo(infoFor(firstResinId, 0.05, 12.0f));
    dialog->onAddButtonClicked();
    EXPECT_DOUBLE_EQ(store->getPreferenceById(firstResinId, "New Preference1").parameter.thickness, 0.05);
}

TEST_F(SlicePreferenceDialog, ResinChangesUpdateTheHiddenTree)
{
    // The tree has to follow the resin model through its signals even when the dialog is not on
    // screen; the test keeps it hidden throughout.
    ASSERT_FALSE(dialog->isVisible());
    // An existing resin serves as the template, so all parameters not set here have usable values.
    ResinSetting resin = config->getResinSetting(firstResinId);
    resin.name = "Mine";
    resin.firstThreePreference.parameter.exposure = 20.0f;
    // The model returns the id it gave the new resin; rows are found by that id and not by name.
    const int id = config->addResinSetting(resin);
    QStandardItem* row = resinItem(id);
    ASSERT_TRUE(row) << "an added resin gets a row";
    EXPECT_EQ(model()->item(model()->rowCount() - 1, 0), row);
    EXPECT_EQ(row->text(), "Mine");
    EXPECT_EQ(row->rowCount(), 2);
    // Row 1 of a preference is the exposure, and column 1 holds its value text.
    EXPECT_EQ(row->child(0, 0)->child(1, 1)->text(), "20.0 s");

    // Adds a user preference, so that the change below can show it is kept.
    addOn(id);
    resin = config->getResinSetting(id);
    resin.firstThreePreference.parameter.exposure = 7.0f;
    resin.othersPreference.parameter.speed = -1;
    config->modifyResinSetting(id, resin);
    // The row pointer from before the change is still used: the resin's item stays and its default
    // preferences take the new values.
    EXPECT_EQ(row->child(0, 0)->child(1, 1)->text(), "7.0 s");
    // Row 5 is the speed, and -1 reads "Auto".
    EXPECT_EQ(row->child(1, 0)->child(5, 1)->text(), "Auto");
    // Still 12 rows: a change must replace the parameters and not append a second set.
    EXPECT_EQ(row->child(0, 0)->rowCount(), 12);
    EXPECT_EQ(childNames(row).last(), "New Preference") << "user preferences stay";

    // Deletes the resin's item with all its children, so row must not be used after this.
    config->deleteResinSetting(id);
    EXPECT_FALSE(resinItem(id));
    EXPECT_TRUE(store->hasPreferenceName(id, "New Preference")) << "the store is not touched";
    const int rows = model()->rowCount();
    // Ids that match no row are ignored; the slots are called directly because the resin model has
    // no such resin to report.
    dialog->onResinSettingRemoved(987654);
    dialog->onResinSettingModified(987654);
    EXPECT_EQ(model()->rowCount(), rows);
}

TEST_F(SlicePreferenceDialog, DragOnlyWithTheLeftButtonAlone)
{
    dialog->move(100, 100);
    // Builds the global position from the window's position at that moment, as a real event would
    // carry it. sendEvent handles the event before it returns, so pos() can be read straight away.
    auto send = [this](QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, local, dialog->mapToGlobal(local), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(dialog.get(), &event);
    };
    // A move with the right button held must do nothing, as the press did not start a drag.
    send(QEvent::MouseButtonPress, {10, 10}, Qt::RightButton, Qt::RightButton);
    send(QEvent::MouseMove, {30, 40}, Qt::NoButton, Qt::RightButton);
    EXPECT_EQ(dialog->pos(), QPoint(100, 100)) << "right press";
    // The press is the left button, but the right one is down as well, so this must not start a
    // drag either.
    send(QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton | Qt::RightButton);
    send(QEvent::MouseMove, {30, 40}, Qt::NoButton, Qt::LeftButton | Qt::RightButton);
    EXPECT_EQ(dialog->pos(), QPoint(100, 100)) << "left and right together";
    // Ends the previous gesture before the plain left press, so each case starts from a clean
    // state.
    send(QEvent::MouseButtonRelease, {30, 40}, Qt::LeftButton, Qt::NoButton);
    send(QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, {30, 40}, Qt::NoButton, Qt::LeftButton);
    // The cursor went from (10, 10) to (30, 40), that is by (20, 30), which takes the window from
    // (100, 100) to (120, 130).
    EXPECT_EQ(dialog->pos(), QPoint(120, 130));
    send(QEvent::MouseButtonRelease, {30, 40}, Qt::LeftButton, Qt::NoButton);
    // The event still reports the left button as held, so the window stays put because the release
    // ended the drag, not because of the button state.
    send(QEvent::MouseMove, {50, 50}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(dialog->pos(), QPoint(120, 130)) << "released";
}

TEST(SlicePreferenceDialogEmpty, EmptyResinTableGivesAnEmptyTree)
{
    // Built without the fixture and without a resin model, and given a null preference model: the
    // dialog must cope with both. The two columns and their headers exist even when there are no
    // rows.
    Dlg dialog(nullptr);
    dialog.setCustomPreferenceModel(nullptr);
    EXPECT_EQ(dialog.treeModel()->rowCount(), 0);
    EXPECT_EQ(dialog.treeModel()->columnCount(), 2);
    EXPECT_EQ(dialog.treeModel()->headerData(0, Qt::Horizontal).toString(), "Title");
    EXPECT_EQ(dialog.treeModel()->headerData(1, Qt::Horizontal).toString(), "Description");
    // -1 is the answer for an id without a row, and the current resin item is null in the same
    // way, so callers have to check before using either.
    EXPECT_EQ(dialog.findResinRowById(3), -1);
    EXPECT_FALSE(dialog.getCurrentResinItem());
}

} // namespace

#include "KivoSlicePreferenceDialogTest.moc"

// Every change of the registry ends in a fixed sequence of notifications; the panels, the view's
// helpers and the support manager rely on hearing them in that order.
#include "InstanceTestSupport.h"

#include <gtest/gtest.h>

using namespace InstanceTest;

namespace {

// The selection listener and the selected-box listeners (S).
const QStringList S = {"selected", "selBox"};
// The listener for the box around all models; it is logged apart from S because the order of the
// two differs between changes.
const QStringList A = {"allBox"};
const QStringList N = {"viewerName", "sliceName"};

// Returns a new list with one more entry and leaves the constant unchanged: S + "x" gives
// selected, selBox, x. The inner + joins two string lists, so it does not call this operator
// again.
QStringList operator+(const QStringList& a, const char* b)
{
    return a + QStringList{QString::fromLatin1(b)};
}

// Flattens the parts into one list that can be compared with the log: seq({A, S, {"draw"}}) gives
// allBox, selected, selBox, draw.
QStringList seq(std::initializer_list<QStringList> parts)
{
    QStringList all;
    for (const QStringList& part : parts)
        all += part;
    return all;
}

} // namespace

// Runs one scene through a chain of changes. Each block starts from the selection the block before
// left behind, so moving or removing one alters the expected entries of those after it.
TEST(InstanceNotificationOrder, AddDeleteSelectMirrorShowHide)
{
    RegistryHarness h;
    QSharedPointer<KivoModelInstance> a = makeModel("a", {10, 10, 10});
    QSharedPointer<KivoModelInstance> b = makeModel("b", {10, 10, 10});

    h.startLog();
    // The entries are kept because the delete step near the end removes this model through them.
    const EntryList entries = h.add({a});
    // The addition, then the selection of the new model, as one macro.
    EXPECT_EQ(h.log, seq({{"ui.onHaveModel", "list.addModelItem(a)", "support.onSelectedChanged()"},
                          S + "ui.onDeselectedModel", A, S, N, {"dirty", "draw"},
                          {"list.setSelectStateModelItem(a,1)", "support.onSelectedChanged(a)"},
                          S + "ui.onSelectedModel", {"draw"}}))
        << "add";

    // Added before the log is started, so its own notifications are not compared. It leaves b as
    // the selected model, which the next sequence first deselects.
    h.add({b});
    h.startLog();
    h.registry.selectInstances(QVector<KivoModelInstance*>{a.data(), b.data()});
    EXPECT_EQ(h.log, seq({{"list.setSelectStateModelItem(b,0)", "list.setSelectStateModelItem(a,1)",
                           "list.setSelectStateModelItem(b,1)", "support.onSelectedChanged(a,b)"},
                          S + "ui.onSelectedModel", {"draw"}}))
        << "select";

    h.startLog();
    // One model remains selected, so the panels still hear ui.onSelectedModel;
    // ui.onDeselectedModel comes when the selection becomes empty.
    h.registry.deselectInstances(QVector<KivoModelInstance*>{b.data()});
    EXPECT_EQ(h.log, seq({{"list.setSelectStateModelItem(b,0)", "support.onSelectedChanged(a)"},
                          S + "ui.onSelectedModel", {"draw"}}))
        << "deselect";

    h.startLog();
    h.registry.onBeginSelecting();
    // The band's choice takes effect while it is being drawn: a is deselected and b selected
    // before the band ends.
    h.registry.onSelecting({b.data()});
    h.registry.onEndSelecting();
    EXPECT_EQ(h.log, seq({{"list.setSelectStateModelItem(a,0)", "list.setSelectStateModelItem(b,1)",
                           "support.onSelectedChanged(b)"},
                          S + "ui.onSelectedModel", {"draw"},
                          // The end pushes one command whose first redo selects the band's models again.
                          {"list.setSelectStateModelItem(b,0)", "list.setSelectStateModelItem(b,1)",
                           "support.onSelectedChanged(b)"},
                          S + "ui.onSelectedModel", {"draw"}}))
        << "rubber band";

    h.startLog();
    // Mirroring with 4 removes the supports, while 1 below keeps them; the support info is asked
    // for in both cases.
    h.registry.mirrorInstances({b.data()}, 4);
    EXPECT_EQ(h.log, seq({{"support.onGetInstanceSupportInfo(b)", "support.onRemoveSupportFromInstance(b)"}, A, S,
                          A, {"draw"}}))
        << "mirror Z";
    h.startLog();
    h.registry.mirrorInstances({b.data()}, 1);
    EXPECT_EQ(h.log, seq({{"support.onGetInstanceSupportInfo(b)"}, A, S, A, {"draw"}})) << "mirror X";

    h.startLog();
    // Hiding takes the supports out of the scene but keeps b selected. Neither hide nor show sends
    // "dirty", unlike adding and deleting.
    h.registry.hideInstances({b.data()});
    EXPECT_EQ(h.log, seq({{"support.onGetInstanceSupportInfo(b)", "list.changeItemsWidgetState(0)",
                           "support.onRemoveSupportFromInstance(b)", "support.onSelectedChanged(b)"},
                          A, S, N, {"draw"}}))
        << "hide";

    h.startLog();
    h.registry.showInstances({b.data()});
    EXPECT_EQ(h.log, seq({{"list.changeItemsWidgetState(2)"}, A, {"ui.onHaveModel"}, S, N, {"draw"}})) << "show";

    h.startLog();
    // Removes a while b is selected, so a selected model is reported and ui.onNotHaveModel is not
    // sent.
    h.registry.removeInstanceEntryList(entries);
    EXPECT_EQ(h.log, seq({{"support.onGetInstanceSupportInfo(a)", "list.deleteModelItem(a)",
                           "support.onRemoveSupportFromInstance(a)", "support.onSelectedChanged(b)"},
                          S + "ui.onSelectedModel", A, S, N, {"dirty", "draw"}}))
        << "delete";

    h.startLog();
    // With the last model gone, ui.onNotHaveModel is sent ahead of the entries for the empty
    // selection.
    h.registry.removeSelectedInstanceEntryList();
    EXPECT_EQ(h.log, seq({{"support.onGetInstanceSupportInfo(b)", "list.deleteModelItem(b)",
                           "support.onRemoveSupportFromInstance(b)", "support.onSelectedChanged()",
                           "ui.onNotHaveModel"},
                          S + "ui.onDeselectedModel", A, S, N, {"dirty", "draw"}}))
        << "delete the last model";
}

TEST(InstanceNotificationOrder, RefreshAfterTransformsAndSupportChange)
{
    RegistryHarness h;
    QSharedPointer<KivoModelInstance> a = makeModel("a", {10, 10, 10});
    h.add({a});

    h.startLog();
    // A move or scale refresh tells S before A; the support change below does it the other way
    // round.
    h.registry.updateUIForMove();
    EXPECT_EQ(h.log, seq({S, A, {"ui.onMovedModel", "dirty", "draw"}})) << "move refresh";

    h.startLog();
    h.registry.updateUIForScale(2.5f);
    EXPECT_EQ(h.log, seq({S, A, {"ui.onScaledModel", "dirty", "draw"}})) << "scale refresh";
    EXPECT_FLOAT_EQ(h.recorder.lastScale.scaleRatio, 2.5f);
    // The size is still 10: the call reports the ratio it is given and does not scale the model.
    EXPECT_EQ(h.recorder.lastScale.size, QVector3D(10, 10, 10));

    h.startLog();
    emit h.supports.sig_supportChanged();
    EXPECT_EQ(h.log, seq({A, S, {"ui.onScaledModel", "ui.onMovedModel", "dirty", "draw"}})) << "supports changed";
    // The ratio comes from the scale refresh above, so this check depends on that block having run
    // first.
    EXPECT_FLOAT_EQ(h.recorder.lastScale.scaleRatio, 2.5f) << "a support change keeps the scale ratio";

    h.startLog();
    h.registry.setSceneName("/projects/p.kivo");
    EXPECT_EQ(h.log, N);
}

// With no model there is no lowest point, so the height is sent as positive infinity while x and y
// are 0.
TEST(InstanceNotificationOrder, EmptySelectionSendsInfiniteBottomCentre)
{
    RegistryHarness h;
    h.registry.updateUIForMove();
    EXPECT_EQ(h.recorder.lastMoved.x(), 0.0f);
    EXPECT_EQ(h.recorder.lastMoved.y(), 0.0f);
    // isinf also accepts negative infinity, hence the separate test of the sign.
    EXPECT_TRUE(std::isinf(h.recorder.lastMoved.z()) && h.recorder.lastMoved.z() > 0);
}

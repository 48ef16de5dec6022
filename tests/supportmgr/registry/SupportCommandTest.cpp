// The support undo commands hold data only: each redo and undo makes its one call on the support
// manager with the command's own payload.
#include "AddSupportGroupsCommand.h"
#include "BoxSelectedCommand.h"
#include "ChangedHeadLengthCommand.h"
#include "ChangedSupportBodyRadiusCommand.h"
#include "ChangedSupportTouchPointCommand.h"
#include "ChangedTouchHeadRateCommand.h"
#include "CustomDragAttachSupportCommand.h"
#include "CustomDragConnectionCommand.h"
#include "CustomDragDettachModelCommand.h"
#include "CustomDragLittleSupportCommand.h"
#include "CustomDragSingleSupportCommand.h"
#include "DeleteSupportInstanceCommand.h"
#include "EditAddSupportsCommand.h"
#include "EditDragSupportCommand.h"
#include "InstanceTestSupport.h"
#include "RemoveSupportGroupsCommand.h"
#include "SelectSupportInstanceCommand.h"
#include "SupportShowStateChangeCommand.h"

#include <functional>

#include <gtest/gtest.h>

using namespace InstanceTest;

// Each row of the table builds one command and runs it through a stack of its own, and the names
// the recording manager logged are compared as a whole list. An extra call, a missing one or a
// call in the wrong direction therefore fails the row. The first row must log
// internalAddSupportByInstance, internalRemoveSupportGroupsList and internalAddSupportByInstance,
// each with the prefix "support.".
TEST(SupportCommand, EachStepForwardsOneCall)
{
    // The two names are written without the "support." prefix, which the loop adds. Where the
    // manager has a map and a list form of one call, the name says which is meant, so the row also
    // pins the overload.
    struct Case
    {
        const char* redo;
        const char* undo;
        // Building is put off until the loop, because a command takes its manager when it is made
        // and each row has a manager of its own.
        std::function<QUndoCommand*(KivoSupportManager*)> make;
        // What the stand-in saw of the payload on redo and on undo; empty when the call takes
        // none it records. Old and new differ, so a command that swaps them fails.
        QString redoPayload;
        // Compared only when redoPayload is filled in; a row that gives this text alone checks
        // nothing but the calls.
        QString undoPayload;
    };
    const KivoSupportListMap lists;
    // A real node without a record: the manager's bodies look at it and leave it alone.
    KivoSupportInstance partNode;
    KivoSupportInstance* part = &partNode;
    // 1.5 and 2.5 are exact in binary, so their text has no rounding digits and can be compared
    // letter by letter.
    const QMap<KivoSupportInstance*, float> oldValues{{part, 1.5f}};
    const QMap<KivoSupportInstance*, float> newValues{{part, 2.5f}};
    // Nothing is put into either list. They are told apart by address alone, so they must be two
    // objects and both must live until the last row has run.
    const KivoSupportListPtr oldList = KivoSupportListPtr::create();
    const KivoSupportListPtr newList = KivoSupportListPtr::create();
    // No object stands at this address. The pointer serves only as a map key and must not be
    // dereferenced.
    KivoModelInstance* model = reinterpret_cast<KivoModelInstance*>(quintptr(0x20));
    const KivoSupportListMap oldLists{{model, oldList}};
    const KivoSupportListMap newLists{{model, newList}};
    // Lists are compared by the hexadecimal address of the object, so a command that hands over a
    // copy of the list fails like one that hands over the wrong list.
    const QString oldAddress = QString::number(quintptr(oldList.data()), 16);
    const QString newAddress = QString::number(quintptr(newList.data()), 16);
    // The lambdas hold the locals above by reference, so the table can be used only while this
    // test runs.
    const Case cases[] = {
        {"internalAddSupportByInstance", "internalRemoveSupportGroupsList",
         [&](KivoSupportManager* m) { return new AddSupportGroupsCommand(m, {}, lists); }, {}, {}},
        {"internalRemoveSupportGroupsList", "internalAddSupportByInstance",
         [&](KivoSupportManager* m) { return new RemoveSupportGroupsCommand(m, {}, lists); }, {}, {}},
        {"changeSupportState", "changeSupportState",
         [&](KivoSupportManager* m) {
             // Both directions call the same method and no payload is given, so this row checks
             // that a call is made each way and not which state it carries.
             return new SupportShowStateChangeCommand(m, KivoSupportInstance::SHOW_STATE_HIDDEN,
                                                      KivoSupportInstance::SHOW_STATE_SHOWN);
         }, {}, {}},
        {"onInternalChangedSupportTouchPoint", "onInternalChangedSupportTouchPoint",
         [&](KivoSupportManager* m) { return new ChangedSupportTouchPointCommand(m, oldValues, newValues); },
         "2.5", "1.5"},
        {"onInternalChangedHeadLength", "onInternalChangedHeadLength",
         [&](KivoSupportManager* m) { return new ChangedHeadLengthCommand(m, oldValues, newValues); }, "2.5", "1.5"},
        {"onInternalChangedSupportBodyRadius", "onInternalChangedSupportBodyRadius",
         [&](KivoSupportManager* m) { return new ChangedSupportBodyRadiusCommand(m, oldValues, newValues); },
         "2.5", "1.5"},
        {"onInternalChangedSupportTouchHeadRate", "onInternalChangedSupportTouchHeadRate",
         [&](KivoSupportManager* m) { return new ChangedTouchHeadRateCommand(m, oldValues, newValues); },
         "2.5", "1.5"},
        {"onInternalBoxSeleteSupport", "onInternalBoxSeleteSupport",
         [&](KivoSupportManager* m) { return new BoxSelectedCommand(m, oldLists, newLists); }, newAddress,
         oldAddress},
        {"onInternalEditAddSupports", "onInternalEditRemoveSupports",
         [&](KivoSupportManager* m) { return new EditAddSupportsCommand(m, EditInstanceAddedSupportInfo()); }, {}, {}},
        {"onInternalEditKeyDeleteSupports", "onInternalEditKeyAddSupports",
         [&](KivoSupportManager* m) { return new DeleteSupportInstanceCommand(m, DeleteSupportInfo()); }, {}, {}},
        {"onInternalRedoRecoverDragSupport", "onInternalUndoRecoverDragSupport",
         [&](KivoSupportManager* m) { return new EditDragSupportCommand(m, EditDragCommandInfo()); }, {}, {}},
        // These hand the same payload both ways; the payload must be the command's own.
        {"onInternalRedoCustomDragSingle(map)", "onInternalUndoCustomDragSingle(map)",
         [&](KivoSupportManager* m) { return new CustomDragSingleSupportCommand(m, newLists); }, newAddress,
         newAddress},
        {"onInternalRedoCustomDragSingle(list)", "onInternalUndoCustomDragSingle(list)",
         [&](KivoSupportManager* m) { return new CustomDragLittleSupportCommand(m, newList); }, newAddress,
         newAddress},
        {"onInternalRedoCustomDetachModelSupport", "onInternalUndoCustomDetachModelSupport",
         [&](KivoSupportManager* m) { return new CustomDragDettachModelCommand(m, oldList); }, oldAddress,
         oldAddress},
        {"onInternalRedoCustomDragAttachSupport", "onInternalUndoCustomDragAttachSupport",
         [&](KivoSupportManager* m) {
             return new CustomDragAttachSupportCommand(m, CustomDragAttachSupportCommandInfo());
         }, {}, {}},
        {"onInternalRedoCustomDragConnection", "onInternalUndoCustomDragConnection",
         [&](KivoSupportManager* m) { return new CustomDragConnectionCommand(m, CustomDragConnectionCommandInfo()); },
         {}, {}},
    };
    for (const Case& c : cases) {
        // The manager is declared before the stack, so the stack goes first and deletes its
        // command while the manager that command points to still exists. A new pair for each row
        // keeps the logs apart.
        InstanceTest::RecordingSupportManager manager;
        QUndoStack stack;
        // The stack takes ownership of the command, and push runs its redo at once. That is why
        // the log starts with a redo nobody called by name.
        stack.push(c.make(&manager));
        stack.undo();
        stack.redo();
        const QString redo = QStringLiteral("support.") + c.redo;
        const QString undo = QStringLiteral("support.") + c.undo;
        EXPECT_EQ(manager.callLog(), (QStringList{redo, undo, redo})) << c.redo;
        // For the touch point row the payload log must read 2.5, 1.5, 2.5. Rows with the same text
        // on both sides can't show a swap, only that the payload is the one the command was given.
        if (!c.redoPayload.isEmpty()) {
            EXPECT_EQ(manager.payloadLog(), (QStringList{c.redoPayload, c.undoPayload, c.redoPayload}))
                << c.redo << ": redo hands the new payload, undo the old";
        }
    }
}

// Here the command runs against the harness's manager and container, so its effect is checked
// instead of its calls: the node is in the container after the push, out of it after the undo and
// in it again after the redo.
TEST(SupportCommand, GeneratedGroupsComeAndGoAsOneStep)
{
    RegistryHarness h;
    QSharedPointer<KivoModelInstance> a = makeModel("a", {10, 10, 10});
    h.add({a});
    // The test keeps its own reference, so the address it looks for stays valid while the undo has
    // the group out of the container.
    QSharedPointer<KivoGroup> group = QSharedPointer<KivoGroup>::create();
    KivoSupportListPtr list = KivoSupportListPtr::create();
    // Both maps use the same model as key: one gives its group node, the other its support list.
    h.stack.push(new AddSupportGroupsCommand(&h.supports, {{a.data(), group}}, {{a.data(), list}}));
    EXPECT_TRUE(h.supportContainer->containsNode(group.data()));
    h.stack.undo();
    EXPECT_FALSE(h.supportContainer->containsNode(group.data()));
    EXPECT_FALSE(h.supports.hasSupportGroup(a.data()));
    h.stack.redo();
    EXPECT_TRUE(h.supportContainer->containsNode(group.data())) << "the very same group comes back";
}

// Five steps must leave four log entries: the push selects a, its undo resets, the second push
// selects b, its undo selects one of the two old models, and the last push, with nothing to
// select, logs nothing.
TEST(SupportCommand, SelectionUndoRestoresTheFirstModelOnly)
{
    InstanceTest::RecordingSupportManager manager;
    KivoModelInstance a;
    a.setName("a");
    KivoModelInstance b;
    b.setName("b");
    // oldSelected stays empty, so the undo has no model to go back to and is expected to clear the
    // selection.
    SupportInstanceSelectedInfo fromNothing;
    fromNothing.newSelected.insert(&a, KivoSupportListPtr::create());
    SupportInstanceSelectedInfo fromTwo;
    fromTwo.oldSelected.insert(&a, KivoSupportListPtr::create());
    fromTwo.oldSelected.insert(&b, KivoSupportListPtr::create());
    fromTwo.newSelected.insert(&b, KivoSupportListPtr::create());
    QUndoStack stack;
    stack.push(new SelectSupportInstanceCommand(&manager, fromNothing));
    stack.undo();
    stack.push(new SelectSupportInstanceCommand(&manager, fromTwo));
    stack.undo();
    stack.push(new SelectSupportInstanceCommand(&manager, SupportInstanceSelectedInfo()));
    const QString first = QStringLiteral("support.onInternalSelectedSupport(%1)");
    // The undo is expected to name the old model with the lower address. The two locals may lie
    // either way round, so the expected name is worked out when the test runs.
    const QString expectFirst = (&a < &b) ? first.arg("a") : first.arg("b");
    EXPECT_EQ(manager.callLog(), (QStringList{first.arg("a"), "support.onInternalResetAndClearSelectedSupport",
                                              first.arg("b"), expectFirst}))
        << "an empty new selection selects nothing";
}

TEST(SupportCommand, RemovalRequestsOfTheRegistryPushSupportSteps)
{
    RegistryHarness h;
    QSharedPointer<KivoModelInstance> a = makeModel("a", {10, 10, 10});
    h.add({a});
    const auto hung = h.hangSupports(a.data());
    // Counted after the supports are hung, so steps made by the setup do not enter the comparison.
    const int steps = h.stack.count();
    h.registry.onRemoveAllSupports();
    EXPECT_EQ(h.stack.count(), steps + 2) << "the model's supports, then the detached ones";
    EXPECT_FALSE(h.supportContainer->containsNode(hung.first.data()));
    // One undo for each of the two steps. The node is looked for only after both, as the step for
    // the model's supports was pushed first and is undone last.
    h.stack.undo();
    h.stack.undo();
    EXPECT_TRUE(h.supportContainer->containsNode(hung.first.data()));
}

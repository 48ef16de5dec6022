// The services the support manager's parts share: commands with and without the work area's
// stack, the change notice (the manager's signal, then the view's redraw) and the UI delegates,
// each set through the manager as the view and the work area set them.
#include "KivoSupportManager.h"
#include "KivoSupportParts.h"
#include "SupportManagerFixtures.h"

#include <QSignalSpy>
#include <QUndoCommand>
#include <QUndoStack>

using namespace SupportManagerTest;

namespace {

class CountingCommand : public QUndoCommand
{
public:
    CountingCommand(int& redos, bool& gone)
        : redos(redos)
        , gone(gone)
    {
    }
    ~CountingCommand() override { gone = true; }
    void redo() override { ++redos; }
    void undo() override {}

private:
    int& redos;
    bool& gone;
};

} // namespace

TEST(KivoSupportParts, ACommandRunsOnceAndIsKeptOnlyByAStack)
{
    for (bool withStack : {false, true}) {
        KivoSupportManager manager;
        QUndoStack stack;
        if (withStack)
            manager.setUndoRedoStack(&stack);
        int redos = 0;
        bool gone = false;
        manager.parts().push(new CountingCommand(redos, gone));
        const char* which = withStack ? "with a stack" : "without a stack";
        EXPECT_EQ(redos, 1) << which << ": the step runs once";
        EXPECT_EQ(gone, !withStack) << which << ": only a stack keeps the step";
        EXPECT_EQ(stack.count(), withStack ? 1 : 0) << which;
        EXPECT_EQ(manager.parts().undoStack(), withStack ? &stack : nullptr) << which;
        stack.clear();
        EXPECT_TRUE(gone) << which;
    }
}

TEST(KivoSupportParts, TheChangeNoticeIsTheManagersSignalThenARedraw)
{
    KivoSupportManager manager;
    QSignalSpy changed(&manager, &KivoSupportManager::sig_supportChanged);
    manager.parts().notifySupportChanged(); // no redraw callback yet: the redraw is skipped
    EXPECT_EQ(changed.count(), 1);

    CountingDraw draw;
    manager.setRequestDrawCallBack(&draw);
    int drawsAtSignal = -1;
    QObject::connect(&manager, &KivoSupportManager::sig_supportChanged, [&] { drawsAtSignal = draw.draws; });
    manager.parts().notifySupportChanged();
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(drawsAtSignal, 0) << "the signal goes out before the redraw";
    EXPECT_EQ(draw.draws, 1);

    manager.parts().emitSupportChanged();
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(draw.draws, 1) << "the bare signal asks for no redraw";
}

TEST(KivoSupportParts, ADelegateAddedTwiceIsToldTwice)
{
    KivoSupportManager manager;
    RecordingDelegate once, twice;
    manager.addUIDelegate(&once);
    manager.addUIDelegate(&twice);
    manager.addUIDelegate(&twice);
    manager.onGenerateSupportFinish();
    EXPECT_EQ(once.finished, 1);
    EXPECT_EQ(twice.finished, 2);
    EXPECT_EQ(manager.parts().uiDelegates().size(), 3);
}

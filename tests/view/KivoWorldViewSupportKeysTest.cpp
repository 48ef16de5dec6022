// Keys that reach the support manager: arrows and Escape through the manual-editing entry
// points, Alt as the vertical-growth switch, whatever the key repeat does.
#include "KivoSupportManager.h"
#include "RecordingSupportEditOperations.h"
#include "ViewInputSupport.h"

#include <QStringList>

using namespace ViewTest;

namespace {

// Sends key events straight to the view and checks what they lead to. One test swaps the editing
// operations for a recorder and compares the recorded call names; the other reads the
// vertical-growth flag of the view's own support manager. sendEvent returns only after the view
// has handled the event, so each check can follow its key directly.
class SupportKeysTest : public InputFixture
{
protected:
    void key(QEvent::Type type, int k, bool autoRepeat = false)
    {
        QKeyEvent event(type, k, Qt::NoModifier, QString(), autoRepeat);
        QCoreApplication::sendEvent(view.get(), &event);
    }
    void tap(int k)
    {
        key(QEvent::KeyPress, k);
        key(QEvent::KeyRelease, k);
    }
    RecordingSupportEditOperations editing;
};

TEST_F(SupportKeysTest, ArrowsInEveryModeEscapeOnlyInSupportEdit)
{
    view->setSupportEditOperations(&editing);
    for (int mode : {0, 6}) {
        view->onOperationModeChanged(mode);
        editing.clear();
        for (int k : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down, Qt::Key_Escape})
            tap(k);
        // Same order as the keys above, one entry per tap: a release that also made a call would
        // show up here as a duplicate.
        QStringList expected{"onHeadToLeft", "onHeadToUp", "onHeadToRigth", "onHeadToDown"};
        if (mode == 6)
            expected << "onCancelDragingGenerateSupport";
        EXPECT_EQ(editing.names(), expected) << "mode " << mode;
    }
    view->setSupportEditOperations(nullptr);
    tap(Qt::Key_Left);
    tap(Qt::Key_Escape);
    // The five are the four arrows and Escape of the mode 6 round, since clear() emptied the list
    // when that round began. The two taps after the operations were taken away must not raise it.
    EXPECT_EQ(editing.calls.size(), 5) << "without editing operations no call is made";
}

TEST_F(SupportKeysTest, AltSwitchesVerticalGrowthOncePerPress)
{
    KivoSupportManager* manager = view->getSupportManager();
    ASSERT_FALSE(manager->getSupportGrowVertical());
    key(QEvent::KeyPress, Qt::Key_Alt);
    EXPECT_TRUE(manager->getSupportGrowVertical());
    // A repeat's release must not end the hold.
    key(QEvent::KeyRelease, Qt::Key_Alt, true);
    key(QEvent::KeyPress, Qt::Key_Alt, true);
    EXPECT_TRUE(manager->getSupportGrowVertical());
    EXPECT_TRUE(state->altPressed);
    key(QEvent::KeyRelease, Qt::Key_Alt);
    EXPECT_FALSE(manager->getSupportGrowVertical());
    EXPECT_FALSE(state->altPressed);
}

} // namespace

// Keys that reach the support manager: arrows and Escape through the manual-editing entry
// points, Alt as the vertical-growth switch, whatever the key repeat does.
#include "KivoSupportEditOperations.h"
#include "KivoSupportManager.h"
#include "ViewInputSupport.h"

#include <QStringList>

using namespace ViewTest;

namespace {

class RecordingEditOperations : public KivoSupportEditOperations
{
public:
    void onHeadToLeft() override { calls << "left"; }
    void onHeadToUp() override { calls << "up"; }
    void onHeadToRigth() override { calls << "right"; }
    void onHeadToDown() override { calls << "down"; }
    void onCancelDragingGenerateSupport() override { calls << "cancel"; }
    QStringList calls;
};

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
    RecordingEditOperations editing;
};

TEST_F(SupportKeysTest, ArrowsInEveryModeEscapeOnlyInSupportEdit)
{
    view->setSupportEditOperations(&editing);
    for (int mode : {0, 6}) {
        view->onOperationModeChanged(mode);
        editing.calls.clear();
        for (int k : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down, Qt::Key_Escape})
            tap(k);
        const QStringList expected = mode == 6 ? QStringList{"left", "up", "right", "down", "cancel"}
                                               : QStringList{"left", "up", "right", "down"};
        EXPECT_EQ(editing.calls, expected) << "mode " << mode;
    }
    view->setSupportEditOperations(nullptr);
    tap(Qt::Key_Left);
    tap(Qt::Key_Escape);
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

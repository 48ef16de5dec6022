// The page's support panels and the view's support-editing keys: the real container is created, follows the model registry and turns
// its Edit and Apply presses into the page's operation modes.
#include "SupportManagerFixtures.h"
#include "KivoLayoutTestSupport.h"
#include "KivoModelInstanceManager.h"
#include "KivoSupportManager.h"
#include "KivoSupportUIContainer.h"
#include "KivoWorldView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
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

// The page's support panels: the real container is created, follows the model registry and turns
// its Edit and Apply presses into the page's operation modes.
#include "KivoLayoutTestSupport.h"
#include "KivoModelInstanceManager.h"
#include "KivoSupportManager.h"
#include "KivoSupportUIContainer.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QTemporaryDir>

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

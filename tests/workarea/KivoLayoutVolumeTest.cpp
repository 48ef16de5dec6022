// The status line names what leaves the printable volume and on which side; the work view's
// tray lights a red wall for the same crossing.
#include "KivoLayoutTestSupport.h"
#include "KivoModelItemWidget.h"
#include "KivoModelManager.h"
#include "KivoPrinterPropertyManager.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoProgressBar.h"
#include "KivoVolumeReport.h"

using namespace KivoTest;

namespace {

QVector3D buildArea()
{
    return KivoPrinterPropertyManager::getInstance()
        ->getPrinterProperty(KivoPrinterTypeMgr::getInstance()->getPrinterType())
        .computeBuildArea();
}

// Moves the selection so that its box's centre is at (x, y) and its bottom at z.
void moveTo(KivoModelInstanceManager* registry, const QVector3D& position)
{
    MoveCommand command;
    command.position = position;
    registry->updateMove(command);
}

} // namespace

TEST(KivoLayoutVolume, AModelPastASideIsNamedWithTheSide)
{
    KivoPrinterTypeMgr::getInstance()->updatePrinterType(QStringLiteral("MORVO PLUS"));
    JobsFixture f;
    f.loadFlat(1, QVector3D(10, 10, 10));
    KivoModelInstanceManager* registry = f.registry();
    registry->selectAllInstances();
    ASSERT_EQ(probar_wid->getText(), QStringLiteral("Ready"));
    const QVector3D area = buildArea();
    const float halfX = area.x() / 2;
    const float halfY = area.y() / 2;
    struct Case
    {
        const char* side;
        QVector3D position;
    };
    // Half of the 10 mm box past each side, the centre of the plate between the cases.
    const Case cases[] = {{"left", {-halfX, 0, 0}},          {"right", {halfX, 0, 0}},
                          {"front", {0, -halfY, 0}},         {"back", {0, halfY, 0}},
                          {"top", {0, 0, area.z() - 5}},     {"below the plate", {0, 0, -5}},
                          {"left, back", {-halfX, halfY, 0}}};
    for (const Case& c : cases) {
        moveTo(registry, c.position);
        const QString expected = QStringLiteral("Outside the printable volume: m0 (%1).").arg(c.side);
        EXPECT_EQ(probar_wid->getText(), expected) << c.side;
        EXPECT_EQ(f.page->volumeReport(), expected) << c.side;
        moveTo(registry, {0, 0, 0});
        EXPECT_EQ(probar_wid->getText(), QStringLiteral("Ready")) << c.side << ": back inside";
        EXPECT_TRUE(f.page->volumeReport().isEmpty()) << c.side;
    }
    // Resting on the plate with rounding errors is inside.
    moveTo(registry, {0, 0, -0.1f});
    EXPECT_TRUE(f.page->volumeReport().isEmpty());
}

TEST(KivoLayoutVolume, SupportsPastASideAreNamedForTheirModel)
{
    KivoPrinterTypeMgr::getInstance()->updatePrinterType(QStringLiteral("MORVO PLUS"));
    JobsFixture f;
    f.load(1);
    KivoModelInstanceManager* registry = f.registry();
    registry->selectAllInstances();
    ASSERT_TRUE(f.generate());
    KivoModelInstance* model = registry->getAllInstances().first();
    QSharedPointer<KivoGroup> group;
    KivoSupportListPtr list;
    f.page->getSupportManager()->onGetInstanceSupportInfo(model, group, list);
    ASSERT_TRUE(group);
    const KivoBoundingBoxf supports = group->getBoundingBox();
    const KivoBoundingBoxf own = model->getBoundingBox();
    // The supports' feet reach past the model's footprint; the model is put where only they cross.
    ASSERT_LT(supports.min.x(), own.min.x());
    const float overhang = own.min.x() - supports.min.x();
    const float halfX = buildArea().x() / 2;
    MoveCommand command;
    command.position = QVector3D(-halfX + (own.max.x() - own.min.x()) / 2 + overhang / 2,
                                 (own.min.y() + own.max.y()) / 2, own.min.z());
    registry->updateMove(command);
    ASSERT_FALSE(f.supports(model)->isEmpty()) << "a move on the plate keeps the supports";
    EXPECT_EQ(probar_wid->getText(), QStringLiteral("Outside the printable volume: supports of m0 (left)."));
}

// Two models of one file are told apart in the message as in the model list: the second row of
// the same name carries its number, and the message uses the row's name.
TEST(KivoLayoutVolume, TwoModelsOfOneFileAreNamedAsTheModelListNamesThem)
{
    KivoPrinterTypeMgr::getInstance()->updatePrinterType(QStringLiteral("MORVO PLUS"));
    JobsFixture f;
    const QString box = writeBox(f.dir.filePath(QStringLiteral("bunny60.stl")), QVector3D(10, 10, 10));
    f.page->loadingFiles({box, box});
    ASSERT_TRUE(f.waitForJob());
    KivoModelInstanceManager* registry = f.registry();
    const QVector<KivoModelInstance*> models = registry->getAllInstances();
    ASSERT_EQ(models.size(), 2);
    QStringList rows;
    for (KivoModelInstance* m : models) {
        KivoModelItemWidget* row = f.page->modelManager()->rowWidget(m);
        ASSERT_TRUE(row);
        rows << row->nameLabel()->text();
    }
    EXPECT_EQ(rows.join(" | ").toStdString(), "bunny60 | bunny60 #2") << "the list tells the two rows apart";

    const float halfY = buildArea().y() / 2;
    registry->selectInstances(QVector<KivoModelInstance*>{models[1]});
    moveTo(registry, {0, -halfY, 0});
    registry->selectInstances(QVector<KivoModelInstance*>{models[0]});
    moveTo(registry, {0, halfY, 0});
    EXPECT_EQ(probar_wid->getText().toStdString(), "Outside the printable volume: bunny60 (back); bunny60 #2 (front).");
}

TEST(KivoLayoutVolume, DescribesEveryItemOutside)
{
    const QVector3D area(100, 60, 150);
    const KivoBoundingBoxf inside(QVector3D(-10, -10, 0), QVector3D(10, 10, 20));
    const KivoBoundingBoxf leftBelow(QVector3D(-60, -10, -1), QVector3D(-40, 10, 20));
    const KivoBoundingBoxf frontTop(QVector3D(-10, -31, 0), QVector3D(10, 10, 151));
    const QVector<KivoVolumeReport::Item> items{{"egg", false, inside},
                                                {"egg", true, leftBelow},
                                                {"bunny", false, frontTop},
                                                {QString(), true, frontTop},
                                                {"empty", false, KivoBoundingBoxf()}};
    EXPECT_EQ(KivoVolumeReport::describe(items, area),
              QStringLiteral("Outside the printable volume: supports of egg (left, below the plate); bunny (front, "
                             "top); supports without a model (front, top)."));
    EXPECT_TRUE(KivoVolumeReport::describe({items[0], items[4]}, area).isEmpty());
    // On the bounds is inside.
    EXPECT_EQ(
        KivoVolumeReport::sidesOutside(KivoBoundingBoxf(QVector3D(-50, -30, -0.2f), QVector3D(50, 30, 150)), area), 0);
}

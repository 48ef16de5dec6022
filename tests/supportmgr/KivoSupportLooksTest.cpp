// Looks by operation mode and selection, the transparency from the view angle, the eight sets.
#include "KivoSupportLooks.h"
#include "KivoSupportSelection.h"
#include "KivoSupportStore.h"
#include "SupportManagerFixtures.h"

#include "KivoColorSetting.h"
#include "Uniform.h"

#include <cmath>

using namespace SupportManagerTest;

namespace {

class SupportLooksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The models stand 20 apart and each has its own list and group, so a test can select one
        // and check that the other is left alone.
        listA = h.add(&a, loneSupportRecords(0, 0));
        listB = h.add(&b, loneSupportRecords(20, 0));
    }

    // Touch points and bodies are fetched separately because mode 6 treats them differently: touch
    // points use the plain edit looks, bodies the transparent ones.
    QSharedPointer<KivoSupportInstance> touchA()
    {
        return Harness::nodeOf(listA, KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT);
    }
    QSharedPointer<KivoSupportInstance> bodyA()
    {
        return Harness::nodeOf(listA, KivoSupportTreeData::SUPPORT_DATA_BODY);
    }
    spKivoGroup groupOf(KivoModelInstance* m) { return h.manager.parts().store().groups().value(m); }
    // For the two transparent sets only; the other six carry no such uniform.
    float transparent(const QSharedPointer<KivoStateSet>& set)
    {
        return set->getUniform(QStringLiteral("material.transparent"))->getValue().toFloat();
    }

    Harness h;
    KivoModelInstance a;
    KivoModelInstance b;
    KivoSupportListPtr listA;
    KivoSupportListPtr listB;
};

struct AngleCase
{
    const char* name;
    float angle;
    // Expected result: 0 shows the transparent looks as unselected, 1 is the upper limit.
    float transparency;
};

class AngleTest : public ::testing::TestWithParam<AngleCase>
{
};

} // namespace

TEST(SupportStateSets, ColoursAndOverrideFlags)
{
    // A bare manager without stack, redraw callback or model: the eight sets must be complete from
    // construction on.
    KivoSupportManager manager;
    struct Row
    {
        const char* name;
        QSharedPointer<KivoStateSet> set;
        QColor colour;
        // The flag is part of the look. The plain and the override edit-unselected sets have the
        // same colour and differ in this value alone.
        unsigned int flags;
        bool transparent;
    } rows[] = {
        {"edit selected transparent", manager.parts().looks().editSelectedTransparentStateSet(),
         KivoColorSetting::SUPPORT_MODE_EDIT_SELECTED_COLOR, KivoStateSet::ValueProtected, true},
        {"edit unselected transparent", manager.parts().looks().editUnselectedTransparentStateSet(),
         KivoColorSetting::SUPPORT_MODE_EDIT_UNSELECT_COLOR, KivoStateSet::ValueProtected, true},
        {"edit selected", manager.parts().looks().editSelectedStateSet(),
         KivoColorSetting::SUPPORT_MODE_EDIT_SELECTED_COLOR, KivoStateSet::ValueProtected, false},
        {"edit unselected", manager.parts().looks().editUnselectedStateSet(),
         KivoColorSetting::SUPPORT_MODE_EDIT_UNSELECT_COLOR, KivoStateSet::ValueProtected, false},
        {"edit unselected override", manager.parts().looks().editUnselectedOverrideStateSet(),
         KivoColorSetting::SUPPORT_MODE_EDIT_UNSELECT_COLOR, KivoStateSet::ValueOverride, false},
        {"general selected", manager.parts().looks().generalSelectedStateSet(),
         KivoColorSetting::SUPPORT_GENERAL_SELECTED_COLOR, KivoStateSet::ValueOverride, false},
        {"general unselected", manager.parts().looks().generalUnselectedStateSet(),
         KivoColorSetting::SUPPORT_GENERAL_UNSELECT_COLOR, KivoStateSet::ValueOverride, false},
        {"slice", manager.parts().looks().sliceModeStateSet(), KivoColorSetting::SUPPORT_SLICE_MODE_COLOR,
         KivoStateSet::ValueOverride, false},
    };
    for (const Row& row : rows) {
        const auto& uniforms = row.set->getUniformList();
        const QVector3D rgb(float(row.colour.redF()), float(row.colour.greenF()), float(row.colour.blueF()));
        for (const char* name : {"material.ambient", "material.diffuse"}) {
            ASSERT_TRUE(uniforms.contains(name)) << row.name << " " << name;
            // Each map entry is a pair of the uniform and its flag, so colour and flag are checked
            // separately.
            EXPECT_EQ(uniforms.value(name).first->getValue().value<QVector3D>(), rgb) << row.name << " " << name;
            EXPECT_EQ(uniforms.value(name).second, row.flags) << row.name << " " << name;
        }
        EXPECT_EQ(uniforms.contains("material.transparent"), row.transparent) << row.name;
        // The exact count catches a stray uniform: ambient and diffuse make 2, and the
        // transparency makes 3.
        EXPECT_EQ(uniforms.size(), row.transparent ? 3 : 2) << row.name;
    }
}

TEST_P(AngleTest, TransparencyFromTheViewAngle)
{
    KivoSupportManager manager;
    manager.parts().looks().setAngleValue(0.3f); // away from every expected value, so each case is a change
    // The middle case shows the formula: 0.5 gives -log10(0.5) = 0.30103. The ends are cut off:
    // 0.05 would give 1.301 and becomes 1, 0.95 would give 0.022 and becomes 0. Zero and negative
    // angles, where the logarithm has no value, count as 1.
    manager.parts().looks().setAngleValue(GetParam().angle);
    EXPECT_NEAR(manager.getTransparency(), GetParam().transparency, 1e-3) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(SupportLooks, AngleTest,
                         ::testing::Values(AngleCase{"straight_down", 1.0f, 0.0f}, AngleCase{"near_down", 0.95f, 0.0f},
                                           AngleCase{"half", 0.5f, 0.30103f}, AngleCase{"flat", 0.05f, 1.0f},
                                           AngleCase{"zero", 0.0f, 1.0f}, AngleCase{"negative", -0.5f, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SupportLooksTest, SmallTransparencyChangesAreIgnoredAndOnlyModeSixRecolours)
{
    h.manager.parts().looks().setAngleValue(0.5f);
    const float t = h.manager.getTransparency();
    // The logarithm moves by about 0.000009 here, below the limit of 0.0001. The exact comparison
    // shows that the stored value was not touched at all.
    h.manager.parts().looks().setAngleValue(0.50001f);
    EXPECT_EQ(h.manager.getTransparency(), t) << "a change under 1e-4 is ignored";

    // The general look serves as a marker: mode 6 does not give it to a body, so any recolouring
    // would replace it and be noticed.
    bodyA()->setStateSet(h.manager.parts().looks().generalSelectedStateSet());
    h.manager.parts().looks().setAngleValue(1.0f);
    EXPECT_EQ(bodyA()->getStateSet(), h.manager.parts().looks().generalSelectedStateSet())
        << "outside mode 6 no look is applied";

    h.manager.setCurrentOperationMode(6);
    // Transparency goes to about 0.7, a large enough change, and in mode 6 that reapplies the
    // looks. Nothing is selected, so the body gets the unselected one.
    h.manager.parts().looks().setAngleValue(0.2f);
    EXPECT_EQ(bodyA()->getStateSet(), h.manager.parts().looks().editUnselectedTransparentStateSet());
    // Both transparent sets must follow the value, also the selected one that no node is using at
    // this point.
    EXPECT_NEAR(transparent(h.manager.parts().looks().editUnselectedTransparentStateSet()), h.manager.getTransparency(),
                1e-6);
    EXPECT_NEAR(transparent(h.manager.parts().looks().editSelectedTransparentStateSet()), h.manager.getTransparency(),
                1e-6);
    EXPECT_NE(touchA()->getStateSet(), h.manager.parts().looks().editUnselectedTransparentStateSet())
        << "touch points keep their look";

    // The marker is put back while mode 6 is still active. The step from 0.2 to 0.20001 changes
    // the transparency by only about 0.00002, so it must survive.
    bodyA()->setStateSet(h.manager.parts().looks().generalSelectedStateSet());
    h.manager.parts().looks().setAngleValue(0.20001f);
    EXPECT_EQ(bodyA()->getStateSet(), h.manager.parts().looks().generalSelectedStateSet())
        << "an ignored change does not recolour even in mode 6";
}

TEST_F(SupportLooksTest, ModeTimesSelectionTable)
{
    struct Row
    {
        int mode;
        QSharedPointer<KivoStateSet> selected;   // group look of the selected model
        QSharedPointer<KivoStateSet> unselected; // group look of the other
    };
    // In mode 5 both columns hold the same look: the selection is not shown on the groups there,
    // unlike in the other modes of the table.
    const Row rows[] = {
        {0, h.manager.parts().looks().generalSelectedStateSet(), h.manager.parts().looks().generalUnselectedStateSet()},
        {2, h.manager.parts().looks().generalSelectedStateSet(), h.manager.parts().looks().generalUnselectedStateSet()},
        {3, h.manager.parts().looks().generalSelectedStateSet(), h.manager.parts().looks().generalUnselectedStateSet()},
        {4, h.manager.parts().looks().generalSelectedStateSet(), h.manager.parts().looks().generalUnselectedStateSet()},
        {10, h.manager.parts().looks().generalSelectedStateSet(),
         h.manager.parts().looks().generalUnselectedStateSet()},
        {5, h.manager.parts().looks().editUnselectedStateSet(), h.manager.parts().looks().editUnselectedStateSet()},
    };
    for (const Row& row : rows) {
        // Cleared for each row, because the first five rows expect the same looks and a leftover
        // from the row before would let them pass.
        groupOf(&a)->setStateSet({});
        groupOf(&b)->setStateSet({});
        h.manager.setCurrentOperationMode(row.mode);
        h.manager.onSelectedChanged({&a});
        EXPECT_EQ(groupOf(&a)->getStateSet(), row.selected) << "mode " << row.mode;
        EXPECT_EQ(groupOf(&b)->getStateSet(), row.unselected) << "mode " << row.mode;
    }

    // Mode 6 looks per node: with transparency 0 only touch points show the selection.
    h.manager.parts().looks().setAngleValue(1.0f);
    h.manager.setCurrentOperationMode(6);
    // Picking the body selects the touch point as well, so the selection can be read from a node
    // that was not clicked. Angle 1 means transparency 0, which keeps the body in its unselected
    // look.
    h.manager.onSelectedSupport(bodyA().data());
    EXPECT_EQ(touchA()->getStateSet(), h.manager.parts().looks().editSelectedStateSet());
    EXPECT_EQ(bodyA()->getStateSet(), h.manager.parts().looks().editUnselectedTransparentStateSet())
        << "below the 0.5 threshold";
    // -log10(0.1) is 1, above the threshold. The change of angle alone switches the body to the
    // selected look, with no new selection made.
    h.manager.parts().looks().setAngleValue(0.1f);
    EXPECT_EQ(bodyA()->getStateSet(), h.manager.parts().looks().editSelectedTransparentStateSet())
        << "at full transparency";

    // Mode 7 only redraws.
    groupOf(&a)->setStateSet({});
    // Taken right before the mode change, so earlier redraws do not count and exactly one must
    // follow.
    const int draws = h.draw.draws;
    h.manager.setCurrentOperationMode(7);
    EXPECT_FALSE(groupOf(&a)->getStateSet()) << "slice mode recolours nothing";
    EXPECT_EQ(h.draw.draws, draws + 1) << "but redraws";
}

TEST_F(SupportLooksTest, PendingGeneratedGroupsGetTheUnselectedLook)
{
    auto pending = spKivoGroup::create();
    // Delivered without the command that would put it in the scene, so the look must be given on
    // arrival. Model a already has supports, which does not matter for a pending group.
    h.manager.onAddSupportsToInstance(&a, pending, spSupportInstanceList::create());
    EXPECT_EQ(pending->getStateSet(), h.manager.parts().looks().generalUnselectedStateSet());
}

TEST_F(SupportLooksTest, ShowStateChangeEmptiesSelectionAndRedrawsTwice)
{
    // Counted as a difference because the setup may have drawn already.
    const int draws = h.draw.draws;
    h.manager.changeSupportState();
    EXPECT_EQ(h.draw.draws, draws + 2);
    h.manager.setCurrentOperationMode(6);
    h.manager.onSelectedSupport(bodyA().data());
    ASSERT_FALSE(h.manager.parts().selection().selected().isEmpty());
    // Called again with something selected: the selection must be emptied and the nodes recoloured
    // too, or the touch point would still look selected.
    h.manager.changeSupportState();
    EXPECT_TRUE(h.manager.parts().selection().selected().isEmpty());
    EXPECT_EQ(touchA()->getStateSet(), h.manager.parts().looks().editUnselectedStateSet());
}

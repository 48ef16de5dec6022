/*
 * Pins the colour constants to fixed values, so that an accidental change of a shade is noticed. A
 * table pairs each constant with its expected components and one parameterised test checks every
 * row, while a separate test checks some of the same colours as fractions from 0 to 1.
 */
#include "KivoColorSetting.h"

#include <gtest/gtest.h>

struct ColourCase
{
    const char* name;
    // Held by address, so the row refers to the constant itself and its components are read in the
    // test body.
    const QColor* colour;
    int r, g, b;
};

class KivoColorSettingTest : public ::testing::TestWithParam<ColourCase>
{
};

TEST_P(KivoColorSettingTest, OpaqueWithTheFixedComponents)
{
    const ColourCase& c = GetParam();
    EXPECT_EQ(c.colour->red(), c.r) << c.name;
    EXPECT_EQ(c.colour->green(), c.g) << c.name;
    EXPECT_EQ(c.colour->blue(), c.b) << c.name;
    EXPECT_EQ(c.colour->alpha(), 255) << c.name;
}

using namespace KivoColorSetting;
INSTANTIATE_TEST_SUITE_P(
    Constants, KivoColorSettingTest,
    ::testing::Values(ColourCase{"UNSELECTED", &UNSELECTED_COLOR, 163, 163, 164},
                      ColourCase{"SELECTED", &SELECTED_COLOR, 71, 140, 187},
                      ColourCase{"EDIT_SUPPORT_MODE", &EDIT_SUPPORT_MODE_COLOR, 76, 76, 76},
                      ColourCase{"GENERAL_UNSELECT", &SUPPORT_GENERAL_UNSELECT_COLOR, 79, 79, 79},
                      ColourCase{"GENERAL_SELECTED", &SUPPORT_GENERAL_SELECTED_COLOR, 54, 99, 130},
                      ColourCase{"EDIT_UNSELECT", &SUPPORT_MODE_EDIT_UNSELECT_COLOR, 0, 178, 0},
                      ColourCase{"EDIT_SELECTED", &SUPPORT_MODE_EDIT_SELECTED_COLOR, 0, 255, 255},
                      ColourCase{"EDIT_HOVERED", &SUPPORT_MODE_EDIT_HOVERED_COLOR, 255, 128, 128},
                      ColourCase{"SLICE_MODE", &SUPPORT_SLICE_MODE_COLOR, 71, 140, 187}));

TEST(KivoColorSetting, ShaderFractions)
{
    // The fraction is the component divided by 255: 71 / 255 = 0.278, and below 140 / 255 = 0.549
    // and 76 / 255 = 0.298.
    EXPECT_NEAR(SELECTED_COLOR.redF(), 0.278, 1e-3);
    EXPECT_NEAR(SELECTED_COLOR.greenF(), 0.549, 1e-3);
    EXPECT_NEAR(EDIT_SUPPORT_MODE_COLOR.blueF(), 0.298, 1e-3);
}

/*
 * Checks the attributes as plain objects, with no OpenGL calls of its own. An attribute is
 * identified by its type and member number, and a table test confirms that key for each class and
 * for its clone. Further tests show that cloning resets the values to defaults, how the setters
 * treat faces and blend pairs, and how a state set uses the key to decide between replacing and
 * adding.
 */
#include "BlendFunc.h"
#include "ClipPlane.h"
#include "CullFace.h"
#include "Depth.h"
#include "Hint.h"
#include "KivoProgram.h"
#include "KivoStateSet.h"
#include "KivoStencil.h"
#include "LineStipple.h"
#include "LineWidth.h"
#include "PolygonMode.h"
#include "PolygonOffset.h"
#include "Texture2D.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

struct KeyCase
{
    const char* name;
    // A factory, so the test body creates its own attribute and the table holds no shared objects.
    std::function<QSharedPointer<KivoStateAttribute>()> make;
    KivoStateAttribute::Type type;
    // Tells apart attributes of one type that may be active together; 0 for the classes that need
    // no such number.
    unsigned int member;
};

std::ostream& operator<<(std::ostream& os, const KeyCase& c)
{
    return os << c.name;
}

class StateAttributeKeyTest : public ::testing::TestWithParam<KeyCase>
{
};

} // namespace

// Compares the key of the original and of its clone with the same expected values, so a clone can
// stand in for the original in a lookup by key.
TEST_P(StateAttributeKeyTest, KeyAndCloneKeepTypeAndMember)
{
    const KeyCase c = GetParam();
    const QSharedPointer<KivoStateAttribute> attribute = c.make();
    EXPECT_EQ(attribute->getType(), c.type);
    EXPECT_EQ(attribute->getMember(), c.member);
    const QSharedPointer<KivoStateAttribute> clone = attribute->cloneType();
    // Fatal on failure, because the lines below dereference the clone.
    ASSERT_FALSE(clone.isNull());
    // Shared pointers compare by address, so this checks identity and not content.
    EXPECT_NE(clone, attribute) << "cloneType makes a new object";
    EXPECT_EQ(clone->getType(), c.type);
    EXPECT_EQ(clone->getMember(), c.member) << "the member survives cloning where it is a field";
}

// For most classes the member is 0. A clip plane reports its plane number, here 1, and a hint
// reports its first argument, so the same 0x0C51 appears in the constructor and in the key.
INSTANTIATE_TEST_SUITE_P(
    EveryAttribute, StateAttributeKeyTest,
    ::testing::Values(
        KeyCase{"Texture2D", [] { return QSharedPointer<Texture2D>::create(); }, KivoStateAttribute::TypeTexture2D, 0},
        KeyCase{"PolygonMode", [] { return QSharedPointer<PolygonMode>::create(); }, KivoStateAttribute::TypePolygonMode, 0},
        KeyCase{"PolygonOffset", [] { return QSharedPointer<PolygonOffset>::create(); }, KivoStateAttribute::TypePolygonOffset, 0},
        KeyCase{"CullFace", [] { return QSharedPointer<CullFace>::create(); }, KivoStateAttribute::TypeCullFace, 0},
        KeyCase{"LineWidth", [] { return QSharedPointer<LineWidth>::create(3.0f); }, KivoStateAttribute::TypeLineWidth, 0},
        KeyCase{"LineStipple", [] { return QSharedPointer<LineStipple>::create(); }, KivoStateAttribute::TypeLineStipple, 0},
        KeyCase{"BlendFunc", [] { return QSharedPointer<BlendFunc>::create(); }, KivoStateAttribute::TypeBlendFunc, 0},
        KeyCase{"KivoStencil", [] { return QSharedPointer<KivoStencil>::create(); }, KivoStateAttribute::TypeStencil, 0},
        KeyCase{"Depth", [] { return QSharedPointer<Depth>::create(); }, KivoStateAttribute::TypeDepth, 0},
        KeyCase{"ClipPlane1", [] { return QSharedPointer<ClipPlane>::create(1u, QVector4D(0, 0, 1, 2)); },
                KivoStateAttribute::TypeClipPlane, 1},
        KeyCase{"KivoProgram", [] { return QSharedPointer<KivoProgram>::create(); }, KivoStateAttribute::TypeProgram, 0},
        KeyCase{"HintPointSmooth", [] { return QSharedPointer<Hint>::create(0x0C51u, 0x1102u); },
                KivoStateAttribute::TypeHint, 0x0C51}));

// Every source object is given values other than the defaults, so a clone that copied them would
// be caught. The static casts are unchecked and rely on cloneType() returning the same class.
TEST(StateAttributeTest, CloneTypeGivesDefaults)
{
    LineWidth wide(5.0f);
    EXPECT_EQ(wide.cloneType().staticCast<LineWidth>()->getWidth(), 1.0f);

    ClipPlane plane(1, QVector4D(1, 2, 3, 4));
    EXPECT_EQ(plane.cloneType().staticCast<ClipPlane>()->getClipPlane(), QVector4D(0, 0, 0, 0));

    Hint hint(0x0C50, 0x1102);
    EXPECT_EQ(hint.cloneType().staticCast<Hint>()->getMode(), static_cast<unsigned int>(GL_DONT_CARE));

    Depth depth(Depth::ALWAYS, 0.2, 0.8, false);
    const auto depthClone = depth.cloneType().staticCast<Depth>();
    EXPECT_EQ(depthClone->getFunction(), Depth::LESS);
    EXPECT_EQ(depthClone->getZNear(), 0.0);
    EXPECT_EQ(depthClone->getZFar(), 1.0);
    EXPECT_TRUE(depthClone->getWriteMask());

    // LINE is set on both faces, so FILL on the clone's back face can only be the default.
    PolygonMode lines(PolygonMode::FRONT_AND_BACK, PolygonMode::LINE);
    EXPECT_EQ(lines.cloneType().staticCast<PolygonMode>()->getMode(PolygonMode::BACK), PolygonMode::FILL);
}

TEST(StateAttributeTest, PolygonModeFaces)
{
    PolygonMode mode;
    EXPECT_EQ(mode.getMode(PolygonMode::FRONT), PolygonMode::FILL);
    mode.setMode(PolygonMode::FRONT_AND_BACK, PolygonMode::LINE);
    EXPECT_EQ(mode.getMode(PolygonMode::FRONT), PolygonMode::LINE);
    EXPECT_EQ(mode.getMode(PolygonMode::BACK), PolygonMode::LINE);
    // Makes the two faces differ, which is needed to see which one a query for FRONT_AND_BACK
    // reports.
    mode.setMode(PolygonMode::BACK, PolygonMode::POINT);
    EXPECT_EQ(mode.getMode(PolygonMode::FRONT_AND_BACK), PolygonMode::LINE) << "face 0 answers the front mode";
    EXPECT_EQ(mode.getMode(PolygonMode::BACK), PolygonMode::POINT);
    // FILL matches neither stored mode, LINE in front and POINT at the back, so a write to either
    // face would show.
    mode.setMode(static_cast<PolygonMode::Face>(5), PolygonMode::FILL);
    EXPECT_EQ(mode.getMode(PolygonMode::FRONT), PolygonMode::LINE) << "an unknown face changes nothing";
    EXPECT_EQ(mode.getMode(PolygonMode::BACK), PolygonMode::POINT);
}

TEST(StateAttributeTest, BlendFuncPairs)
{
    BlendFunc blend;
    blend.setFunction(GL_ONE, GL_ZERO);
    EXPECT_EQ(blend.getSourceAlpha(), static_cast<unsigned int>(GL_ONE)) << "two arguments set the alpha pair too";
    EXPECT_EQ(blend.getDestinationAlpha(), static_cast<unsigned int>(GL_ZERO));
    blend.setFunction(GL_SRC_COLOR, GL_DST_COLOR, GL_ONE, GL_ZERO);
    EXPECT_EQ(blend.getSourceRGB(), static_cast<unsigned int>(GL_SRC_COLOR));
    EXPECT_EQ(blend.getDestinationRGB(), static_cast<unsigned int>(GL_DST_COLOR));
    EXPECT_EQ(blend.getSourceAlpha(), static_cast<unsigned int>(GL_ONE));
    // The destination factors differ at this point, GL_DST_COLOR for colour and GL_ZERO for alpha;
    // the single-argument setter overwrites both.
    blend.setDestination(GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(blend.getDestinationRGB(), static_cast<unsigned int>(GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_EQ(blend.getDestinationAlpha(), static_cast<unsigned int>(GL_ONE_MINUS_SRC_ALPHA));
}

TEST(StateAttributeTest, SecondPolygonModeReplacesButClipPlanesCoexist)
{
    KivoStateSet set;
    set.setAttribute(QSharedPointer<PolygonMode>::create());
    set.setAttribute(QSharedPointer<PolygonMode>::create(PolygonMode::FRONT, PolygonMode::LINE));
    set.setAttribute(QSharedPointer<ClipPlane>::create(0u, QVector4D(0, 0, 1, 0)));
    set.setAttribute(QSharedPointer<ClipPlane>::create(1u, QVector4D(0, 0, -1, 5)));
    // Four calls leave three entries. Both polygon modes have the key (TypePolygonMode, 0), so the
    // second replaces the first, while the clip planes have members 0 and 1 and are both kept.
    EXPECT_EQ(set.getAttributeList().size(), 3);
    // The front mode LINE identifies the survivor as the attribute set last, since a default
    // PolygonMode would answer FILL.
    EXPECT_EQ(set.getAttribute(KivoStateAttribute::TypePolygonMode).staticCast<PolygonMode>()->getMode(PolygonMode::FRONT),
              PolygonMode::LINE);
}

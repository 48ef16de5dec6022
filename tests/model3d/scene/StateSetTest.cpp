/*
 * Pins down how a state set stores modes, attributes, texture attributes and uniforms, and how a
 * uniform and the program attribute behave on their own. Attributes are filed under a (type,
 * member) key, texture attributes under the same kind of key in one map per unit, and uniforms
 * under their name; an entry pairs the shared object with an override value. The tests change a
 * set through its setters and read it back through getters and lists. Each builds its own objects,
 * so they share no state and can run in any order.
 */
#include "KivoProgram.h"
#include "KivoStateSet.h"
#include "Uniform.h"

#include <QSharedPointer>
#include <gtest/gtest.h>

namespace {

// A minimal attribute with a settable type and member, to exercise the key rules without GL.
class KeyedAttribute : public KivoStateAttribute
{
public:
    KeyedAttribute(Type type, unsigned int member) : m_type(type), m_member(member) {}
    QSharedPointer<KivoStateAttribute> cloneType() const override
    {
        // The clone repeats type and member, since together they form the key under which a set
        // files the attribute.
        return QSharedPointer<KeyedAttribute>::create(m_type, m_member);
    }
    Type getType() const override { return m_type; }
    unsigned int getMember() const override { return m_member; }
    void apply(KivoState&) const override {}

private:
    Type m_type;
    unsigned int m_member;
};

// Each call makes a new object, so two calls with equal arguments give one key but two pointers,
// which the replacement test relies on.
QSharedPointer<KeyedAttribute> attribute(KivoStateAttribute::Type type, unsigned int member = 0)
{
    return QSharedPointer<KeyedAttribute>::create(type, member);
}

} // namespace

TEST(KivoStateSetTest, ModesKeepTheirValueAndAnswerUnsetWhenAbsent)
{
    KivoStateSet set;
    EXPECT_EQ(set.getMode(0x0B71), static_cast<unsigned int>(KivoStateSet::ValueUnset));
    // A stored 0 must stay distinct from an absent mode, which answers ValueUnset.
    set.setMode(0x0B71, 0);
    EXPECT_EQ(set.getMode(0x0B71), 0u);
    set.setMode(0x0B71, 7);
    EXPECT_EQ(set.getMode(0x0B71), 7u) << "modes are not masked";
    set.removeMode(0x0B71);
    // Removing a mode that is already gone must do nothing. The check below then spells out the
    // unset answer as 8, which also fixes the value of ValueUnset.
    set.removeMode(0x0B71);
    EXPECT_EQ(set.getMode(0x0B71), 8u);
}

// One value handed to a setter and the value the set must hold afterwards.
struct MaskCase
{
    unsigned int given;
    unsigned int stored;
};

class KivoStateSetMaskTest : public ::testing::TestWithParam<MaskCase>
{
};

// The three setters must mask alike, so one value goes through all of them. Bits 2 and 4 survive:
// 7 (binary 111) is stored as 6 (110), and 3 (011) as 2 (010).
TEST_P(KivoStateSetMaskTest, AttributeAndUniformValuesKeepOnlyOverrideAndProtected)
{
    const MaskCase c = GetParam();
    KivoStateSet set;
    set.setAttribute(attribute(KivoStateAttribute::TypeLineWidth), c.given);
    set.addUniform(QSharedPointer<Uniform>::create("u", 1.0f), c.given);
    set.setTextureAttribute(0, attribute(KivoStateAttribute::TypeTexture2D), c.given);
    const KivoStateSet::AttributeKey key(KivoStateAttribute::TypeLineWidth, 0u);
    EXPECT_EQ(set.getAttributeList().value(key).second, c.stored);
    EXPECT_EQ(set.getUniformList().value("u").second, c.stored);
    EXPECT_EQ(set.getTextureAttributeList().at(0).value(KivoStateSet::AttributeKey(KivoStateAttribute::TypeTexture2D, 0u)).second,
              c.stored);
}

// The cases cover bit 1 alone (dropped), bits 2 and 4 alone (kept), and 15, whose bit 8 must be
// dropped as well.
INSTANTIATE_TEST_SUITE_P(Values, KivoStateSetMaskTest,
                         ::testing::Values(MaskCase{0, 0}, MaskCase{1, 0}, MaskCase{2, 2}, MaskCase{3, 2},
                                           MaskCase{4, 4}, MaskCase{7, 6}, MaskCase{15, 6}));

TEST(KivoStateSetTest, SameKeyReplacesDifferentMembersCoexist)
{
    KivoStateSet set;
    auto first = attribute(KivoStateAttribute::TypePolygonMode);
    auto second = attribute(KivoStateAttribute::TypePolygonMode);
    set.setAttribute(first, 7);
    set.setAttribute(second, 0);
    // Both objects have the key (TypePolygonMode, 0), so one entry remains. The assertion stops
    // the test before first() is called on an empty map.
    ASSERT_EQ(set.getAttributeList().size(), 1);
    EXPECT_EQ(set.getAttribute(KivoStateAttribute::TypePolygonMode), second.staticCast<KivoStateAttribute>());
    EXPECT_EQ(set.getAttributeList().first().second, 0u) << "the value is replaced with the object";

    // Same type but members 0 and 1: two keys, which together with the polygon mode make three
    // entries.
    auto plane0 = attribute(KivoStateAttribute::TypeClipPlane, 0);
    auto plane1 = attribute(KivoStateAttribute::TypeClipPlane, 1);
    set.setAttribute(plane0);
    set.setAttribute(plane1);
    EXPECT_EQ(set.getAttributeList().size(), 3);
    EXPECT_EQ(set.getAttribute(KivoStateAttribute::TypeClipPlane, 1), plane1.staticCast<KivoStateAttribute>());
    // A member that was not added gives a null pointer, not a neighbour of the same type.
    EXPECT_TRUE(set.getAttribute(KivoStateAttribute::TypeClipPlane, 2).isNull());

    // Ordered by type, then member: the render visitor applies them in this order.
    const auto keys = set.getAttributeList().keys();
    EXPECT_EQ(keys.first().first, KivoStateAttribute::TypePolygonMode);
    EXPECT_EQ(keys.last(), KivoStateSet::AttributeKey(KivoStateAttribute::TypeClipPlane, 1u));

    set.setAttribute(QSharedPointer<KeyedAttribute>());
    EXPECT_EQ(set.getAttributeList().size(), 3) << "a null attribute is ignored";
    // Removal by object takes the type and member of plane0, so plane1 stays although it shares
    // the type. The null pointer removes nothing, and removal by type alone means member 0, which
    // takes the polygon mode.
    set.removeAttribute(plane0.data());
    set.removeAttribute(static_cast<KivoStateAttribute*>(nullptr));
    set.removeAttribute(KivoStateAttribute::TypePolygonMode);
    EXPECT_EQ(set.getAttributeList().keys(),
              QList<KivoStateSet::AttributeKey>{KivoStateSet::AttributeKey(KivoStateAttribute::TypeClipPlane, 1u)});
}

TEST(KivoStateSetTest, TextureUnitsGrowOnDemand)
{
    KivoStateSet set;
    // The list is still empty here, so unit 3 must neither be created nor be read out of range.
    set.removeTextureAttribute(3, KivoStateAttribute::TypeTexture2D);
    EXPECT_TRUE(set.getTextureAttributeList().isEmpty()) << "removing beyond the list changes nothing";

    auto texture = attribute(KivoStateAttribute::TypeTexture2D);
    // The list reaches up to the highest unit used: unit 2 gives three maps, with those of units 0
    // and 1 empty.
    set.setTextureAttribute(2, texture);
    ASSERT_EQ(set.getTextureAttributeList().size(), 3);
    EXPECT_TRUE(set.getTextureAttributeList().at(0).isEmpty());
    EXPECT_TRUE(set.getTextureAttributeList().at(1).isEmpty());
    EXPECT_EQ(set.getTextureAttributeList().at(2).size(), 1);
    EXPECT_TRUE(set.getAttributeList().isEmpty()) << "texture attributes live in their own maps";

    set.setTextureAttribute(0, texture);
    EXPECT_EQ(set.getTextureAttributeList().size(), 3) << "a lower unit does not shrink the list";
    // One removal goes by object and one by type. Both empty their unit's map but leave it in the
    // list, so the indices 0 and 2 stay valid below.
    set.removeTextureAttribute(2, texture.data());
    set.removeTextureAttribute(0, KivoStateAttribute::TypeTexture2D);
    EXPECT_TRUE(set.getTextureAttributeList().at(2).isEmpty());
    EXPECT_TRUE(set.getTextureAttributeList().at(0).isEmpty());
}

TEST(KivoStateSetTest, ChangeUniformSharesObjectsAndKeepsOthers)
{
    auto mine = QSharedPointer<KivoStateSet>::create();
    auto other = QSharedPointer<KivoStateSet>::create();
    auto kept = QSharedPointer<Uniform>::create("light.position", QVector3D(0, 0, 1));
    auto oldColor = QSharedPointer<Uniform>::create("color", QVector4D(1, 1, 1, 1));
    mine->addUniform(kept);
    // The old entry has value 2 and the incoming one 6, and both survive masking. The 0 expected
    // after changeUniform therefore shows that neither value is carried over.
    mine->addUniform(oldColor, 2);
    auto color = QSharedPointer<Uniform>::create("color", QVector4D(1, 0, 0, 1));
    auto mirror = QSharedPointer<Uniform>::create("mirror", false);
    other->addUniform(color, 6);
    other->addUniform(mirror);

    mine->changeUniform(other);
    EXPECT_EQ(mine->getUniform("light.position"), kept);
    EXPECT_EQ(mine->getUniform("color"), color) << "the other set's object replaces the old one";
    EXPECT_EQ(mine->getUniform("mirror"), mirror);
    EXPECT_EQ(mine->getUniformList().value("color").second, 0u) << "copied entries carry value 0";

    color->set(QVector4D(0, 1, 0, 1));
    EXPECT_EQ(mine->getUniform("color")->getValue().value<QVector4D>(), QVector4D(0, 1, 0, 1))
        << "a later set() is seen through both sets";

    // A null set is ignored: light.position, color and mirror all remain.
    mine->changeUniform(QSharedPointer<KivoStateSet>());
    EXPECT_EQ(mine->getUniformList().size(), 3);

    // Covers removal by shared pointer, by raw pointer and by name. The cast and the explicit
    // QString select the overload that is meant; the null pointer removes nothing.
    mine->removeUniform(mirror);
    mine->removeUniform(static_cast<Uniform*>(nullptr));
    mine->removeUniform(QString("light.position"));
    EXPECT_EQ(mine->getUniformList().keys(), QStringList{"color"});
    EXPECT_TRUE(mine->getUniform("nothing").isNull());
}

TEST(UniformTest, SetChangesTheKind)
{
    Uniform u("value", 1.5f);
    EXPECT_EQ(u.getValue().userType(), static_cast<int>(QMetaType::Float));
    // The new value brings its own type with it: 3 is held as an int and is not converted to the
    // float held before.
    u.set(3);
    EXPECT_EQ(u.getValue().userType(), static_cast<int>(QMetaType::Int));
    u.set(QVector3D(1, 2, 3));
    EXPECT_EQ(u.getValue().userType(), static_cast<int>(QMetaType::QVector3D));
    // A double literal must stay Double instead of narrowing to Float, and a bool must not turn
    // into an Int.
    EXPECT_EQ(Uniform("d", 2.0).getValue().userType(), static_cast<int>(QMetaType::Double));
    EXPECT_EQ(Uniform("b", true).getValue().userType(), static_cast<int>(QMetaType::Bool));
    EXPECT_EQ(Uniform("m", QMatrix4x4()).getValue().userType(), static_cast<int>(QMetaType::QMatrix4x4));
}

TEST(KivoProgramTest, EmptyProgramAndClone)
{
    KivoProgram program;
    EXPECT_EQ(program.getType(), KivoStateAttribute::TypeProgram);
    EXPECT_EQ(program.getMember(), 0u);
    // A shader program is set first, so that the null one in the clone shows that it was not
    // copied.
    program.setShaderProgram(QSharedPointer<QOpenGLShaderProgram>::create());
    // cloneType returns the base type. The dynamic cast gives null if the clone is of another
    // class, so the assertion checks the class and guards the access below.
    const auto clone = program.cloneType().dynamicCast<KivoProgram>();
    ASSERT_FALSE(clone.isNull());
    EXPECT_TRUE(clone->getShaderProgram().isNull()) << "cloneType gives an empty program";
}

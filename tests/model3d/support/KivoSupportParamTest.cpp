// The support parameter store: its starting values, the setters' notify flag and negative-value
// guard, and the display-name maps. The store is process-wide: the first test reads it fresh,
// the others put back what they change.
#include "KivoSupportParam.h"
#include "KivoSupportSettings.h"

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

namespace {

// Checks the parameter store and the settings value that is copied from it and back. A setter with
// its notify flag on calls a delegate once for each time it is registered, and the delegate here
// counts those calls. Registered ties a registration to a scope, so the store is not left with a
// pointer to a dead local. The settings test takes a snapshot with of(), writes with applyTo(),
// and then tries error() on values changed row by row.
class CountingDelegate : public KivoSupportParam::KivoSupportParamDelegate
{
public:
    void supportParamValueChanged() override { ++calls; }
    int calls = 0;
};

// Registers for the length of a test.
class Registered
{
public:
    // The delegate has to be declared before this object, so that it is destroyed only after the
    // destructor here has unregistered it.
    explicit Registered(CountingDelegate* delegate)
        : m_delegate(delegate)
    {
        KivoSupportParam::Instance()->registerParamDelegate(delegate);
    }
    ~Registered() { KivoSupportParam::Instance()->unRegisterParamDelegate(m_delegate); }

private:
    CountingDelegate* m_delegate;
};

} // namespace

// Relies on gtest running a suite in the order its tests are written, which holds unless shuffling
// is switched on.
TEST(SupportParam, StartsWithTheInitialValues)
{
    const KivoSupportParam* p = KivoSupportParam::Instance();
    EXPECT_EQ(p, KivoSupportParam::Instance()) << "one store";
    EXPECT_FLOAT_EQ(p->supportPointSpace(), 4.8f);
    EXPECT_FLOAT_EQ(p->supportTouchPointRadius(), 0.3f);
    EXPECT_FLOAT_EQ(p->supportHeadLength(), 1.8f);
    EXPECT_FLOAT_EQ(p->supportBodyRadius(), 1.0f);
    EXPECT_FLOAT_EQ(p->currentTouchHeadRate(), 0.5f);
    EXPECT_FLOAT_EQ(p->footHeight(), 1.0f);
    EXPECT_FLOAT_EQ(p->tiltAngle(), 0.0f);
    EXPECT_EQ(p->baseStyle(), KivoSupportParam::BASE_STYLE_LINEAR);
    EXPECT_EQ(p->supportShape(), KivoSupportParam::SUPPORT_SHAPE_PLUS);
    EXPECT_EQ(p->supportStyle(), KivoSupportParam::SUPPORT_STRUCTURE_TREE);
    EXPECT_EQ(p->editModeStyle(), KivoSupportParam::EDIT_MODE_NORMAL);
    EXPECT_TRUE(p->hasConn());
    EXPECT_TRUE(p->showAllSupport());
    EXPECT_FALSE(p->generateLittleSupport());
    EXPECT_TRUE(p->internalSupport());
}

TEST(SupportParam, NegativeLengthsAreDroppedSilently)
{
    KivoSupportParam* p = KivoSupportParam::Instance();
    CountingDelegate delegate;
    Registered on(&delegate);
    struct Case
    {
        const char* title;
        // Pointers to a setter and its getter let one loop drive each pair; the setter's bool is
        // the notify flag.
        void (KivoSupportParam::*set)(float, bool);
        float (KivoSupportParam::*get)() const;
    };
    const Case cases[] = {
        {"head length", &KivoSupportParam::setSupportHeadLength, &KivoSupportParam::supportHeadLength},
        {"touch-point radius", &KivoSupportParam::setSupportTouchPointRadius,
         &KivoSupportParam::supportTouchPointRadius},
        {"body radius", &KivoSupportParam::setSupportBodyRadius, &KivoSupportParam::supportBodyRadius},
    };
    for (const Case& c : cases) {
        // Head length as the example: it starts at 1.8, -1 leaves it there, 2.8 is stored without
        // a call, and going back to 1.8 with the flag on gives the single call.
        const float before = (p->*c.get)();
        (p->*c.set)(-1.0f, true);
        EXPECT_FLOAT_EQ((p->*c.get)(), before) << c.title << ": unchanged";
        EXPECT_EQ(delegate.calls, 0) << c.title << ": nobody told";
        (p->*c.set)(before + 1.0f, false);
        EXPECT_FLOAT_EQ((p->*c.get)(), before + 1.0f) << c.title;
        EXPECT_EQ(delegate.calls, 0) << c.title << ": no notify flag, nobody told";
        (p->*c.set)(before, true);
        EXPECT_EQ(delegate.calls, 1) << c.title << ": told with the flag";
        // The cases share one delegate, so without the reset the next case would find 1 where it
        // expects 0.
        delegate.calls = 0;
    }
}

TEST(SupportParam, DelegateAddedTwiceIsToldTwice)
{
    KivoSupportParam* p = KivoSupportParam::Instance();
    CountingDelegate delegate;
    Registered once(&delegate);
    Registered twice(&delegate);
    // The text form is parsed to a number. One change with two registrations gives 2 calls; the
    // two writes below have the flag off and add none.
    p->setCurrentTouchHeadRate(QStringLiteral("0.7"), true);
    EXPECT_EQ(delegate.calls, 2);
    EXPECT_FLOAT_EQ(p->currentTouchHeadRate(), 0.7f);
    p->setSupportTouchHeadTouchRate(0.9f, false);
    EXPECT_FLOAT_EQ(p->currentTouchHeadRate(), 0.9f) << "both rate setters write the same value";
    p->setCurrentTouchHeadRate(0.5f, false);
    EXPECT_EQ(delegate.calls, 2);
    // One registration is left, so notifyUI() takes the count from 2 to 3. Both Registered objects
    // still unregister at the end of the test, so the store also has to accept a removal with
    // nothing left to remove.
    p->unRegisterParamDelegate(&delegate);
    p->notifyUI();
    EXPECT_EQ(delegate.calls, 3) << "unregistering removes one occurrence";
}

TEST(SupportParam, DisplayNames)
{
    KivoSupportParam* p = KivoSupportParam::Instance();
    p->setSupportShape(QStringLiteral("Octagon"));
    EXPECT_EQ(p->supportShape(), KivoSupportParam::SUPPORT_SHAPE_OCTAGON);
    EXPECT_EQ(p->currentSupportShapeText(), "Octagon");
    p->setSupportShape(QStringLiteral("Hexagon"));
    EXPECT_EQ(p->supportShape(), KivoSupportParam::SUPPORT_SHAPE_OCTAGON) << "an unknown name keeps the value";
    p->setSupportShape(KivoSupportParam::SUPPORT_SHAPE_PLUS);
    p->setBaseStyle(QStringLiteral("Full"), false);
    EXPECT_EQ(p->baseStyle(), KivoSupportParam::BASE_STYLE_FULL);
    p->setBaseStyle(KivoSupportParam::BASE_STYLE_LINEAR);
    p->setSupportStyle(QStringLiteral("Single"), false);
    EXPECT_EQ(p->supportStyle(), KivoSupportParam::SUPPORT_STRUCTURE_SINGLE);
    p->setSupportStyle(KivoSupportParam::SUPPORT_STRUCTURE_TREE, false);

    EXPECT_EQ(p->trayStyleString(KivoSupportParam::BASE_STYLE_FULL), "Full");
    EXPECT_EQ(p->supportStyleString(KivoSupportParam::SupportStructure(2)), QString());
    EXPECT_EQ(p->trayStyleStringList(), (QStringList{"Point", "Linear", "Triangular", "Full"}));
    EXPECT_EQ(p->supportStyleStringList(), (QStringList{"Tree", "Single"}));
    EXPECT_EQ(p->supportShapeNames(), (QStringList{"Plus", "Octagon"}));
    EXPECT_TRUE(p->touchPointStyleStringList().isEmpty());
    EXPECT_EQ(p->touchPointStyleString(KivoSupportParam::TOUCH_POINT_STYLE_DEFAULT), QString());
    EXPECT_EQ(p->modelStyleMap().value(KivoSupportParam::EDIT_MODE_ADVANCED), "Advanced");
    // QMap keeps its entries sorted by key, here as text, so first() and last() are the values at
    // the lowest and highest key, not the first and last inserted.
    const QMap<QString, QString> rates = p->supportTouchHeadTouchRate();
    ASSERT_EQ(rates.size(), 6);
    EXPECT_EQ(rates.first(), "50%");
    EXPECT_EQ(rates.last(), "100%");
}

// The generation's value: a fresh one holds the store's starting values, it goes into the store and
// back unchanged, and error() names the first value no generation can run with.
TEST(SupportSettings, MatchesTheStoreAndRefusesWhatGenerationCannotUse)
{
    KivoSupportParam* store = KivoSupportParam::Instance();
    const KivoSupportSettings before = KivoSupportSettings::of(*store);
    // Each field set here gets a value other than its starting one, so a field that of() or
    // applyTo() left out would show up as a difference.
    KivoSupportSettings odd;
    odd.structure = KivoSupportParam::SUPPORT_STRUCTURE_SINGLE;
    odd.shape = KivoSupportParam::SUPPORT_SHAPE_OCTAGON;
    odd.baseStyle = KivoSupportParam::BASE_STYLE_TRIANGULAR;
    odd.touchHeadRate = 0.7f;
    odd.pointSpace = 3.1f;
    odd.touchPointRadius = 0.45f;
    odd.headLength = 2.2f;
    odd.bodyRadius = 0.8f;
    odd.tiltAngle = 7.5f;
    odd.footHeight = 1.4f;
    odd.hasConn = false;
    odd.internalSupport = false;
    odd.applyTo(*store);
    EXPECT_EQ(KivoSupportSettings::of(*store), odd) << "every field goes into the store and back";
    // A failed EXPECT_EQ does not end the test, so the store is put back either way.
    before.applyTo(*store);
    EXPECT_EQ(KivoSupportSettings().error(), QString()) << "the store's starting values";

    struct Row
    {
        const char* name;
        std::function<void(KivoSupportSettings&)> change;
        const char* named; // a word of the reason; null: taken
    };
    // Ordered comparisons with NaN are false, so a bare check for zero or less would let it pass,
    // as it would infinity; both have rows of their own. The last two rows hold values that must
    // be taken: base thickness 0, tilt 20, and a ratio of exactly 1 where 1.5 is refused.
    const Row rows[] = {
        {"a spacing of zero, which never ends the point grid", [](KivoSupportSettings& s) { s.pointSpace = 0; },
         "spacing"},
        {"a spacing that is no number", [](KivoSupportSettings& s) { s.pointSpace = std::nanf(""); }, "spacing"},
        {"an endless spacing", [](KivoSupportSettings& s) { s.pointSpace = INFINITY; }, "spacing"},
        {"a negative touch point", [](KivoSupportSettings& s) { s.touchPointRadius = -0.1f; }, "touch point"},
        {"a head of no length", [](KivoSupportSettings& s) { s.headLength = 0; }, "head length"},
        {"a body of no width", [](KivoSupportSettings& s) { s.bodyRadius = 0; }, "body radius"},
        {"a head wider than its touch point", [](KivoSupportSettings& s) { s.touchHeadRate = 1.5f; }, "ratio"},
        {"a tilt that lays the feet flat", [](KivoSupportSettings& s) { s.tiltAngle = 90; }, "tilt"},
        {"a negative base", [](KivoSupportSettings& s) { s.footHeight = -1; }, "base thickness"},
        {"the shape of feet on a base",
         [](KivoSupportSettings& s) { s.shape = KivoSupportParam::SUPPORT_SHAPE_ON_BASE; }, "shape"},
        {"an unknown base type", [](KivoSupportSettings& s) { s.baseStyle = KivoSupportParam::BaseStyle(0); },
         "base type"},
        {"an unknown pattern", [](KivoSupportSettings& s) { s.structure = KivoSupportParam::SupportStructure(2); },
         "pattern"},
        {"no base and no tilt", [](KivoSupportSettings& s) { s.footHeight = 0, s.tiltAngle = 0; }, nullptr},
        {"the panels' widest", [](KivoSupportSettings& s) { s.pointSpace = 10, s.tiltAngle = 20, s.touchHeadRate = 1; },
         nullptr},
    };
    for (const Row& row : rows) {
        // A fresh value for each row, so a refusal comes from that row's change alone.
        KivoSupportSettings s;
        row.change(s);
        const QString why = s.error();
        // gtest's EXPECT macros are built to work in an unbraced if and else. Where a reason is
        // expected, an empty one fails too, since it does not contain the word.
        if (!row.named)
            EXPECT_EQ(why, QString()) << row.name;
        else
            EXPECT_TRUE(why.contains(QLatin1String(row.named))) << row.name << ": " << why.toStdString();
    }
}

// The placement panels as a user fills them in: every way of entering a number reaches the
// model's transform as the field shows it, in three languages, and the panels show the model as
// it is after every change, whichever panel, gesture, undo or redo made it.
#include "KivoClipboard.h"
#include "KivoLayoutTestSupport.h"
#include "KivoModelInstance.h"
#include "KivoNumberEntryGestures.h"
#include "KivoNumberFieldChecks.h"
#include "KivoPositionWin.h"
#include "KivoRotation.h"
#include "KivoSizeSetWin.h"

#include <QApplication>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QQuaternion>
#include <QRadioButton>
#include <QTest>
#include <QUndoStack>
#include <QWheelEvent>

#include <functional>

using namespace KivoTest;

namespace {

struct PlacementFixture : JobsFixture
{
    PlacementFixture()
    {
        page->resize(1280, 800);
        page->show();
    }
    KivoModelInstance* model() const { return registry()->getAllInstances().value(0); }
    QVector3D centre() const
    {
        const KivoBoundingBoxf box = model()->getBoundingBox();
        return (box.min + box.max) * 0.5f;
    }
    QVector3D size() const
    {
        const KivoBoundingBoxf box = model()->getBoundingBox();
        return box.max - box.min;
    }
};

void ending(QDoubleSpinBox* field, const QString& how)
{
    if (how == QLatin1String("Return")) {
        QTest::keyClick(field, Qt::Key_Return);
    } else {
        // Tab or a click elsewhere: the focus leaves the field.
        QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(field, &leave);
    }
}

void typeInto(QDoubleSpinBox* field, const QString& text, const QString& end)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    ending(field, end);
}

// The keypad's decimal key types a point whatever the language.
void typeWithKeypadPoint(QDoubleSpinBox* field, const QString& whole, const QString& decimals)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, whole);
    QTest::keyClick(field, '.', Qt::KeypadModifier);
    QTest::keyClicks(field, decimals);
    ending(field, QStringLiteral("Return"));
}

void paste(QDoubleSpinBox* field, const QString& text)
{
    EXPECT_TRUE(KivoTest::pasteFromClipboard(text, [field] {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    })) << "the clipboard took no text";
    ending(field, QStringLiteral("Return"));
}

} // namespace

// Position Y as a user types it: with the language's own sign, with a point (the keypad's, or out
// of habit), pasted, stepped; a group separator never makes thousands of a typed number.
TEST(KivoPlacementEntry, PositionReachesTheModelAsShownInThreeLanguages)
{
    for (const QString& locale : tourLocales()) {
        SCOPED_TRACE(locale.isEmpty() ? "en" : locale.toStdString());
        const TourLanguage language(locale);
        ASSERT_TRUE(language.ok());
        PlacementFixture f;
        ASSERT_NO_FATAL_FAILURE(f.loadFlat(1));
        f.registry()->selectAllInstances();
        f.page->button("ToolMove")->click();
        QDoubleSpinBox* y = f.page->positionWin()->yField();
        const QString sign = QLocale().decimalPoint();
        const QString group = QLocale().groupSeparator();

        const struct
        {
            const char* name;
            std::function<void()> enter;
            double expected;
        } rows[] = {
            {"own sign, Return", [&] { typeInto(y, "3" + sign + "5", "Return"); }, 3.5},
            {"own sign, Tab", [&] { typeInto(y, "4" + sign + "25", "Tab"); }, 4.25},
            {"a point, Tab", [&] { typeInto(y, "3.5", "Tab"); }, 3.5},
            {"the keypad's point", [&] { typeWithKeypadPoint(y, "6", "5"); }, 6.5},
            {"pasted with a point", [&] { paste(y, "2.75"); }, 2.75},
            {"step arrow", [&] { QTest::keyClick(y, Qt::Key_Up); }, 3.75},
            // In English and Chinese the comma is the group separator: it stands where it was
            // typed, the entry is refused whole and says why, and the model stays at 3.75 (never
            // 35); in Spanish the point is the decimal sign.
            {"group separator", [&] { typeInto(y, "3" + group + "5", "Return"); },
             group == QLatin1String(".") ? 3.5 : 3.75},
            // Thousands are never read, with either sign written first.
            {"a grouped number", [&] { typeInto(y, "1" + group + "234" + sign + "5", "Return"); },
             group == QLatin1String(".") ? 3.5 : 3.75},
            {"a grouped number, Tab", [&] { typeInto(y, "1" + group + "234", "Tab"); },
             group == QLatin1String(".") ? 3.5 : 3.75},
            {"a refused key in the middle", [&] { typeInto(y, "2" + sign + "x5", "Return"); },
             group == QLatin1String(".") ? 3.5 : 3.75},
            {"wheel", [&] { wheelUp(y); }, group == QLatin1String(".") ? 4.5 : 4.75},
            // An input method's commits are one entry, as keys are (never 35): "。" and the
            // full-width point are the point, the full-width comma the comma, full-width digits
            // digits.
            {"committed with the full stop", [&] { commitInto(y, QStringLiteral("3。5"), "Return"); }, 3.5},
            {"committed in full width", [&] { commitInto(y, QStringLiteral("６．２５"), "Return"); }, 6.25},
            {"committed with a comma", [&] { commitInto(y, QStringLiteral("3,5"), "Return"); },
             group == QLatin1String(".") ? 3.5 : 6.25},
            {"committed with the full-width comma", [&] { commitInto(y, QStringLiteral("７，５"), "Return"); },
             group == QLatin1String(".") ? 7.5 : 6.25},
        };
        for (const auto& row : rows) {
            row.enter();
            EXPECT_NEAR(f.centre().y(), row.expected, 1e-4) << row.name << ": the model's Y";
            EXPECT_NEAR(y->value(), f.centre().y(), 1e-4) << row.name << ": the field shows the model's Y";
        }
        if (group != QLatin1String(".")) {
            EXPECT_NE(y->toolTip(), f.page->positionWin()->xField()->toolTip()) << "the refused comma is named";
        }
    }
}

// Size and rotation fields take a point the same way; the Size panel follows a rotation made in
// the rotation panel, and a size typed after it scales the axis it names.
TEST(KivoPlacementEntry, SizePanelShowsTheModelAfterARotationAndScalesTheAxisItNames)
{
    const TourLanguage language(QStringLiteral("es_ES"));
    ASSERT_TRUE(language.ok());
    PlacementFixture f;
    ASSERT_NO_FATAL_FAILURE(f.loadFlat(1, QVector3D(10, 20, 30)));
    f.registry()->selectAllInstances();
    ASSERT_NEAR(f.size().y(), 20, 1e-3);

    f.page->button("ToolRot")->click();
    typeInto(f.page->rotationWin()->field(0), QStringLiteral("90"), QStringLiteral("Return"));
    ASSERT_NEAR(f.size().y(), 30, 1e-3) << "rotated 90 about X: Y and Z swap";
    ASSERT_NEAR(f.size().z(), 20, 1e-3);

    f.page->button("ToolSize")->click();
    KivoSizeSetWin* sizes = f.page->sizeWin();
    EXPECT_NEAR(sizes->sizeField(1)->value(), 30, 1e-2) << "Y shows the rotated model";
    EXPECT_NEAR(sizes->sizeField(2)->value(), 20, 1e-2) << "Z shows the rotated model";

    // Uniform scaling: Y typed 45.5 with a point scales the model by 45.5 / 30 on every axis.
    typeInto(sizes->sizeField(1), QStringLiteral("45.5"), QStringLiteral("Tab"));
    EXPECT_NEAR(f.size().y(), 45.5, 1e-2) << "the axis the field names";
    EXPECT_NEAR(f.size().z(), 20 * 45.5 / 30, 1e-2);
    EXPECT_NEAR(sizes->sizeField(2)->value(), f.size().z(), 1e-2);

    // Undo and redo: the panel follows.
    f.page->undoStack()->undo();
    EXPECT_NEAR(sizes->sizeField(1)->value(), 30, 1e-2) << "undo of the size";
    f.page->undoStack()->undo();
    EXPECT_NEAR(f.size().y(), 20, 1e-3) << "undo of the rotation";
    EXPECT_NEAR(sizes->sizeField(1)->value(), 20, 1e-2) << "the panel shows the model after undo";
    EXPECT_NEAR(sizes->sizeField(2)->value(), 30, 1e-2);
    f.page->undoStack()->redo();
    EXPECT_NEAR(sizes->sizeField(1)->value(), 30, 1e-2) << "and after redo";
}

// The unit buttons say the unit the model is measured in after an undo of a unit change.
TEST(KivoPlacementEntry, UnitShownFollowsUndoAndRedo)
{
    PlacementFixture f;
    ASSERT_NO_FATAL_FAILURE(f.loadFlat(1, QVector3D(10, 20, 30)));
    f.registry()->selectAllInstances();
    f.page->button("ToolSize")->click();
    KivoSizeSetWin* sizes = f.page->sizeWin();
    ASSERT_TRUE(sizes->mmButton()->isChecked());

    QTest::mouseClick(sizes->inButton(), Qt::LeftButton);
    ASSERT_TRUE(sizes->inButton()->isChecked());
    const QVector3D inInches = f.size();
    QTest::mouseClick(sizes->mmButton(), Qt::LeftButton);
    ASSERT_TRUE(sizes->mmButton()->isChecked());
    EXPECT_NEAR(f.size().x(), inInches.x() / 25.4f, 1e-3) << "the model shrinks 25.4 times";

    f.page->undoStack()->undo();
    EXPECT_NEAR(f.size().x(), inInches.x(), 1e-3) << "the model is back";
    EXPECT_TRUE(sizes->inButton()->isChecked()) << "and so is its unit";
    EXPECT_TRUE(sizes->sizeField(0)->suffix().contains(QLatin1String("in")));
    f.page->undoStack()->redo();
    EXPECT_TRUE(sizes->mmButton()->isChecked()) << "redo";
}

// The rotation and size fields through every way of entering, in three languages, read back from
// the model's attitude and size and from the undo stack: a taken entry is one step that one undo
// takes back, a refused one none. The angle fields turn by the difference from the angle taken
// before and show 0 again once their entry ends.
TEST(KivoPlacementEntry, EachWayOfEnteringARotationOrASizeIsOneStepOrNone)
{
    using namespace KivoTest::Gesture;
    const Enter grouped = KivoTest::Gesture::grouped(1234.5, 1);
    // The model is 10 x 20 x 30 mm; `value` is the turn about X in degrees, or the Y size in mm
    // (scaled uniformly), the model had after the entry; `steps` the undo steps it made.
    enum Field
    {
        RotateX,
        SizeY,
        Scale
    };
    const struct
    {
        const char* name;
        Field field;
        Enter enter;
        double value;
        int steps;
    } rows[] = {
        {"rotation: typed, Return", RotateX, typed("30", "Return"), 30, 1},
        {"rotation: typed with a decimal, Tab", RotateX, typed("12.5", "Tab"), 12.5, 1},
        {"rotation: typed, click away", RotateX, clickedAway("20"), 20, 1},
        {"rotation: arrow", RotateX, arrow(), 1, 1},
        {"rotation: wheel", RotateX, wheel(), 1, 1},
        {"rotation: step button", RotateX, stepButton(), 1, 1},
        {"rotation: step button in the middle of an entry", RotateX, steppedInTheMiddle("30"), 31, 1},
        {"rotation: paste", RotateX, pasted("45"), 45, 1},
        {"rotation: refused key in the middle", RotateX, typed("1x5", "Return"), 0, 0},
        {"rotation: grouped number", RotateX, grouped, 0, 0},
        {"rotation: beyond a turn is a turn", RotateX, typed("-400", "Return"), -360, 1},
        {"size: typed, Return", SizeY, typed("25", "Return"), 25, 1},
        {"size: typed with a decimal, Tab", SizeY, typed("22.5", "Tab"), 22.5, 1},
        {"size: typed, click away", SizeY, clickedAway("24"), 24, 1},
        {"size: arrow", SizeY, arrow(), 21, 1},
        {"size: wheel", SizeY, wheel(), 21, 1},
        {"size: step button", SizeY, stepButton(), 21, 1},
        {"size: step button in the middle of an entry", SizeY, steppedInTheMiddle("15"), 16, 1},
        {"size: paste", SizeY, pasted("30"), 30, 1},
        {"size: refused key in the middle", SizeY, typed("2x5", "Return"), 20, 0},
        {"size: grouped number", SizeY, grouped, 20, 0},
        {"size: zero", SizeY, typed("0", "Return"), 20, 0},
        {"size: beyond the largest typed size", SizeY, typed("1500", "Return"), 20, 0},
        {"scale: typed, Return", Scale, typed("1.5", "Return"), 30, 1},
        {"scale: arrow", Scale, arrow(), 22, 1},
        {"scale: refused key in the middle", Scale, typed("1.x5", "Return"), 20, 0},
    };
    inEachTourLanguage([&](const QString&) {
        PlacementFixture f;
        ASSERT_NO_FATAL_FAILURE(f.loadFlat(1, QVector3D(10, 20, 30)));
        f.registry()->selectAllInstances();
        const QString sign = QLocale().decimalPoint();
        QUndoStack* undo = f.page->undoStack();
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            QDoubleSpinBox* field = row.field == RotateX ? f.page->rotationWin()->field(0)
                : row.field == SizeY                     ? f.page->sizeWin()->sizeField(1)
                                                         : f.page->sizeWin()->scaleField();
            // The tool's button opens its panel, and closes it when pressed again.
            if (!field->isVisible())
                f.page->button(row.field == RotateX ? "ToolRot" : "ToolSize")->click();
            ASSERT_TRUE(field && field->isVisible());
            const QQuaternion attitude = f.model()->getAttitude();
            const QVector3D size = f.size();
            ASSERT_NEAR(size.y(), 20, 1e-3) << "each row starts from the model as loaded";
            // The stack keeps 8 steps only: each row starts it empty, so it counts the row's own.
            undo->clear();
            const KivoTest::RefusalWatch watch(field);
            row.enter(field, sign);
            KivoTest::leave(field);

            if (row.field == RotateX) {
                // The turn made, read from where it takes the model's Y axis.
                const QVector3D turned = (f.model()->getAttitude() * attitude.conjugated()).rotatedVector({0, 1, 0});
                const QVector3D wanted =
                    QQuaternion::fromAxisAndAngle(1, 0, 0, float(row.value)).rotatedVector({0, 1, 0});
                EXPECT_NEAR((turned - wanted).length(), 0.0, 1e-4)
                    << "the model turned to (" << turned.y() << ", " << turned.z() << ")";
                EXPECT_NEAR(field->value(), 0.0, 1e-9) << "the angle field shows 0 once its entry ended";
            } else {
                EXPECT_NEAR(f.size().y(), row.value, 1e-2) << "the model's Y size";
                EXPECT_NEAR(f.size().z(), 30 * row.value / 20, 1e-2) << "scaled on every axis";
                EXPECT_NEAR(f.page->sizeWin()->sizeField(1)->value(), f.size().y(), 1e-2) << "the field shows it";
            }
            const int made = undo->index();
            EXPECT_EQ(made, row.steps) << "undo steps";
            if (row.steps == 0) {
                EXPECT_TRUE(watch.said()) << "the refusal is said";
            }
            for (int step = 0; step < made; ++step)
                undo->undo();
            EXPECT_NEAR((f.model()->getAttitude() * attitude.conjugated()).rotatedVector({0, 1, 0}).y(), 1.0, 1e-4)
                << "undo gives the attitude before the entry";
            EXPECT_NEAR(f.size().y(), size.y(), 1e-3) << "undo gives the size before the entry";
        }
    });
}

// The page deleted while one of its guarded fields has the focus, with nothing typed and after
// typing into it, as when the window closes or the shell drops the page: the field's guard
// judges nothing on a field or a panel being destroyed (it crashed in the box's validation).
TEST(KivoPlacementEntry, APageDeletedWhileAFieldHasTheFocusGoesQuietly)
{
    const ScopedNumberLocale english(QStringLiteral("en_US"));
    const struct
    {
        const char* name;
        std::function<QWidget*(KivoLayout&)> field;
        // The placement panels take input with a model selected.
        bool withModel;
    } kinds[] = {
        {"decimal spin box (Position Y)", [](KivoLayout& page) { return page.positionWin()->yField(); }, true},
        {"editable list (layer thickness)",
         [](KivoLayout& page) { return page.findChild<QWidget*>(QStringLiteral("thicknessBox")); }, false},
        {"line edit (exposure time)",
         [](KivoLayout& page) { return page.findChild<QWidget*>(QStringLiteral("exposureEdit")); }, false},
        {"whole spin box (light power)",
         [](KivoLayout& page) { return page.findChild<QWidget*>(QStringLiteral("powerSpin")); }, false},
    };
    for (const auto& kind : kinds) {
        for (const char* typed : {"", "2.5x"}) {
            SCOPED_TRACE(std::string(kind.name) + ", typed \"" + typed + "\"");
            PlacementFixture f;
            if (kind.withModel) {
                ASSERT_NO_FATAL_FAILURE(f.loadFlat(1));
                f.registry()->selectAllInstances();
            }
            QWidget* field = kind.field(*f.page);
            ASSERT_TRUE(field);
            ASSERT_TRUE(KivoNumberFieldGuard::of(field)) << "a guarded field";
            // The panel is shown as its tool button would.
            for (QWidget* w = field; w && w != f.page.get(); w = w->parentWidget())
                w->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(f.page.get()));
            QApplication::setActiveWindow(f.page.get());
            QWidget* target = enterField(field);
            ASSERT_EQ(QApplication::focusWidget(), target) << "the field has the focus";
            QTest::keyClicks(target, QLatin1String(typed));
            f.page.reset();
            EXPECT_EQ(QApplication::focusWidget(), nullptr);
        }
    }
}

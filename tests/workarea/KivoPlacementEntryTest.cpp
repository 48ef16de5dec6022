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
#include <QLineEdit>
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
    EXPECT_TRUE(KivoTest::putOnClipboard(text)) << "the clipboard took no text";
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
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
        };
        for (const auto& row : rows) {
            row.enter();
            EXPECT_NEAR(f.centre().y(), row.expected, 1e-4) << row.name << ": the model's Y";
            EXPECT_NEAR(y->value(), f.centre().y(), 1e-4) << row.name << ": the field shows the model's Y";
        }
        if (group != QLatin1String("."))
            EXPECT_NE(y->toolTip(), f.page->positionWin()->xField()->toolTip()) << "the refused comma is named";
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

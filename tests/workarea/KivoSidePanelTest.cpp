// The move, rotate and scale panels against a recording registry: what each user commit sends,
// and that notifications fill the fields without sending anything back.
#include "IMoveModifyObserver.h"
#include "IRotateModifyObserver.h"
#include "IScaleModifyObserver.h"
#include "KivoPositionWin.h"
#include "KivoPushButton.h"
#include "KivoRotation.h"
#include "KivoSizeSetWin.h"
#include "KivoTextButton.h"
#include "MoveCommand.h"
#include "NotifyScaleArgs.h"
#include "NotifySelectModelArgs.h"
#include "RotateCommand.h"
#include "ScaleCommand.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Every request as one line of text, so a test compares the whole sequence at once.
class Recorder : public IMoveModifyObserver, public IRotateModifyObserver, public IScaleModifyObserver
{
public:
    // Numbers print in their short general form, so 2.0 is logged as 2 and 12.5 as 12.5; the
    // expected lines rely on that.
    void updateMove(const MoveCommand& c) override
    {
        log << QStringLiteral("move %1 %2 %3").arg(c.position.x()).arg(c.position.y()).arg(c.position.z());
    }
    void floor() override { log << QStringLiteral("floor"); }
    void duplicate() override { log << QStringLiteral("duplicate"); }
    void mirror(int axis) override { log << QStringLiteral("mirror %1").arg(axis); }
    void updateRotate(const RotateCommand& c) override
    {
        log << QStringLiteral("rotate %1 %2").arg(c.axis).arg(c.angle);
    }
    void resetRotate() override { log << QStringLiteral("resetRotate"); }
    void updateScale(const ScaleCommand& c) override
    {
        // The order is unit mode, kind, value, unit factor, lock: "scale 2 1 10 25.4 0" is kind 1,
        // value 10, factor 25.4, not locked.
        log << QStringLiteral("scale %1 %2 %3 %4 %5")
                   .arg(c.unitMode)
                   .arg(c.kind)
                   .arg(c.value)
                   .arg(c.unitFactor)
                   .arg(c.locked ? 1 : 0);
    }
    void resetScale() override { log << QStringLiteral("resetScale"); }

    // Requests in the order they arrive. The tests compare the whole list, so an extra or repeated
    // request fails as surely as a lost one, and clear it so that a comparison covers one action.
    QStringList log;
};

// Types text into the field as a user would, replacing what it shows.
void type(QDoubleSpinBox* field, const QString& text)
{
    // selectAll takes the number but not the suffix, so the first key replaces the old value and
    // the unit text stays. Without it the keys would be inserted into the old number.
    field->selectAll();
    QTest::keyClicks(field, text);
}

// Sends the event straight to the field, so the handler runs before this returns and the panel
// need not be shown or really hold the focus.
void loseFocus(QWidget* field)
{
    QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(field, &out);
}

// Builds the arguments of a selection notification. The box starts at the origin, so its extent
// equals size whatever position is. In the size panel tests unit 0 shows inches, 1 millimetres,
// and 2 stands for mixed units.
NotifySelectModelArgs selection(const QVector3D& position, const QVector3D& size, float scale, int unit)
{
    NotifySelectModelArgs args;
    args.position = position;
    args.boundingBox = KivoBoundingBoxf(QVector3D(0, 0, 0), size);
    args.scaleRatio = scale;
    args.unitType = unit;
    return args;
}

} // namespace

// The steps build on each other: a move carries all three fields, so the 12.5 committed for x
// comes back when z is committed, and the 7 in z comes back with the arrow steps on y. Reordering
// them changes the expected lines.
TEST(KivoPositionWin, CommitsSendOneMoveWithAllThreeFieldsAndNeverWhileTyping)
{
    KivoPositionWin panel;
    Recorder r;
    panel.setModel(&r);
    panel.onSelectedModel(selection(QVector3D(1, 2, 3), QVector3D(10, 10, 10), 1, 1));
    EXPECT_TRUE(r.log.isEmpty()) << "a notification sends nothing back";
    EXPECT_DOUBLE_EQ(panel.yField()->value(), 2.0);

    type(panel.xField(), QStringLiteral("12.5"));
    EXPECT_TRUE(r.log.isEmpty()) << "typing alone commits nothing";
    QTest::keyClick(panel.xField(), Qt::Key_Return);
    EXPECT_EQ(r.log, QStringList{QStringLiteral("move 12.5 2 3")});

    r.log.clear();
    type(panel.zField(), QStringLiteral("7"));
    loseFocus(panel.zField());
    EXPECT_EQ(r.log, QStringList{QStringLiteral("move 12.5 2 7")}) << "focus loss commits";

    r.log.clear();
    // From 2, the two steps give 3 and then 4, each sent at once without Enter or loss of focus.
    panel.yField()->stepUp();
    panel.yField()->stepUp();
    EXPECT_EQ(r.log, (QStringList{QStringLiteral("move 12.5 3 7"), QStringLiteral("move 12.5 4 7")}))
        << "each arrow step is one request";

    r.log.clear();
    // The model is at 5000 but the field stops at 1000, so the step down gives 999 and not 4999.
    // The log was cleared before the notification, so the single line below also shows that
    // clamping sent nothing.
    panel.onMovedModel(QVector3D(5000, 4, 7));
    EXPECT_DOUBLE_EQ(panel.xField()->value(), 1000.0) << "shown clamped to the field's range";
    panel.xField()->stepDown();
    EXPECT_EQ(r.log, QStringList{QStringLiteral("move 999 4 7")}) << "a commit sends the clamped value";
}

TEST(KivoPositionWin, ButtonsAndNotifications)
{
    KivoPositionWin panel;
    Recorder r;
    panel.setModel(&r);
    // The position fields need a selection, while spacing and arranging do not.
    EXPECT_FALSE(panel.xField()->isEnabled()) << "nothing selected at start";
    EXPECT_TRUE(panel.spacingField()->isEnabled());
    EXPECT_TRUE(panel.arrangeButton()->isEnabled());

    panel.onSelectedModel(selection(QVector3D(4, 5, 6), QVector3D(1, 1, 1), 1, 1));
    EXPECT_TRUE(panel.xField()->isEnabled());
    // The order of this list is the order of the clicks, and so of the expected requests.
    const QStringList texts{QStringLiteral("To Platform"), QStringLiteral("Centered"), QStringLiteral("Duplicate"),
                            QStringLiteral("Mirror X"),    QStringLiteral("Mirror Y"), QStringLiteral("Mirror Z")};
    // Buttons are found by their English label; a changed or translated label gets no click, and
    // its request is then absent from the log.
    for (const QString& text : texts)
        for (KivoTextButton* b : panel.findChildren<KivoTextButton*>())
            if (b->text() == text)
                b->click();
    // Centered sends x and y as 0 with the z of 6 from the selection. The mirror buttons send one
    // bit per axis, 1, 2 and 4, not the indices 0 to 2.
    EXPECT_EQ(r.log,
              (QStringList{QStringLiteral("floor"), QStringLiteral("move 0 0 6"), QStringLiteral("duplicate"),
                           QStringLiteral("mirror 1"), QStringLiteral("mirror 2"), QStringLiteral("mirror 4")}))
        << "Centered keeps the height";

    r.log.clear();
    panel.onMovedModel(QVector3D(-3, 2, 1));
    EXPECT_DOUBLE_EQ(panel.xField()->value(), -3.0);
    // Deselecting both disables the fields and puts them back to 0, so no position of the former
    // selection stays on show.
    panel.onDeselectedModel();
    EXPECT_FALSE(panel.zField()->isEnabled());
    EXPECT_DOUBLE_EQ(panel.zField()->value(), 0.0);
    panel.onNotHaveModel();
    EXPECT_FALSE(panel.isEnabled());
    panel.onHaveModel();
    EXPECT_TRUE(panel.isEnabled());
    EXPECT_TRUE(r.log.isEmpty()) << "notifications send nothing";
}

// Arranging goes out through the panel's own signals and not through the observer, so no model is
// set here.
TEST(KivoPositionWin, ArrangeToggleSendsSpacingThenStartThenCancel)
{
    KivoPositionWin panel;
    QStringList events;
    QObject::connect(&panel, &KivoPositionWin::postModelSpaceValue,
                     [&](double v) { events << QStringLiteral("spacing %1").arg(v); });
    QObject::connect(&panel, &KivoPositionWin::autoArrange, [&] { events << QStringLiteral("arrange"); });
    QObject::connect(&panel, &KivoPositionWin::cancelLayout, [&] { events << QStringLiteral("cancel"); });
    panel.spacingField()->stepUp();
    panel.arrangeButton()->click();
    EXPECT_EQ(panel.arrangeButton()->text(), QStringLiteral("Cancel Arrange"));
    panel.arrangeButton()->click();
    EXPECT_EQ(panel.arrangeButton()->text(), QStringLiteral("Auto Arrange"));
    // The first spacing comes from the step, the second from the click, which sends the current
    // value again ahead of the start. The second click sends only the cancel.
    EXPECT_EQ(events,
              (QStringList{QStringLiteral("spacing 2.5"), QStringLiteral("spacing 2.5"), QStringLiteral("arrange"),
                           QStringLiteral("cancel")}));
}

// A request carries the change since the field's last value, not the value itself, so fields must
// return to 0 without that return being sent as a turn.
TEST(KivoRotation, RelativeAnglesAndClearOnEndOfEditing)
{
    KivoRotation panel;
    Recorder r;
    panel.setModel(&r);

    type(panel.field(2), QStringLiteral("-45"));
    QTest::keyClick(panel.field(2), Qt::Key_Return);
    // The fields are already cleared here, so the single line also shows that going from -45 back
    // to 0 sends no turn of 45.
    EXPECT_EQ(r.log, QStringList{QStringLiteral("rotate 2 -45")});
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_DOUBLE_EQ(panel.field(axis)->value(), 0.0) << "Enter ends editing: every field back to 0";

    r.log.clear();
    panel.field(0)->stepUp();
    panel.field(0)->stepUp();
    panel.field(0)->stepDown();
    // The field goes 0, 1, 2, 1, and the differences sent are 1, 1 and -1.
    EXPECT_EQ(r.log,
              (QStringList{QStringLiteral("rotate 0 1"), QStringLiteral("rotate 0 1"), QStringLiteral("rotate 0 -1")}));
    EXPECT_DOUBLE_EQ(panel.field(0)->value(), 1.0) << "arrow steps do not end editing";

    r.log.clear();
    // Clears the 1 left by the arrow steps. Had it stayed, typing 30 would be sent as 29.
    loseFocus(panel.field(0));
    type(panel.field(0), QStringLiteral("30"));
    loseFocus(panel.field(0));
    EXPECT_EQ(r.log, QStringList{QStringLiteral("rotate 0 30")}) << "after a clear the next value counts from 0";
    EXPECT_DOUBLE_EQ(panel.field(0)->value(), 0.0);

    r.log.clear();
    struct Clamp
    {
        const char* typed;
        const char* sent;
    };
    // A full turn is kept as 360 or -360 and not reduced to 0, so it still makes a request.
    for (const Clamp& c :
         {Clamp{"400", "rotate 1 360"}, Clamp{"-400", "rotate 1 -360"}, Clamp{"360", "rotate 1 360"}}) {
        r.log.clear();
        type(panel.field(1), QLatin1String(c.typed));
        QTest::keyClick(panel.field(1), Qt::Key_Return);
        EXPECT_EQ(r.log, QStringList{QLatin1String(c.sent)}) << c.typed << ": a value beyond 360 is clamped to it";
        EXPECT_DOUBLE_EQ(panel.field(1)->value(), 0.0) << c.typed;
    }

    r.log.clear();
    panel.resetButton()->click();
    EXPECT_EQ(r.log, QStringList{QStringLiteral("resetRotate")});
}

TEST(KivoRotation, FaceModeAndEnabling)
{
    KivoRotation panel;
    QSignalSpy modes(&panel, &KivoRotation::changeOperationMode);
    panel.alignButton()->click();
    panel.alignButton()->click();
    ASSERT_EQ(modes.size(), 2);
    // Checking the button asks for mode 10, and unchecking it asks for mode 3.
    EXPECT_EQ(modes[0][0].toInt(), 10);
    EXPECT_EQ(modes[1][0].toInt(), 3);

    // Checks the button again, so that the notification of mode 10 has to leave it checked and the
    // one of mode 0 has to uncheck it.
    panel.alignButton()->click();
    panel.onOperationModeChanged(10);
    EXPECT_TRUE(panel.alignButton()->isChecked());
    panel.onOperationModeChanged(0);
    EXPECT_FALSE(panel.alignButton()->isChecked()) << "any other mode unchecks it";

    panel.onDeselectedModel();
    EXPECT_FALSE(panel.field(0)->isEnabled());
    EXPECT_FALSE(panel.resetButton()->isEnabled());
    EXPECT_TRUE(panel.alignButton()->isEnabled()) << "a face can be picked without a selection";
    panel.onSelectedModel(NotifySelectModelArgs());
    EXPECT_TRUE(panel.field(1)->isEnabled());
    EXPECT_TRUE(panel.resetButton()->isEnabled());
}

// No notification follows the requests here, so each later line depends only on what the panel
// itself keeps: the scale of 2.5 and the unit last clicked.
TEST(KivoSizeSetWin, RequestTableWithTheUnitReadFromTheSuffix)
{
    KivoSizeSetWin panel;
    Recorder r;
    panel.setModel(&r);
    panel.onSelectedModel(selection(QVector3D(), QVector3D(20, 20, 20), 1.0f, 1));
    EXPECT_TRUE(r.log.isEmpty());
    EXPECT_EQ(panel.sizeField(0)->suffix(), QStringLiteral("  mm"));
    EXPECT_DOUBLE_EQ(panel.sizeField(0)->value(), 20.0);
    EXPECT_TRUE(panel.mmButton()->isChecked());

    type(panel.sizeField(0), QStringLiteral("40"));
    QTest::keyClick(panel.sizeField(0), Qt::Key_Return);
    type(panel.scaleField(), QStringLiteral("2.5"));
    loseFocus(panel.scaleField());
    panel.inButton()->click();
    EXPECT_EQ(panel.sizeField(1)->suffix(), QStringLiteral("  in")) << "the suffix changes before any answer";
    type(panel.sizeField(1), QStringLiteral("10"));
    QTest::keyClick(panel.sizeField(1), Qt::Key_Return);
    panel.mmButton()->click();
    panel.resetButton()->click();
    // Value commits carry unit mode 2; the inch button sends 0 and the mm button 1, each with the
    // scale shown. Kinds 0 and 1 are the size fields used here, 3 is the scale. The 10 typed in
    // inches goes with factor 25.4, which makes 254 mm.
    EXPECT_EQ(r.log,
              (QStringList{QStringLiteral("scale 2 0 40 1 0"), QStringLiteral("scale 2 3 2.5 1 0"),
                           QStringLiteral("scale 0 3 2.5 1 0"), QStringLiteral("scale 2 1 10 25.4 0"),
                           QStringLiteral("scale 1 3 2.5 1 0"), QStringLiteral("resetScale")}));
}

TEST(KivoSizeSetWin, NotificationsShowSizesInTheUnitAndMixedUnitsDisable)
{
    KivoSizeSetWin panel;
    Recorder r;
    panel.setModel(&r);

    panel.onSelectedModel(selection(QVector3D(), QVector3D(508, 508, 508), 25.4f, 0));
    EXPECT_EQ(panel.sizeField(0)->suffix(), QStringLiteral("  in"));
    EXPECT_NEAR(panel.sizeField(2)->value(), 20.0, 1e-9) << "508 mm shown as 20 in";
    // 25.4f is not exactly 25.4 as a double; the field's rounding to its decimals brings it within
    // the tolerance.
    EXPECT_NEAR(panel.scaleField()->value(), 25.4, 1e-9);
    EXPECT_TRUE(panel.inButton()->isChecked());

    NotifyScaleArgs scaled;
    // Sizes arrive in millimetres and the inches of the selection still apply: 1016 / 25.4 is 40.
    // The 30000 gives about 1181.102, which the field rounds, hence the wider tolerance of 0.005.
    scaled.size = QVector3D(1016, 30000, 254);
    scaled.scaleRatio = 2.0f;
    panel.onScaledModel(scaled);
    EXPECT_NEAR(panel.sizeField(0)->value(), 40.0, 1e-9);
    EXPECT_NEAR(panel.sizeField(1)->value(), 30000 / 25.4, 0.005) << "a size is shown as it is, never clamped";
    EXPECT_TRUE(r.log.isEmpty()) << "and not sent";
    EXPECT_DOUBLE_EQ(panel.scaleField()->value(), 2.0);

    panel.onSelectedModel(selection(QVector3D(), QVector3D(5, 6, 7), 1.0f, 2));
    EXPECT_FALSE(panel.sizeField(0)->isEnabled());
    EXPECT_FALSE(panel.scaleField()->isEnabled());
    EXPECT_FALSE(panel.resetButton()->isEnabled());
    EXPECT_FALSE(panel.mmButton()->isChecked());
    EXPECT_FALSE(panel.inButton()->isChecked());
    EXPECT_EQ(panel.sizeField(0)->suffix(), QStringLiteral("  "));
    // With mixed units there is no conversion: 7 mm is shown as 7, with a blank suffix.
    EXPECT_DOUBLE_EQ(panel.sizeField(2)->value(), 7.0);

    // Selects in one unit first, so that there is a last unit for the deselection to keep.
    panel.onSelectedModel(selection(QVector3D(), QVector3D(5, 6, 7), 1.0f, 1));
    panel.onDeselectedModel();
    EXPECT_FALSE(panel.sizeField(0)->isEnabled());
    EXPECT_EQ(panel.sizeField(0)->suffix(), QStringLiteral("  mm")) << "the last unit shown stays";
    // An empty size field rests at 0.01, not at 0, and the scale at 1.
    EXPECT_DOUBLE_EQ(panel.sizeField(0)->value(), 0.01);
    EXPECT_DOUBLE_EQ(panel.scaleField()->value(), 1.0);
    EXPECT_TRUE(r.log.isEmpty()) << "notifications send nothing";
}

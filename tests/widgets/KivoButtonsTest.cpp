// Image buttons, the printer button, the button group and the image view.
#include "KivoButton.h"
#include "KivoButtonGroup.h"
#include "KivoImageView.h"
#include "KivoPrinterBtn.h"
#include "KivoPushButton.h"
#include "KivoSelectPushButton.h"
#include "KivoTextButton.h"
#include "KivoToolButton.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// One distinct colour per frame; a strip whose width is not a multiple of the frame count ends in
// spare magenta columns that must never show.
const QRgb kFrameColours[] = {qRgb(200, 0, 0), qRgb(0, 200, 0), qRgb(0, 0, 200), qRgb(200, 200, 0)};
const QRgb kSpare = qRgb(255, 0, 255);

// Writes a PNG of equally wide solid frames, side by side, into its own temporary directory. The
// picture can be loaded only while the object lives, so each test declares its strip before the
// buttons that load it.
class StripFile
{
public:
    // `frames` may be at most 4, because it indexes kFrameColours without a check. The strip is
    // frames * frameWidth + spareColumns wide: 4 frames of 12 and 3 spare columns give 51.
    StripFile(int frames, int frameWidth, int height, int spareColumns = 0)
    {
        QImage strip(frames * frameWidth + spareColumns, height, QImage::Format_RGB32);
        // Filling everything with the spare colour first leaves it only to the right of the last
        // frame; with 4 * 12 + 3 columns that is x = 48 to 50.
        strip.fill(kSpare);
        QPainter painter(&strip);
        for (int i = 0; i < frames; ++i)
            painter.fillRect(i * frameWidth, 0, frameWidth, height, QColor(kFrameColours[i]));
        painter.end();
        // PNG is lossless, so the tests can compare pixels for exact equality after the file has
        // been loaded again.
        m_path = m_dir.filePath("strip.png");
        strip.save(m_path);
    }
    const QString& path() const { return m_path; }

private:
    // Removes the directory and the strip in it on destruction. It also makes StripFile
    // non-copyable, so a strip is passed on by its path.
    QTemporaryDir m_dir;
    QString m_path;
};

// The colour the button shows in its centre (the frame is stretched over the whole button).
QRgb shown(QWidget& button)
{
    // grab() paints the widget into a pixmap even if it was never shown, so these tests need no
    // window. The centre is taken from the image's own size, not the widget's, which stays right
    // if the screen scales pixels.
    const QImage image = button.grab().toImage();
    return image.pixel(image.width() / 2, image.height() / 2);
}

// Sends the event straight to the widget, so hovering does not depend on where the real cursor is.
// sendEvent() handles it before returning and takes no ownership, which is why the event can live
// on the stack.
void enter(QWidget& w)
{
    QEvent event(QEvent::Enter);
    QApplication::sendEvent(&w, &event);
}

// Counterpart of enter(), equally synchronous: the new state can be checked on the next line.
void leave(QWidget& w)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(&w, &event);
}

} // namespace

// Sprite width is the strip width divided by the frame count in integers, and the remainder is
// dropped. The same 51-pixel strip serves all the buttons here, so only the divisor or the fit
// flag changes the result.
TEST(KivoSpriteButtonTest, FrameIsTheIntegerQuarterOfTheStripAndSizesTheButton)
{
    const StripFile strip(4, 12, 10, 3);
    KivoPushButton push;
    push.loadPixmap(strip.path(), false);
    EXPECT_EQ(push.size(), QSize(12, 10)) << "51 / 4 = 12 wide, the three spare columns unused";
    EXPECT_EQ(push.minimumSize(), push.maximumSize()) << "fixed to one frame";
    // The fourth frame is the sensitive one: it covers x = 36 to 47, right beside the spare
    // columns. With a frame width of 13 it would start at 39 and run into magenta, so each of its
    // columns is compared.
    push.setEnabled(false);
    const QImage disabled = push.grab().toImage();
    for (int x = 0; x < disabled.width(); ++x)
        EXPECT_EQ(disabled.pixel(x, 5), kFrameColours[3]) << "column " << x << " of the fourth frame";

    KivoButton button;
    button.loadPixmap(strip.path());
    EXPECT_EQ(button.size(), QSize(12, 10));

    // The tool button divides the strip by 2 instead of 4, so 51 columns give a width of 25 and
    // one column is left over.
    KivoToolButton tool;
    tool.loadPixmap(strip.path());
    EXPECT_EQ(tool.size(), QSize(51 / 2, 10)) << "two frames";

    KivoPushButton fitted;
    // The size has to be set before loading, since with `true` the load takes the button's current
    // size instead of the 12 x 10 of a frame.
    fitted.resize(30, 20);
    fitted.loadPixmap(strip.path(), true);
    EXPECT_EQ(fitted.size(), QSize(30, 20)) << "fit keeps the button's own size as the frame";

    KivoPushButton empty;
    EXPECT_NO_THROW(empty.grab()) << "nothing loaded, nothing drawn";
}

// Status values are used as indices into kFrameColours, here and in the tests below, so the
// numbering of the enum must match the order of frames in the strip. Inserting or reordering a
// status shifts the picture shown.
TEST(KivoSpriteButtonTest, PushButtonFramesFollowEnableAndHover)
{
    const StripFile strip(4, 12, 10);
    KivoPushButton button;
    button.loadPixmap(strip.path(), false);
    EXPECT_EQ(shown(button), kFrameColours[KivoPushButton::Normal]);
    enter(button);
    EXPECT_EQ(shown(button), kFrameColours[KivoPushButton::Hover]);
    leave(button);
    EXPECT_EQ(shown(button), kFrameColours[KivoPushButton::Normal]);
    button.setEnabled(false);
    EXPECT_EQ(shown(button), kFrameColours[KivoPushButton::Disabled]);
    // Qt still delivers Enter to a disabled widget, unlike mouse presses, so the button itself has
    // to ignore it.
    enter(button);
    EXPECT_EQ(shown(button), kFrameColours[KivoPushButton::Disabled]) << "no hover while disabled";
    // The Enter that came while the button was disabled is not remembered: enabling leads to
    // Normal, not to Hover.
    button.setEnabled(true);
    EXPECT_EQ(shown(button), kFrameColours[KivoPushButton::Normal]);
}

// The button handles the mouse in its own way instead of QAbstractButton's. It is made checkable
// on purpose: a standard checkable button would toggle and send clicked(true) here.
TEST(KivoSpriteButtonTest, PushButtonEmitsClickedFalseOnAnyReleaseAndShowsTheFourthFrame)
{
    const StripFile strip(4, 12, 10);
    KivoPushButton button;
    button.loadPixmap(strip.path(), false);
    button.setCheckable(true);
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    QSignalSpy pressed(&button, &QAbstractButton::pressed);

    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_EQ(button.status(), KivoPushButton::Normal) << "a press only repaints";
    QTest::mouseRelease(&button, Qt::LeftButton);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toBool(), false);
    EXPECT_FALSE(button.isChecked()) << "the checked state is not touched";
    // The frame and the enabled state are separate things: after a click the picture is that of
    // Disabled while the button still takes input.
    EXPECT_EQ(shown(button), kFrameColours[KivoPushButton::Disabled]);
    EXPECT_TRUE(button.isEnabled());

    // The spy is not cleared in this test, so the counts add up: 1 after the left click, 2 after
    // the right one, 3 after the release outside. The last check expects 3 again because a
    // disabled button adds nothing.
    QTest::mouseClick(&button, Qt::RightButton);
    EXPECT_EQ(clicked.count(), 2) << "a right release after a right press clicks too";
    // Released far outside the button: still a click.
    QTest::mousePress(&button, Qt::LeftButton);
    // The point is in the button's own coordinates, far beyond its 12 x 10 pixels. A standard
    // button would drop the click when released there.
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(500, 500));
    EXPECT_EQ(clicked.count(), 3);
    EXPECT_EQ(pressed.count(), 0) << "mouse use does not emit pressed()";

    button.setEnabled(false);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 3) << "a disabled button stays silent";
}

// Fixes the order inside a release: clicked is emitted first, then the status becomes Hover. A
// slot therefore sees Pressed, and a status that it causes does not last.
TEST(KivoSpriteButtonTest, ButtonShowsPressedThenHoverAfterItsClick)
{
    const StripFile strip(4, 12, 10);
    KivoButton button;
    button.loadPixmap(strip.path());
    // Starts with a value other than the expected Pressed, so the check below also fails if the
    // slot never runs.
    KivoButton::ButtonStatus duringClick = KivoButton::Normal;
    // The connection is direct, so the slot runs inside the release, before the button moves on to
    // Hover. Disabling the button there shows that the later status change happens regardless of
    // the enabled state.
    QObject::connect(&button, &QAbstractButton::clicked, [&] {
        duringClick = button.status();
        button.setEnabled(false);
    });
    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_EQ(shown(button), kFrameColours[KivoButton::Pressed]);
    QTest::mouseRelease(&button, Qt::LeftButton);
    EXPECT_EQ(duringClick, KivoButton::Pressed) << "clicked comes before the hover frame";
    EXPECT_FALSE(button.isEnabled());
    EXPECT_EQ(button.status(), KivoButton::Hover) << "the slot's disabled frame is overwritten";

    KivoButton right;
    right.loadPixmap(strip.path());
    QTest::mousePress(&right, Qt::RightButton);
    EXPECT_EQ(right.status(), KivoButton::Normal) << "only the left button presses";
    // Created after the press, so the one click it counts can only come from the release.
    QSignalSpy clicked(&right, &QAbstractButton::clicked);
    QTest::mouseRelease(&right, Qt::RightButton);
    EXPECT_EQ(clicked.count(), 1);
}

// Left clicks alternate the status between Pressed, which stands for selected, and Disabled. Hover
// applies only outside the selected state, so the path here is Hover, Pressed, Pressed through
// leave and enter, then Disabled.
TEST(KivoSpriteButtonTest, SelectButtonTogglesBetweenSelectedAndFourthFrame)
{
    const StripFile strip(4, 12, 10);
    KivoSelectPushButton button;
    button.loadPixmap(strip.path());
    enter(button);
    EXPECT_EQ(button.status(), KivoSelectPushButton::Hover);
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(shown(button), kFrameColours[KivoSelectPushButton::Pressed]);
    leave(button);
    enter(button);
    EXPECT_EQ(button.status(), KivoSelectPushButton::Pressed) << "hover leaves the selected state alone";
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(button.status(), KivoSelectPushButton::Disabled);
    QTest::mouseClick(&button, Qt::RightButton);
    EXPECT_EQ(button.status(), KivoSelectPushButton::Disabled) << "no left press, no toggle";
}

// The press emits clicked and switches to the second frame, and the release does not switch it
// back. The owner has to call setMousePress(false) for that, or the button goes on looking active.
TEST(KivoSpriteButtonTest, ToolButtonClicksOnPressAndStaysActiveUntilReleasedByItsOwner)
{
    const StripFile strip(2, 12, 10);
    KivoToolButton button;
    button.loadPixmap(strip.path());
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    QTest::mousePress(&button, Qt::LeftButton);
    ASSERT_EQ(clicked.count(), 1) << "clicked at the press";
    EXPECT_FALSE(clicked.at(0).at(0).toBool());
    QTest::mouseRelease(&button, Qt::LeftButton);
    EXPECT_EQ(shown(button), kFrameColours[1]);
    button.setMousePress(false);
    EXPECT_EQ(shown(button), kFrameColours[0]);
    // Hover and the active state share the second frame, so hovering can be told apart only after
    // setMousePress(false) has brought back the first.
    enter(button);
    EXPECT_EQ(shown(button), kFrameColours[1]) << "hovered shows the second frame";
    leave(button);
    EXPECT_EQ(shown(button), kFrameColours[0]);
}

// Clicking a member unchecks the others and emits buttonToggled for each of them, then for the
// clicked one. Receivers can rely on the clicked member coming last, but not on the order of the
// rest.
TEST(KivoButtonGroupTest, CheckingOneUnchecksTheOthersAndReportsThemFirst)
{
    KivoTextButton a, b, c;
    for (QPushButton* button : {&a, &b, &c})
        button->setCheckable(true);
    KivoButtonGroup group;
    group.addButton(&a, 10);
    group.addButton(&b, 20);
    group.addButton(&c, 30);
    // Adding a member again changes nothing: it keeps id 10 and gets no second connection, which
    // would have doubled its reports.
    group.addButton(&a, 99);
    // Checked before the spy exists, so this change is not counted; it gives the click on `a` a
    // member to uncheck.
    b.setChecked(true);
    QSignalSpy toggled(&group, &KivoButtonGroup::buttonToggled);

    a.click();
    QList<QPair<int, bool>> seen;
    for (const QList<QVariant>& args : toggled)
        seen.append({args.at(0).toInt(), args.at(1).toBool()});
    // The others come in the group's internal order (by pointer), before the clicked one.
    ASSERT_EQ(seen.size(), 3) << "one connection even though a was added twice";
    EXPECT_EQ(seen.last(), qMakePair(10, true)) << "the first id is kept";
    EXPECT_TRUE(seen.contains(qMakePair(20, false)));
    EXPECT_TRUE(seen.contains(qMakePair(30, false))) << "already unchecked members are reported too";
    EXPECT_FALSE(b.isChecked());

    toggled.clear();
    // The checked member can be clicked off, which leaves the group with no checked button. No
    // other member changes or is reported in that case.
    a.click();
    ASSERT_EQ(toggled.count(), 1) << "unchecking the checked member reports only it";
    EXPECT_EQ(toggled.at(0).at(0).toInt(), 10);
    EXPECT_FALSE(toggled.at(0).at(1).toBool());

    // With `b` removed, the members are `a` and `c`. The click on `c` then gives two reports:
    // first `a` as unchecked, then `c` as checked under its new id 33, hence index 1.
    group.setId(&c, 33);
    group.removeButton(&b);
    toggled.clear();
    c.click();
    ASSERT_EQ(toggled.count(), 2);
    EXPECT_EQ(toggled.at(1).at(0).toInt(), 33);
    toggled.clear();
    b.click();
    EXPECT_EQ(toggled.count(), 0) << "a removed button is disconnected";
}

// Covers a member deleted between clicks and one deleted in the middle of a report. The group does
// not own its buttons and has to drop each one as it dies.
TEST(KivoButtonGroupTest, DeletedMembersLeaveTheGroup)
{
    KivoTextButton a, c;
    auto* b = new KivoTextButton;
    for (QPushButton* button : {&a, b, &c})
        button->setCheckable(true);
    KivoButtonGroup group;
    group.addButton(&a, 1);
    group.addButton(b, 2);
    group.addButton(&c, 3);
    delete b;
    QSignalSpy toggled(&group, &KivoButtonGroup::buttonToggled);
    a.click();
    ASSERT_EQ(toggled.count(), 2) << "only the living members are reported";
    EXPECT_EQ(toggled.at(1).at(0).toInt(), 1);

    // A receiver that deletes a member while the group reports does not pull the walk from under it.
    auto* d = new KivoTextButton;
    d->setCheckable(true);
    group.addButton(d, 4);
    // `d` is also the context object, so deleting it cuts this connection and the slot runs once,
    // however many reports follow. Whether `d` is reported at all depends on pointer order, so
    // only the last report is checked.
    QObject::connect(&group, &KivoButtonGroup::buttonToggled, d, [&d](int, bool) {
        delete d;
        d = nullptr;
    });
    toggled.clear();
    // `a` is still checked from its click above, so this click must also uncheck it although a
    // member disappears during the reports.
    c.click();
    EXPECT_EQ(d, nullptr);
    ASSERT_FALSE(toggled.isEmpty());
    EXPECT_EQ(toggled.last().at(0).toInt(), 3) << "the clicked member is reported last";
    EXPECT_TRUE(c.isChecked());
    EXPECT_FALSE(a.isChecked());
}

// The height decides the scale: 200 x 100 in a view 50 high becomes 100 x 50. Centring in 300
// leaves (300 - 100) / 2 = 100 on each side, so red covers x = 100 to 199 and the pixels on both
// sides of each edge are checked.
TEST(KivoImageViewTest, ImageIsScaledToTheHeightAndCentred)
{
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::red);
    KivoImageView view;
    view.setAttribute(Qt::WA_OpaquePaintEvent, false);
    view.resize(300, 50);
    view.setImage(image);
    QImage shot(300, 50, QImage::Format_RGB32);
    shot.fill(Qt::white);
    // Without DrawWindowBackground the view's background is not painted, so the white fill
    // survives wherever the image does not reach.
    view.render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(shot.pixel(99, 25), qRgb(255, 255, 255));
    EXPECT_EQ(shot.pixel(100, 0), qRgb(255, 0, 0));
    EXPECT_EQ(shot.pixel(199, 49), qRgb(255, 0, 0));
    EXPECT_EQ(shot.pixel(200, 25), qRgb(255, 255, 255)) << "100 x 50 at x = 100";
}

// The name is cut to five characters, so "MORVO C" shows as "MORVO". Enter and leave switch
// between grey and blue only while the button is unchecked.
TEST(KivoPrinterBtnTest, ShowsFiveCharactersAndHighlightsOnlyWhileUnchecked)
{
    KivoPrinterBtn button;
    button.setCheckable(true);
    button.setBtnName("MORVO C");
    EXPECT_EQ(button.shownName(), "MORVO");
    EXPECT_EQ(button.currentColor(), QColor(204, 204, 204));
    enter(button);
    EXPECT_EQ(button.currentColor(), QColor(51, 181, 229));
    leave(button);
    EXPECT_EQ(button.currentColor(), QColor(204, 204, 204));
    button.setChecked(true);
    button.setBtnColor(true);
    // For an unchecked button a leave brings back grey, as above, so this one shows that the
    // checked state blocks the reset.
    leave(button);
    EXPECT_EQ(button.currentColor(), QColor(51, 181, 229)) << "a checked button keeps its colour";
    EXPECT_NO_THROW(button.grab());
}

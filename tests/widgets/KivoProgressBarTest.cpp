/*
 * Checks which reports the progress bar shows, which it drops and how it paints the filled part. A
 * subclass swaps the bar's two clock hooks for plain numbers, so a test moves time by adding to
 * now. The calls in a test build on each other: whether a report passes depends on the percentage
 * shown and on the time since the clock last restarted.
 */
#include "KivoProgressBar.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

// Steps the bar's clock by hand so the throttle is tested without waiting.
class ManualClockBar : public KivoProgressBar
{
public:
    qint64 now = 0;
    qint64 start = 0;

protected:
    qint64 elapsedMilliseconds() const override { return now - start; }
    void restartClock() override { start = now; }
};

} // namespace

TEST(KivoProgressBar, StartsReady)
{
    KivoProgressBar bar;
    EXPECT_EQ(bar.getPercent(), 100);
    EXPECT_EQ(bar.getText(), "Ready");
}

TEST(KivoProgressBar, ZeroStartsARunOnce)
{
    ManualClockBar bar;
    bar.now = 5000;
    bar.setinfo("Loading: 0%", 0);
    EXPECT_EQ(bar.getPercent(), 0);
    EXPECT_EQ(bar.getText(), "Loading: 0%");
    bar.setinfo("Other: 0%", 0);
    EXPECT_EQ(bar.getText(), "Loading: 0%") << "a second 0 while 0 is shown is dropped";
}

TEST(KivoProgressBar, ThrottlesChangesToOnePer200Milliseconds)
{
    ManualClockBar bar;
    bar.setinfo("0%", 0);
    // These arrive 50, 100 and 150 ms after the 0. The 100 that follows comes at 160 ms, still
    // inside the window, so it passes because of its value and not its time.
    for (int p : {10, 20, 30}) {
        bar.now += 50;
        bar.setinfo(QString::number(p) + "%", p);
    }
    EXPECT_EQ(bar.getPercent(), 0) << "reports within 200 ms of the shown 0 are dropped";
    bar.now += 10;
    bar.setinfo("100%", 100);
    EXPECT_EQ(bar.getPercent(), 100) << "100 is always shown";

    // The clock still reads 160 here, so the next window runs from 160: the 40 is dropped at 360
    // and shown at 361.
    bar.setinfo("0%", 0);
    bar.now += 200;
    bar.setinfo("40%", 40);
    EXPECT_EQ(bar.getPercent(), 0) << "exactly 200 ms is not enough";
    bar.now += 1;
    bar.setinfo("40%", 40);
    EXPECT_EQ(bar.getPercent(), 40);
    EXPECT_EQ(bar.getText(), "40%");
}

TEST(KivoProgressBar, NewTextAtTheShownPercentageIsDropped)
{
    ManualClockBar bar;
    bar.setinfo("a", 0);
    bar.now += 300;
    bar.setinfo("b 50%", 50);
    bar.now += 1000;
    // A full second has passed, so the throttle cannot explain this drop; the unchanged percentage
    // does.
    bar.setinfo("c 50%", 50);
    EXPECT_EQ(bar.getText(), "b 50%");
    bar.setinfo("done", 100);
    bar.setinfo("done again", 100);
    EXPECT_EQ(bar.getText(), "done again") << "100 passes even when unchanged";
}

TEST(KivoProgressBar, PaintsTheFilledPartWithTruncatedWidth)
{
    ManualClockBar bar;
    bar.resize(201, 40);
    bar.setinfo("", 0);
    // Without this step the 50 would fall inside the throttle and the grab would show an unfilled
    // bar.
    bar.now += 500;
    bar.setinfo("", 50);
    const QImage image = bar.grab().toImage();
    const QColor blue(51, 181, 229);
    const QColor grey(234, 234, 234);
    EXPECT_EQ(image.pixelColor(0, 2), blue);
    EXPECT_EQ(image.pixelColor(99, 2), blue) << "201 * 50 / 100.0 truncates to 100 pixels";
    EXPECT_EQ(image.pixelColor(100, 2), grey);
    EXPECT_EQ(image.pixelColor(200, 2), grey);
}

// The layer slider's press and release signals.
#include "KivoSlider.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {
// Synthetic left-button events go straight to the slider, without a window system, and signal
// spies count what it reports. As in real Qt events, a release carries no held button, while a
// press or a move carries the left one.
void press(QWidget& widget, QEvent::Type type, qreal x)
{
    QMouseEvent event(type, QPointF(x, 5.0), widget.mapToGlobal(QPoint(0, 5)) + QPointF(x, 0), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}
} // namespace

TEST(KivoSlider, pressRoundsHalfUpAndReleaseHidesOnce)
{
    KivoSlider slider;
    slider.resize(100, 20);
    QSignalSpy shown(&slider, &KivoSlider::showLayerInfo);
    QSignalSpy hidden(&slider, &KivoSlider::hideLayerInfo);
    const struct
    {
        qreal x;
        // Halves go up and not away from zero: 12.5 gives 13, but -2.5 gives -2 and not -3.
        int expected;
    } cases[] = {{12.5, 13}, {-2.5, -2}, {2.4, 2}, {0.0, 0}};
    for (const auto& c : cases) {
        shown.clear();
        press(slider, QEvent::MouseButtonPress, c.x);
        ASSERT_EQ(shown.size(), 1) << c.x;
        EXPECT_EQ(shown.first().first().toInt(), c.expected) << c.x;
    }
    press(slider, QEvent::MouseMove, 30.0);
    EXPECT_EQ(hidden.size(), 0) << "a move hides nothing";
    press(slider, QEvent::MouseButtonRelease, 30.0);
    EXPECT_EQ(hidden.size(), 1);
}

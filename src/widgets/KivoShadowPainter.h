#pragma once
#include <QSize>

class QPainter;
class QWidget;

// The eight-image frame of the frameless widgets and dialogs: four 12 x 12 corner images drawn
// whole into k x k squares and four edge images squeezed to one-pixel strips of depth k repeated
// along the sides. Images come from ":/image/shadow_*"; a missing image draws nothing.
// GUI thread only (the cache is not guarded).
class KivoShadowPainter
{
public:
    // Frame depth of the widgets that measure it: the width of ":/image/shadow_left_top1";
    // 0 when the image is missing.
    static int frameWidth();

    // Draws the frame of depth k around the rectangle (0, 0, size). Strips only where a side is
    // longer than 2k; the corners always, overlapping on small sizes. k <= 0 draws nothing.
    // The images and the strips of each depth are made once and kept for the process.
    static void draw(QPainter& painter, const QSize& size, int k);

    // The same pixels, made the straightforward way: every call loads the images and draws each
    // one-pixel strip separately. Kept as the reference the cached form is checked and measured
    // against.
    static void drawUncached(QPainter& painter, const QSize& size, int k);

    // The painting of the framed information dialogs: the frame of depth k, the white body inset
    // by 12 pixels, then a blue band 50 pixels high across the top with a faint outline. Child
    // widgets paint over it.
    static void paintBandedDialog(QWidget* dialog, int k);

    // The painting of the measured frame (the layer preview): the frame of depth frameWidth(),
    // the white body inset by 12 pixels, then the blue band from (1, 1) to (w - 1, titleHeight)
    // inclusive, outline included.
    static void paintMeasuredDialog(QWidget* dialog, int titleHeight);
};

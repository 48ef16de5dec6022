// The work area's pictures: the tool strip and menu row sprite strips, the view cross, the scale
// and rotate panels' small strips, the model list's eye, the support panel's fold arrow, the
// printer page's reset icon and remote switch. Every strip holds its frames side by side in the
// order the style sheet cuts them: normal, hover, pressed (also checked), disabled. The frames
// are drawn at about two and a half times the size the buttons take, so one file stays sharp on
// 1x and 2x screens.
#include "worksprites.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <QtMath>

#include <cmath>
#include <functional>

namespace {

// Paints the work area's buttons from pictograms, functions that draw one symbol in a 100 x 100
// box in a given colour. The strip builders repeat a pictogram once per button state: they move
// the painter to the frame, paint the state's tile where there is one, scale the box down and
// restore the painter before the next frame. The view cross, brackets, eye, fold arrow and switch
// are drawn directly in pixels instead. drawWorkAreaSprites() pairs the pictures with their file
// names and passes them to the caller's save callback, so nothing here touches the disk.
const QColor kBlue(0, 161, 222);

// The value of a state is also its place in the strip: Pressed is 2, so its tool strip frame
// starts at x 300. FrameCount must stay last, because it sets the strip widths and ends the loops.
enum Frame
{
    Normal,
    Hover,
    Pressed,
    Disabled,
    FrameCount
};

// Pictograms in a 100 x 100 box, stroked and filled in one colour.
using Pictogram = std::function<void(QPainter&, const QColor&)>;

// The width is in box units and shrinks with the pictogram: the default 7 becomes about 5 pixels
// in the tool strip (scale 0.72) and about 3 in the menu row (0.44).
QPen stroke(const QColor& colour, qreal width = 7)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Since y grows downwards, angles turn clockwise: 0 points right, 90 down, 180 left and -90 up.
// The head is size long and 1.2 times size wide; a tip at (92, 50) with angle 0 and size 16 has
// its base corners at (76, 40.4) and (76, 59.6). It leaves the painter without a pen, so a caller
// must set one again before drawing more lines.
void arrowHead(QPainter& p, const QPointF& tip, qreal angleDegrees, qreal size, const QColor& colour)
{
    const qreal a = qDegreesToRadians(angleDegrees);
    const QPointF back(-std::cos(a) * size, -std::sin(a) * size);
    const QPointF side(-std::sin(a) * size * 0.6, std::cos(a) * size * 0.6);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(QPolygonF({tip, tip + back + side, tip + back - side}));
}

void folder(QPainter& p, const QColor& c)
{
    p.setPen(stroke(c));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(12, 80);
    path.lineTo(12, 24);
    path.lineTo(38, 24);
    path.lineTo(46, 33);
    path.lineTo(80, 33);
    path.lineTo(80, 44);
    p.drawPath(path);
    // The front flap is filled while the outline pen is still set, which rounds its corners to
    // match the back of the folder.
    p.setBrush(c);
    p.drawPolygon(QPolygonF({QPointF(12, 80), QPointF(26, 46), QPointF(92, 46), QPointF(78, 80)}));
}

void oneClickPrint(QPainter& p, const QColor& c)
{
    // A vat with a build plate above it and a lightning bolt: printing in one go.
    p.setPen(stroke(c));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(14, 84), QPointF(86, 84));
    p.drawLine(QPointF(14, 84), QPointF(14, 66));
    p.drawLine(QPointF(86, 84), QPointF(86, 66));
    p.drawLine(QPointF(30, 14), QPointF(70, 14));
    p.drawLine(QPointF(50, 14), QPointF(50, 26));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(QPolygonF({QPointF(56, 30), QPointF(36, 56), QPointF(50, 56), QPointF(42, 76), QPointF(66, 48),
                             QPointF(52, 48), QPointF(60, 30)}));
}

void move(QPainter& p, const QColor& c)
{
    p.setPen(stroke(c));
    // The shafts stop at 18 and 82, inside the arrowheads, which reach from 8 to 24 and from 76 to
    // 92. Longer shafts would show their round ends beside the tips. They are drawn first because
    // arrowHead() removes the pen.
    p.drawLine(QPointF(50, 18), QPointF(50, 82));
    p.drawLine(QPointF(18, 50), QPointF(82, 50));
    arrowHead(p, QPointF(50, 8), -90, 16, c);
    arrowHead(p, QPointF(50, 92), 90, 16, c);
    arrowHead(p, QPointF(8, 50), 180, 16, c);
    arrowHead(p, QPointF(92, 50), 0, 16, c);
}

void rotate(QPainter& p, const QColor& c)
{
    p.setPen(stroke(c));
    p.setBrush(Qt::NoBrush);
    // The angles are sixteenths of a degree, counted anticlockwise from three o'clock. The arc
    // runs from 100 to 390 degrees and leaves a gap of 70, with the arrowhead's tip at the 100
    // degree end, near (44, 16).
    p.drawArc(QRectF(16, 16, 68, 68), 100 * 16, 290 * 16);
    arrowHead(p, QPointF(44, 16), 200, 18, c);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(50, 50), 8, 8);
}

void scale(QPainter& p, const QColor& c)
{
    p.setPen(stroke(c, 6));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(14, 46, 40, 40));
    QPen dashed = stroke(c, 5);
    dashed.setStyle(Qt::DashLine);
    p.setPen(dashed);
    p.drawRect(QRectF(14, 14, 72, 72));
    // The dashed pen is still active here, so a solid one has to be set before the diagonal.
    p.setPen(stroke(c, 6));
    p.drawLine(QPointF(54, 46), QPointF(76, 24));
    arrowHead(p, QPointF(84, 16), -45, 18, c);
}

void supports(QPainter& p, const QColor& c)
{
    // A block held above the plate by three thin pillars.
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(14, 12, 72, 26), 4, 4);
    p.setPen(stroke(c, 5));
    for (const qreal x : {24.0, 50.0, 76.0}) {
        p.drawLine(QPointF(x, 38), QPointF(x, 80));
        p.drawLine(QPointF(x - 7, 86), QPointF(x + 7, 86));
    }
}

void slice(QPainter& p, const QColor& c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    for (int i = 0; i < 4; ++i) {
        // The sheets are 16 high and 19 apart, which leaves a gap of 3. Each one is drawn in by 4
        // more on both sides: the first spans 10 to 90, the fourth 22 to 78.
        const qreal y = 16 + i * 19;
        const qreal inset = i * 4;
        p.drawPolygon(
            QPolygonF({QPointF(50, y), QPointF(90 - inset, y + 8), QPointF(50, y + 16), QPointF(10 + inset, y + 8)}));
    }
}

void upload(QPainter& p, const QColor& c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    QPainterPath cloud;
    cloud.addEllipse(QRectF(8, 38, 34, 32));
    cloud.addEllipse(QRectF(26, 20, 46, 46));
    cloud.addEllipse(QRectF(58, 38, 34, 32));
    cloud.addRect(QRectF(24, 50, 52, 20));
    // The circles and the bar overlap, and under the path's default odd-even rule doubly covered
    // areas would become holes. simplified() merges them into one outline.
    p.drawPath(cloud.simplified());
    // Clear mode erases instead of painting, so the arrow is cut out down to full transparency,
    // through the coloured tile as well. This needs an image with an alpha channel, which blank()
    // provides.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.drawPolygon(QPolygonF({QPointF(50, 30), QPointF(66, 48), QPointF(56, 48), QPointF(56, 66), QPointF(44, 66),
                             QPointF(44, 48), QPointF(34, 48)}));
    // Without going back to the normal mode, the stem below would erase too instead of being
    // drawn.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setPen(stroke(c, 6));
    p.drawLine(QPointF(50, 70), QPointF(50, 90));
}

void textTool(QPainter& p, const QColor& c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRect(QRectF(18, 14, 64, 12));
    p.drawRect(QRectF(44, 14, 12, 72));
    p.drawRect(QRectF(34, 80, 32, 8));
}

void page(QPainter& p, const QColor& c)
{
    p.setPen(stroke(c, 6));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(QPolygonF({QPointF(20, 10), QPointF(60, 10), QPointF(80, 30), QPointF(80, 90), QPointF(20, 90)}));
}

void newProject(QPainter& p, const QColor& c)
{
    // The plus sign relies on the pen that page() leaves set.
    page(p, c);
    p.drawLine(QPointF(50, 40), QPointF(50, 74));
    p.drawLine(QPointF(33, 57), QPointF(67, 57));
}

// Ends with no pen and a solid brush, so code that goes on drawing lines afterwards must set its
// own pen.
void floppy(QPainter& p, const QColor& c)
{
    p.setPen(stroke(c, 6));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(QPolygonF({QPointF(12, 12), QPointF(74, 12), QPointF(88, 26), QPointF(88, 88), QPointF(12, 88)}));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRect(QRectF(28, 12, 36, 22));
    p.drawRect(QRectF(26, 54, 48, 34));
}

void saveAs(QPainter& p, const QColor& c)
{
    p.save();
    // The move comes before the scaling, so the 8 is not scaled: the disk's lower edge at 88 lands
    // at 88 * 0.8 + 8 = 78.4. The restore below returns to the full box for the pencil.
    p.translate(0, 8);
    p.scale(0.8, 0.8);
    floppy(p, c);
    p.restore();
    // A pencil over the corner: save under another name.
    p.setPen(stroke(c, 9));
    p.drawLine(QPointF(62, 86), QPointF(92, 56));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(QPolygonF({QPointF(56, 94), QPointF(58, 82), QPointF(66, 90)}));
}

void exportStl(QPainter& p, const QColor& c)
{
    // A cube with an arrow leaving it.
    p.setPen(stroke(c, 6));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(QPolygonF(
        {QPointF(40, 34), QPointF(68, 48), QPointF(68, 84), QPointF(40, 98 - 8), QPointF(12, 76), QPointF(12, 46)}));
    // These three edges meet at (40, 58), the cube's front corner, and turn the six-sided outline
    // into a solid.
    p.drawLine(QPointF(12, 46), QPointF(40, 58));
    p.drawLine(QPointF(40, 58), QPointF(68, 48));
    p.drawLine(QPointF(40, 58), QPointF(40, 90));
    p.drawLine(QPointF(58, 30), QPointF(82, 12));
    arrowHead(p, QPointF(92, 6), -37, 18, c);
}

void gear(QPainter& p, const QColor& c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    QPainterPath teeth;
    for (int i = 0; i < 8; ++i) {
        QTransform t;
        t.translate(50, 50);
        // Called after translate(), the rotation still acts on the tooth first, so the tooth turns
        // around the origin and is then moved to the centre. Tooth 2, turned by 90 degrees, ends
        // at (94, 50).
        t.rotate(i * 45);
        QPainterPath tooth;
        // The tooth reaches from radius 24 to 44. Its foot lies inside the body of radius 30, so
        // the two merge without a gap.
        tooth.addRect(QRectF(-8, -44, 16, 20));
        teeth.addPath(t.map(tooth));
    }
    QPainterPath body;
    body.addEllipse(QPointF(50, 50), 30, 30);
    QPainterPath hole;
    hole.addEllipse(QPointF(50, 50), 12, 12);
    // The hole is subtracted from the shape, not painted over it, so the tile behind shows through
    // whatever its colour.
    p.drawPath(teeth.united(body).subtracted(hole));
}

void modelList(QPainter& p, const QColor& c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    for (int i = 0; i < 4; ++i) {
        const qreal y = 16 + i * 20;
        p.drawRect(QRectF(12, y, 12, 10));
        p.drawRect(QRectF(32, y, 56, 10));
    }
}

void undoRedo(QPainter& p, const QColor& c, bool redo)
{
    p.save();
    if (redo) {
        // Move and flip together map x to 100 - x, so the arrow tip at 8 ends up at 92. One
        // drawing thus serves both directions.
        p.translate(100, 0);
        p.scale(-1, 1);
    }
    p.setPen(stroke(c, 8));
    p.setBrush(Qt::NoBrush);
    QPainterPath path;
    path.moveTo(28, 40);
    path.lineTo(60, 40);
    path.cubicTo(QPointF(94, 40), QPointF(94, 84), QPointF(60, 84));
    path.lineTo(36, 84);
    p.drawPath(path);
    // The head reaches from x 8 to 32 and covers the start of the line at 28.
    arrowHead(p, QPointF(8, 40), 180, 24, c);
    p.restore();
}

// The fill is needed because the pixels of a new QImage are undefined.
QImage blank(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// The dark tool strip (background #404040): light pictograms, a lighter tile when hovered, the
// blue tile when pressed or checked, dim when disabled.
QImage toolStrip(const Pictogram& draw)
{
    constexpr int frameW = 150, frameH = 116;
    QImage image = blank(frameW * FrameCount, frameH);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int f = 0; f < FrameCount; ++f) {
        p.save();
        p.translate(f * frameW, 0);
        const QRectF tile(10, 6, frameW - 20, frameH - 12);
        // This is the colour of the normal frame, which has no tile and so no branch below.
        QColor colour(205, 205, 205);
        if (f == Hover) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(96, 96, 96));
            p.drawRoundedRect(tile, 12, 12);
            colour = Qt::white;
        } else if (f == Pressed) {
            p.setPen(Qt::NoPen);
            p.setBrush(kBlue);
            p.drawRoundedRect(tile, 12, 12);
            colour = Qt::white;
        } else if (f == Disabled) {
            colour = QColor(112, 112, 112);
        }
        // The scaled box is 72 pixels wide, and subtracting its half, 36, centres it: it starts at
        // x 75 - 36 = 39 and y 58 - 36 = 22. Moving after the scaling would shrink these offsets
        // as well.
        p.translate(frameW / 2.0 - 36, frameH / 2.0 - 36);
        p.scale(0.72, 0.72);
        draw(p, colour);
        p.restore();
    }
    return image;
}

// The light menu row: dark grey pictograms, a pale blue tile when hovered, the blue tile when
// pressed or checked, light grey when disabled.
QImage menuStrip(const Pictogram& draw)
{
    constexpr int frame = 72;
    QImage image = blank(frame * FrameCount, frame);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int f = 0; f < FrameCount; ++f) {
        p.save();
        p.translate(f * frame, 0);
        const QRectF tile(1, 1, frame - 2, frame - 2);
        QColor colour(80, 80, 80);
        if (f == Hover) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(214, 236, 248));
            p.drawRoundedRect(tile, 10, 10);
            colour = kBlue;
        } else if (f == Pressed) {
            p.setPen(Qt::NoPen);
            p.setBrush(kBlue);
            p.drawRoundedRect(tile, 10, 10);
            colour = Qt::white;
        } else if (f == Disabled) {
            colour = QColor(188, 188, 188);
        }
        // The box shrinks to 44 pixels, and 14 + 44 + 14 fills the 72-pixel frame. Another scale
        // needs another margin.
        p.translate(14, 14);
        p.scale(0.44, 0.44);
        draw(p, colour);
        p.restore();
    }
    return image;
}

// The view cross: three crosses of five 31-pixel cells (normal, hover, pressed) at x 0, 94 and
// 188, and a fourth, dim one at 282, matching the insets the style sheet cuts.
QImage viewCross()
{
    // The width is the last cross's start plus its size, 282 + 95 = 377. Crosses are 95 wide but
    // start 94 apart, so neighbours share one pixel column.
    QImage image = blank(377, 95);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Both arrays are indexed by the cross's number, so their entries must stay in the order
    // normal, hover, pressed, dim.
    const QColor fills[] = {QColor(255, 255, 255, 215), QColor(214, 236, 248), kBlue, QColor(235, 235, 235)};
    const QColor marks[] = {QColor(80, 80, 80), kBlue, Qt::white, QColor(180, 180, 180)};
    for (int s = 0; s < 4; ++s) {
        const qreal ox = s * 94;
        // The order of the cells must match the cases of the switch below: left, right, top,
        // middle, front.
        const QRectF cells[] = {{ox + 0, 32, 31, 31},
                                {ox + 64, 32, 31, 31},
                                {ox + 32, 0, 31, 30},
                                {ox + 32, 32, 31, 31},
                                {ox + 32, 65, 31, 30}};
        for (int i = 0; i < 5; ++i) {
            // The inset keeps outlines within their own cells, also where two crosses share a
            // column.
            const QRectF cell = cells[i].adjusted(1, 1, -1, -1);
            p.setPen(QPen(QColor(150, 150, 150), 1));
            p.setBrush(fills[s]);
            p.drawRoundedRect(cell, 5, 5);
            const QPointF c = cell.center();
            const QColor m = marks[s];
            switch (i) {
            case 0: // left view
                // The tip is 8 pixels from the cell's centre and the base 6 on the other side,
                // which keeps the arrow roughly centred. The other directions use the same
                // distances.
                arrowHead(p, c + QPointF(-8, 0), 180, 14, m);
                break;
            case 1: // right view
                arrowHead(p, c + QPointF(8, 0), 0, 14, m);
                break;
            case 2: // top view
                arrowHead(p, c + QPointF(0, -8), -90, 14, m);
                break;
            case 3: { // the default view: a small house
                p.setPen(Qt::NoPen);
                p.setBrush(m);
                p.drawPolygon(QPolygonF({c + QPointF(0, -9), c + QPointF(10, 0), c + QPointF(-10, 0)}));
                p.drawRect(QRectF(c + QPointF(-6, 0), QSizeF(12, 8)));
                break;
            }
            default: // front view
                arrowHead(p, c + QPointF(0, 8), 90, 14, m);
                break;
            }
        }
    }
    return image;
}

// A small strip of four square frames for the panels' reset and lock buttons.
QImage smallStrip(int size, const Pictogram& draw)
{
    QImage image = blank(size * FrameCount, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Indexed by Frame, so the order and the number of entries must follow the enum.
    const QColor colours[] = {QColor(90, 90, 90), kBlue, QColor(0, 110, 160), QColor(195, 195, 195)};
    for (int f = 0; f < FrameCount; ++f) {
        p.save();
        p.translate(f * size, 0);
        // One box unit becomes size / 100 pixels, so at size 18 a stroke of 12 is about 2.2 pixels
        // wide. That is why the pictograms for these strips use thicker lines.
        p.scale(size / 100.0, size / 100.0);
        draw(p, colours[f]);
        p.restore();
    }
    return image;
}

void resetArrow(QPainter& p, const QColor& c)
{
    p.setPen(stroke(c, 12));
    p.setBrush(Qt::NoBrush);
    // Starts at 60 degrees and runs 280 anticlockwise, leaving a gap of 80. The arrowhead covers
    // the end at 60 degrees.
    p.drawArc(QRectF(16, 16, 68, 68), 60 * 16, 280 * 16);
    arrowHead(p, QPointF(80, 16), -10, 30, c);
}

void padlock(QPainter& p, const QColor& c)
{
    p.setPen(stroke(c, 12));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(26, 6, 48, 56), 0, 180 * 16);
    // The arc is the upper half of its ellipse and ends at y 34. The legs carry on from there to
    // 46, two units into the body, so no gap shows.
    p.drawLine(QPointF(26, 34), QPointF(26, 46));
    p.drawLine(QPointF(74, 34), QPointF(74, 46));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(12, 44, 76, 52), 8, 8);
}

QImage bracket(bool upper)
{
    // The curve that ties the three size fields to the lock button between them.
    QImage image = blank(20, 30);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(150, 150, 150), 1.5));
    QPainterPath path;
    // The lower curve is the upper one flipped around the middle, with y becoming 30 - y. Both
    // control points sit on the corner at (12, 4), which makes a tight rounded bend.
    if (upper) {
        path.moveTo(2, 4);
        path.cubicTo(QPointF(12, 4), QPointF(12, 4), QPointF(12, 14));
        path.lineTo(12, 28);
    } else {
        path.moveTo(12, 2);
        path.lineTo(12, 16);
        path.cubicTo(QPointF(12, 26), QPointF(12, 26), QPointF(2, 26));
    }
    p.drawPath(path);
    return image;
}

QImage eye(bool open)
{
    QImage image = blank(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = open ? kBlue : QColor(150, 150, 150);
    p.setPen(QPen(colour, 1.4));
    p.setBrush(Qt::NoBrush);
    QPainterPath lid;
    lid.moveTo(1, 8);
    // A quadratic curve goes halfway towards its control point, so the lids peak at y 4 and y 12,
    // not at 0 and 16.
    lid.quadTo(8, 0, 15, 8);
    lid.quadTo(8, 16, 1, 8);
    p.drawPath(lid);
    if (open) {
        p.setBrush(colour);
        p.drawEllipse(QPointF(8, 8), 2.5, 2.5);
    } else {
        // The closed eye keeps the same lids and swaps the pupil for a slash, so the two pictures
        // line up when one replaces the other.
        p.drawLine(QPointF(2, 14), QPointF(14, 2));
    }
    return image;
}

// Open points down and closed points right.
QImage foldArrow(bool open)
{
    QImage image = blank(12, 12);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 90, 90));
    if (open)
        p.drawPolygon(QPolygonF({QPointF(1.5, 3.5), QPointF(10.5, 3.5), QPointF(6, 9)}));
    else
        p.drawPolygon(QPolygonF({QPointF(3.5, 1.5), QPointF(9, 6), QPointF(3.5, 10.5)}));
    return image;
}

QImage resetPrinter()
{
    QImage image = blank(20, 20);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Fits the 100-unit box into 20 pixels. This picture has a single state, so it does not go
    // through smallStrip().
    p.scale(0.2, 0.2);
    resetArrow(p, kBlue);
    return image;
}

QImage remoteSwitch(bool on)
{
    QImage image = blank(50, 26);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(on ? kBlue : QColor(190, 190, 190));
    p.drawRoundedRect(QRectF(1, 1, 48, 24), 12, 12);
    p.setBrush(Qt::white);
    // The knob keeps 4 pixels from the track's end in both positions: 27 to 45 when on, 5 to 23
    // when off, on a track from 1 to 49.
    p.drawEllipse(QRectF(on ? 27 : 5, 4, 18, 18));
    return image;
}

} // namespace

// Goes on after a failed save and returns true only if no call of save returned false. The names
// are relative and two of them contain the folder "images", so the callback must create folders
// itself. It must not be an empty function, since calling one throws.
bool drawWorkAreaSprites(const std::function<bool(const QImage&, const QString&)>& save)
{
    bool ok = true;
    // To add a tool, write a pictogram for the 100 x 100 box and enter it here with its file name;
    // toolStrip() supplies the states.
    const std::pair<const char*, Pictogram> tools[] = {
        {"lefttool_open.png", folder}, {"lefttool_print.png", oneClickPrint}, {"lefttool_move.png", move},
        {"lefttool_rot.png", rotate},  {"lefttool_size.png", scale},          {"lefttool_support.png", supports},
        {"lefttool_slice.png", slice}, {"lefttool_upload.png", upload},       {"lefttool_text.png", textTool},
    };
    for (const auto& [name, draw] : tools)
        ok &= save(toolStrip(draw), QString::fromLatin1(name));

    // undoRedo() takes a third argument and does not fit the Pictogram type, so two small lambdas
    // fix the direction.
    const std::pair<const char*, Pictogram> menus[] = {
        {"toptool_new.png", newProject},
        {"toptool_save.png", floppy},
        {"toptool_saveas.png", saveAs},
        {"toptool_exportstl.png", exportStl},
        {"toptool_advanceSetting.png", gear},
        {"tool_modelManagerList.png", modelList},
        {"toptool_undo.png", [](QPainter& p, const QColor& c) { undoRedo(p, c, false); }},
        {"toptool_redo.png", [](QPainter& p, const QColor& c) { undoRedo(p, c, true); }},
    };
    for (const auto& [name, draw] : menus)
        ok &= save(menuStrip(draw), QString::fromLatin1(name));

    ok &= save(viewCross(), "navigate.png");
    // The number is the side of one frame in pixels, so this strip is 72 x 18 and the padlock's 60
    // x 15.
    ok &= save(smallStrip(18, resetArrow), "btn_reset.png");
    ok &= save(smallStrip(15, padlock), "size_btn_locked.png");
    ok &= save(bracket(true), "size_label_curveup.png");
    ok &= save(bracket(false), "size_label_curvedown.png");
    ok &= save(eye(false), "modelListHide.png");
    ok &= save(eye(true), "modelListShow.png");
    ok &= save(foldArrow(true), "showadvance.png");
    ok &= save(foldArrow(false), "noshowadvance.png");
    ok &= save(resetPrinter(), "resetprinter.png");
    ok &= save(remoteSwitch(true), "images/switchopen.png");
    ok &= save(remoteSwitch(false), "images/switchclose.png");
    return ok;
}

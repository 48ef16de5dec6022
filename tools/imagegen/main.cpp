// Draws the common widgets' images into resources/image. The frame tiles and sprite strips have
// fixed pixel contents and sizes; the icons are simple drawings of the size their widgets take.
// Run once after changing a drawing: kivo_imagegen <resources/image folder>; the PNGs are committed.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTextStream>

#include "worksprites.h"

#include <cmath>
#include <functional>
#include <utility>

namespace {

// Paints each picture in memory with QPainter and writes it through save(), which puts g_outDir in
// front of the file name, so main() must fill g_outDir from the command line before the first
// save. Small helpers set up a filled canvas, a disc, a frame strip or a centred letter, and
// main() calls them one picture after another in a fixed list. The result of each save is folded
// into one flag, so a failed file does not stop the ones after it and shows up in the exit code.
// The work area's sprites are drawn by drawWorkAreaSprites(), which gets save() as a callback and
// shares that flag.
QString g_outDir;

// The name may carry folders, as "hellow/p1_i1.jpg" does, and QImage::save does not create them,
// so the parent folder is made first. The result of mkpath is not checked here; if the folder is
// absent, the image save fails and returns false. A quality of -1 leaves the choice to Qt's
// writer.
bool save(const QImage& image, const QString& name, const char* format = "PNG", int quality = -1)
{
    const QString path = g_outDir + "/" + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    const bool ok = image.save(path, format, quality);
    QTextStream(stdout) << (ok ? "wrote " : "FAILED ") << path << "\n";
    return ok;
}

// A new QImage holds undefined pixels, so the fill is needed even for a transparent picture. The
// format has an alpha channel, which keeps the background see-through in the PNG.
QImage blank(int w, int h, const QColor& fill = Qt::transparent)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(fill);
    return image;
}

// Frame tiles: white 12 x 12, a one-pixel grey 189 line along the outer side(s).
constexpr int kTile = 12;
// Used both as a grey byte in the edge tiles and as red, green and blue in the corner tiles, so
// the lines of neighbouring tiles meet in the same shade.
constexpr int kFrameGrey = 189;

// The line argument is a row when horizontalLine is true and a column otherwise, and must lie in 0
// to 11. With one byte per pixel, the index into a scan line is the x position: edgeTile(false,
// 11) sets byte 11 in each of the 12 rows, which gives a line down the right side.
QImage edgeTile(bool horizontalLine, int line)
{
    QImage image(kTile, kTile, QImage::Format_Grayscale8);
    image.fill(255);
    for (int i = 0; i < kTile; ++i) {
        if (horizontalLine)
            image.scanLine(line)[i] = kFrameGrey;
        else
            image.scanLine(i)[line] = kFrameGrey;
    }
    return image;
}

// Draws a full row and a full column that cross at (column, row). For example, cornerTile(0, 11,
// 203) makes the top row and the right column grey and gives the pixel at x 11, y 0 an alpha of
// 203. Both indexes must lie in 0 to 11.
QImage cornerTile(int row, int column, int cornerAlpha)
{
    QImage image(kTile, kTile, QImage::Format_ARGB32);
    image.fill(QColor(255, 255, 255));
    const QRgb grey = qRgb(kFrameGrey, kFrameGrey, kFrameGrey);
    for (int i = 0; i < kTile; ++i) {
        image.setPixel(i, row, grey);
        image.setPixel(column, i, grey);
    }
    // This has to follow the loop, which paints the crossing pixel opaque as part of the row and
    // again as part of the column.
    image.setPixel(column, row, qRgba(kFrameGrey, kFrameGrey, kFrameGrey, cornerAlpha));
    return image;
}

// The round caps reach half the pen width past the corners of r, so r must be smaller than the
// room available. The pen stays set on the painter afterwards.
void drawCross(QPainter& p, const QRectF& r, const QColor& colour, qreal width)
{
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
}

// A horizontal strip of equal frames, each drawn by the callback with its frame index.
QImage strip(int frameW, int frameH, int frames, const std::function<void(QPainter&, int)>& draw)
{
    // The strip is as wide as its frames together: four frames of 12 pixels give 48.
    QImage image = blank(frameW * frames, frameH);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < frames; ++i) {
        // Saving and restoring keeps each frame's origin, pen and brush to itself. Without it the
        // translations would add up, and frame 2 of a 12-pixel strip would start at 12 + 24 = 36
        // instead of 24.
        p.save();
        p.translate(i * frameW, 0);
        // The callback draws as if its frame began at (0, 0). Nothing clips it to the frame width,
        // so a shape that is too wide runs into the neighbouring frame.
        draw(p, i);
        p.restore();
    }
    return image;
}

// Tiny unit glyphs drawn pixel by pixel: '#' is dark grey, anything else transparent.
QImage bitmap(const QStringList& rows)
{
    // The first row sets the width, so the list must hold at least one row and no row may be
    // longer than the first. A shorter row just leaves its right end transparent.
    QImage image = blank(rows.first().size(), rows.size());
    for (int y = 0; y < rows.size(); ++y)
        for (int x = 0; x < rows[y].size(); ++x)
            if (rows[y][x] == '#')
                image.setPixel(x, y, qRgba(85, 85, 85, 255));
    return image;
}

// The mark callback runs after the disc is painted, so its drawing lands on top. It receives the
// painter with no pen and with the disc's colour still as the brush, and must set what it needs
// itself. A callback that does nothing leaves a plain disc.
QImage roundIcon(int size, const QColor& colour, const std::function<void(QPainter&, const QRectF&)>& mark)
{
    QImage image = blank(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // The one-pixel inset leaves room for the smoothed rim: at size 64 the disc runs from 1 to 63.
    const QRectF r(1, 1, size - 2, size - 2);
    p.drawEllipse(r);
    mark(p, r);
    return image;
}

// The size is set in pixels, not points, so the letters do not change with the screen's resolution
// setting. Qt substitutes another font when Carlito is not installed, so the letter shapes depend
// on the machine the tool runs on. Font and pen stay changed on the painter.
void drawCentredText(QPainter& p, const QRectF& r, const QString& text, int pixelSize, const QColor& colour)
{
    QFont font("Carlito");
    font.setBold(true);
    font.setPixelSize(pixelSize);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(r, Qt::AlignCenter, text);
}

// The file worksprites.cpp has its own constant with the same value; a change of shade must be
// made in both for the pictures to keep matching.
const QColor kBlue(0, 161, 222);

} // namespace

// Exit codes are 0 when the saves succeed, 1 when at least one fails and 2 when the folder
// argument is missing.
int main(int argc, char** argv)
{
    // Qt needs this object before text can be drawn with QFont. It also takes Qt's own options out
    // of argc and argv, which is why the arguments are checked after it.
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        QTextStream(stderr) << "usage: kivo_imagegen <resources/image folder>\n";
        return 2;
    }
    // The argument arrives in the system's local encoding, so it is decoded that way to keep
    // folder names with non-ASCII letters intact.
    g_outDir = QString::fromLocal8Bit(argv[1]);
    // The &= operator evaluates its right side even when ok is already false, so the later
    // pictures are still written after a failure. A rewrite as ok = ok && save(...) would skip
    // them.
    bool ok = true;

    // The line sits on the outer side of each tile: row 0 for the top, column 11 for the right,
    // row 11 for the bottom and column 0 for the left.
    ok &= save(edgeTile(true, 0), "shadow_top.png");
    ok &= save(edgeTile(false, kTile - 1), "shadow_right.png");
    ok &= save(edgeTile(true, kTile - 1), "shadow_bottom.png");
    ok &= save(edgeTile(false, 0), "shadow_left.png");
    // The arguments are row, column and alpha in that order. Swapping the first two turns a right
    // top corner (0, 11) into a left bottom one (11, 0).
    ok &= save(cornerTile(0, 0, 209), "shadow_left_top.png");
    ok &= save(cornerTile(0, kTile - 1, 203), "shadow_right_top.png");
    ok &= save(cornerTile(kTile - 1, kTile - 1, 209), "shadow_right_bottom.png");
    ok &= save(cornerTile(kTile - 1, 0, 209), "shadow_left_bottom.png");
    {
        // Only its width (the frame depth) is read; drawn like a larger corner tile.
        QImage depth(20, 20, QImage::Format_ARGB32);
        // The fill comes first because it covers the whole tile and would wipe out the two grey
        // lines.
        depth.fill(QColor(255, 255, 255));
        for (int i = 0; i < 20; ++i) {
            depth.setPixel(i, 0, qRgb(kFrameGrey, kFrameGrey, kFrameGrey));
            depth.setPixel(0, i, qRgb(kFrameGrey, kFrameGrey, kFrameGrey));
        }
        ok &= save(depth, "shadow_left_top1.png");
    }

    // Close buttons of the blue title bars: a white cross, on a red disc when hovered.
    for (const bool hover : {false, true}) {
        QImage image = blank(36, 36);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // The disc goes down before the cross, which would otherwise be hidden under it.
        if (hover) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(232, 17, 35));
            p.drawEllipse(QRectF(1, 1, 34, 34));
        }
        // The cross spans 11 to 25, centred on 18 in the 36-pixel picture; with its caps it
        // reaches from 9.5 to 26.5 and stays inside the disc.
        drawCross(p, QRectF(11, 11, 14, 14), Qt::white, 3.0);
        // The painter is closed before the image is handed to save(), so the picture is finished
        // when it is encoded. The same order is kept in the other blocks that call end().
        p.end();
        ok &= save(image, hover ? "msb_close_hover.png" : "msb_close.png");
    }

    // Dialog close strip: four 12 x 10 crosses, dark grey, red, light grey, light grey.
    ok &= save(strip(12, 10, 4,
                     [](QPainter& p, int i) {
                         // Indexed by the frame number, so the array needs as many entries as the
                         // frame count passed to strip().
                         static const QColor colours[] = {QColor(90, 90, 90), QColor(225, 30, 30),
                                                          QColor(190, 190, 190), QColor(190, 190, 190)};
                         // With half the pen width added, the cross covers 1.7 to 10.3 across and
                         // 0.7 to 9.3 down, which keeps it inside its 12 x 10 frame.
                         drawCross(p, QRectF(2.5, 1.5, 7, 7), colours[i], 1.6);
                     }),
               "logwin_close.png");

    // Step buttons of the numeric line edit: small arrows, normal, hover, pressed, disabled.
    for (const bool up : {true, false}) {
        ok &= save(strip(12, 10, 4,
                         [up](QPainter& p, int i) {
                             // Same rule as above: one colour per frame, in the order normal,
                             // hover, pressed, disabled.
                             static const QColor colours[] = {QColor(110, 110, 110), kBlue, QColor(0, 120, 170),
                                                              QColor(200, 200, 200)};
                             // Both directions use the same box, x 2.5 to 9.5 and y 3 to 7, with
                             // base and tip swapped, so the pair looks the same size when the
                             // buttons are stacked.
                             QPolygonF arrow;
                             if (up)
                                 arrow << QPointF(2.5, 7) << QPointF(9.5, 7) << QPointF(6, 3);
                             else
                                 arrow << QPointF(2.5, 3) << QPointF(9.5, 3) << QPointF(6, 7);
                             p.setPen(Qt::NoPen);
                             p.setBrush(colours[i]);
                             p.drawPolygon(arrow);
                         }),
                   up ? "lineedit_up.png" : "lineedit_down.png");
    }
    {
        QImage bg = blank(82, 18, Qt::white);
        QPainter p(&bg);
        p.setPen(QColor(218, 218, 218));
        // Without antialiasing, a one-pixel outline of width 81 covers columns 0 to 81, so 81 and
        // 17 put it exactly on the border of the 82 x 18 picture. The default painter has no
        // brush, and the white inside stays.
        p.drawRect(0, 0, 81, 17);
        p.end();
        ok &= save(bg, "lineedit_bg.png");
    }
    // The first row is empty in both letter glyphs, so the five-row letters sit one pixel lower in
    // a picture six pixels high.
    ok &= save(bitmap({"................", "###.##..###.##..", "#..#..#.#..#..#.", "#..#..#.#..#..#.",
                       "#..#..#.#..#..#.", "#..#..#.#..#..#."}),
               "unit_mm.png");
    ok &= save(bitmap({".....", ".###.", "#....", ".##..", "...#.", "###.."}), "unit_sec.png");
    {
        QImage degree = blank(17, 20);
        QPainter p(&degree);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(85, 85, 85), 1.5));
        // The ring is centred across the picture, 5.5 to 11.5 in a width of 17, but kept in the
        // upper half, where a degree sign belongs.
        p.drawEllipse(QRectF(5.5, 3.5, 6, 6));
        p.end();
        ok &= save(degree, "unit_degree.png");
    }

    // Message box icons, 64 x 64.
    ok &= save(roundIcon(64, kBlue, [](QPainter& p, const QRectF& r) { drawCentredText(p, r, "?", 44, Qt::white); }),
               "msg_choise.png");
    // This mark ignores the disc's rectangle and uses picture coordinates: 20 to 44 is centred on
    // 32, the middle of the 64-pixel icon.
    ok &= save(roundIcon(64, QColor(226, 60, 57),
                         [](QPainter& p, const QRectF&) { drawCross(p, QRectF(20, 20, 24, 24), Qt::white, 6); }),
               "msg_error.png");
    ok &= save(roundIcon(64, kBlue, [](QPainter& p, const QRectF& r) { drawCentredText(p, r, "i", 44, Qt::white); }),
               "msg_info.png");
    ok &= save(roundIcon(64, QColor(76, 175, 80),
                         [](QPainter& p, const QRectF&) {
                             // roundIcon() hands over the painter without a pen, so the tick would
                             // not show if none were set here.
                             p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                             p.setBrush(Qt::NoBrush);
                             p.drawPolyline(QPolygonF() << QPointF(18, 33) << QPointF(28, 43) << QPointF(46, 22));
                         }),
               "msg_right.png");
    {
        QImage warn = blank(64, 64);
        QPainter p(&warn);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath triangle;
        triangle.moveTo(32, 4);
        triangle.lineTo(61, 58);
        triangle.lineTo(3, 58);
        triangle.closeSubpath();
        // The pen has the fill's colour and serves to round the corners. It also adds 2 pixels on
        // each side, so the base from 3 to 61 is painted from 1 to 63 and still fits.
        p.setPen(QPen(QColor(245, 166, 35), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QColor(245, 166, 35));
        p.drawPath(triangle);
        // The text box is centred on y 36 instead of 32, because a triangle has its room low down.
        drawCentredText(p, QRectF(0, 14, 64, 44), "!", 38, Qt::white);
        p.end();
        ok &= save(warn, "msg_warn.png");
    }

    // Help links beside fields, 20 x 20.
    ok &= save(roundIcon(20, kBlue, [](QPainter& p, const QRectF& r) { drawCentredText(p, r, "?", 14, Qt::white); }),
               "infoLink.png");
    ok &= save(roundIcon(20, kBlue, [](QPainter& p, const QRectF& r) { drawCentredText(p, r, "i", 14, Qt::white); }),
               "infoShow.png");

    // What's New navigation: page dots and arrows.
    ok &= save(roundIcon(9, kBlue, [](QPainter&, const QRectF&) {}), "stacked_selected.png");
    {
        QImage dot = blank(9, 9);
        QPainter p(&dot);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(170, 170, 170), 1));
        // With half the pen added, the ring's outer edge runs from 1 to 8, the same as the filled
        // dot that roundIcon(9) draws, so a dot does not change size when its page is selected.
        p.drawEllipse(QRectF(1.5, 1.5, 6, 6));
        p.end();
        ok &= save(dot, "stacked_unselected.png");
    }
    // The two arrows mirror each other around x 7, the middle of the picture: 4 becomes 10 and 11
    // becomes 3.
    for (const bool next : {false, true}) {
        QImage arrow = blank(14, 18);
        QPainter p(&arrow);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(150, 150, 150), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        if (next)
            p.drawPolyline(QPolygonF() << QPointF(4, 2) << QPointF(11, 9) << QPointF(4, 16));
        else
            p.drawPolyline(QPolygonF() << QPointF(10, 2) << QPointF(3, 9) << QPointF(10, 16));
        p.end();
        ok &= save(arrow, next ? "hello_next.png" : "hello_pre.png");
    }

    // Feature pictures of the What's New pages: a plate with a stylised model, one tint per page.
    const QColor tints[] = {QColor(0, 161, 222), QColor(245, 166, 35), QColor(76, 175, 80), QColor(150, 90, 200)};
    // The loop count must match the number of tints, which are indexed by page.
    for (int page = 0; page < 4; ++page) {
        // JPEG stores no transparency, so this canvas has none. Its pixels start undefined, and
        // the gradient fill over the whole rectangle is what sets them.
        QImage picture(490, 355, QImage::Format_RGB32);
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient sky(0, 0, 0, 355);
        sky.setColorAt(0, QColor(246, 248, 250));
        sky.setColorAt(1, QColor(222, 228, 234));
        p.fillRect(picture.rect(), sky);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(190, 196, 204));
        p.drawPolygon(QPolygonF() << QPointF(95, 275) << QPointF(395, 275) << QPointF(445, 320) << QPointF(45, 320));
        p.setBrush(tints[page]);
        for (int layer = 0; layer < 8; ++layer) {
            // The layers narrow by 12 pixels going up and by 6 more per page. Page 0 goes from 150
            // at the bottom to 66 at the top; on page 3 the top layer is 150 - 84 - 18 = 48 wide,
            // so the width stays positive.
            const qreal w = 150 - layer * 12 - page * 6;
            // Subtracting half the width centres each layer on x 245, the middle of the picture. A
            // step of 22 with a height of 18 leaves gaps of 4 pixels.
            p.drawRoundedRect(QRectF(245 - w / 2, 255 - layer * 22, w, 18), 4, 4);
        }
        p.end();
        // Pages count from 0 here but from 1 in the file names, p1_i1.jpg to p4_i1.jpg.
        ok &= save(picture, QString("hellow/p%1_i1.jpg").arg(page + 1), "JPG", 90);
    }

    // Product word mark of the About dialog.
    {
        QImage logo = blank(360, 103);
        QPainter p(&logo);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(18, 16, 72, 72), 14, 14);
        // The letter gets the same rectangle as the plate behind it, which is what centres it;
        // move the two together.
        drawCentredText(p, QRectF(18, 16, 72, 72), "K", 56, Qt::white);
        drawCentredText(p, QRectF(100, 10, 250, 84), "KIVO", 70, kBlue);
        p.end();
        ok &= save(logo, "logo_old.png");
    }
    // Login dialog: logo, the two field backgrounds (a rounded outline with an icon on the left,
    // where the fields leave 25 px of text margin) and the registration form's picture.
    {
        QImage logo = blank(78, 62);
        QPainter p(&logo);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(12, 4, 54, 54), 10, 10);
        drawCentredText(p, QRectF(12, 4, 54, 54), "K", 40, Qt::white);
        p.end();
        ok &= save(logo, "logwin_logo.png");
    }
    for (const bool password : {false, true}) {
        QImage field = blank(196, 27);
        QPainter p(&field);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QColor(189, 189, 189));
        p.setBrush(Qt::white);
        // The half-pixel offsets put the one-pixel outline on whole pixels: from 0.5 to 195.5 it
        // covers exactly 0 to 196. Whole numbers would smear it over two rows.
        p.drawRoundedRect(QRectF(0.5, 0.5, 195, 26), 3, 3);
        p.setPen(QPen(QColor(150, 150, 150), 1.4));
        p.setBrush(Qt::NoBrush);
        if (password) {
            p.drawRect(QRectF(6.5, 12.5, 10, 8));
            // drawArc counts in sixteenths of a degree, so 180 * 16 is the upper half of the
            // ellipse. It ends at y 11.5, just above the lock's body at 12.5.
            p.drawArc(QRectF(8.5, 6.5, 6, 10), 0, 180 * 16);
        } else {
            p.drawRect(QRectF(5.5, 8.5, 13, 10));
            // The two flap lines start in the envelope's upper corners and meet at x 12, its
            // middle.
            p.drawLine(QPointF(5.5, 8.5), QPointF(12, 14));
            p.drawLine(QPointF(18.5, 8.5), QPointF(12, 14));
        }
        p.end();
        ok &= save(field, password ? "logwin_password.png" : "logwin_nameedit.png");
    }
    // The same disc is drawn a second time further down for the store's folder, so a change to one
    // needs the same change to the other.
    ok &= save(roundIcon(50, kBlue, [](QPainter& p, const QRectF& r) { drawCentredText(p, r, "+", 34, Qt::white); }),
               "register_img.png");
    // The library page's pictures (resources/img/image, beside this folder): the Print cell and the
    // row placeholder; its page-bar arrows are the store pager's, drawn below.
    for (const bool hover : {false, true}) {
        QImage print = blank(63, 32);
        QPainter p(&print);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(hover ? QColor(0, 179, 248) : kBlue);
        p.drawRoundedRect(QRectF(0.5, 0.5, 62, 31), 4, 4);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(23, 9, 17, 8));
        // The lower block overlaps the upper one between y 15 and 17, so the two white shapes join
        // without a seam.
        p.drawRect(QRectF(20, 15, 23, 8));
        p.end();
        ok &= save(print, hover ? "../img/image/print_hover.png" : "../img/image/print_enable.png");
    }
    {
        QImage logo = blank(80, 60, QColor(234, 234, 234));
        QPainter p(&logo);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawPolygon(QPolygonF({QPointF(40, 12), QPointF(58, 46), QPointF(22, 46)}));
        p.end();
        ok &= save(logo, "../img/image/logo.png");
    }

    // Store pages: title-bar, tile and pager icons, and the tile's placeholder. They go to the
    // store's own picture folder (":/img/image/...") beside resources/image.
    const auto storeSave = [&](const QImage& image, const QString& name) {
        // The path climbs out of the output folder: with resources/image as the argument, a
        // picture lands in resources/img/image. The name may add a further folder, which save()
        // creates.
        return save(image, "../img/image/" + name);
    };
    // The drawing lambdas below capture this by reference. That works because icon() runs them
    // before it returns.
    const QColor grey(120, 120, 120);
    // The painter starts with Qt's default pen and no brush, so a drawing that sets only a pen
    // gives outlines.
    const auto icon = [](int w, int h, const std::function<void(QPainter&)>& draw) {
        QImage image = blank(w, h);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p);
        return image;
    };
    const auto heart = [](QPainter& p, const QRectF& r, const QColor& fill, const QColor& line) {
        QPainterPath path;
        const qreal cx = r.center().x();
        // The outline starts at the lower tip, goes up the left side to the notch at 30 percent of
        // the height, and comes down the right side to the tip again, so it closes itself. For the
        // rectangle (4, 5, 17, 15) the tip is at (12.5, 20) and the notch at (12.5, 9.5).
        path.moveTo(cx, r.bottom());
        path.cubicTo(r.left() - r.width() * 0.1, r.top() + r.height() * 0.55, r.left() + r.width() * 0.1,
                     r.top() - r.height() * 0.1, cx, r.top() + r.height() * 0.3);
        // Mirrors the first curve with its control points in reverse order; change both together
        // or the heart turns lopsided.
        path.cubicTo(r.right() - r.width() * 0.1, r.top() - r.height() * 0.1, r.right() + r.width() * 0.1,
                     r.top() + r.height() * 0.55, cx, r.bottom());
        p.setPen(QPen(line, 1.6));
        p.setBrush(fill);
        p.drawPath(path);
    };
    const auto cart = [](QPainter& p, const QRectF& r, const QColor& colour) {
        p.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        // Points are fractions of the rectangle, so one drawing serves several icon sizes. With
        // (3, 5, 19, 15) the basket's floor lies at y 5 + 15 * 0.65 = 14.75.
        const qreal x = r.left(), y = r.top(), w = r.width(), h = r.height();
        p.drawPolyline(QPolygonF({QPointF(x, y + h * 0.1), QPointF(x + w * 0.18, y + h * 0.1),
                                  QPointF(x + w * 0.32, y + h * 0.65), QPointF(x + w * 0.9, y + h * 0.65),
                                  QPointF(x + w, y + h * 0.25), QPointF(x + w * 0.24, y + h * 0.25)}));
        p.setBrush(colour);
        // The wheels keep a fixed radius of 1.6 whatever the cart's size, and the pen that is
        // still set adds another 0.9.
        p.drawEllipse(QPointF(x + w * 0.38, y + h * 0.88), 1.6, 1.6);
        p.drawEllipse(QPointF(x + w * 0.82, y + h * 0.88), 1.6, 1.6);
    };
    ok &= storeSave(icon(25, 25,
                         [&](QPainter& p) {
                             p.setPen(QPen(grey, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                             p.drawPolyline(QPolygonF({QPointF(15, 5), QPointF(8, 12.5), QPointF(15, 20)}));
                         }),
                    "return.png");
    ok &= storeSave(icon(24, 24,
                         [&](QPainter& p) {
                             p.setPen(QPen(grey, 2));
                             p.drawEllipse(QRectF(5, 5, 10, 10));
                             // The handle starts at 14, just outside the ring's rim, which lies at
                             // about 13.5 on the diagonal.
                             p.drawLine(QPointF(14, 14), QPointF(19, 19));
                         }),
                    "search.png");
    ok &= storeSave(icon(25, 25,
                         [&](QPainter& p) {
                             p.setPen(QPen(grey, 1.8));
                             p.setBrush(Qt::NoBrush);
                             p.drawRoundedRect(QRectF(3.5, 6.5, 18, 12), 2, 2);
                             p.drawLine(QPointF(3.5, 10.5), QPointF(21.5, 10.5));
                         }),
                    "payinfo.png");
    ok &= storeSave(icon(25, 25, [&](QPainter& p) { heart(p, QRectF(4, 5, 17, 15), QColor(226, 60, 57), grey); }),
                    "t_favorite_hover.png");
    ok &= storeSave(icon(25, 25, [&](QPainter& p) { cart(p, QRectF(3, 5, 19, 15), grey); }), "t_shopping.png");
    ok &= storeSave(icon(30, 29, [&](QPainter& p) { heart(p, QRectF(6, 6, 18, 16), Qt::NoBrush, grey); }),
                    "favorite.png");
    ok &= storeSave(
        icon(30, 29, [&](QPainter& p) { heart(p, QRectF(6, 6, 18, 16), QColor(226, 60, 57), QColor(226, 60, 57)); }),
        "favorite_hover.png");
    ok &= storeSave(icon(30, 29, [&](QPainter& p) { cart(p, QRectF(5, 6, 20, 16), kBlue); }), "shopping_add.png");
    for (const bool hover : {false, true}) {
        ok &= storeSave(icon(27, 20,
                             [&](QPainter& p) {
                                 const QColor colour = hover ? QColor(226, 60, 57) : grey;
                                 p.setPen(QPen(colour, 1.6));
                                 p.setBrush(Qt::NoBrush);
                                 p.drawRect(QRectF(9.5, 6.5, 8, 11));
                                 p.drawLine(QPointF(7.5, 5.5), QPointF(19.5, 5.5));
                                 p.drawLine(QPointF(12, 3.5), QPointF(15, 3.5));
                             }),
                        hover ? "shopping_del_hover.png" : "shopping_del.png");
    }
    for (const bool next : {false, true}) {
        for (const bool hover : {false, true}) {
            // The arrow that points left is stored under the name "last", not "previous".
            const QString name = QString(next ? "next" : "last") + (hover ? "_hover.png" : ".png");
            ok &= storeSave(icon(16, 16,
                                 [&](QPainter& p) {
                                     p.setPen(QPen(hover ? kBlue : grey, 2, Qt::SolidLine, Qt::RoundCap));
                                     // Swapping tip and back turns the arrow round: next has its
                                     // tip at x 11 and its ends at 5, last the reverse.
                                     const qreal tip = next ? 11 : 5, back = next ? 5 : 11;
                                     p.drawPolyline(QPolygonF({QPointF(back, 3), QPointF(tip, 8), QPointF(back, 13)}));
                                 }),
                            name);
        }
    }
    {
        QImage placeholder = blank(300, 300, QColor(249, 249, 255));
        QPainter p(&placeholder);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 225, 240));
        p.drawRoundedRect(QRectF(114, 114, 72, 72), 14, 14);
        drawCentredText(p, QRectF(114, 114, 72, 72), "K", 56, Qt::white);
        p.end();
        // The About dialog's word mark has this name too, but storeSave() puts this picture in
        // another folder, so neither overwrites the other.
        ok &= storeSave(placeholder, "logo_old.png");
    }
    // Model detail page: default author picture, cart icon, stars, section icons and the six
    // licence symbols (CC, BY, NC, SA, CC0, ND) as lettered discs.
    ok &= storeSave(roundIcon(100, QColor(200, 200, 200),
                              [](QPainter& p, const QRectF& r) {
                                  p.setBrush(Qt::white);
                                  p.drawEllipse(QRectF(r.center().x() - 18, r.top() + 18, 36, 36));
                                  // The shoulders run from y 61 to 111 in a picture 100 high, so
                                  // the lower edge cuts them off.
                                  p.drawEllipse(QRectF(r.center().x() - 32, r.top() + 60, 64, 50));
                              }),
                    "defaultHeadImg.png");
    ok &= storeSave(icon(20, 20, [&](QPainter& p) { cart(p, QRectF(2, 3, 16, 14), Qt::white); }), "whiteshopcar.png");
    // The review entry's head frame is the registration form's picture, under the store's folder.
    ok &=
        storeSave(roundIcon(50, kBlue, [](QPainter& p, const QRectF& r) { drawCentredText(p, r, "+", 34, Qt::white); }),
                  "register_img.png");
    for (const bool filled : {false, true}) {
        ok &= storeSave(icon(16, 16,
                             [&](QPainter& p) {
                                 QPolygonF star;
                                 // Ten points alternate between the outer radius 7.5 and the inner
                                 // 3.2, in steps of 36 degrees from straight up. Point 0 is at (8,
                                 // 1) and point 1 at about (9.9, 5.9).
                                 for (int i = 0; i < 10; ++i) {
                                     const qreal radius = i % 2 ? 3.2 : 7.5;
                                     const qreal angle = -M_PI / 2 + i * M_PI / 5;
                                     star << QPointF(8 + radius * std::cos(angle), 8.5 + radius * std::sin(angle));
                                 }
                                 p.setPen(QPen(QColor(245, 166, 35), 1));
                                 p.setBrush(filled ? QColor(245, 166, 35) : QColor(Qt::transparent));
                                 p.drawPolygon(star);
                             }),
                        filled ? "color_five_star.png" : "no_color_five_star.png");
    }
    // Purchased rows of the library page: the cloud Download button and the comment dialog's
    // close button.
    for (const bool hover : {false, true}) {
        QImage cloud = blank(38, 23);
        QPainter p(&cloud);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(hover ? QColor(0, 179, 248) : kBlue);
        p.drawEllipse(QRectF(2, 8, 14, 13));
        p.drawEllipse(QRectF(9, 2, 18, 18));
        p.drawEllipse(QRectF(21, 8, 15, 13));
        // Fills the hollow between the puffs down to y 21, where the two side puffs end, which
        // gives the cloud a flat base.
        p.drawRect(QRectF(8, 13, 22, 8));
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({QPointF(13, 11), QPointF(25, 11), QPointF(19, 18)}));
        p.drawRect(QRectF(17, 5, 4, 7));
        p.end();
        ok &= storeSave(cloud, hover ? "cloud_download_hover.png" : "cloud_download.png");

        QImage close = blank(10, 10);
        QPainter c(&close);
        c.setRenderHint(QPainter::Antialiasing);
        c.setPen(QPen(hover ? QColor(255, 210, 210) : Qt::white, 1.6));
        c.drawLine(QPointF(1, 1), QPointF(9, 9));
        c.drawLine(QPointF(9, 1), QPointF(1, 9));
        c.end();
        ok &= storeSave(close, hover ? "title_close_hover.png" : "title_close.png");
    }

    const std::pair<const char*, const char*> sections[] = {
        {"summaryImg.png", "S"}, {"modelDetailImg.png", "P"}, {"commitImg.png", "C"}, {"licenseImg.png", "L"}};
    for (const auto& [name, letter] : sections) {
        // The letter is copied into an ordinary variable because C++17 does not let a lambda
        // capture a structured binding.
        const QString text = QString::fromLatin1(letter);
        ok &= storeSave(
            roundIcon(20, kBlue, [&](QPainter& p, const QRectF& r) { drawCentredText(p, r, text, 12, Qt::white); }),
            QString::fromLatin1(name));
    }
    const char* const licences[] = {"cc", "BY", "NC", "SA", "0", "ND"};
    // The position in the array decides the file number: "cc" becomes license1.png and "ND"
    // license6.png, so reordering the entries would swap the symbols.
    for (int i = 0; i < 6; ++i) {
        const QString text = QString::fromLatin1(licences[i]);
        ok &= storeSave(roundIcon(30, QColor(60, 60, 60),
                                  [&](QPainter& p, const QRectF& r) { drawCentredText(p, r, text, 12, Qt::white); }),
                        QString("licenseicons/license%1.png").arg(i + 1));
    }
    // Payment-mode choices: a "P" badge for PayPal and a coin for the balance.
    ok &= storeSave(roundIcon(25, QColor(0, 48, 135),
                              [&](QPainter& p, const QRectF& r) { drawCentredText(p, r, "P", 14, Qt::white); }),
                    "balance/paypalIcon.png");
    ok &= storeSave(roundIcon(25, QColor(245, 166, 35),
                              [&](QPainter& p, const QRectF& r) { drawCentredText(p, r, "$", 14, Qt::white); }),
                    "balance/balanceIcon.png");
    // The lambda is needed because default arguments are not part of a function's type: save()
    // itself takes four parameters and does not fit the two-parameter callback.
    ok &= drawWorkAreaSprites([](const QImage& image, const QString& name) { return save(image, name); });
    return ok ? 0 : 1;
}

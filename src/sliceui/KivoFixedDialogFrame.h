#pragma once
#include <QSize>
#include <QString>
#include <QStringList>

class QPainter;
class QWidget;

// The painting shared by the small framed dialogs of the slice panels (user resin list, resin
// parameter editor, thickness entry, RVM information): the eight shadow tiles at a depth of 20
// pixels, a white body inset by 12 pixels and the blue title band covering (0, 0) to (w - 1, 49)
// with a faint outline. Child widgets paint over the result. A missing tile paints nothing; the
// rest is still painted.
class KivoFixedDialogFrame
{
public:
    static constexpr int kTileSize = 20;
    static constexpr int kBandHeight = 50;

    // The tiles only.
    static void drawShadow(QPainter& painter, const QSize& size);
    // Tiles, body and title band on the widget.
    static void paint(QWidget* dialog);

    // The blue push-button style of these dialogs, for the buttons with the given object names
    // (by name, so the close button keeps the application's look).
    static QString blueButtonStyle(const QStringList& objectNames);
};

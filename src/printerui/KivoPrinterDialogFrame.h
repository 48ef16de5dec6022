#pragma once
#include "KivoFramelessDrag.h"

#include <QPoint>

class QMouseEvent;
class QPainter;
class QWidget;

// The painted frame and the mouse drag of the printer maintenance dialogs, which have no system
// title bar. Each dialog keeps one as a member and forwards its paint and mouse handlers to it.
//
// Painting: the eight-image border strip (through KivoShadowPainter), the white body inset by 12
// pixels and the blue title band 50 pixels high across the top, painted last.
//
// Two drags: the title-strip drag starts only on a left press at most 30 pixels below the top and
// follows the left button whatever else is held; the whole-dialog drag starts on a left press
// anywhere and follows only while the left button alone is held (KivoFramelessDrag).
class KivoPrinterDialogFrame
{
public:
    // Measured: the strip is as wide as ":/image/shadow_left_top1"; Fixed: always 20 pixels.
    enum class Strip
    {
        Measured,
        Fixed
    };
    enum class Drag
    {
        TitleStrip,
        WholeDialog
    };

    KivoPrinterDialogFrame(QWidget* dialog, Strip strip, Drag drag);

    int stripWidth() const;
    void drawShadow(QPainter& painter) const;
    // Frame, body and title band of the whole dialog.
    void paint() const;

    void mousePress(QMouseEvent* event);
    void mouseMove(QMouseEvent* event);
    void mouseRelease(QMouseEvent* event);
    bool isDragging() const;

private:
    QWidget* m_pDialog;
    Strip m_strip;
    Drag m_drag;
    // Title-strip drag: the press position in dialog coordinates.
    bool m_bTitleDrag = false;
    QPoint m_pressPoint;
    KivoFramelessDrag m_wholeDrag;
};

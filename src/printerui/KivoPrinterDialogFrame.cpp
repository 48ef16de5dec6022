/*
 * Paints the border, body and title band of a frameless dialog and moves the dialog with the
 * mouse. The dialog forwards its events here, and the drag mode set at construction decides which
 * of two drag states a press starts, a move follows and isDragging() reports. Painting keeps no
 * state and takes its sizes from the dialog each time.
 */
#include "KivoPrinterDialogFrame.h"

#include "KivoShadowPainter.h"

#include <QColor>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

namespace {
constexpr int kFixedStrip = 20;
constexpr int kBodyInset = 12;
constexpr int kTitleBandHeight = 50;
constexpr int kTitleStripDepth = 30;
} // namespace

KivoPrinterDialogFrame::KivoPrinterDialogFrame(QWidget* dialog, Strip strip, Drag drag)
    : m_pDialog(dialog)
    , m_strip(strip)
    , m_drag(drag)
{
}

int KivoPrinterDialogFrame::stripWidth() const
{
    return m_strip == Strip::Measured ? KivoShadowPainter::frameWidth() : kFixedStrip;
}

void KivoPrinterDialogFrame::drawShadow(QPainter& painter) const
{
    KivoShadowPainter::draw(painter, m_pDialog->size(), stripWidth());
}

void KivoPrinterDialogFrame::paint() const
{
    // A painter on a widget works only during that widget's paint event, so this must be called
    // from the dialog's paintEvent().
    QPainter painter(m_pDialog);
    drawShadow(painter);
    const int w = m_pDialog->width();
    const int h = m_pDialog->height();
    // The body covers the inner part of the strip: 12, not the strip width.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // The inset counts on both sides: a 400 x 300 dialog gets a body of 376 x 276 at (12, 12).
    painter.drawRect(kBodyInset, kBodyInset, w - 2 * kBodyInset, h - 2 * kBodyInset);
    painter.setPen(QPen(QColor(0, 0, 0, 50), 1));
    painter.setBrush(QColor(0, 161, 222));
    painter.drawRect(0, 0, w, kTitleBandHeight);
}

void KivoPrinterDialogFrame::mousePress(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_drag == Drag::WholeDialog) {
        m_wholeDrag.press(m_pDialog, event);
        event->accept();
        return;
    }
    const QPoint position = event->localPos().toPoint();
    // A press below the strip also ends a drag whose release was missed.
    m_bTitleDrag = position.y() <= kTitleStripDepth;
    if (m_bTitleDrag)
        m_pressPoint = position;
}

void KivoPrinterDialogFrame::mouseMove(QMouseEvent* event)
{
    if (m_drag == Drag::WholeDialog) {
        if (m_wholeDrag.isPressed() && event->buttons() == Qt::LeftButton) {
            m_wholeDrag.move(m_pDialog, event);
            event->accept();
        }
        return;
    }
    // The press point stays fixed because positions are relative to the dialog. Pressed at x 100
    // and dragged to x 105, the dialog moves 5 to the right, which puts the mouse back at 100 for
    // the next step.
    if (m_bTitleDrag && (event->buttons() & Qt::LeftButton))
        m_pDialog->move(m_pDialog->pos() + (event->localPos().toPoint() - m_pressPoint));
}

void KivoPrinterDialogFrame::mouseRelease(QMouseEvent* event)
{
    Q_UNUSED(event);
    // The button is not looked at, so both drag states end on any release.
    m_bTitleDrag = false;
    m_wholeDrag.release();
}

bool KivoPrinterDialogFrame::isDragging() const
{
    return m_drag == Drag::WholeDialog ? m_wholeDrag.isPressed() : m_bTitleDrag;
}

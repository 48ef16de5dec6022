#pragma once
#include <QWidget>

class QPainter;

// Frameless panel: a thin painted frame around a white body. It takes every mouse press, move and
// release that reaches it, so clicks on a panel never fall through to the page behind it.
class KivoWidget : public QWidget
{
    Q_OBJECT
public:
    explicit KivoWidget(QWidget* parent);

    // Draws the eight-image frame; its depth is the width of ":/image/shadow_left_top1".
    void drawShadow(QPainter& painter);

protected:
    // Frame, then the white body inset by 12 pixels, then the standard widget painting. Derived
    // widgets that paint for themselves call this first.
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

#pragma once
#include "KivoFramelessDrag.h"

#include <QDialog>

// Base of the framed information dialogs (What's New, About, keyboard shortcuts, advanced
// settings): it paints the eight-image frame, a white body inset by 12 pixels and a blue band 50
// pixels high across the top, without the standard dialog painting, and moves the dialog with a
// plain left drag anywhere that leaves presses alone. The header's close button, named
// "m_pBtnAboutusClose" by the derived forms, closes the dialog.
class KivoInfoDialog : public QDialog
{
    Q_OBJECT
public:
    // The frame depth that the dialogs measuring it take: the width of ":/image/shadow_left_top1".
    static constexpr int kMeasuredDepth = -1;

public slots:
    void on_m_pBtnAboutusClose_clicked();

protected:
    // frameDepth: the frame's depth in pixels, or kMeasuredDepth.
    KivoInfoDialog(QWidget* parent, int frameDepth);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void drawShadow(QPainter& painter);

private:
    int frameDepth() const;

    int m_frameDepth;
    KivoFramelessDrag m_drag;
};

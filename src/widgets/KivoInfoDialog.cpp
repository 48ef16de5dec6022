/*
 * Routes mouse events to the drag helper and painting to KivoShadowPainter, both without calling
 * QDialog's handlers.
 */
#include "KivoInfoDialog.h"

#include "KivoShadowPainter.h"

KivoInfoDialog::KivoInfoDialog(QWidget* parent, int frameDepth)
    : QDialog(parent)
    , m_frameDepth(frameDepth)
{
}

int KivoInfoDialog::frameDepth() const
{
    // The marker value is resolved at each call, so painting and drawShadow() use the same depth;
    // other values pass through unchanged.
    return m_frameDepth == kMeasuredDepth ? KivoShadowPainter::frameWidth() : m_frameDepth;
}

void KivoInfoDialog::on_m_pBtnAboutusClose_clicked()
{
    close();
}

void KivoInfoDialog::mousePressEvent(QMouseEvent* event)
{
    m_drag.press(this, event);
}

void KivoInfoDialog::mouseReleaseEvent(QMouseEvent*)
{
    m_drag.release();
}

void KivoInfoDialog::mouseMoveEvent(QMouseEvent* event)
{
    m_drag.move(this, event);
}

void KivoInfoDialog::paintEvent(QPaintEvent*)
{
    KivoShadowPainter::paintBandedDialog(this, frameDepth());
}

void KivoInfoDialog::drawShadow(QPainter& painter)
{
    KivoShadowPainter::draw(painter, size(), frameDepth());
}

/*
 * Draws a short name in the button's area and keeps one current colour for it, which the setter
 * and the hover events change and the next paint reads.
 */
#include "KivoPrinterBtn.h"

#include <QPainter>

KivoPrinterBtn::KivoPrinterBtn(QWidget* parent)
    : QPushButton(parent)
    , m_currentColor(normalColor())
{
}

const QColor& KivoPrinterBtn::normalColor()
{
    static const QColor color(204, 204, 204);
    return color;
}

const QColor& KivoPrinterBtn::highlightColor()
{
    static const QColor color(51, 181, 229);
    return color;
}

void KivoPrinterBtn::setBtnName(const QString& name)
{
    m_name = name;
    update();
}

void KivoPrinterBtn::setDisPlayPosition(const QPoint& position)
{
    m_displayPosition = position;
    update();
}

// On an unchecked button the colour lasts only until the pointer enters or leaves, since both
// events set it anew.
void KivoPrinterBtn::setBtnColor(bool highlight)
{
    m_currentColor = highlight ? highlightColor() : normalColor();
    update();
}

void KivoPrinterBtn::paintEvent(QPaintEvent* event)
{
    {
        // The inner block ends this painter before the base class paints: a widget takes only one
        // active painter at a time.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QFont font;
        font.setPointSize(7);
        painter.setFont(font);
        painter.setPen(m_currentColor);
        // With y at 40 on a button 60 high, the text is centred in rows 40 to 59.
        painter.drawText(QRect(QPoint(0, m_displayPosition.y()), rect().bottomRight()), Qt::AlignCenter, shownName());
    }
    QPushButton::paintEvent(event);
}

void KivoPrinterBtn::enterEvent(QEvent* event)
{
    if (!isChecked())
        m_currentColor = highlightColor();
    QPushButton::enterEvent(event);
}

void KivoPrinterBtn::leaveEvent(QEvent* event)
{
    if (!isChecked())
        m_currentColor = normalColor();
    QPushButton::leaveEvent(event);
}

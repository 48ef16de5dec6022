/*
 * Shows a value whole, wrapped or cut with an ellipsis, while remembering the full text. m_whole
 * holds the value and m_shown what fitText last put into the label; a text() that differs from
 * m_shown is therefore a new value. Resizing and painting both refit.
 */
#include "KivoTaskValueLabel.h"

#include <QFontMetrics>
#include <QTextBoundaryFinder>

namespace {

// The width of the widest piece of text that cannot be broken across lines.
int widestUnbreakable(const QString& text, const QFontMetrics& metrics)
{
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    int widest = 0;
    int start = 0;
    while (breaks.toNextBoundary() != -1) {
        // Trimmed because a space at a line break needs no room.
        widest = qMax(widest, metrics.horizontalAdvance(text.mid(start, breaks.position() - start).trimmed()));
        start = breaks.position();
    }
    return widest;
}

} // namespace

KivoTaskValueLabel::KivoTaskValueLabel(QWidget* parent)
    : QLabel(parent)
{
    setWordWrap(true);
}

QString KivoTaskValueLabel::wholeText() const
{
    adoptNewText();
    return m_whole;
}

QString KivoTaskValueLabel::wholeTextOf(const QLabel* label)
{
    const auto* value = qobject_cast<const KivoTaskValueLabel*>(label);
    return value ? value->wholeText() : label->text();
}

QSize KivoTaskValueLabel::sizeHint() const
{
    adoptNewText();
    // Asks for the whole value on one line even while it is cut, so the layout can give the room
    // back.
    return withFrame(fontMetrics().horizontalAdvance(m_whole));
}

QSize KivoTaskValueLabel::minimumSizeHint() const
{
    adoptNewText();
    return withFrame(
        qMin(fontMetrics().horizontalAdvance(m_whole), fontMetrics().horizontalAdvance(QStringLiteral("MMM\u2026"))));
}

void KivoTaskValueLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    fitText();
}

void KivoTaskValueLabel::paintEvent(QPaintEvent* event)
{
    fitText();
    QLabel::paintEvent(event);
}

QSize KivoTaskValueLabel::withFrame(int textWidth) const
{
    const QMargins frame = contentsMargins();
    return {textWidth + frame.left() + frame.right() + 2 * margin(),
            fontMetrics().height() + frame.top() + frame.bottom() + 2 * margin()};
}

void KivoTaskValueLabel::adoptNewText() const
{
    // QLabel::setText is not virtual, so a new value is noticed only by this comparison, which the
    // readers of m_whole run first.
    if (text() != m_shown)
        m_whole = m_shown = text();
}

void KivoTaskValueLabel::fitText()
{
    adoptNewText();
    const int room = contentsRect().width() - 2 * margin();
    if (m_whole.isEmpty() || room <= 0)
        return;
    // m_shown is set before setText, or the shortened text would be taken for a new value and the
    // whole one lost.
    m_shown = widestUnbreakable(m_whole, fontMetrics()) <= room
        ? m_whole
        : fontMetrics().elidedText(m_whole, Qt::ElideRight, room);
    setText(m_shown);
}

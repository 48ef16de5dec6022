#pragma once
#include <QPixmap>
#include <QSize>
#include <QString>

class QWidget;

// One horizontal strip of equal frames, one frame per visual state of an image button. The frame
// width is the strip width divided by the frame count (integer division: the rightmost columns of
// a strip whose width is not a multiple are never shown).
class KivoSpriteStrip
{
public:
    // Loads the strip and takes the frame size from it; a missing image leaves a null strip and
    // a 0 x 0 frame.
    void load(const QString& path, int frames);
    // Keeps the loaded strip but takes the frame size from elsewhere (the button's own size).
    void setFrameSize(const QSize& size) { m_frameSize = size; }

    QSize frameSize() const { return m_frameSize; }
    const QPixmap& pixmap() const { return m_pixmap; }

    // Cuts frame `index` from the strip and stretches it over the whole widget; draws nothing
    // before a strip was loaded.
    void paint(QWidget* target, int index) const;

private:
    QPixmap m_pixmap;
    QSize m_frameSize{0, 0};
};

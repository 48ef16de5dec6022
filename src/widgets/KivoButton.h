#pragma once
#include "KivoSpriteButton.h"

// Image button of the printer control page (start, pause/resume, stop), four frames (normal,
// hover, pressed, disabled). A left press shows the pressed frame; a release of any mouse button
// after a press on it emits clicked(false) and then shows the hover frame, so a slot that
// disables the button sees its frame overwritten with hover once it returns.
class KivoButton : public KivoSpriteButton
{
    Q_OBJECT
public:
    explicit KivoButton(QWidget* parent = nullptr);

    // Loads the strip and fixes the button to one frame.
    void loadPixmap(QString path);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

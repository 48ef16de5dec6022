#pragma once
#include "KivoSpriteButton.h"

// Image button of four frames (normal, hover, pressed, disabled): close buttons of dialogs, the
// numeric field's step buttons, menu and reset buttons. A release of any mouse button after a
// press on it emits clicked(false) wherever the cursor is, and shows the fourth frame until the
// mouse leaves or enters again; the checked state is not touched. Mouse use emits neither
// pressed() nor released(); the space key keeps the standard button handling.
class KivoPushButton : public KivoSpriteButton
{
    Q_OBJECT
public:
    explicit KivoPushButton(QWidget* parent = nullptr);

    // Loads the strip and fixes the button to one frame; with fit the frame size is the button's
    // current size, while painting still cuts frames from the strip as loaded.
    void loadPixmap(QString path, bool fit);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

#pragma once
#include "KivoSpriteButton.h"

// Selectable image button of four frames; the third frame is the selected state, which hovering
// does not disturb. A release after a left press toggles between selected and the fourth frame.
class KivoSelectPushButton : public KivoSpriteButton
{
    Q_OBJECT
public:
    explicit KivoSelectPushButton(QWidget* parent = nullptr);

    // Loads the strip and fixes the button to one frame.
    void loadPixmap(QString path);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_bPressed = false;
};

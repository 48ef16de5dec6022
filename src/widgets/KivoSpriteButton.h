#pragma once
#include "KivoSpriteStrip.h"

#include <QPushButton>

// Common part of the four-frame image push buttons (KivoPushButton, KivoButton,
// KivoSelectPushButton): the strip, the state that picks the frame, and a free text tag. Each
// derived button decides how mouse events move the state. Before a strip is loaded nothing is
// drawn.
class KivoSpriteButton : public QPushButton
{
    Q_OBJECT
public:
    // The frame drawn: first, second, third (the selected state of the select button), fourth.
    enum ButtonStatus { Normal = 0, Hover = 1, Pressed = 2, Disabled = 3 };

    // Shadows QWidget::setEnabled: the frame follows the state (first frame or fourth).
    void setEnabled(bool enabled);
    // Stored without repainting.
    void setStatus(ButtonStatus status) { m_status = status; }
    ButtonStatus status() const { return m_status; }
    void setSerialNumber(QString serialNumber) { m_serialNumber = serialNumber; }
    QString getSerialNumber() const { return m_serialNumber; }
    QSize frameSize() const { return m_strip.frameSize(); }

protected:
    explicit KivoSpriteButton(QWidget* parent);

    // Loads a four-frame strip; with fit the frame size is the button's current size. The button
    // is fixed to one frame.
    void loadStrip(const QString& path, bool fit);
    void showStatus(ButtonStatus status);
    void paintEvent(QPaintEvent* event) override;
    // Hover frame while the mouse is over an enabled button, normal frame when it leaves.
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_serialNumber;
    ButtonStatus m_status = Normal;
    KivoSpriteStrip m_strip;
};

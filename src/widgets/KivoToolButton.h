#pragma once
#include "KivoSpriteStrip.h"

#include <QToolButton>

// Two-frame tool button (normal, active). A left press emits clicked(false) at once and keeps the
// button shown active until its owner releases it with setMousePress(false); hovering also shows
// the active frame (from the next repaint on).
class KivoToolButton : public QToolButton
{
public:
    explicit KivoToolButton(QWidget* parent = nullptr);

    void loadPixmap(QString path);
    void setMousePress(bool pressed);
    int status() const { return m_status; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int m_status = 0;
    bool m_bPressed = false;
    bool m_bHovered = false;
    KivoSpriteStrip m_strip;
};

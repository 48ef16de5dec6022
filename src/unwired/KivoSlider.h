#pragma once
// A slider that announces a mouse press (with the press position's x) and the following
// release, for showing and hiding layer information beside a layer slider.
#include <QSlider>
#include <QString>

class QMouseEvent;

class KivoSlider : public QSlider
{
    Q_OBJECT
public:
    explicit KivoSlider(QWidget* parent = nullptr);

    // Kept for the caller; nothing reads it here.
    void setLayerInfo(QString info) { layerInfo = info; }

signals:
    void showLayerInfo(int x);
    void hideLayerInfo();

protected:
    // Emits showLayerInfo with the local x rounded half up (12.5 gives 13, -2.5 gives -2).
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QString layerInfo;
};

#pragma once
#include <QImage>
#include <QWidget>

// Shows one image scaled to the widget's height (aspect ratio kept) and centred horizontally.
class KivoImageView : public QWidget
{
    Q_OBJECT
public:
    explicit KivoImageView(QWidget* parent = nullptr);

    // Keeps a copy and repaints; a null image draws nothing.
    void setImage(const QImage& image);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};

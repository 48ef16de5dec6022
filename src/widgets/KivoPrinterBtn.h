#pragma once
#include <QColor>
#include <QPoint>
#include <QPushButton>

// Checkable printer button of the printer list bar. Above the standard button it paints the first
// five characters of the printer's name, 7 pt, centred below the display position's y, in grey or
// in the highlight blue. Hovering an unchecked button highlights it; a checked one keeps its colour.
class KivoPrinterBtn : public QPushButton
{
    Q_OBJECT
public:
    explicit KivoPrinterBtn(QWidget* parent = nullptr);

    void setBtnName(const QString& name);
    // Only the vertical coordinate is used: the top of the text box.
    void setDisPlayPosition(const QPoint& position);
    // true: highlight colour, false: normal colour.
    void setBtnColor(bool highlight);

    QString btnName() const { return m_name; }
    // The part of the name that is drawn.
    QString shownName() const { return m_name.left(5); }
    QColor currentColor() const { return m_currentColor; }

    static const QColor& normalColor();
    static const QColor& highlightColor();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_name;
    QPoint m_displayPosition;
    QColor m_currentColor;
};

#pragma once
// A value of the printer page's task grid, which gives way to its caption: the page is no wider
// than 320 px, and a long caption beside a long value (a Spanish caption at a large font beside
// "Desconectado") does not fit both whole. A value that can break (a status sentence) wraps onto
// more lines; one that cannot shows as much as fits with an ellipsis, and its whole text again
// once the row has room.
//
// The page sets values with setText; a text that differs from the one shown last is taken as the
// new whole value. What the page set is wholeText(): text() is what is shown and may be cut, so
// nothing that decides may read it. GUI thread only.
#include <QLabel>
#include <QString>

class KivoTaskValueLabel : public QLabel
{
    Q_OBJECT
public:
    explicit KivoTaskValueLabel(QWidget* parent = nullptr);

    // The value as the page set it, never shortened.
    QString wholeText() const;
    // The whole text of a task value, or the text of any other label.
    static QString wholeTextOf(const QLabel* label);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QSize withFrame(int textWidth) const;
    void adoptNewText() const;
    void fitText();

    mutable QString m_whole;
    mutable QString m_shown;
};

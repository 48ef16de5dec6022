#pragma once
// The picture cell of every library row.
#include <QPixmap>
#include <QWidget>

class QLabel;

class LabelUI : public QWidget
{
    Q_OBJECT
public:
    explicit LabelUI(QWidget* parent = nullptr);
    void setImg(const QPixmap& pixmap);
    QLabel* label() const { return m_pLabel; }

private:
    QLabel* m_pLabel = nullptr;
};

#pragma once
// The Print cell of a local or history row: one picture button (drawn by the page's style sheet).
#include <QWidget>

class QPushButton;

class ButtonUI : public QWidget
{
    Q_OBJECT
public:
    explicit ButtonUI(QWidget* parent = nullptr);
    void setBtnText(const QString& text);
    QPushButton* button() const { return m_pBtnPrint; }

signals:
    void sig_startPrint(int kind);

public slots:
    void on_m_pBtnPrint_clicked();

private:
    QPushButton* m_pBtnPrint = nullptr;
};

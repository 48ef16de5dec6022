#pragma once
#include "KivoFramelessDrag.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QStackedWidget;

// "RVM Mode": four picture pages explaining the branded printing mode, with previous / next
// arrows that wrap around and one page button per page, exactly one of them checked (the current
// page's). Opens on page 0; changes no setting.
class RvmDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kPageCount = 4;

    explicit RvmDialog(QWidget* parent = nullptr);

    int currentPage() const;
    void drawShadow(QPainter& painter);

    // What the RVM information button of the parameter panels does: one modal showing over the
    // panel, destroyed when it closes.
    static void execFor(QWidget* parent);

public slots:
    void on_pushButton_selected0_clicked();
    void on_pushButton_selected1_clicked();
    void on_pushButton_selected2_clicked();
    void on_pushButton_selected3_clicked();
    void on_pushButton_pre_clicked();
    void on_pushButton_next_clicked();
    void on_m_pBtnAboutusClose_clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setupUi();
    void init();
    void showPage(int page);

    QLabel* m_pLabelTitle = nullptr;
    QPushButton* m_pBtnAboutusClose = nullptr;
    QStackedWidget* m_stackedWidget = nullptr;
    QLabel* m_pictures[kPageCount] = {};
    QLabel* m_titles[kPageCount] = {};
    QPushButton* m_pageButtons[kPageCount] = {};
    KivoFramelessDrag m_drag;
};

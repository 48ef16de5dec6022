#pragma once
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// The page control under the store grid and the review list: previous, the editable page field,
// "/", the total and next. It keeps no state beyond its two texts and never changes the page by
// itself: it signals the page wanted (page, total) and its owner sets it once the page arrived.
class PageWidget : public QWidget
{
    Q_OBJECT
public:
    explicit PageWidget(QWidget* parent = nullptr);

    // Disables both buttons; moves to page 1 when the shown page is 0 or not below the total.
    void setTotalPage(int total);
    // Shows the page; next is disabled on the last page, previous on page 0 or 1.
    void setCurrentPage(int page);

    QPushButton* lastButton() const { return m_pBtnLast; }
    QPushButton* nextButton() const { return m_pBtnNext; }
    QLineEdit* pageEdit() const { return m_pLineeditCurrentPage; }
    QLabel* totalLabel() const { return m_pLabelTotalPage; }

signals:
    void sig_last(int current, int total);
    void sig_next(int current, int total);
    void sig_jumpPage(int page, int total);

public slots:
    void on_m_pBtnLast_clicked();
    void on_m_pBtnNext_clicked();
    void on_m_pLineeditCurrentPage_returnPressed();

private:
    int currentPage() const;
    int totalPage() const;
    // Corrects a page outside 1..total for the buttons; true when it did (and signalled).
    bool correctOutOfRange();

    QPushButton* m_pBtnLast = nullptr;
    QLineEdit* m_pLineeditCurrentPage = nullptr;
    QLabel* m_pLabelTotalPage = nullptr;
    QPushButton* m_pBtnNext = nullptr;
};

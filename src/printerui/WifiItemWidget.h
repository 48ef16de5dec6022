#pragma once
#include <QList>
#include <QWidget>

class QLabel;
class QVBoxLayout;
class WIFIModel;
class WifiItem;

// The frameless list of scanned networks beside the settings popup, with an arrow window on its
// right edge. Its rows go when it hides: the popup adds fresh rows for every showing.
class WifiItemWidget : public QWidget
{
    Q_OBJECT
public:
    explicit WifiItemWidget(QWidget* parent);
    ~WifiItemWidget() override;

    // Takes the row, forwards its join request and grows to fit.
    void addWifiItem(WifiItem* item);
    // Destroys every row (deferred: a row's own click may be what hides the list).
    void cleanWifiItems();
    QList<WifiItem*> items() const { return m_items; }
    QLabel* arrowLabel() const { return m_pArrow; }

signals:
    void sig_setPwd(WIFIModel* wifi, QString pwd);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void placeArrow();

    QList<WifiItem*> m_items;
    QVBoxLayout* m_pLayout = nullptr;
    QLabel* m_pArrow = nullptr;
};

#pragma once
#include <QWidget>

class QLabel;
class WIFIModel;

// One network of the Wi-Fi list: its name (cut to 20 characters), an empty lock and an empty
// strength picture. A left press on the name asks for the join dialog. The model is not owned.
class WifiItem : public QWidget
{
    Q_OBJECT
public:
    WifiItem(WIFIModel* model, QWidget* parent);

    WIFIModel* model() const { return m_pModel; }
    QLabel* nameLabel() const { return m_pLabelWifiName; }

signals:
    void sig_setPwd(WIFIModel* wifi, QString pwd);

public slots:
    void on_m_pBtnWifiName_clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    WIFIModel* m_pModel;
    QLabel* m_pLabelWifiName = nullptr;
    QLabel* m_pLabelLockImg = nullptr;
    QLabel* m_pLabelWifiStrong = nullptr;
};

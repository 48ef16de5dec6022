#pragma once
#include "WIFIModel.h"

#include <QWidget>

class QLabel;

// One network of the Wi-Fi list: its name (cut to 20 characters), an empty lock and an empty
// strength picture. A left press on the name asks for the join dialog.
//
// The row keeps its own copy of the network: the scan list it was made from is shared by every
// printer of the process and replaced by the next scan reply of any of them, while the row may
// still be on screen. sig_setPwd hands out the row's copy, valid while the row lives.
class WifiItem : public QWidget
{
    Q_OBJECT
public:
    WifiItem(WIFIModel* model, QWidget* parent);

    const WIFIModel* model() const { return &m_model; }
    QLabel* nameLabel() const { return m_pLabelWifiName; }

signals:
    void sig_setPwd(WIFIModel* wifi, QString pwd);

public slots:
    void on_m_pBtnWifiName_clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    WIFIModel m_model;
    QLabel* m_pLabelWifiName = nullptr;
    QLabel* m_pLabelLockImg = nullptr;
    QLabel* m_pLabelWifiStrong = nullptr;
};

#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The join dialog for one scanned network: password (8 to 63 characters) and automatic or
// manual addressing. It sends nothing: it closes with 3 when its entries are to be used and 1
// otherwise. The owner's destruction closes it.
class SetPassWordDlg : public QDialog
{
    Q_OBJECT
public:
    SetPassWordDlg(QString ssid, QWidget* owner, QWidget* parent, bool manualAllowed);

    QString getPWD() const;
    QString getIPAdress() const;
    QString getMask() const;
    QString getGate() const;
    QString getDNS() const;
    QString getDNS1() const;
    bool isAutoIP() const;

public slots:
    void on_m_pBtnJoinThisWifi_clicked();
    void on_m_pBtnCancelJoinWifi_clicked();
    void on_m_pBtnSettingDialogClose_clicked();
    void on_m_pLineEditPwd_textChanged(const QString& text);
    void on_m_pBtnShowHidePwd_clicked(bool checked);
    void on_m_pRBAutoIP_toggled(bool checked);
    void on_m_pRBManualIP_toggled(bool checked);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setAddressFieldsEnabled(bool enabled);

    QLabel* m_pLableWifiName = nullptr;
    QLineEdit* m_pLineEditPwd = nullptr;
    QPushButton* m_pBtnShowHidePwd = nullptr;
    QRadioButton* m_pRBAutoIP = nullptr;
    QRadioButton* m_pRBManualIP = nullptr;
    QLineEdit* m_pLineeditIP = nullptr;
    QLineEdit* m_pLineeditMask = nullptr;
    QLineEdit* m_pLineeditGate = nullptr;
    QLineEdit* m_pLineeditDNS = nullptr;
    QLineEdit* m_pLineeditDNS_R = nullptr;
    QLabel* m_pLabelIpTips = nullptr;
    QLabel* m_pLabelMaskTips = nullptr;
    QLabel* m_pLabelGateTips = nullptr;
    QLabel* m_pLabelDnsTips = nullptr;
    QPushButton* m_pBtnJoinThisWifi = nullptr;
    QPushButton* m_pBtnCancelJoinWifi = nullptr;
};

#pragma once
#include "KivoDialog.h"
#include "PrinterCommandKinds.h"

class KivoPrintProcessWid;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The address dialog of the printer's wired port: automatic addressing or a fixed IPv4 setting.
// While open it fills its fields from every state reply that says the port is connected. It
// sends nothing: it closes with 3 when its five fields are to be sent. Hiding the page closes it.
class FixedIPWidget : public KivoDialog
{
    Q_OBJECT
public:
    // The third argument is not used.
    FixedIPWidget(KivoPrintProcessWid* page, QString title, QWidget* unused, QWidget* parent);

    QString getIpAdress() const;
    QString getMask() const;
    QString getGate() const;
    QString getDNS0() const;
    QString getDNS1() const;
    bool isAutoIP() const;

public slots:
    void on_m_pBtnSetIP_clicked();
    void on_m_pRBManualIP_toggled(bool checked);
    // Only the state reply (kind 0) is read; data is valid during the call only.
    void onReceviedCommand(ETHNET_COMMAND commtype, void* data, int dataSize);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setFieldsEnabled(bool enabled);

    KivoPrintProcessWid* m_pPage;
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
    QPushButton* m_pBtnSetIP = nullptr;
};

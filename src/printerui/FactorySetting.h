#pragma once
#include "KivoPrinterDialogFrame.h"

#include <QDialog>
#include <QString>

#include <functional>

class KivoLineEdit;
class KivoPrintProcessWid;
class KivoPrinterReceiver;
class KivoPushButton;
class KivoTextButton;
class QLineEdit;
class QNetworkAccessManager;
class QNetworkRequest;

// The pre-delivery inspection dialog of one printer: every actuator by hand, every sensor read,
// the LED power and level-sensor calibrations, the printer's identity and network data (read,
// uploaded to the store service, copied), a new serial number and the remote-monitoring
// registration. It has no protocol of its own: commands leave as its signals, relayed signal to
// signal by the printer's control page (bound by initSN); replies come from the page's reply
// decoder (the reply links, connected by the constructor, dropped on closing).
//
// The information upload and the registration wait for their answer in a nested event loop of at
// most 7000 ms; a later answer has no effect. Neither the Wi-Fi password, the upload body nor
// the device secret is ever written to the debug stream. GUI thread only.
class FactorySetting : public QDialog
{
    Q_OBJECT
public:
    FactorySetting(QWidget* parent, KivoPrinterReceiver* receiver);
    ~FactorySetting() override;
    FactorySetting(const FactorySetting&) = delete;
    FactorySetting& operator=(const FactorySetting&) = delete;

    // Finds the printer's control page and relays the dialog's commands to it. Without a page:
    // the "No Printer Error" box, the reply links dropped, the dialog closed, false.
    bool initSN(QString sn);
    void setCameraBtnEnable(bool enabled);

    // How a serial number finds its control page (the printer list bar of the main window unless
    // replaced; for tests).
    using PageFinder = std::function<KivoPrintProcessWid*(const QString&)>;
    static void setPageFinder(PageFinder finder);
    // The longest wait for the two service answers (7000 ms; for tests).
    static void setServiceWaitMs(int ms);

    QString serialNumber() const { return m_serialNumber; }
    QString firmwareVersionText() const { return m_firmwareVersion; }
    int readTarget() const { return m_readTarget; }
    KivoPrintProcessWid* page() const { return m_pPage; }

signals:
    void sendGeneralCommand(int commandType);
    void sendGeneralCommand(int commandType, int para);
    void sendGeneralCommand(int commandType, QString para);
    void sendUserCommand(int commandType);
    void sendUserCommand(int commandType, int para);
    void sendUserCommand(int commandType, QString paraOne, QString paraTwo);
    void sendFactoryCommand(int commandType);
    void sendFactoryCommand(int commandType, int para);
    void sendFactoryCommand(int commandType, int paraOne, int paraTwo);
    void sendFactoryCommand(int commandType, QString para);

public slots:
    // The reply links: kinds the dialog does not handle are ignored (the decoder is shared).
    void receiveFactoryFeedback(int type);
    void receiveFactoryFeedback(int type, int value);
    void receiveFactoryFeedback(int type, int first, int second);
    void receiveFactoryFeedback(int type, QString text);

    void cancle_clicked();
    void setPumpPositive();
    void setPumpNegative();
    void setPumpStop();
    void openLight();
    void closeLight();
    void calibrationLight();
    void readCalibrate_p();
    void readMax_p();
    void readMin_p();
    void calibrate_p();
    void setAutoLevel();
    void readCalibrate_b();
    void calibrate_b();
    void readMax_b();
    void readMin_b();
    void setZPositive();
    void setZNegative();
    void setZStop();
    void setWaterPumpStart();
    void setWaterPumpStop();
    void setCoolFanHigh();
    void setCoolFanLow();
    void setCleanFanOpen();
    void setCleanFanClose();
    void readSlienceSwitch();
    void setButtonRed();
    void testCamera();
    void readRFID();
    void readMicromotion();
    void readTemperature();
    void readH3Temperature();
    void readLidStatus();
    void readResetSwitch();

    // Printer information and registration.
    void getInfo();
    void getSNRlt(QString sn);
    void setFirmWareVersion(int major, int minor);
    void getWLANRlt(QString ssid, QString password, QString ip);
    bool updatePrintInfo(QString sn, QString ssid, QString password, QString version);
    void copy2Clipboard();
    void setSN();
    void setSNRlt();
    void registerRM();

    // Result handlers.
    void openLightRlt();
    void closeLightRlt() {}
    void setBottleRlt() {}
    void setLevelRlt() {}
    void setPowerRlt() {}
    void setCalibrationRlt() {}
    void getBottleRlt(int value);
    void getLevelRlt(int value);
    void getMicroMitionRlt(int value);
    void getTemperatureRlt(int value);
    void getH3TemperatureRlt(int value);
    void getResetSwitchRlt(int value);
    void getLidRlt(int value);
    void testCameraRlt(int value);
    void setAutoLevelRlt(int value);
    void getRFIDRlt(QString text);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void buildWindow();
    void connectReplyLinks();
    void dropReplyLinks();
    // Posts body and waits for the whole answer; empty (answered false) when none came in time or
    // the reply ended with an error, an HTTP error status among them.
    QByteArray postAndWait(const QNetworkRequest& request, const QByteArray& body, bool* answered);
    static QString temperatureText(int value);
    static QString switchText(int value);

    int m_readTarget = 0;
    QString m_serialNumber;
    QString m_firmwareVersion;
    KivoPrinterReceiver* m_pReceiver = nullptr;
    KivoPrintProcessWid* m_pPage = nullptr;
    int m_lastBottle = 0;
    int m_lastLevel = 0;

    // LED power calibration.
    QLineEdit* m_pCurPower = nullptr;
    QLineEdit* m_pCurCal = nullptr;
    KivoLineEdit* m_pSetPower = nullptr;
    KivoLineEdit* m_pSetCal = nullptr;
    // Level sensors.
    QLineEdit* m_pTankReading = nullptr;
    QLineEdit* m_pTankCal = nullptr;
    QLineEdit* m_pTankLow = nullptr;
    QLineEdit* m_pTankHigh = nullptr;
    QLineEdit* m_pBottleReading = nullptr;
    QLineEdit* m_pBottleCal = nullptr;
    QLineEdit* m_pBottleLow = nullptr;
    QLineEdit* m_pBottleHigh = nullptr;
    // Printer information.
    QLineEdit* m_pSnField = nullptr;
    QLineEdit* m_pSsidField = nullptr;
    QLineEdit* m_pPwdField = nullptr;
    QLineEdit* m_pUrlField = nullptr;
    QLineEdit* m_pIpField = nullptr;
    QLineEdit* m_pVersionField = nullptr;
    KivoTextButton* m_pBtnRead = nullptr;
    // Sensor displays.
    QLineEdit* m_pRfid = nullptr;
    QLineEdit* m_pTopLimit = nullptr;
    QLineEdit* m_pLedTemp = nullptr;
    QLineEdit* m_pCpuTemp = nullptr;
    QLineEdit* m_pCover = nullptr;
    QLineEdit* m_pSoftReset = nullptr;

    QNetworkAccessManager* m_pNetwork = nullptr;
    KivoTextButton* m_pBtnCamera = nullptr;
    KivoTextButton* m_pBtnRegister = nullptr;
    QLineEdit* m_pSnEntry = nullptr;
    KivoPushButton* m_pBtnClose = nullptr;
    KivoPrinterDialogFrame m_frame{this, KivoPrinterDialogFrame::Strip::Measured,
                                   KivoPrinterDialogFrame::Drag::TitleStrip};
};

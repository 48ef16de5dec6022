#pragma once
#include "KivoPrinterDialogFrame.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <array>
#include <memory>

class KivoCalBottleDialog;
class KivoCalPoolDialog;
class KivoPrintProcessWid;
class KivoPrinterSession;
class KivoPushButton;
class KivoTextButton;
class QLabel;
class QPushButton;

// "Calibration of Resin Level Sensor": for most models a calibration page that opens the tank and
// the bottle calibration dialogs; for "MORVO 2" models a level page with the six sensors of the
// resin bottle, read and calibrated by the printer. The dialog sends its factory commands and
// relays those of its two calibration dialogs through the control page; every factory reply of
// the page's decoder passes through receiveFeedback while the dialog is connected, also while a
// calibration dialog is open or closed. The two calibration dialogs (no parent) live and die with
// this dialog.
class KivoResinLevelDialog : public QDialog
{
    Q_OBJECT
public:
    KivoResinLevelDialog(KivoPrintProcessWid* page, QWidget* parent, KivoPrinterSession* session);
    ~KivoResinLevelDialog() override;

    // Keeps the serial number and routes the commands through the page. Without a page: the
    // "No Printer Error" box, then the dialog stops listening, closes and answers false; run
    // exec() only after true.
    bool setSN(QString serialNumber);
    // Names containing "MORVO 2" (letter case counts) get the level page, others the
    // calibration page.
    void setPrinterType(QString type);
    // Paints the six level cells from the sensors' bit mask (bit 0 for cell 1).
    void setBottleReadValue_2(unsigned char value);

    QString serialNumber() const { return m_serialNumber; }
    QWidget* calibrationPage() const { return m_pCalibrationPage; }
    QWidget* levelPage() const { return m_pLevelPage; }
    QLabel* levelCell(int number) const { return m_cells[static_cast<size_t>(number - 1)]; }
    KivoTextButton* readButton() const { return m_pBtnRead; }
    KivoTextButton* calButton() const { return m_pBtnCal; }
    KivoCalPoolDialog* tankDialog() const { return m_pPoolDialog.get(); }
    KivoCalBottleDialog* bottleDialog() const { return m_pBottleDialog.get(); }

signals:
    void sendFactoryCommand(int factoryCommand);

public slots:
    void cal_pool();
    void cal_bottle();
    void on_cancle_clicked();
    void getBottleRlt(int value);
    void getLevelRlt(int value);
    // Read (9) and Cal (10) of the level page; Cal stays off until the printer reports the
    // calibration done.
    void readResinLevelSensorInfo_MORVO2();
    void adjustResinLevelSensorInfo_MORVO2();
    void receiveFeedback(int receiveType, int value);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void initWidget();
    void stopListening();

    QPointer<KivoPrintProcessWid> m_pPage;
    // The page's decoder may go before the dialog (the page was destroyed while it waited).
    QPointer<KivoPrinterSession> m_pSession;
    QString m_serialNumber;
    QLabel* m_pLabelTitle = nullptr;
    KivoPushButton* m_pBtnClose = nullptr;
    QWidget* m_pCalibrationPage = nullptr;
    QWidget* m_pLevelPage = nullptr;
    QLabel* m_pBottleLabel = nullptr;
    std::array<QLabel*, 6> m_cells{};
    KivoTextButton* m_pBtnRead = nullptr;
    KivoTextButton* m_pBtnCal = nullptr;
    QPushButton* m_pBtnTankLevel = nullptr;
    QPushButton* m_pBtnBottleLevel = nullptr;
    std::unique_ptr<KivoCalPoolDialog> m_pPoolDialog;
    std::unique_ptr<KivoCalBottleDialog> m_pBottleDialog;
    KivoPrinterDialogFrame m_frame{this, KivoPrinterDialogFrame::Strip::Measured,
                                   KivoPrinterDialogFrame::Drag::TitleStrip};
};

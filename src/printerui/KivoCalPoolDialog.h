#pragma once
#include "KivoPrinterDialogFrame.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

// Calibrates the tank's resin-level sensor in two steps: step 0 stores the "empty" level, step 1
// the low and high thresholds measured with 3 mm and 9 mm of resin, with the resin pump at hand
// to fill or draw back between readings. Created hidden by the resin-level dialog, which relays
// its commands to the control page and feeds it the readings; closing only hides it. A running
// pump keeps running over a close; the next showing starts at step 0.
class KivoCalPoolDialog : public QDialog
{
    Q_OBJECT
public:
    // Which field the next reading fills.
    enum ReadTarget
    {
        NoTarget = -1,
        TankReading = 0,
        HighThreshold = 1,
        LowThreshold = 2,
    };

    explicit KivoCalPoolDialog(QWidget* parent = nullptr);
    ~KivoCalPoolDialog() override;

    // Step 0 (empty level) or 1 (thresholds); anything else changes nothing.
    void changeStatus(int step);
    // A tank sensor reading: kept, and written relative to the calibration value on display
    // into the field of the last "Read" pressed (none before the first press).
    void setLevel(int level);
    bool hasReading() const { return m_hasReading; }
    int lastReading() const { return m_lastReading; }
    int readTarget() const { return m_readTarget; }

signals:
    void sendUserCommand(int userCommand);
    void sendFactoryCommand(int factoryCommand);
    void sendFactoryCommand(int factoryCommand, int para);
    void sendFactoryCommand(int factoryCommand, int paraOne, int paraTwo);
    void sendFactoryCommand(int factoryCommand, QString para);

public slots:
    void on_ok_clicked();
    // Pump: fill (user 0) or draw back (1); unchecking either stops the pump (2).
    void on_redraw_clicked(bool checked);
    void on_fill_clicked(bool checked);
    void on_read_empty_clicked();
    // Stores the last reading as the empty level (factory 8); refused before any reading.
    void on_cal_empty_clicked();
    void on_read_Low_clicked();
    void on_read_High_clicked();
    // Stores both thresholds (factory 32) when both were read and low is below high.
    void on_cal_clicked();
    void on_next_clicked();
    void on_previous_clicked();
    void on_cancel_clicked();
    void on_m_pBtnAboutusClose_clicked();

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setupUi();
    void retranslateUi();
    void warn(const QString& text);

    int m_readTarget = NoTarget;
    KivoPrinterDialogFrame m_frame{this, KivoPrinterDialogFrame::Strip::Fixed,
                                   KivoPrinterDialogFrame::Drag::WholeDialog};
    int m_lastReading = 0;
    bool m_hasReading = false;

    QLabel* m_pLabelTitle = nullptr;
    QPushButton* m_pBtnAboutusClose = nullptr;
    QLabel* m_pMessageTitle = nullptr;
    QLabel* m_pLabelContent = nullptr;
    QLabel* m_pLabelTankRead = nullptr;
    QLineEdit* m_pEditTankRead = nullptr;
    QPushButton* m_pBtnReadEmpty = nullptr;
    QLabel* m_pLabelTankCal = nullptr;
    QLineEdit* m_pEditTankCal = nullptr;
    QPushButton* m_pBtnCalEmpty = nullptr;
    QLabel* m_pLabelLow = nullptr;
    QLineEdit* m_pEditLow = nullptr;
    QPushButton* m_pBtnReadLow = nullptr;
    QLabel* m_pLabelHigh = nullptr;
    QLineEdit* m_pEditHigh = nullptr;
    QPushButton* m_pBtnReadHigh = nullptr;
    QPushButton* m_pBtnCal = nullptr;
    QPushButton* m_pBtnFill = nullptr;
    QPushButton* m_pBtnRedraw = nullptr;
    QPushButton* m_pBtnPrevious = nullptr;
    QPushButton* m_pBtnCancel = nullptr;
    QPushButton* m_pBtnNext = nullptr;
    QPushButton* m_pBtnOk = nullptr;
};

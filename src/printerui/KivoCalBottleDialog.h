#pragma once
#include "KivoPrinterDialogFrame.h"

#include <QDialog>
#include <QString>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// Calibrates the "empty" level of the resin-bottle sensor: "Read" asks for the sensor value,
// "Calibrate" stores the last reading in the printer as the empty level. Created hidden by the
// resin-level dialog, which relays its commands to the control page and feeds it the readings;
// closing only hides it, and every showing starts again at step 0 with "0" as calibration value.
// The step-1 widgets (low and high levels) are built but never shown.
class KivoCalBottleDialog : public QDialog
{
    Q_OBJECT
public:
    explicit KivoCalBottleDialog(QWidget* parent = nullptr);
    ~KivoCalBottleDialog() override;

    // Step 0 (empty level) or 1 (low and high levels); anything else changes nothing.
    void changeStatus(int step);
    // A bottle sensor reading: shown relative to the calibration value on display.
    void setLevel(int level);
    bool hasReading() const { return m_hasReading; }
    int lastReading() const { return m_lastReading; }

signals:
    void sendUserCommand(int userCommand);
    void sendFactoryCommand(int factoryCommand);
    void sendFactoryCommand(int factoryCommand, int para);
    void sendFactoryCommand(int factoryCommand, int paraOne, int paraTwo);
    void sendFactoryCommand(int factoryCommand, QString para);

public slots:
    void on_ok_clicked();
    void on_read_empty_clicked();
    // Stores the last reading (factory command 6); refused with a warning before any reading.
    void on_cal_empty_clicked();
    void on_read_Low_clicked();
    void on_read_High_clicked();
    void on_cal_clicked();
    void on_cancel_clicked();
    void on_m_pBtnAboutusClose_clicked();
    void on_next_clicked();
    void on_previous_clicked();

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setupUi();
    void retranslateUi();

    KivoPrinterDialogFrame m_frame{this, KivoPrinterDialogFrame::Strip::Fixed,
                                   KivoPrinterDialogFrame::Drag::WholeDialog};
    // The raw value of the most recent reading; none until the first reading arrives.
    int m_lastReading = 0;
    bool m_hasReading = false;

    QLabel* m_pLabelTitle = nullptr;
    QPushButton* m_pBtnAboutusClose = nullptr;
    QLabel* m_pMessageTitle = nullptr;
    QLabel* m_pLabelContent = nullptr;
    QLabel* m_pLabelRead = nullptr;
    QLineEdit* m_pEditRead = nullptr;
    QPushButton* m_pBtnReadEmpty = nullptr;
    QLabel* m_pLabelCal = nullptr;
    QLineEdit* m_pEditCal = nullptr;
    QPushButton* m_pBtnCalEmpty = nullptr;
    QLabel* m_pLabelLow = nullptr;
    QLineEdit* m_pEditLow = nullptr;
    QPushButton* m_pBtnReadLow = nullptr;
    QLabel* m_pLabelHigh = nullptr;
    QLineEdit* m_pEditHigh = nullptr;
    QPushButton* m_pBtnReadHigh = nullptr;
    QPushButton* m_pBtnCal = nullptr;
    QPushButton* m_pBtnPrevious = nullptr;
    QPushButton* m_pBtnCancel = nullptr;
    QPushButton* m_pBtnNext = nullptr;
    QPushButton* m_pBtnOk = nullptr;
};

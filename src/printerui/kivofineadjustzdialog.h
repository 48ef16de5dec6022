#pragma once
#include "KivoPrinterDialogFrame.h"

#include <QDialog>
#include <QLocale>
#include <QPointer>
#include <QString>

class KivoLineEdit;
class KivoPrintProcessWid;
class KivoPrinterSession;
class KivoPushButton;
class KivoTextButton;
class QLabel;

// Shows and changes a printer's Z-axis compensation, 0.00 to 2.00 mm, which the printer keeps in
// Z motor steps (6400 per millimetre; 5120 on the kRUVA and OKAP types, judged by the current
// printer type of the application). Opening asks the printer for its value; every compensation
// reply refreshes the field until Cancel, close or Submit. exec() returns 5 after a value was
// sent.
class kivofineadjustzdialog : public QDialog
{
    Q_OBJECT
public:
    // The control page passes no parent and its own reply decoder.
    kivofineadjustzdialog(QWidget* parent, KivoPrinterSession* session);
    ~kivofineadjustzdialog() override;

    // Finds the printer's page through the printer list bar, routes the commands through it and
    // asks for the current value (user command 7). No page: the "No Printer Error" box, the
    // dialog closes and the answer is false; run exec() only after true.
    bool setSN(QString serialNumber);
    QString serialNumber() const { return m_serialNumber; }
    KivoLineEdit* valueField() const { return m_pValueEdit; }

    // Motor steps per millimetre for the application's current printer type.
    static int stepsPerMillimetre();
    // The steps Submit sends for the typed millimetres: single-precision product, truncated
    // toward zero (the 5120-step types take 0.8 of the 6400 product in double precision).
    static int stepsFor(float millimetres);

signals:
    void sendUserCommand(int commandType);
    void sendUserCommand(int commandType, int para);

public slots:
    void on_submit_clicked();
    void on_cancle_clicked();
    // Only a compensation reading (27, in motor steps) changes the field.
    void receiveFeedback(int receiveType, int value);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void stopListening();

    KivoPushButton* m_pBtnClose = nullptr;
    QLabel* m_pHeading = nullptr;
    QLabel* m_pValueLabel = nullptr;
    KivoLineEdit* m_pValueEdit = nullptr;
    KivoTextButton* m_pBtnCancel = nullptr;
    KivoTextButton* m_pBtnSubmit = nullptr;
    // The page's decoder may go before the dialog (the page was destroyed while it waited).
    QPointer<KivoPrinterSession> m_pSession;
    KivoPrintProcessWid* m_pPage = nullptr;
    KivoPrinterDialogFrame m_frame{this, KivoPrinterDialogFrame::Strip::Measured,
                                   KivoPrinterDialogFrame::Drag::TitleStrip};
    QString m_serialNumber;
    // The user's number format, without group separators: what the field shows and Submit reads.
    const QLocale m_numbers;
};

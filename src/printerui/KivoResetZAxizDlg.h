#pragma once
#include "KivoPrinterDialogFrame.h"

#include <QDialog>
#include <QPointer>
#include <QString>

class KivoPrintProcessWid;
class QLabel;
class QPushButton;

// The second step of the Z-axis zero reset on newer firmware: the user presses the platform onto
// the screen, may lock and unlock an adjustable platform, then confirms. Every command leaves as
// the page's own user command; the dialog listens to no reply.
class KivoResetZAxizDlg : public QDialog
{
    Q_OBJECT
public:
    // The control page passes itself as both page and parent.
    KivoResetZAxizDlg(KivoPrintProcessWid* page, QWidget* parent);
    ~KivoResetZAxizDlg() override;

    // Keeps the serial number and routes the dialog's commands through the page. Without a page:
    // the "No Printer Error" box, the dialog closes and the answer is false; run exec() only
    // after true.
    bool setSN(QString serialNumber);
    QString serialNumber() const { return m_serialNumber; }

signals:
    void sendUserCommand(int userCommand);

public slots:
    // "Yes": resets the zero position (5) and ends the dialog.
    void on_ok_clicked();
    // Lock (20) and unlock (21) the platform; the dialog stays open.
    void on_lock_clicked();
    void on_unlock_clicked();
    // "No" and the close button send nothing.
    void on_m_pMessageboxBtnNo_clicked();
    void on_m_pBtnAboutusClose_clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setupUi();
    void retranslateUi();

    QString m_serialNumber;
    QPointer<KivoPrintProcessWid> m_pPage;
    KivoPrinterDialogFrame m_frame{this, KivoPrinterDialogFrame::Strip::Fixed,
                                   KivoPrinterDialogFrame::Drag::WholeDialog};
    QLabel* m_pLabelTitle = nullptr;
    QPushButton* m_pBtnAboutusClose = nullptr;
    QLabel* m_pLabelContent = nullptr;
    QLabel* m_pLabelPlatform = nullptr;
    QPushButton* m_pBtnLock = nullptr;
    QPushButton* m_pBtnUnlock = nullptr;
    QPushButton* m_pBtnNo = nullptr;
    QPushButton* m_pBtnOk = nullptr;
};

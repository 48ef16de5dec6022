#pragma once
#include "KivoPrinterDialogFrame.h"

#include <QDialog>

class QLabel;
class QMovie;
class QPushButton;

// The last question before a job goes to a printer: an animation of a clean resin tank and the
// request to check the tank. exec() returns 1 for "Continue" and 2 for "Cancel Job" or the close
// button; Escape rejects (0). Callers go on with the print only on 1.
class KivoAlertClearDialog : public QDialog
{
    Q_OBJECT
public:
    explicit KivoAlertClearDialog(QWidget* parent = nullptr);

    void initWidget();
    const KivoPrinterDialogFrame& frame() const { return m_frame; }

public slots:
    void on_About_OK_clicked();
    void on_m_pMessageboxBtnCancel_clicked();
    void on_m_pBtnAboutusClose_clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setupUi();
    void retranslateUi();

    KivoPrinterDialogFrame m_frame{this, KivoPrinterDialogFrame::Strip::Measured,
                                   KivoPrinterDialogFrame::Drag::WholeDialog};
    QLabel* m_pLabelTitle = nullptr;
    QPushButton* m_pBtnAboutusClose = nullptr;
    QLabel* m_pMessageTitle = nullptr;
    QLabel* m_pLabelContent = nullptr;
    QPushButton* m_pBtnCancel = nullptr;
    QPushButton* m_pBtnOk = nullptr;
    QMovie* m_pMovie = nullptr;
};

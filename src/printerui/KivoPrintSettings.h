#pragma once
#include "KivoPrinterDialogFrame.h"

#include <QDialog>
#include <QString>

class KivoPushButton;
class KivoTextButton;
class QComboBox;
class QLabel;
class QVBoxLayout;

// A small self-contained dialog choosing one of two MORVO models. getDeviceType() is empty until
// the dialog has closed: "OK" gives the chosen entry's model name, the close button "MORVO",
// Escape leaves the value as it was.
class KivoPrintSettings : public QDialog
{
    Q_OBJECT
public:
    explicit KivoPrintSettings(QWidget* parent = nullptr);

    void init();
    QString getDeviceType() const { return m_deviceType; }
    QComboBox* modelBox() const { return m_pModelBox; }

public slots:
    void on_submit_clicked();
    void on_cancle_clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_pPrinterLabel = nullptr;
    QComboBox* m_pModelBox = nullptr;
    KivoTextButton* m_pBtnOk = nullptr;
    KivoPushButton* m_pBtnClose = nullptr;
    QVBoxLayout* m_pMainLayout = nullptr;
    KivoPrinterDialogFrame m_frame{this, KivoPrinterDialogFrame::Strip::Measured,
                                   KivoPrinterDialogFrame::Drag::TitleStrip};
    QString m_deviceType;
};

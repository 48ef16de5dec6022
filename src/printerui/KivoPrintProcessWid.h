#pragma once
#include <QString>
#include <QWidget>

// The control page of one printer, shown beside the printer list bar. For now it shows the
// printer's name and keeps the state the printer last reported; printer control replaces it.
class KivoPrintProcessWid : public QWidget
{
    Q_OBJECT
public:
    KivoPrintProcessWid(const QString& serialNumber, const QString& printerType, QWidget* parent = nullptr);

    QString serialNumber() const { return m_serialNumber; }
    QString printerType() const { return m_printerType; }

    // 5 before the printer has reported, 6 waiting, 10 paused, 31 printing, 32 finished or idle.
    int getPrinterStatus() const { return m_status; }
    void setPrinterStatus(int status) { m_status = status; }

public slots:
    // Keeps an open settings pop-up beside its button after the main window moved; this page has
    // no pop-up yet.
    void onMoving();

private:
    QString m_serialNumber;
    QString m_printerType;
    int m_status = 5;
};

#pragma once
#include <QMap>
#include <QString>
#include <QVector>
#include <QWidget>

class KivoPrintProcessWid;
class QPushButton;
class QVBoxLayout;

// The printer list bar: one checkable button per connected printer, ordered by serial number,
// and one control page per printer beside the bar. Until USB printer control is built, the
// printers "held by the USB manager" are a script that the program or a test sets.
class KivoDeviceInformationBar : public QWidget
{
    Q_OBJECT
public:
    struct ScriptedPrinter
    {
        QString serialNumber;
        QString printerType;
        int status = 5;
    };

    explicit KivoDeviceInformationBar(QWidget* parent = nullptr);

    // The printers that renewalDevices() finds connected.
    void setScriptedPrinters(const QVector<ScriptedPrinter>& printers) { m_script = printers; }

    // Starts watching for printers; the scripted printers need no watching.
    void initUSB();
    // Deletes every printer button and control page and emits deviceChanged().
    void removeAllDevices();
    // Adds a button and a control page for every connected printer the bar does not hold yet.
    void renewalDevices();
    // Adds one printer; an already held serial number is left as it is.
    void addDevice(const QString& serialNumber, const QString& printerType, int status);

    // Serial number to control page of the printers whose model equals type.
    QMap<QString, KivoPrintProcessWid*> getCurrentTypePrinter(QString type) const;
    // The control page of that printer, or null.
    KivoPrintProcessWid* getDevicePanel(QString serialNumber) const;
    const QMap<QString, QPushButton*>& getPrinterButtons() const { return m_buttons; }
    const QMap<QString, KivoPrintProcessWid*>& getPrinterPanels() const { return m_panels; }

    // Unchecks the button of every visible control page of another type and emits its
    // clicked(false), which hides the page.
    void hideUnselectedPrinterView(const QString& type);

    // What the work area last handed over (kept for the printer control that replaces this).
    QString sliceFileName() const { return m_sliceFileName; }
    QVector<int> startPrintRequests() const { return m_startPrintRequests; }

signals:
    // A printer type the bar wants the application to select.
    void changeDeviceType(QString type);
    void deviceChanged();

public slots:
    void onSliceFileNameChanged(const QString& fileName, const QString& sliceName);
    void onStartPrint(int mode);
    void onExecNativeEvent(const QByteArray& eventType, void* message, long* result);

private:
    QVBoxLayout* m_pButtonLayout = nullptr;
    QVector<ScriptedPrinter> m_script;
    QMap<QString, QPushButton*> m_buttons;
    QMap<QString, KivoPrintProcessWid*> m_panels;
    QString m_sliceFileName;
    QVector<int> m_startPrintRequests;
};

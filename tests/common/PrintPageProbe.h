#pragma once
// What the control page's tests look at inside a page (KivoPrintProcessWid keeps them private):
// the form, the encoder, worker, link and worker thread, the settings popup and the state the
// page keeps for itself. Header-only, for the suites that link the printer pages:
//   probe(page)->form()->fillbtn, probe(page)->command(), probe(page)->connectionText()
#include "KivoPrintProcessWid.h"

#include <memory>

namespace KivoTest {

class PrintPageProbe
{
public:
    explicit PrintPageProbe(const KivoPrintProcessWid* page)
        : m_page(const_cast<KivoPrintProcessWid*>(page))
    {
    }
    const PrintPageProbe* operator->() const { return this; }

    PrinterWidgetForm* form() const { return m_page->form(); }
    WinUSBCommand* command() const { return m_page->command(); }
    KivoPrinterWorker* worker() const { return m_page->worker(); }
    KivoWifiDevice* wifiDevice() const { return m_page->wifiDevice(); }
    QThread* workerThread() const { return m_page->workerThread(); }
    KivoPrinterReceiver* receiver() const { return m_page->getDeviceReceiver(); }
    SettingDialog* settingDialog() const { return m_page->settingDialog(); }
    QPushButton* settingButton() const { return m_page->settingButton(); }
    QString connectionText() const { return m_page->connectionText(); }
    bool isNetworkConnected() const { return m_page->isWifiConnection(); }
    bool hasResinPump() const { return m_page->hasResinPump(); }
    bool noPrinterSettings() const { return m_page->noPrinterSettings(); }
    bool reminderStatus() const { return m_page->reminderStatus(); }
    QString getTaskName() const { return m_page->getTaskName(); }
    KivoLogManager* logManager() const { return m_page->logManager(); }
    QPushButton* printLogButton() const { return m_page->printLogButton(); }
    PrinterUpdateObject* updateObject() const { return m_page->updateObject(); }
    void setUpdateObject(PrinterUpdateObject* updater) const { m_page->setUpdateObject(updater); }
    const KivoPrintProcessWid::UpdateParam& updateParam() const { return m_page->updateParam(); }
    QString getFirmwareVersion() const { return m_page->getFirmwareVersion(); }
    bool isPolling() const { return m_page->isPolling(); }
    bool isReconnecting() const { return m_page->isReconnecting(); }
    void startupCheck() const { m_page->startupCheck(); }
    void setTaskReportDelay(int ms) const { m_page->setTaskReportDelay(ms); }
    static QString taskIdFromReport(const QByteArray& report) { return KivoPrintProcessWid::taskIdFromReport(report); }

private:
    KivoPrintProcessWid* m_page;
};

inline PrintPageProbe probe(const KivoPrintProcessWid* page)
{
    return PrintPageProbe(page);
}
inline PrintPageProbe probe(const KivoPrintProcessWid& page)
{
    return PrintPageProbe(&page);
}
template <class Deleter> PrintPageProbe probe(const std::unique_ptr<KivoPrintProcessWid, Deleter>& page)
{
    return PrintPageProbe(page.get());
}

} // namespace KivoTest

#pragma once
// What the control page's tests look at inside a page (KivoPrintProcessWid keeps them private):
// the form, the page's printer session with its encoder, worker, link and worker thread, the
// settings popup and the state the page keeps for itself; reply() feeds a printer reply through
// the session's decoder, as a frame would. Header-only, for the suites that link the printer pages:
//   probe(page)->form()->fillbtn, probe(page)->command(), probe(page)->reply(FeedbackStateIdle)
#include "KivoPrintProcessWid.h"
#include "KivoPrinterReceiver.h"
#include "KivoPrinterSession.h"
#include "PrinterSessionProbe.h"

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
    KivoPrinterSession* session() const { return m_page->session(); }
    WinUSBCommand* command() const { return SessionProbe::command(session()); }
    KivoPrinterWorker* worker() const { return SessionProbe::worker(session()); }
    KivoWifiDevice* wifiDevice() const { return SessionProbe::wifiDevice(session()); }
    QThread* workerThread() const { return SessionProbe::workerThread(session()); }
    KivoPrinterReceiver* receiver() const { return session()->receiver(); }
    // One decoded reply of the printer, as the decoder emits it.
    template <class... Args> void reply(Args... args) const { emit receiver()->receiveFeedback(args...); }
    SettingDialog* settingDialog() const { return m_page->settingDialog(); }
    QPushButton* settingButton() const { return m_page->settingButton(); }
    QString connectionText() const { return m_page->connectionText(); }
    bool isNetworkConnected() const { return session()->isNetworkConnected(); }
    bool hasResinPump() const { return m_page->hasResinPump(); }
    bool noPrinterSettings() const { return m_page->noPrinterSettings(); }
    bool reminderStatus() const { return m_page->reminderStatus(); }
    QString getTaskName() const { return m_page->getTaskName(); }
    KivoLogManager* logManager() const { return m_page->logManager(); }
    QPushButton* printLogButton() const { return m_page->printLogButton(); }
    PrinterUpdateObject* updateObject() const { return m_page->updateObject(); }
    const KivoPrintProcessWid::UpdateParam& updateParam() const { return m_page->updateParam(); }
    QString getFirmwareVersion() const { return m_page->getFirmwareVersion(); }
    bool isPolling() const { return session()->isPolling(); }
    bool isReconnecting() const { return session()->isReconnecting(); }
    void startupCheck() const { m_page->startupCheck(); }
    void setTaskReportDelay(int ms) const { session()->setTaskReportDelay(ms); }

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

#pragma once
// What the control page's tests look at inside a page (KivoPrintProcessWid keeps them private):
// the form, the page's printer session with its encoder, worker, link and worker thread, the
// settings popup and the state the page keeps for itself; reply() feeds a printer reply through
// the session's decoder, as a frame would. Header-only, for the suites that link the printer pages:
//   probe(page)->form()->fillbtn, probe(page)->command(), probe(page)->reply(FeedbackStateIdle)
#include "KivoFirmwareUpgrade.h"
#include "KivoPrintControls.h"
#include "KivoPrintProcessWid.h"
#include "KivoPrinterReceiver.h"
#include "KivoPrinterSession.h"
#include "KivoPrinterSettingPopup.h"
#include "KivoTaskValueLabel.h"
#include "PrinterSessionProbe.h"
#include "PrinterWidgetForm.h"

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

    PrinterWidgetForm* form() const { return m_page->ui; }
    KivoPrinterSession* session() const { return m_page->m_session; }
    WinUSBCommand* command() const { return SessionProbe::command(session()); }
    KivoPrinterWorker* worker() const { return SessionProbe::worker(session()); }
    KivoWifiDevice* wifiDevice() const { return SessionProbe::wifiDevice(session()); }
    QThread* workerThread() const { return SessionProbe::workerThread(session()); }
    KivoPrinterReceiver* receiver() const { return session()->receiver(); }
    // One decoded reply of the printer, as the decoder emits it.
    template <class... Args> void reply(Args... args) const { emit receiver()->receiveFeedback(args...); }
    // The settings popup (null until the settings button first opens it) and its button.
    SettingDialog* settingDialog() const { return m_page->m_settingPopup->dialog(); }
    QPushButton* settingButton() const { return form()->m_pBtnPrinterSetting; }
    // The text of the connection label.
    QString connectionText() const { return KivoTaskValueLabel::wholeTextOf(form()->m_pUSBValue); }
    bool isNetworkConnected() const { return session()->isNetworkConnected(); }
    bool hasResinPump() const { return m_page->m_controls->hasResinPump(); }
    bool noPrinterSettings() const { return m_page->m_controls->noPrinterSettings(); }
    bool reminderStatus() const { return m_page->m_replies.lowResinArmed(); }
    QString getTaskName() const { return m_page->m_heldJob.taskName(); }
    // The page's print-log window (hidden until asked for) and the button that shows it; the
    // button is shown only for firmware that keeps print logs.
    KivoLogManager* logManager() const { return m_page->m_pLogManager; }
    QPushButton* printLogButton() const { return form()->printLog; }
    // The running firmware update, the session's: destroying the page stops it and puts the
    // application progress bar back to "Ready".
    PrinterUpdateObject* updateObject() const { return session()->firmwareUpdater(); }
    const KivoPrintProcessWid::UpdateParam& updateParam() const { return m_page->m_firmware->offer().parameters(); }
    QString getFirmwareVersion() const { return m_page->m_firmware->offer().version(); }
    bool isPolling() const { return session()->isPolling(); }
    bool isReconnecting() const { return session()->isReconnecting(); }
    // The check that runs 5000 ms after each showing (only while still shown).
    void startupCheck() const { m_page->m_firmware->startupCheck(); }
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

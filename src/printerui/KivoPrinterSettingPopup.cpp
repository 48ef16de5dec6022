/*
 * Creates, places and deletes the settings dialog beside its button. open() makes the dialog when
 * there is none; the forwarding calls do nothing while m_dialog is null, so the pointer must be
 * cleared whenever the dialog is deleted.
 */
#include "KivoPrinterSettingPopup.h"

#include "KivoPrintProcessWid.h"
#include "SettingDialog.h"

#include <QPushButton>

KivoPrinterSettingPopup::KivoPrinterSettingPopup(KivoPrintProcessWid* page, QPushButton* button)
    : m_page(page)
    , m_button(button)
{
}

KivoPrinterSettingPopup::~KivoPrinterSettingPopup()
{
    // The page is the dialog's parent and this pointer is a plain one, so this must run before the
    // page deletes its children.
    delete m_dialog;
}

void KivoPrinterSettingPopup::open(const KivoMaintenanceState::Wear& wear)
{
    if (!m_dialog)
        m_dialog = new SettingDialog(m_page, m_page);
    place();
    m_dialog->setLEDTime(wear.led);
    m_dialog->setLCDTime(wear.lcd);
    m_dialog->setAirPumpTime(wear.airPump);
    m_dialog->setWaterPumpTime(wear.waterPump);
    m_dialog->setResinPumpTime(wear.resinPump);
    m_dialog->raise();
    m_dialog->show();
}

void KivoPrinterSettingPopup::destroy()
{
    delete m_dialog;
    m_dialog = nullptr;
    // Released last, so that slots run by the button's toggled signal already find no dialog.
    m_button->setChecked(false);
}

void KivoPrinterSettingPopup::place()
{
    // A window of its own: left of the settings button, top edges aligned, 5 pixels apart.
    const QPoint button = m_button->mapToGlobal(QPoint(0, 0));
    // A button at x 800 and a dialog 300 wide give a left edge of 495.
    m_dialog->move(button.x() - m_dialog->width() - 5, button.y());
}

void KivoPrinterSettingPopup::follow(bool show)
{
    if (!m_dialog)
        return;
    place();
    m_dialog->raise();
    if (show)
        m_dialog->show();
}

void KivoPrinterSettingPopup::setHidden(bool hidden)
{
    if (m_dialog)
        m_dialog->setVisible(!hidden);
}

void KivoPrinterSettingPopup::setComponentEnable(bool enabled)
{
    if (m_dialog)
        m_dialog->setComponentEnable(enabled);
}

void KivoPrinterSettingPopup::setReturnMonitored(int state)
{
    if (m_dialog && m_dialog->isVisible())
        m_dialog->setReturnMonitored(state);
}

/*
 * Compares firmware versions and turns the printer's repeated reports into single questions and
 * reminders.
 */
#include "KivoMaintenanceState.h"

void KivoMaintenanceState::setFirmware(int major, int minor)
{
    m_major = major;
    m_minor = minor;
}

// 5.0 is newer than 4.4 by its major number; 4.4 itself is not.
bool KivoMaintenanceState::newerThan(int major, int minor) const
{
    return m_major > major || (m_major == major && m_minor > minor);
}

bool KivoMaintenanceState::beginRelease()
{
    if (m_releaseOpen)
        return false;
    m_releaseOpen = true;
    return true;
}

// The flag falls only when every condition holds, so a report on older firmware does not use the
// reminder up.
bool KivoMaintenanceState::remindOnce(int minutes, bool remindable, bool* pending)
{
    // Wear reminders came with firmware 4.5.
    if (!remindable || minutes < 18001 || !*pending || !newerThan(4, 4))
        return false;
    *pending = false;
    return true;
}

bool KivoMaintenanceState::takeResinPumpMinutes(int minutes, bool remindable)
{
    m_wear.resinPump = minutes;
    return remindOnce(minutes, remindable, &m_resinPumpReminder);
}

bool KivoMaintenanceState::takeAirPumpMinutes(int minutes, bool remindable)
{
    m_wear.airPump = minutes;
    return remindOnce(minutes, remindable, &m_airPumpReminder);
}

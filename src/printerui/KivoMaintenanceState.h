#pragma once

// What one printer's maintenance column keeps between the printer's reports and the user's
// clicks: the firmware version its questions depend on, the wear times the printer reported
// with their one-time reminders, the automatic pump's state and whether the Z-axis release
// question is open. No widget: the page asks and shows.
class KivoMaintenanceState
{
public:
    // The minutes the printer reported for each wearing part.
    struct Wear
    {
        int led = 0;
        int lcd = 0;
        int airPump = 0;
        int waterPump = 0;
        int resinPump = 0;
    };

    void setFirmware(int major, int minor);
    int firmwareMajor() const { return m_major; }
    int firmwareMinor() const { return m_minor; }
    // Whether the firmware is newer than major.minor.
    bool newerThan(int major, int minor) const;

    // Tank cleaning and mixing ask for their time on firmware newer than 4.2 (a fixed 1 before).
    bool asksTime() const { return newerThan(4, 2); }
    // The time the printer takes: 1 to 99; other entries (0: cancelled or empty) send nothing.
    static bool timeAccepted(int time) { return time >= 1 && time <= 99; }
    // The Z-axis release opens the reset dialog on firmware newer than 5.3, else a question.
    bool releaseHasDialog() const { return newerThan(5, 3); }
    // The printer repeats its release report with every poll: true only when no release question
    // or dialog is open, which it then is until endRelease().
    bool beginRelease();
    void endRelease() { m_releaseOpen = false; }
    bool releaseOpen() const { return m_releaseOpen; }

    const Wear& wear() const { return m_wear; }
    void setLedMinutes(int minutes) { m_wear.led = minutes; }
    void setLcdMinutes(int minutes) { m_wear.lcd = minutes; }
    void setWaterPumpMinutes(int minutes) { m_wear.waterPump = minutes; }
    // Store the minutes; true once, the first time a part is past 18000 minutes on firmware 4.5 or
    // later (remindable: the model has that part to remind of).
    bool takeResinPumpMinutes(int minutes, bool remindable);
    bool takeAirPumpMinutes(int minutes, bool remindable);

    bool autoPump() const { return m_autoPump; }
    void setAutoPump(bool on) { m_autoPump = on; }

private:
    bool remindOnce(int minutes, bool remindable, bool* pending);

    int m_major = 0;
    int m_minor = 0;
    Wear m_wear;
    bool m_resinPumpReminder = true;
    bool m_airPumpReminder = true;
    bool m_autoPump = true;
    bool m_releaseOpen = false;
};

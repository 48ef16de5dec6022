#pragma once
// What one printer page tells the user about the printer's replies, and the state that keeps it
// bounded: the boxes of each reply kind, one at a time however often the printer repeats itself
// (KivoReplyBoxGate), the low-resin warning once per start or resume, the worn-part reminders and
// the non-modal "print finished" note, one at a time. It decides and asks; the page dispatches the
// replies, says which kind came, and acts on what it returns. GUI thread only.
//
// Every box goes through KivoPrompts with the page as owner: a page destroyed while a box is open
// ends the box, and the calls that return a bool say whether the page still exists afterwards.
#include <QCoreApplication>
#include <QPointer>
#include <QString>

#include <functional>

class KivoMessageBox;
class KivoReplyBoxGate;
class QWidget;

class KivoPrinterReplyBoxes
{
    // The texts are the page's own, in its translation context.
    Q_DECLARE_TR_FUNCTIONS(KivoPrintProcessWid)

public:
    // The reply kinds whose boxes are gated: one box per kind is open at a time.
    enum class Kind
    {
        Rename,
        FineAdjust,
        Token,
        RemoteMonitor,
        AnnounceRefused,
        Unsupported,
        NewerFirmware,
        FirmwareFailure,
        JobFailure,
    };

    // page: the owner of every box, which may be destroyed while one is open.
    explicit KivoPrinterReplyBoxes(QWidget* page);
    ~KivoPrinterReplyBoxes();
    KivoPrinterReplyBoxes(const KivoPrinterReplyBoxes&) = delete;
    KivoPrinterReplyBoxes& operator=(const KivoPrinterReplyBoxes&) = delete;

    // Runs showBox unless a box of that kind is open already (the repeat is then only counted and
    // logged). True when it ran and the page still exists.
    bool show(Kind kind, const char* what, const std::function<void()>& showBox);

    // The gated result boxes of the printer's answers.
    void renameRefused();
    void fineAdjustAnswered(bool stored);
    // True when the box was shown and the page still exists: only then does the page go on.
    bool tokenAnswered(bool stored);
    void remoteMonitorSwitchRefused();
    void unsupportedGroup();
    // An issued job ended without starting (KivoPrintJobState::Failure; refusal: the printer's
    // answer to a refused start).
    void jobFailed(int failure, int refusal);
    void firmwareFailed(const QString& title, const QString& text);

    // The low-resin warning is armed when a job is started or resumed and shown once, on the
    // first low level reported after that (unless the user ticked "Don't show this again").
    void setLowResinArmed(bool armed) { m_lowResinArmed = armed; }
    bool lowResinArmed() const { return m_lowResinArmed; }
    void lowResin();

    // The replace-part reminders, in hours of the reported minutes (the page decides when).
    void resinPumpWorn(int minutes);
    void airPumpWorn(int minutes);

    // The note that a print ran to its end: not modal and one at a time (a finished print needs
    // no answer, and the user may be away); false when one is up already.
    bool printEnded();
    // The open note (null when none).
    KivoMessageBox* printEndedNote() const;

private:
    // text: the reminder with %1 for the hours.
    void worn(const QString& text, int minutes);

    QWidget* m_page;
    KivoReplyBoxGate* m_gate = nullptr;
    QPointer<KivoMessageBox> m_printEndedBox;
    bool m_lowResinArmed = false;
};

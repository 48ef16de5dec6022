#pragma once
// How one printer page holds its printer's session: lent by the printer list bar, which owns it
// and keeps it after the page has gone, or made by the page itself, which then deletes it. The
// session's life does not follow the page's visibility: a hidden page lets the session go
// (deactivate) unless the bar asked it to keep the link, because the printer stays the one the
// user chose while its page is set aside. GUI thread only.
class KivoPrinterSession;

class KivoPrinterSessionLease
{
public:
    // A lent session: never deleted here.
    explicit KivoPrinterSessionLease(KivoPrinterSession* session);
    // Deletes an owned session that end() has not deleted yet.
    ~KivoPrinterSessionLease();
    KivoPrinterSessionLease(const KivoPrinterSessionLease&) = delete;
    KivoPrinterSessionLease& operator=(const KivoPrinterSessionLease&) = delete;

    // The page made the session: it is deleted with the page.
    void own() { m_owned = true; }
    bool owned() const { return m_owned; }

    // The page was hidden: the session lets go, unless its link is to stay open.
    void pageHidden();
    // keep: the link stays open while the page is hidden. Not kept any longer while the page is
    // hidden: the session lets go now.
    void keepWhileHidden(bool keep, bool pageVisible);
    bool keptWhileHidden() const { return m_keepWhileHidden; }

    // The page goes. An owned session first stops a running transfer and every write waiting on
    // its link (abortLink), before the page lets go of what follows the session's signals; then
    // end() deletes it. A lent session is left to its owner by both.
    void stopOwnLink();
    void end();

private:
    KivoPrinterSession* m_session;
    bool m_owned = false;
    bool m_keepWhileHidden = false;
};

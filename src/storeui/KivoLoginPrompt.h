#pragma once

class KivoLoginWin;

// The login prompt of actions that need an account: with the session logged out it runs the main
// window's one login dialog (message cleared, centred over the main window, raised, modal) and
// reports whether a login succeeded; with the session logged in it reports true at once.
class KivoLoginPrompt
{
public:
    static bool ensureLoggedIn();
    // The dialog to run in place of the main window's (tests without a main window); nullptr
    // restores the main window's.
    static void setDialogForTesting(KivoLoginWin* dialog);
};

#pragma once
#include <functional>

class KivoLoginWin;
class QDialog;

// The login of actions that need an account. Pages call ensureLoggedIn: with the session logged in
// it reports true at once, otherwise it asks through the process-wide prompts
// (KivoPrompts::login), the one way every page asks. The shell's prompts answer that question
// with runDialog on the main window's login dialog.
class KivoLoginPrompt
{
public:
    static bool ensureLoggedIn();
    // With the session logged out, runs the dialog (message cleared, centred over the main window,
    // raised, modal) and reports whether a login succeeded; logged in, true at once. No dialog (no
    // main window): false. beforeRun gets the dialog just before it runs.
    static bool runDialog(KivoLoginWin* dialog, const std::function<void(QDialog*)>& beforeRun = nullptr);
};

#pragma once
#include <functional>

class KivoLoginWin;
class QDialog;

// How the shell's prompts run the login (KivoPrompts::login): with the session logged out it runs
// the given login dialog (message cleared, centred over the main window, raised, modal) and
// reports whether a login succeeded; with the session logged in it reports true at once. Pages
// ask through KivoPrompts::instance()->login(), never through this.
class KivoLoginPrompt
{
public:
    // No dialog (no main window): false. beforeRun gets the dialog just before it runs.
    static bool ensureLoggedIn(KivoLoginWin* dialog, const std::function<void(QDialog*)>& beforeRun = nullptr);
};

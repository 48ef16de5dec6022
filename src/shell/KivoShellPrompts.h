#pragma once
// The prompts of the running application: the questions that need the main window. The login
// runs the main window's one login dialog through KivoLoginPrompt, for every page that needs an
// account (store, library, work area, printer settings): it answers at once while the session has
// a customer, and a dialog closed without logging in reports false even after an earlier login in
// the same run. Projects go to the main window's work area. Boxes and file dialogs are the base class's. The main window
// installs one for its lifetime; it holds the window weakly and does nothing once it is gone.
#include "KivoPrompts.h"

#include <QPointer>

class KivoMainWindow;

class KivoShellPrompts : public KivoPrompts
{
public:
    explicit KivoShellPrompts(KivoMainWindow* window);

    bool isLoggedIn() override;
    bool login(const std::function<void(QDialog*)>& beforeRun = nullptr) override;
    void openProject(const QString& path) override;

    KivoMainWindow* window() const;

private:
    QPointer<KivoMainWindow> m_window;
};

/*
 * Answers login questions from the process-wide store user and passes login dialogs and projects
 * on to the main window.
 */
#include "KivoShellPrompts.h"

#include "KivoLoginPrompt.h"
#include "KivoMainWindow.h"
#include "KivoStoreUser.h"

KivoShellPrompts::KivoShellPrompts(KivoMainWindow* window)
    : m_window(window)
{
}

bool KivoShellPrompts::isLoggedIn()
{
    // The store user's customer id is -1 while nobody is logged in.
    return KivoStore::User::getInstance()->customer_id() != -1;
}

bool KivoShellPrompts::login(const std::function<void(QDialog*)>& beforeRun)
{
    return KivoLoginPrompt::runDialog(m_window ? m_window->loginWindow() : nullptr, beforeRun);
}

void KivoShellPrompts::openProject(const QString& path)
{
    if (m_window)
        m_window->openInWorkArea(path);
}

KivoMainWindow* KivoShellPrompts::window() const
{
    return m_window.data();
}

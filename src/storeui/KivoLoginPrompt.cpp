/*
 * Decides whether an action may go on as logged in, taking a customer id of -1 as logged out.
 */
#include "KivoLoginPrompt.h"

#include "KivoLoginWin.h"
#include "KivoPrompts.h"
#include "KivoShellAccess.h"
#include "KivoStoreUser.h"

#include <QLabel>

bool KivoLoginPrompt::ensureLoggedIn()
{
    return KivoStore::User::getInstance()->customer_id() != -1 || KivoPrompts::instance()->login();
}

bool KivoLoginPrompt::runDialog(KivoLoginWin* dialog, const std::function<void(QDialog*)>& beforeRun)
{
    if (KivoStore::User::getInstance()->customer_id() != -1)
        return true;
    if (!dialog)
        return false;
    dialog->m_pLabelMessage->setText(QString());
    if (QWidget* window = KivoShellAccess::dialogParent()) {
        const QRect frame = window->geometry();
        // Centres the dialog: a window at 100 that is 1000 wide puts a 308 wide dialog at 100 +
        // 692 / 2 = 446.
        dialog->move(frame.left() + (frame.width() - dialog->width()) / 2,
                     frame.top() + (frame.height() - dialog->height()) / 2);
    }
    dialog->raise();
    // Reset so that an earlier success is not reported again.
    dialog->m_isLoginSuccess = 0;
    if (beforeRun)
        beforeRun(dialog);
    dialog->exec();
    return dialog->m_isLoginSuccess > 0;
}

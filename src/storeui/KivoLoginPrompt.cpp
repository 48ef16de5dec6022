#include "KivoLoginPrompt.h"

#include "KivoLoginWin.h"
#include "KivoShellAccess.h"
#include "KivoStoreUser.h"

#include <QLabel>
#include <QPointer>

namespace {
QPointer<KivoLoginWin> g_testDialog;
}

void KivoLoginPrompt::setDialogForTesting(KivoLoginWin* dialog)
{
    g_testDialog = dialog;
}

bool KivoLoginPrompt::ensureLoggedIn()
{
    if (KivoStore::User::getInstance()->customer_id() != -1)
        return true;
    KivoShellAccess* shell = KivoShellAccess::get();
    KivoLoginWin* dialog = g_testDialog ? g_testDialog.data()
                                        : (shell ? qobject_cast<KivoLoginWin*>(shell->loginDialog()) : nullptr);
    if (!dialog)
        return false;
    dialog->m_pLabelMessage->setText(QString());
    if (QWidget* window = KivoShellAccess::dialogParent()) {
        const QRect frame = window->geometry();
        dialog->move(frame.left() + (frame.width() - dialog->width()) / 2,
                     frame.top() + (frame.height() - dialog->height()) / 2);
    }
    dialog->raise();
    dialog->m_isLoginSuccess = 0;
    dialog->exec();
    return dialog->m_isLoginSuccess > 0;
}

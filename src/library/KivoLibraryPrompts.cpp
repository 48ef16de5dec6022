/*
 * Puts the library page's questions to the user through KivoMessageBox, the platform's folder
 * dialog and the shell's login dialog. The one-button boxes take parent and position from
 * KivoShellAccess. login() and openProject() need the shell itself: without it the first reports
 * false and the second does nothing.
 */
#include "KivoLibraryPrompts.h"

#include "KivoLoginWin.h"
#include "KivoMessageBox.h"
#include "KivoShellAccess.h"

#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QObject>
#include <QPushButton>

QString KivoLibraryPrompts::chooseFolder(const QString& title, const QString& start)
{
    return QFileDialog::getExistingDirectory(nullptr, title, start,
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
}

void KivoLibraryPrompts::warning(const QString& title, const QString& text, const QString& button)
{
    KivoMessageBox::warning(KivoShellAccess::dialogParent(), KivoShellAccess::dialogPosition(), title, text, button, nullptr);
}

void KivoLibraryPrompts::error(const QString& title, const QString& text, const QString& button)
{
    KivoMessageBox::error(KivoShellAccess::dialogParent(), KivoShellAccess::dialogPosition(), title, text, button, nullptr);
}

void KivoLibraryPrompts::message(const QString& title, const QString& text, const QString& button)
{
    KivoMessageBox::submit(KivoShellAccess::dialogParent(), KivoShellAccess::dialogPosition(), title, text, button, nullptr);
}

void KivoLibraryPrompts::runPreview(QDialog* dialog)
{
    dialog->exec();
}

// Folds every answer except 1, the Continue button, into 2, so a box closed without a choice (0,
// say) cancels the job.
int KivoLibraryPrompts::resinTankCheck()
{
    const int answer = KivoMessageBox::choise(
        nullptr, QPoint(), QObject::tr("Message"),
        QObject::tr("Please check and make sure the resin tank is clean and in good condition before printing."),
        QObject::tr("Continue"), QObject::tr("Cancel Job"), nullptr, QString());
    return answer == 1 ? 1 : 2;
}

bool KivoLibraryPrompts::login()
{
    KivoShellAccess* shell = KivoShellAccess::get();
    auto* dialog = shell ? qobject_cast<KivoLoginWin*>(shell->loginDialog()) : nullptr;
    if (!dialog)
        return false;
    // The dialog is the shell's and not made here, so its label may still hold text from an
    // earlier attempt.
    if (dialog->m_pLabelMessage)
        dialog->m_pLabelMessage->clear();
    // moveCenter() shifts the rectangle without resizing it.
    QRect geometry = dialog->geometry();
    geometry.moveCenter(shell->mainWindow()->geometry().center());
    dialog->setGeometry(geometry);
    dialog->raise();
    dialog->exec();
    // The result of exec() is not used; the dialog's own flag decides.
    return dialog->m_isLoginSuccess > 0;
}

void KivoLibraryPrompts::openProject(const QString& path)
{
    if (KivoShellAccess* shell = KivoShellAccess::get())
        shell->openInWorkArea(path);
}

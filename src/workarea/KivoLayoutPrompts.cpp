/*
 * Answers the work area page's questions with Qt file dialogs, the application's message boxes and
 * its login and settings dialogs. A question hands the user's choice straight back, and the window
 * helpers first work out a centred place over the page. No answer is kept between calls, so the
 * methods need no particular order.
 */
#include "KivoLayoutPrompts.h"

#include "KivoAdvancedSettingDlg.h"
#include "KivoLoginPrompt.h"
#include "KivoMessageBox.h"
#include "KivoStoreUser.h"

#include <QDialog>
#include <QFileDialog>
#include <QRegularExpression>
#include <QWidget>

QStringList KivoLayoutPrompts::openFileNames(QWidget* parent, const QString& title, const QString& folder,
                                             const QString& filter)
{
    return QFileDialog::getOpenFileNames(parent, title, folder, filter);
}

QString KivoLayoutPrompts::saveFileName(const QString& title, const QString& folder, const QString& filter)
{
    QFileDialog dialog(nullptr, title, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // An empty suffix adds nothing, so a filter such as "All (*)" leaves the typed name as it is.
    dialog.setDefaultSuffix(filterSuffix(filter));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

QString KivoLayoutPrompts::filterSuffix(const QString& filter)
{
    // Takes the word after the first "*.": "Images (*.png *.jpg)" gives "png". For "(*.*)" nothing
    // matches and captured(1) is empty.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
    return pattern.match(filter).captured(1);
}

int KivoLayoutPrompts::error(QWidget* parent, QPoint position, const QString& title, const QString& text,
                             const QString& button)
{
    return KivoMessageBox::error(parent, position, title, text, button, nullptr);
}

int KivoLayoutPrompts::warning(QWidget* parent, QPoint position, const QString& title, const QString& text,
                               const QString& button)
{
    return KivoMessageBox::warning(parent, position, title, text, button, nullptr);
}

int KivoLayoutPrompts::choise(QWidget* parent, QPoint position, const QString& title, const QString& text,
                              const QString& first, const QString& second, const QString& third)
{
    return KivoMessageBox::choise(parent, position, title, text, first, second, nullptr, third);
}

bool KivoLayoutPrompts::isLoggedIn()
{
    // A customer id of -1 stands for a session without a customer.
    return KivoStore::User::getInstance()->customer_id() != -1;
}

bool KivoLayoutPrompts::runLogin(QWidget*)
{
    return KivoLoginPrompt::ensureLoggedIn();
}

void KivoLayoutPrompts::showUploadWindow(QWidget* window, QWidget* page)
{
    if (!window || !page)
        return;
    const QPoint origin = page->mapToGlobal(QPoint(0, 0));
    // Half the spare room goes on each side: a page 1000 wide at global x 100 puts a 600 wide
    // window at 100 + 200 = 300. A wider window gets a negative offset and overhangs both sides
    // equally.
    window->setGeometry(origin.x() + (page->width() - window->width()) / 2,
                        origin.y() + (page->height() - window->height()) / 2, window->width(), window->height());
    window->show();
}

void KivoLayoutPrompts::runSliceView(QDialog* view)
{
    view->exec();
}

void KivoLayoutPrompts::advancedSettings(QWidget* page)
{
    // Can live on the stack because exec() returns only after the dialog is closed. The page must
    // not be null.
    KivoAdvancedSettingDlg dialog;
    const QPoint origin = page->mapToGlobal(QPoint(0, 0));
    dialog.move(origin.x() + (page->width() - dialog.width()) / 2, origin.y() + (page->height() - dialog.height()) / 2);
    dialog.exec();
}

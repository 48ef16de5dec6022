/*
 * Keeps one process-wide prompts object in a slot that instance() reads and setInstance()
 * replaces. The default methods block in modal boxes and dialogs, placed from the parent window
 * they are given.
 */
#include "KivoStorePrompts.h"

#include "KivoMessageBox.h"

#include <QDialog>
#include <QFileDialog>
#include <QPoint>
#include <QWidget>

namespace {

// A function-local static, so the default exists from the first use on, whichever caller comes
// first.
std::unique_ptr<KivoStorePrompts>& kivoStorePromptsSlot()
{
    static std::unique_ptr<KivoStorePrompts> prompts = std::make_unique<KivoStorePrompts>();
    return prompts;
}

QPoint kivoStorePromptsPosition(QWidget* parent)
{
    // The parent's top-left corner in screen coordinates; a null point without a parent.
    return parent ? parent->mapToGlobal(QPoint(0, 0)) : QPoint();
}

} // namespace

void KivoStorePrompts::error(QWidget* parent, const QString& title, const QString& text, const QString& button)
{
    KivoMessageBox::error(parent, kivoStorePromptsPosition(parent), title, text, button, nullptr);
}

void KivoStorePrompts::warning(QWidget* parent, const QString& title, const QString& text, const QString& button)
{
    KivoMessageBox::warning(parent, kivoStorePromptsPosition(parent), title, text, button, nullptr);
}

void KivoStorePrompts::submit(QWidget* parent, const QString& title, const QString& text, const QString& button)
{
    KivoMessageBox::submit(parent, kivoStorePromptsPosition(parent), title, text, button, nullptr);
}

int KivoStorePrompts::choise(QWidget* parent, const QString& title, const QString& text, const QString& yes,
                             const QString& cancel, const QString& no)
{
    // The third button's text goes last, after the null argument, not next to the other two.
    return KivoMessageBox::choise(parent, kivoStorePromptsPosition(parent), title, text, yes, cancel, nullptr, no);
}

void KivoStorePrompts::runDialog(QDialog* dialog)
{
    dialog->exec();
}

QStringList KivoStorePrompts::openFiles(QWidget* parent, const QString& title, const QString& folder,
                                        const QString& filter)
{
    return QFileDialog::getOpenFileNames(parent, title, folder, filter);
}

KivoStorePrompts* KivoStorePrompts::instance()
{
    return kivoStorePromptsSlot().get();
}

void KivoStorePrompts::setInstance(std::unique_ptr<KivoStorePrompts> prompts)
{
    // The assignment destroys the previous object, so a pointer from instance() must not be kept
    // across this call. Null builds a new default, which keeps the slot filled.
    kivoStorePromptsSlot() = prompts ? std::move(prompts) : std::make_unique<KivoStorePrompts>();
}

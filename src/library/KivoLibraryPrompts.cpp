#include "KivoLibraryPrompts.h"

#include "KivoMainWindow.h"
#include "KivoMessageBox.h"

#include <QDialog>
#include <QFileDialog>

QString KivoLibraryPrompts::chooseFolder(const QString& title, const QString& start)
{
    return QFileDialog::getExistingDirectory(nullptr, title, start,
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
}

void KivoLibraryPrompts::warning(const QString& title, const QString& text, const QString& button)
{
    KivoMessageBox::warning(g_main, g_main ? g_main->pos() : QPoint(), title, text, button, nullptr);
}

void KivoLibraryPrompts::error(const QString& title, const QString& text, const QString& button)
{
    KivoMessageBox::error(g_main, g_main ? g_main->pos() : QPoint(), title, text, button, nullptr);
}

void KivoLibraryPrompts::runPreview(QDialog* dialog)
{
    dialog->exec();
}

#include "KivoLibraryPrompts.h"

#include "KivoMainWindow.h"
#include "KivoMessageBox.h"

#include <QDialog>
#include <QFileDialog>
#include <QObject>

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

int KivoLibraryPrompts::resinTankCheck()
{
    const int answer = KivoMessageBox::choise(
        nullptr, QPoint(), QObject::tr("Message"),
        QObject::tr("Please check and make sure the resin tank is clean and in good condition before printing."),
        QObject::tr("Continue"), QObject::tr("Cancel Job"), nullptr, QString());
    return answer == 1 ? 1 : 2;
}

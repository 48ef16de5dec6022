#include "KivoLibraryPrompts.h"

#include "KivoLayout.h"
#include "KivoLoginWin.h"
#include "KivoMainDisplayWidget.h"
#include "KivoMainWindow.h"
#include "KivoMessageBox.h"
#include "KivoTitleWidget.h"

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
    KivoMessageBox::warning(g_main, g_main ? g_main->pos() : QPoint(), title, text, button, nullptr);
}

void KivoLibraryPrompts::error(const QString& title, const QString& text, const QString& button)
{
    KivoMessageBox::error(g_main, g_main ? g_main->pos() : QPoint(), title, text, button, nullptr);
}

void KivoLibraryPrompts::message(const QString& title, const QString& text, const QString& button)
{
    KivoMessageBox::submit(g_main, g_main ? g_main->pos() : QPoint(), title, text, button, nullptr);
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

bool KivoLibraryPrompts::login()
{
    KivoLoginWin* dialog = g_main ? g_main->loginWindow() : nullptr;
    if (!dialog)
        return false;
    if (dialog->m_pLabelMessage)
        dialog->m_pLabelMessage->clear();
    QRect geometry = dialog->geometry();
    geometry.moveCenter(g_main->geometry().center());
    dialog->setGeometry(geometry);
    dialog->raise();
    dialog->exec();
    return dialog->m_isLoginSuccess > 0;
}

void KivoLibraryPrompts::openProject(const QString& path)
{
    if (!g_main)
        return;
    if (g_main->getDisplayWidget() && g_main->getDisplayWidget()->workArea())
        g_main->getDisplayWidget()->workArea()->sceneClear();
    if (g_main->getTitleWidget()) {
        if (QPushButton* workArea = g_main->getTitleWidget()->pageButton(2))
            emit workArea->clicked();
    }
    g_main->handleMessage(path);
}

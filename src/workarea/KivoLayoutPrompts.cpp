#include "KivoLayoutPrompts.h"

#include "KivoMessageBox.h"

#include <QFileDialog>

QStringList KivoLayoutPrompts::openFileNames(QWidget* parent, const QString& title, const QString& folder,
                                             const QString& filter)
{
    return QFileDialog::getOpenFileNames(parent, title, folder, filter);
}

QString KivoLayoutPrompts::saveFileName(const QString& title, const QString& filter)
{
    return QFileDialog::getSaveFileName(nullptr, title, QString(), filter);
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

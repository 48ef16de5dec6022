/*
 * Holds a plain, unowned pointer to the installed shell, which must be cleared with null before
 * that object dies; the dialog helpers work without one.
 */
#include "KivoShellAccess.h"

#include <QWidget>

namespace {

KivoShellAccess* g_shell = nullptr;

} // namespace

KivoShellAccess* KivoShellAccess::get()
{
    return g_shell;
}

void KivoShellAccess::install(KivoShellAccess* shell)
{
    g_shell = shell;
}

QWidget* KivoShellAccess::dialogParent()
{
    return g_shell ? g_shell->mainWindow() : nullptr;
}

QPoint KivoShellAccess::dialogPosition()
{
    QWidget* window = dialogParent();
    return window ? window->pos() : QPoint();
}

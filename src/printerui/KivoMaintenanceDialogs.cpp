/*
 * Places and runs the boxes of a printer's page over the main window's work area. The shell is
 * looked up anew on each call, so nothing here holds a pointer to a window that may go. A waiting
 * question is tied to the owner it was asked for.
 */
#include "KivoMaintenanceDialogs.h"

#include "KivoDeviceInformationBar.h"
#include "KivoPrintProcessWid.h"
#include "KivoPrompts.h"
#include "KivoShellAccess.h"
#include "kivoInputTime.h"

#include <QPointer>
#include <QWidget>

QWidget* KivoMaintenanceDialogs::boxParent()
{
    KivoShellAccess* shell = KivoShellAccess::get();
    return shell ? shell->workAreaPage() : nullptr;
}

QPoint KivoMaintenanceDialogs::boxPosition()
{
    QWidget* parent = boxParent();
    if (!parent)
        return QPoint();
    // pos() is relative to the parent widget, so the parent maps it to the screen; without a
    // parent it is a screen position already.
    return parent->parentWidget() ? parent->parentWidget()->mapToGlobal(parent->pos()) : parent->pos();
}

bool KivoMaintenanceDialogs::askYes(QWidget* owner, const QString& title, const QString& text)
{
    return KivoPrompts::instance()->choise(boxParent(), boxPosition(), title, text, tr("Yes"), tr("No"), QString(),
                                           owner)
        == 1;
}

int KivoMaintenanceDialogs::askTime(QWidget* owner, const QString& title, const QString& prompt,
                                    const QString& emptyWarning)
{
    QPointer<QWidget> alive(owner);
    // Guarded because the dialog may be deleted while exec() runs its event loop; the delete below
    // then gets null and does nothing.
    QPointer<kivoInputTime> dialog = new kivoInputTime(boxParent(), title, prompt, emptyWarning);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    // The owner may go while the dialog waits: the dialog goes with it, unanswered.
    QObject::connect(owner, &QObject::destroyed, dialog, &QDialog::reject);
    if (QWidget* parent = boxParent())
        dialog->move(parent->mapToGlobal(parent->rect().center()) - dialog->rect().center());
    const int result = dialog->exec();
    delete dialog;
    return alive ? result : -1;
}

KivoPrintProcessWid* KivoMaintenanceDialogs::findPage(const QString& serialNumber)
{
    KivoShellAccess* shell = KivoShellAccess::get();
    // A bar of another class casts to null and counts as no bar.
    auto* bar = shell ? qobject_cast<KivoDeviceInformationBar*>(shell->printerBar()) : nullptr;
    return bar ? bar->getDevicePanel(serialNumber) : nullptr;
}

void KivoMaintenanceDialogs::centreOverWorkArea(QWidget* dialog)
{
    QWidget* workArea = boxParent();
    if (!dialog || !workArea)
        return;
    // Subtracting the dialog's own centre gives its top left corner: a 400 by 300 dialog has its
    // centre at (199, 149), so over (960, 540) it moves to (761, 391).
    dialog->move(workArea->mapToGlobal(workArea->rect().center()) - dialog->rect().center());
}

QString KivoMaintenanceDialogs::blueButtonStyle()
{
    return QStringLiteral(
        "QPushButton{background-color:rgb(0,161,223);color:white;font:bold 13px \"Calibri\";"
        "border-radius:4px;border:1px groove gray;border-style:outset;}"
        "QPushButton:hover{background-color:rgb(0,179,248);}"
        "QPushButton:checked,QPushButton:pressed{background-color:rgb(55,200,255);border-style:inset;}"
        "QPushButton:disabled{background-color:gray;}");
}

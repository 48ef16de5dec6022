#include "KivoMaintenanceDialogs.h"

#include "KivoDeviceInformationBar.h"
#include "KivoPrintProcessWid.h"
#include "KivoShellAccess.h"

#include <QWidget>

KivoPrintProcessWid* KivoMaintenanceDialogs::findPage(const QString& serialNumber)
{
    KivoShellAccess* shell = KivoShellAccess::get();
    auto* bar = shell ? qobject_cast<KivoDeviceInformationBar*>(shell->printerBar()) : nullptr;
    return bar ? bar->getDevicePanel(serialNumber) : nullptr;
}

void KivoMaintenanceDialogs::centreOverWorkArea(QWidget* dialog)
{
    QWidget* workArea = KivoPrintProcessWid::boxParent();
    if (!dialog || !workArea)
        return;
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

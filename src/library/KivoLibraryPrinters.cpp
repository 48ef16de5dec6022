/*
 * Looks the printer bar up through the shell on every call and keeps no page pointer, so a page
 * that has gone is simply not found by its serial number.
 */
#include "KivoLibraryPrinters.h"

#include "KivoDeviceInformationBar.h"
#include "KivoPrintProcessWid.h"
#include "KivoShellAccess.h"

namespace {

// Null without a shell, and also when the shell's bar is null or of another class, because
// qobject_cast then yields null.
KivoDeviceInformationBar* bar()
{
    KivoShellAccess* shell = KivoShellAccess::get();
    return shell ? qobject_cast<KivoDeviceInformationBar*>(shell->printerBar()) : nullptr;
}

KivoPrintProcessWid* page(const QString& serialNumber)
{
    KivoDeviceInformationBar* devices = bar();
    return devices ? devices->getPrinterPanels().value(serialNumber) : nullptr;
}

} // namespace

QVector<KivoLibraryPrinters::Page> KivoLibraryPrinters::pages() const
{
    QVector<Page> list;
    if (KivoDeviceInformationBar* devices = bar()) {
        // The const reference keeps the container alive for the loop even if the getter returns a
        // temporary.
        const auto& panels = devices->getPrinterPanels();
        const QString chosen = devices->chosenSerialNumber();
        for (auto it = panels.cbegin(); it != panels.cend(); ++it) {
            if (it.value())
                list.append({it.key(), it.value()->printerType(), it.key() == chosen});
        }
    }
    return list;
}

void KivoLibraryPrinters::setSliceFilePath(const QString& serialNumber, const QString& path)
{
    if (KivoPrintProcessWid* p = page(serialNumber))
        p->setSliceFilePath(path);
}

void KivoLibraryPrinters::startPrinterTask(const QString& serialNumber, const QString& path, int kind,
                                           const QString& name)
{
    KivoPrintProcessWid* p = page(serialNumber);
    if (!p)
        return;
    // page() has just found its page through bar(), so the bar needs no second null check.
    bar()->showPage(serialNumber);
    p->startPrinterTask(path, kind, name);
}

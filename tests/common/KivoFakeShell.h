#pragma once
// The main window as the pages reach it (KivoShellAccess), for suites below the shell: a plain
// widget as the window, and the printer list bar, work area page, login dialog and chosen printer
// model a test hands it. Installed for its lifetime.
#include "KivoShellAccess.h"

#include <QString>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace KivoTest {

class FakeShell : public KivoShellAccess
{
public:
    FakeShell() { KivoShellAccess::install(this); }
    ~FakeShell() override
    {
        if (KivoShellAccess::get() == this)
            KivoShellAccess::install(nullptr);
    }
    FakeShell(const FakeShell&) = delete;
    FakeShell& operator=(const FakeShell&) = delete;

    QWidget* mainWindow() const override { return const_cast<QWidget*>(&window); }
    QWidget* printerBar() const override { return bar; }
    QWidget* workAreaPage() const override { return workArea; }
    QString chosenPrinterModel() const override { return printerModel; }
    void addWindowSizeListener(WindowSizeListener* listener) override { listeners.push_back(listener); }
    void removeWindowSizeListener(WindowSizeListener* listener) override
    {
        listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
    }

    QWidget window;
    QWidget* bar = nullptr;
    QWidget* workArea = nullptr;
    QString printerModel;
    std::vector<WindowSizeListener*> listeners;
};

} // namespace KivoTest

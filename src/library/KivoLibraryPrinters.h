#pragma once
// The printers the library can send a job to: the control pages of the printer list bar, seen
// through this seam so the library needs no page of its own and tests use a fake. The default
// reads the main window's printer list bar.
#include <QString>
#include <QVector>

class KivoLibraryPrinters
{
public:
    struct Page
    {
        QString serialNumber;
        QString printerType;
        // The printer the user chose: its page is shown, or a page switch closed it.
        bool chosen = false;
    };

    virtual ~KivoLibraryPrinters() = default;
    // Every control page, in ascending order of serial number.
    virtual QVector<Page> pages() const;
    // Both do nothing when no page has that serial number any more. The start shows the page,
    // where the job's transfer and its answers are seen.
    virtual void setSliceFilePath(const QString& serialNumber, const QString& path);
    virtual void startPrinterTask(const QString& serialNumber, const QString& path, int kind, const QString& name);
};

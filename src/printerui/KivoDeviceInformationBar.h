#pragma once
#include "KivoPrinterTypeUpdater.h"
#include "KivoSliceResult.h"
#include "PrinterSettings.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

class KivoPrinterSession;
class KivoPrinterFinder;
class KivoPrintProcessWid;
class LibUsbManager;
class USBDevice;
class QHideEvent;
class QLabel;
class QPushButton;
class QResizeEvent;
class QVBoxLayout;

// The printer list bar: the 50-pixel strip at the right edge of the main display widget. It keeps
// one printer button and one control page for every serial number met over USB hot-plug or a LAN
// search; a page is a child of the display widget (the bar's parent) and is placed by hand just
// left of the strip. More buttons than fit the strip's height are split into button pages.
//
// The bar hands every sliced job to its pages, which offer it only when it was sliced for their
// printer type, and on a print request presses Start on an idle page of the job's type (the type
// chosen now may be another: the user may pick a printer while the job is sliced).
//
// The bar owns each printer's session (KivoPrinterSession) and lends it to the printer's page; a
// page goes before its session, and the bar takes its pages with it when it goes.
//
// Buttons that are not on the shown button page have no parent between refreshes; the bar keeps
// them in its button list and deletes them when it goes.
// Everything runs on the GUI thread; the USB manager's signals arrive queued.
class KivoDeviceInformationBar : public QWidget, public KivoPrinterTypeUpdater
{
    Q_OBJECT
public:
    // Discovery answers are untrusted: serial numbers longer than this are dropped, and answers
    // never raise the bar above kMaxDiscoveredPrinters printers.
    static constexpr int kMaxSerialLength = 64;
    static constexpr int kMaxDiscoveredPrinters = 64;
    static constexpr int kSearchesToMove = 2;

    // A printer that renewalDevices() adds besides the USB manager's devices (none here;
    // application tests script them).
    struct ConnectedPrinter
    {
        QString serialNumber;
        QString printerType;
        int status = 5;
    };

    explicit KivoDeviceInformationBar(QWidget* parent = nullptr);
    ~KivoDeviceInformationBar() override;

    // Starts USB hot-plug handling: the application's manager unless setUsbManager named another.
    void initUSB();
    void setUsbManager(LibUsbManager* manager) { m_pUsbManager = manager; }
    KivoPrinterFinder* printerFinder() const { return m_pFinder; }

    // Deletes every button and page and emits deviceChanged(); the USB manager keeps its devices.
    void removeAllDevices();
    // deviceAdded() for every device the USB manager holds, in its order.
    void renewalDevices();
    // Adds a printer that is on no link yet (Wi-Fi button style); a known serial number is left
    // as it is.
    void addDevice(const QString& serialNumber, const QString& printerType, int status);
    // Creates the button and the hidden page of a new serial number with the given button style.
    void addItemToBar(const QString& serialNumber, const QString& styleSheet);

    // The pages whose printer type equals type, keyed by serial number (a new map).
    QMap<QString, KivoPrintProcessWid*> getCurrentTypePrinter(QString type) const;
    // The page of that serial number, or null.
    KivoPrintProcessWid* getDevicePanel(QString serialNumber) const;
    const QMap<QString, QPushButton*>& getPrinterButtons() const { return m_printerBtnMap; }
    const QMap<QString, KivoPrintProcessWid*>& getPrinterPanels() const { return m_printerWidMap; }
    // Every printer button in the order of creation: it fixes the button pages.
    const QList<QPushButton*>& buttonList() const { return m_btnList; }
    QString selectedSerialNumber() const { return m_selectedSN; }
    QString currentPrinterType() const { return m_currentType; }
    QString sliceFileName() const { return m_job.filePath; }
    const KivoSliceResult& sliceJob() const { return m_job; }
    unsigned int totalPages() const { return m_totalPageIndex; }
    unsigned int currentPage() const { return m_curPageIndex; }
    unsigned int buttonsPerPage() const { return m_numPerPage; }

    // Closes a shown page of another printer type through its button; all buttons stay.
    void hideUnselectedPrinterView(const QString& type);
    // Closes the shown page through its button, for the tools of the window that a shown
    // printer page would cover (the layer slider of the slice mode, the library table); all
    // buttons stay. Its printer stays the chosen one (chosenSerialNumber).
    void closeShownPage();
    // The printer the user chose: that of the shown page, else that of the page closeShownPage()
    // closed, until a page is shown or closed by its button or that printer goes; empty: none.
    QString chosenSerialNumber() const;
    // Shows a printer's page through its button, as a click would; false when no page has that
    // serial number.
    bool showPage(const QString& serialNumber);
    void updateType(const QString& type) override;
    // The printer model of a USB product string or a discovery answer's printer type.
    static QString getDeviceType(const QString& product);

    void addDeviceBtn(QPushButton* button);
    void delDeviceBtn(QPushButton* button);
    void refreshCurrentPage();
    void removeAllWidget();
    void calculateTotalPageIndex();
    void updatePageIndex();
    void changePageIndex(int index);

signals:
    void deviceChanged();
    // The printer type of the page a button click has just shown, when it is not the current
    // type already.
    void changeDeviceType(QString type);
    void donotMatch(QString first, QString second);

public slots:
    void deviceAdded(USBDevice* device);
    void deviceDeleted(int deviceId);
    // Drops the printers on neither link and with no known address, then starts a LAN search.
    void onFindPrinters();
    // The search button: the search shows while it runs (the button waits), and a search that
    // leaves the bar without any printer says that none was found.
    void onFindButtonClicked();
    // A discovery answer names a printer but proves nothing. A new serial number gets its page at
    // the address it answered from; a page that knows its address keeps it, and an answer from
    // another address only counts when the search ends (onSearchEnded).
    void onPrinterDetected(QList<PrinterSettings> printerSettingList);
    // Applies what the search that just ended heard: a serial number that did not answer from
    // the address its page knows, and is not linked there, moves to the one other address it
    // answered from. Answers get lost and can be forged: an address that answered with another
    // serial number moves to it only when the page knowing it has no link there and its printer
    // stayed silent in kSearchesToMove searches in a row; a linked page keeps its printer until
    // its own link fails.
    void onSearchEnded();
    void onUnbindUSBdeviceFinished();
    void onDeviceBtnClicked(bool checked);
    void onDeviceBtnToggled(bool checked);
    void onUpPageBtnClicked();
    void onDownPageBtnClicked();
    // The job file of the last slice and the printer type it was sliced for: the held job when it
    // names it, else a job known by these two alone (its print record lacks the slicer's totals).
    void onSliceFileNameChanged(const QString& fileName, const QString& type);
    // The last job sliced, with what it was sliced for.
    void onSliceJobMade(const KivoSliceResult& job);
    // Presses Start on an idle page of the held job's printer type (of the current type while no
    // job is held); the argument is not used.
    void onStartPrint(int mode);
    void onDonotMatch(QString first, QString second);
    void onExecNativeEvent(const QByteArray& eventType, void* message, long* result);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    virtual QVector<ConnectedPrinter> connectedPrinters() const;

private:
    // Removes one printer's button and page and forgets the serial number.
    void removePrinter(const QString& serialNumber);
    // Unchecks a printer's button as a click would, which hides its page.
    void closePage(const QString& serialNumber);
    // The page that knows this address, other than the one of exceptSerial (null: none).
    KivoPrintProcessWid* pageAt(const QHostAddress& address, const QString& exceptSerial) const;
    // Lets a page's address go: its link closes and the next answer of its serial may link it.
    void forgetAddress(KivoPrintProcessWid* page);
    QWidget* pageParent();
    int pageLeft(const KivoPrintProcessWid* page, int barWidth) const;

    // The user's own search ends with its outcome; the bar's one-click searches say nothing.
    void endUserSearch();

    QWidget* m_pParentWidget = nullptr;
    QPushButton* m_pFindButton = nullptr;
    bool m_userSearch = false;
    // The printers listed when the user's search began: one found anew shows itself in the bar.
    QStringList m_listedBeforeSearch;
    QVBoxLayout* m_pOuterLayout = nullptr;
    QMap<QString, QPushButton*> m_printerBtnMap;
    QMap<QString, KivoPrintProcessWid*> m_printerWidMap;
    // The printers' sessions, one a serial number: the bar owns them, the pages borrow them.
    QMap<QString, KivoPrinterSession*> m_sessions;
    LibUsbManager* m_pUsbManager = nullptr;
    KivoPrinterFinder* m_pFinder = nullptr;
    QString m_selectedSN;
    // The printer of the page closeShownPage() closed last (see chosenSerialNumber()).
    QString m_setAsideSN;
    QVBoxLayout* m_pBtnLayout = nullptr;
    QPushButton* m_pBtnPrevious = nullptr;
    QPushButton* m_pBtnNext = nullptr;
    QLabel* m_pPageLabel = nullptr;
    QString m_wifiButtonStyle;
    QString m_usbButtonStyle;
    QString m_currentType;
    QList<QPushButton*> m_btnList;
    unsigned int m_totalPageIndex = 1;
    unsigned int m_curPageIndex = 1;
    unsigned int m_numPerPage = 15;
    KivoSliceResult m_job;
    // What the running search heard: the serial numbers that answered from the address their
    // page knows, the other addresses each serial number answered from, and the addresses that
    // answered with a serial number other than that of the page knowing them.
    struct Claim
    {
        QHostAddress address;
        QString serialNumber;
        QString printerType;
    };
    QSet<QString> m_answeredFromKnown;
    QMap<QString, QList<QHostAddress>> m_otherAddresses;
    QList<Claim> m_addressesClaimed;
    // The searches in a row in which a page's printer did not answer from its address while
    // another serial number did.
    QMap<QString, int> m_silentSearches;
};

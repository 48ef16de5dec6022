#pragma once
// The model library page: a category tree on the left, one of five tables on the right and the
// page bar below. This class is the frame: it builds the form, switches the views, lists the
// local and history job files (folders watched, ten rows a page, preview, rename, delete, clear)
// and pages through the lists. The page's objects live on the GUI thread; what may take long
// (reading a list reply far longer than the page, listing a folder of thousands of files) runs
// on the global thread pool and comes back to it, the newest request of each kind winning.
//
// Folder pickers, message boxes, the modal preview, the login and the hand-over to the work area
// go through KivoPrompts: the process-wide one, or one a test hands the page.
#include "KivoPrinterTypeUpdater.h"
#include "KivoStoreHttpOper.h"
#include "KivoStoreJsonParse.h"
#include "KivoStoreUser.h"

#include <QList>
#include <QString>
#include <QVector>
#include <QWidget>

#include <functional>
#include <memory>

class ConvertSLCToSliceItem;
class ExampleItem;
class LicenseShowUI;
class PurchasedItem;
class LibraryUIUploadedReplies;
class UploadModelItem;
class QContextMenuEvent;
class KivoLatestResult;
class KivoLibraryPrinters;
class KivoPrompts;
class LocalItem;
class QFileSystemWatcher;
class QLabel;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class QTreeWidget;
class QTreeWidgetItem;

class LibraryUI : public QWidget,
                  public KivoStore::HttpOper::HttpDelegate,
                  public KivoStore::User::UserDelegate,
                  public KivoPrinterTypeUpdater
{
    Q_OBJECT
public:
    enum TreeType
    {
        eTreeDefault = 0,
        eTreeExample,
        eTreePurchased,
        eTreeHistory,
        eTreeLocal,
        eTreeConvertSLC,
        eTreeUploaded,
        eTreePassed,
        eTreeRejected,
        eTreeWaitingForReview,
        eTreeUnderReview,
        eTreeRevisionNeeded,
    };

    explicit LibraryUI(QWidget* parent = nullptr);
    ~LibraryUI() override;

    void updateType(const QString& type) override;
    // Acts on the login (2), purchased-list (13), uploaded-list (47) and delete (49) replies;
    // every other type is ignored here.
    void httpRequireResult(KivoStore::HttpOper::OperType type, const QByteArray& data) override;
    // Logged out: the purchased and uploaded tables are emptied; their page bar is reset when one
    // of them is shown.
    void userLogout() override;

    // Gives the page prompts of its own (the page keeps them); null returns it to the
    // process-wide KivoPrompts::instance().
    void setPrompts(std::unique_ptr<KivoPrompts> prompts);
    // The page's own prompts, else the process-wide ones; never null.
    KivoPrompts* prompts() const;
    // Replaces the printer pages seen by the Print button (the page keeps it); null restores the
    // printer list bar's.
    void setPrinters(std::unique_ptr<KivoLibraryPrinters> printers);

    void setTableWidgetStyle(TreeType type);
    void StartPaging();
    void paging(int current, int count);
    void loadLocalSlice();
    bool renameSliceFile(const QString& oldName, const QString& newName);
    void changeHistorySliceParam();
    void cleanHistoryList();
    void cleanLocalList();
    void cleanExampleList();
    // The login gate of the online views: true at once when logged in, else whether the login
    // dialog logged the user in.
    bool showPurchasedModel();
    // Lists the example projects ("*.kivo") of a folder into the example table.
    void loadExampleMode(const QString& folder);
    // Whether the stored printer model can print RVM examples.
    static bool printerSupportRVM();
    const QList<ExampleItem*>& exampleItems() const { return m_exampleItems; }

    // Purchased prints: the rows of the last successful list reply, in reply order.
    void initPurchasedTable();
    bool modelIsDownloading();
    void cleanPurchasedList();
    const QList<PurchasedItem*>& purchasedItems() const { return m_purchasedItems; }
    LicenseShowUI* licenseWindow() const { return m_pLicenseShowUI; }

    // SLC conversion: every SLC file of the SLC folder, in display order.
    void initSLCFileConvertWidget();
    void cleanConvertList();
    const QList<ConvertSLCToSliceItem*>& slcItems() const { return m_slcItems; }
    QString slcFolder() const { return m_slcFolder; }

    // The order of every uploaded-models request; kept for the life of the process.
    static QString m_UploadModelSortby;

    // Uploaded models (LibraryUIUploaded.cpp). The record that View, Edit and Delete act on:
    // one of the account's list, or a blank record (id -1) when none is selected.
    static KivoStore::UploadModel* m_selectedUploadModel;
    void initUploadTable();
    void cleanUploadModel();
    const QList<UploadModelItem*>& uploadItems() const { return m_uploadItems; }
    // The replies of the uploaded-model requests (types 47 and 49); other types are ignored.
    void onUploadedReply(KivoStore::HttpOper::OperType type, const QByteArray& body);

    TreeType currentView() const { return m_currentView; }
    QString localFolder() const { return m_localFolder; }
    QString historyFolder() const { return m_historyFolder; }
    QString currentPrinterType() const { return m_printerType; }
    const QList<LocalItem*>& localItems() const { return m_localItems; }
    const QList<LocalItem*>& historyItems() const { return m_historyItems; }
    // A folder listing has been started and its rows are not in yet.
    bool isListingFolder() const;
    // The tree item of an untranslated key ("Local Prints", ...), or null.
    QTreeWidgetItem* treeItem(const QString& key) const;

    QTreeWidget* m_pTreeWidget = nullptr;
    QTableWidget* m_exampleTableWidget = nullptr;
    QTableWidget* m_pTableWidget = nullptr;
    QTableWidget* m_pTableWidgetUploadModel = nullptr;
    QTableWidget* m_pPurchasedTableWidget = nullptr;
    QTableWidget* m_pSLCFileConvertWidget = nullptr;
    QPushButton* m_pBtnLast = nullptr;
    QLabel* m_pLabelCurrentpage = nullptr;
    QLabel* m_pLabelTotalPage = nullptr;
    QPushButton* m_pBtnNext = nullptr;

signals:
    void sig_updateTable();
    void sig_updatePurchasedTable();
    void sig_updateExampleTable();

public slots:
    void addHistorySlice(QString slicePath);
    bool addTreeItem(LibraryUI::TreeType type, QString itemName);
    void wacherDirChanged(QString path);
    static bool isSameSeries(QString type1, QString type2);
    void onStartPrint(int kind);
    void on_m_pTreeWidget_itemClicked(QTreeWidgetItem* item, int column);
    void onChangeLocalFolder();
    void onUpdateTableWidget();
    void on_m_pTableWidget_cellClicked(int row, int column);
    void on_ClickHeaderview(int logicalIndex);
    void wacherRecentFileDirChanged(const QString& path);
    void on_m_pBtnLast_clicked();
    void on_m_pBtnNext_clicked();
    void on_m_pTableWidget_itemDoubleClicked(QTableWidgetItem* item);
    void on_m_pTableWidget_cellChanged(int row, int column);
    void onPreviewSlice();
    void onDeleteFile();
    void onDeleteAllFile();
    void onUpdateExampleTableWidget();
    // Asks for the first page of the purchased list again (no login gate).
    void onReloadBuyedModel();
    void onUpdatePurchasedTableWidget();
    void wacherConvertFileDirChanged(QString path);
    void onChangeSLCConvertFolder();
    void onStartConvert();
    void on_m_exampleTableWidget_cellDoubleClicked(int row, int column);
    void onOpenKivoFile();
    void onUpdateUploadModelTable();
    void onUploadModelSort(int col);
    void on_m_pTableWidgetUploadModel_itemDoubleClicked(QTableWidgetItem* item);
    void onViewUploadModel();
    void onChangedUploadModel();
    void onDeleteUploadModel();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Rows a page of the page's tables holds; the listings fill the pages the pager counts.
    static constexpr int kRowsPerPage = 10;
    // Why a folder is listed: the direction of its rows depends on it.
    enum class Cause
    {
        Change,      // a folder change or a category selection
        PageButton,  // Next or Previous
        SameHeader,  // a click on the header of the current sort column
        OtherHeader, // a click on another sortable column
    };

    void initWidget();
    void initParam();
    void initConn();
    void initTreeWidget();
    void initLocalTable();
    void initPlainTable(QTableWidget* table, const QStringList& labels, int lastStretched);
    void listLocal(const QString& path, Cause cause);
    void listHistory(const QString& path, Cause cause);
    void fillList(QList<LocalItem*>& list, const QString& folder, bool& reverse, Cause cause, bool local);
    // One job file of a listing, read on the pool.
    struct JobFile
    {
        QString path;
        qint64 size = 0;
        QString modified;
    };
    static QVector<JobFile> readJobFiles(const QString& folder, const QString& filter, int sortKey);
    // Brings the list to the listing: rows of files that stayed are kept, rows of files gone are
    // deleted, new files get new rows.
    void applyListing(QList<LocalItem*>& list, const QVector<JobFile>& files, bool reverse, bool local);
    void showTable(QTableWidget* table);
    void hideTables();
    void resetLabels();
    int currentPage() const;
    int totalPages() const;
    QString shownFolder() const;
    QString jobFilter() const;
    QString jobExtension() const;
    void contextMenuLocal(class QMenu* menu);
    QString tr13(const char* key) const;
    bool isUploadedView() const { return m_currentView >= eTreeUploaded && m_currentView <= eTreeRevisionNeeded; }
    int uploadedStatus() const;
    int purchasedRowsShown() const;
    void purchasedListReply(const QByteArray& data);
    void applyPurchasedList(const KivoStore::JsonParse::ListReply& reply, bool timedOut);
    void applyUploadedIndex(const KivoStore::JsonParse::ListReply& reply);
    // Reads a list reply's page (first row 0, at most rows) here when the reply is of a page's
    // size, else on the pool; apply then runs on the GUI thread unless a newer read came.
    void readListPage(KivoLatestResult* reader, const QByteArray& body, int rows,
                      std::function<void(const KivoStore::JsonParse::ListReply&)> apply);
    // Shows the downloading warning when a purchased job is downloading: true when it did.
    bool refuseWhileDownloading();
    void listSlc(const QString& path, Cause cause);
    void moveSlcFolder(const QString& folder);
    void fillSlcPage();
    void relistForPage();

    void contextMenuUpload(class QMenu* menu);
    bool uploadedContextMenu(QContextMenuEvent* event);
    void rerunTreeClick();
    void runUploadDialog(class QDialog* dialog);

    QList<UploadModelItem*> m_uploadItems;
    std::unique_ptr<LibraryUIUploadedReplies> m_uploadedReplies;
    bool m_uploadDialogOpen = false;
    QByteArray m_deferredUploadIndex;

    std::unique_ptr<KivoPrompts> m_prompts;
    std::unique_ptr<KivoLibraryPrinters> m_printers;
    TreeType m_currentView = eTreePurchased;
    QString m_localFolder;
    QString m_historyFolder;
    QString m_slcFolder;
    QFileSystemWatcher* m_localWatcher = nullptr;
    QFileSystemWatcher* m_historyWatcher = nullptr;
    QFileSystemWatcher* m_slcWatcher = nullptr;
    int m_rowOffset = 0;
    int m_sortKey = 1; // QDir::Time
    bool m_headerSort = false;
    bool m_localReverse = false;
    bool m_historyReverse = false;
    QString m_lastClicked;
    QTableWidgetItem* m_renameCandidate = nullptr;
    QString m_oldName;
    QList<LocalItem*> m_localItems;
    QList<LocalItem*> m_historyItems;
    KivoLatestResult* m_localRead = nullptr;
    KivoLatestResult* m_historyRead = nullptr;
    KivoLatestResult* m_purchasedRead = nullptr;
    KivoLatestResult* m_uploadedRead = nullptr;
    QList<ExampleItem*> m_exampleItems;
    QString m_printerType;
    QList<PurchasedItem*> m_purchasedItems;
    int m_purchasedStart = 1;
    LicenseShowUI* m_pLicenseShowUI = nullptr;
    QList<ConvertSLCToSliceItem*> m_slcItems;
    int m_slcCount = -1; // SLC files of the last listing; -1 forces the next one
    bool m_slcReverse = false;
};

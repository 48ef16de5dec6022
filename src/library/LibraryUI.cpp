/*
 * Runs the library page: a tree of sections on the left decides which of five tables is shown on
 * the right, above a shared pager. A tree click sets m_currentView, which paging, printing and the
 * context menus then read to pick their list. Folder lists come from directory listings and are
 * refreshed by file watchers, while purchased and uploaded rows are requested from the store
 * service a page at a time. The two page labels hold the paging state themselves, with m_rowOffset
 * beside them for the folder lists.
 */
#include "LibraryUI.h"

#include "KivoAlertClearDialog.h"
#include "KivoCrossOS.h"
#include "KivoLatestResult.h"
#include "KivoLibraryPrinters.h"
#include "KivoPrinterType.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoPrompts.h"
#include "KivoStoreHttpOper.h"
#include "KivoStoreUser.h"
#include "KivoUpLoadWin.h"
#include "KivoUtils.h"
#include "LibraryUIUploadedReplies.h"
#include "LicenseShowUI.h"
#include "PurchasedItem.h"
#include "UploadModelItem.h"

#include <QContextMenuEvent>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// QT_TRANSLATE_NOOP marks the text for the translation tools and leaves it in English here.
// initTreeWidget() translates it for display and stores the English text as the item's key, so
// changing a string changes both.
const char* const kExample = QT_TRANSLATE_NOOP("LibraryUI", "Example Projects");
const char* const kNaturalPeel = QT_TRANSLATE_NOOP("LibraryUI", "Natural Peel Mode");
const char* const kRvm = QT_TRANSLATE_NOOP("LibraryUI", "RVM Mode");
const char* const kPurchased = QT_TRANSLATE_NOOP("LibraryUI", "Purchased Prints");
const char* const kHistory = QT_TRANSLATE_NOOP("LibraryUI", "History Prints");
const char* const kLocal = QT_TRANSLATE_NOOP("LibraryUI", "Local Prints");
const char* const kConvertSlc = QT_TRANSLATE_NOOP("LibraryUI", "Convert SLC to Slice");
const char* const kUploaded = QT_TRANSLATE_NOOP("LibraryUI", "Uploaded Prints");
const char* const kPassed = QT_TRANSLATE_NOOP("LibraryUI", "Passed");
const char* const kRejected = QT_TRANSLATE_NOOP("LibraryUI", "Rejected");
const char* const kWaiting = QT_TRANSLATE_NOOP("LibraryUI", "Waiting For Review");
const char* const kUnderReview = QT_TRANSLATE_NOOP("LibraryUI", "Under Review");
const char* const kRevision = QT_TRANSLATE_NOOP("LibraryUI", "Revision Needed");
// A tree section's untranslated key: what the page acts on, whatever language the text is in.
constexpr int kSectionRole = Qt::UserRole;

QString sectionOf(const QTreeWidgetItem* item)
{
    return item->data(0, kSectionRole).toString();
}

const QString kHeaderStyle = QStringLiteral("QHeaderView::section{font:12pt;};");

} // namespace

// Static, so the value outlives a page object. The uploaded-list requests from the tree and from
// both page buttons pass it along, which keeps their arguments alike.
QString LibraryUI::m_UploadModelSortby;

LibraryUI::LibraryUI(QWidget* parent)
    : QWidget(parent)
    , m_printers(std::make_unique<KivoLibraryPrinters>())
    , m_localRead(new KivoLatestResult(this))
    , m_historyRead(new KivoLatestResult(this))
    , m_purchasedRead(new KivoLatestResult(this))
    , m_uploadedRead(new KivoLatestResult(this))
{
    setObjectName(QStringLiteral("LibraryUI"));
    QFile style(QStringLiteral(":/qss/qss/library.qss"));
    if (style.open(QIODevice::ReadOnly))
        setStyleSheet(QString::fromUtf8(style.readAll()));

    resize(762, 702);
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pTreeWidget = new QTreeWidget(this);
    m_pTreeWidget->setObjectName(QStringLiteral("m_pTreeWidget"));
    m_pTreeWidget->setMaximumWidth(240);
    m_pTreeWidget->setFont(QFont(QStringLiteral("Calibri"), 13));
    m_pTreeWidget->setFocusPolicy(Qt::NoFocus);
    m_pTreeWidget->setHeaderHidden(true);
    m_pTreeWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTreeWidget->setDragEnabled(false);
    m_pTreeWidget->setAnimated(false);
    m_pTreeWidget->setStyleSheet(QStringLiteral("selection-color: rgb(60, 173, 241);"));
    layout->addWidget(m_pTreeWidget);

    auto* right = new QWidget(this);
    right->setObjectName(QStringLiteral("widget"));
    auto* column = new QVBoxLayout(right);
    column->setSpacing(2);
    column->setContentsMargins(0, 0, 0, 0);
    // The five tables share one layout column and take its room in turn: hideTables() hides them
    // and a tree click shows one.
    auto makeTable = [&](const char* name) {
        auto* table = new QTableWidget(right);
        table->setObjectName(QString::fromLatin1(name));
        table->setFont(QFont(QStringLiteral("Calibri"), 12));
        table->verticalHeader()->setVisible(false);
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        table->setAlternatingRowColors(true);
        column->addWidget(table);
        return table;
    };
    m_exampleTableWidget = makeTable("m_exampleTableWidget");
    m_pTableWidget = makeTable("m_pTableWidget");
    m_pTableWidgetUploadModel = makeTable("m_pTableWidgetUploadModel");
    m_pPurchasedTableWidget = makeTable("m_pPurchasedTableWidget");
    m_pSLCFileConvertWidget = makeTable("m_pSLCFileConvertWidget");
    auto* bar = new QHBoxLayout;
    bar->setObjectName(QStringLiteral("horizontalLayout_2"));
    bar->setSpacing(12);
    m_pBtnLast = new QPushButton(right);
    m_pBtnLast->setObjectName(QStringLiteral("m_pBtnLast"));
    m_pLabelCurrentpage = new QLabel(QStringLiteral("0"), right);
    m_pLabelCurrentpage->setObjectName(QStringLiteral("m_pLabelCurrentpage"));
    auto* slash = new QLabel(QStringLiteral("/"), right);
    slash->setObjectName(QStringLiteral("label_3"));
    m_pLabelTotalPage = new QLabel(QStringLiteral("0"), right);
    m_pLabelTotalPage->setObjectName(QStringLiteral("m_pLabelTotalPage"));
    m_pBtnNext = new QPushButton(right);
    m_pBtnNext->setObjectName(QStringLiteral("m_pBtnNext"));
    bar->addStretch();
    bar->addWidget(m_pBtnLast);
    bar->addWidget(m_pLabelCurrentpage);
    bar->addWidget(slash);
    bar->addWidget(m_pLabelTotalPage);
    bar->addWidget(m_pBtnNext);
    bar->addStretch();
    column->addLayout(bar);
    layout->addWidget(right);

    connect(m_pTreeWidget, &QTreeWidget::itemClicked, this, &LibraryUI::on_m_pTreeWidget_itemClicked);
    connect(m_pTableWidget, &QTableWidget::cellClicked, this, &LibraryUI::on_m_pTableWidget_cellClicked);
    connect(m_pTableWidget, &QTableWidget::itemDoubleClicked, this, &LibraryUI::on_m_pTableWidget_itemDoubleClicked);
    connect(m_pTableWidget, &QTableWidget::cellChanged, this, &LibraryUI::on_m_pTableWidget_cellChanged);
    connect(m_pBtnLast, &QPushButton::clicked, this, &LibraryUI::on_m_pBtnLast_clicked);
    connect(m_pBtnNext, &QPushButton::clicked, this, &LibraryUI::on_m_pBtnNext_clicked);
    connect(m_exampleTableWidget, &QTableWidget::cellDoubleClicked, this,
            &LibraryUI::on_m_exampleTableWidget_cellDoubleClicked);

    // The order matters. initWidget() builds the tables and reads the stored folders, initParam()
    // creates the watchers on those folders, and initConn() connects the watchers. Registration
    // with the two managers follows, so that a callback finds a complete page: updateType(), for
    // one, uses m_historyWatcher and the tree without a null check.
    initWidget();
    initParam();
    initConn();
    KivoPrinterTypeMgr::getInstance()->registerUpdater(this);
    KivoStore::HttpOper::getInstance()->registerHttpDelegate(this);
    m_uploadedReplies = std::make_unique<LibraryUIUploadedReplies>(this);
    KivoUpLoadWin::installInWorkArea();
}

LibraryUI::~LibraryUI()
{
    // The page leaves the three singletons before its lists are cleaned, so that none of them
    // calls into a half-emptied page.
    KivoPrinterTypeMgr::getInstance()->unRegisterUpdater(this);
    KivoStore::User::getInstance()->unRegisterDelegate(this);
    KivoStore::HttpOper::getInstance()->unRegisterHttpDelegate(this);
    cleanPurchasedList();
    cleanConvertList();
    cleanLocalList();
    cleanHistoryList();
    cleanExampleList();
    // Released by hand ahead of cleanUploadModel(): as a member it would otherwise live until
    // after this body, longer than the uploaded rows.
    m_uploadedReplies.reset();
    cleanUploadModel();
}

void LibraryUI::setPrompts(std::unique_ptr<KivoPrompts> prompts)
{
    m_prompts = std::move(prompts);
}

KivoPrompts* LibraryUI::prompts() const
{
    // An object given to setPrompts() takes precedence; after setPrompts() with null the shared
    // instance answers again.
    return m_prompts ? m_prompts.get() : KivoPrompts::instance();
}

void LibraryUI::setPrinters(std::unique_ptr<KivoLibraryPrinters> printers)
{
    // Null brings a default object back, so onStartPrint() can use m_printers without a check.
    m_printers = printers ? std::move(printers) : std::make_unique<KivoLibraryPrinters>();
}

QString LibraryUI::tr13(const char* key) const
{
    return tr(key);
}

void LibraryUI::initWidget()
{
    for (QWidget* watched :
         {static_cast<QWidget*>(m_pTreeWidget), static_cast<QWidget*>(m_pTableWidget),
          static_cast<QWidget*>(m_pPurchasedTableWidget), static_cast<QWidget*>(m_pTableWidgetUploadModel),
          static_cast<QWidget*>(m_exampleTableWidget), static_cast<QWidget*>(m_pSLCFileConvertWidget)})
        watched->installEventFilter(this);
    // The tables are formed before the loop below sets their selection and edit triggers.
    // m_pTableWidget is left out of that loop because initLocalTable() gives it cell selection and
    // editing by key.
    initTreeWidget();
    initLocalTable();
    initPurchasedTable();
    initUploadTable();
    initPlainTable(m_exampleTableWidget, {QString(), tr("Name"), QString()}, 2);
    initSLCFileConvertWidget();
    for (QTableWidget* table :
         {m_exampleTableWidget, m_pPurchasedTableWidget, m_pTableWidgetUploadModel, m_pSLCFileConvertWidget}) {
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    // Has to follow the loop, which has just switched editing off for this table too; the other
    // three stay read-only.
    m_pTableWidgetUploadModel->setEditTriggers(QAbstractItemView::SelectedClicked);
    m_pTableWidgetUploadModel->horizontalHeader()->setSectionsClickable(true);
    m_pSLCFileConvertWidget->setTextElideMode(Qt::ElideRight);
    hideTables();
    m_exampleTableWidget->show();
    StartPaging();

    QSettings settings;
    settings.beginGroup(QStringLiteral("DefaultFolders"));
    const QString documents = CROSS_OS_GetDirectoryFromLocationTag(QStringLiteral("DOCUMENTS_DIR"));
    // Either folder falls back to the documents folder when the settings hold no value for it.
    m_localFolder = settings.value(QStringLiteral("localSlicesFolder"), documents).toString();
    m_slcFolder = settings.value(QStringLiteral("convertSLCToSlicesFolder"), documents).toString();
}

void LibraryUI::initParam()
{
    m_localWatcher = new QFileSystemWatcher(this);
    m_historyWatcher = new QFileSystemWatcher(this);
    m_historyFolder = CROSS_OS_GetDirectoryFromLocationTag(QStringLiteral("TEMP_DIR"));
    // A file watcher cannot take a path that does not exist, so a folder is added once it is known
    // to be there. For the history folder changeHistorySliceParam() tries again later.
    if (QFileInfo(m_historyFolder).isDir())
        m_historyWatcher->addPath(m_historyFolder);
    if (QFileInfo(m_localFolder).isDir())
        m_localWatcher->addPath(m_localFolder);
    KivoStore::User::getInstance()->registerDelegate(this);
    m_slcWatcher = new QFileSystemWatcher(this);
    if (QFileInfo(m_slcFolder).isDir())
        m_slcWatcher->addPath(m_slcFolder);
}

void LibraryUI::initConn()
{
    connect(m_localWatcher, &QFileSystemWatcher::directoryChanged, this, &LibraryUI::wacherDirChanged);
    connect(m_historyWatcher, &QFileSystemWatcher::directoryChanged, this, &LibraryUI::wacherRecentFileDirChanged);
    connect(m_slcWatcher, &QFileSystemWatcher::directoryChanged, this, &LibraryUI::wacherConvertFileDirChanged);
    connect(this, &LibraryUI::sig_updateTable, this, &LibraryUI::onUpdateTableWidget);
    connect(this, &LibraryUI::sig_updateExampleTable, this, &LibraryUI::onUpdateExampleTableWidget);
    connect(this, &LibraryUI::sig_updatePurchasedTable, this, &LibraryUI::onUpdatePurchasedTableWidget);
    connect(m_pTableWidget->horizontalHeader(), &QHeaderView::sectionClicked, this, &LibraryUI::on_ClickHeaderview);
    connect(m_pSLCFileConvertWidget->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &LibraryUI::on_ClickHeaderview);
}

void LibraryUI::initTreeWidget()
{
    auto add = [this](QTreeWidgetItem* parent, const char* key) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_pTreeWidget);
        item->setText(0, tr(key));
        item->setToolTip(0, tr(key));
        item->setData(0, kSectionRole, QString::fromLatin1(key));
        return item;
    };
    QTreeWidgetItem* example = add(nullptr, kExample);
    add(example, kNaturalPeel);
    add(example, kRvm);
    QTreeWidgetItem* uploaded = add(nullptr, kUploaded);
    for (const char* key : {kPassed, kRejected, kWaiting, kUnderReview, kRevision})
        add(uploaded, key);
    for (const char* key : {kPurchased, kHistory, kLocal, kConvertSlc})
        add(nullptr, key);
    m_pTreeWidget->expandAll();
}

QTreeWidgetItem* LibraryUI::treeItem(const QString& key) const
{
    // The iterator walks nested items as well as top-level ones, so the review states under the
    // uploaded section are found too. Null means that no item carries the key.
    for (QTreeWidgetItemIterator it(m_pTreeWidget); *it; ++it) {
        if ((*it)->data(0, kSectionRole).toString() == key)
            return *it;
    }
    return nullptr;
}

// Gives a table its headers and a fixed page of kRowsPerPage rows that share the height. Columns 1
// to lastStretched share the spare width, while column 0 keeps its own: three labels with
// lastStretched 2 stretch columns 1 and 2. It may run again on the same table, as
// setTableWidgetStyle() does to go from three columns to five.
void LibraryUI::initPlainTable(QTableWidget* table, const QStringList& labels, int lastStretched)
{
    table->setColumnCount(labels.size());
    table->setHorizontalHeaderLabels(labels);
    table->horizontalHeader()->setStyleSheet(kHeaderStyle);
    table->horizontalHeader()->setFixedHeight(40);
    // The resize mode can be set just for sections that exist, which is why the column and row
    // counts are set first and c is also held below the number of labels.
    for (int c = 1; c <= lastStretched && c < labels.size(); ++c)
        table->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Stretch);
    table->setShowGrid(false);
    table->setAlternatingRowColors(true);
    table->setRowCount(kRowsPerPage);
    for (int r = 0; r < kRowsPerPage; ++r)
        table->verticalHeader()->setSectionResizeMode(r, QHeaderView::Stretch);
    table->verticalHeader()->setSectionsClickable(false);
}

void LibraryUI::initLocalTable()
{
    initPlainTable(m_pTableWidget, {QString(), tr("Name"), tr("Download/Print")}, 2);
    m_pTableWidget->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_pTableWidget->setEditTriggers(QAbstractItemView::EditKeyPressed);
}

void LibraryUI::setTableWidgetStyle(TreeType type)
{
    // Other types leave the table as it is. The local and history sections both pass eTreeDefault
    // and so get the same five columns.
    if (type != eTreeDefault)
        return;
    initPlainTable(m_pTableWidget, {QString(), tr("Name"), tr("Print"), tr("Time"), tr("Size")}, 4);
}

void LibraryUI::hideTables()
{
    for (QTableWidget* table : {m_exampleTableWidget, m_pTableWidget, m_pTableWidgetUploadModel,
                                m_pPurchasedTableWidget, m_pSLCFileConvertWidget})
        table->hide();
}

void LibraryUI::showTable(QTableWidget* table)
{
    table->show();
}

void LibraryUI::resetLabels()
{
    m_pLabelCurrentpage->setText(QStringLiteral("0"));
    m_pLabelTotalPage->setText(QStringLiteral("0"));
}

int LibraryUI::currentPage() const
{
    // The label's text is the page number; there is no separate variable. Whatever writes the
    // label has to write a plain number, since text that does not parse reads as 0.
    return m_pLabelCurrentpage->text().toInt();
}

int LibraryUI::totalPages() const
{
    return m_pLabelTotalPage->text().toInt();
}

void LibraryUI::StartPaging()
{
    // Puts the pager in its neutral state, 0 of 0 with both buttons off, until paging() or the
    // section's own code sets real numbers.
    resetLabels();
    m_pBtnLast->setEnabled(false);
    m_pBtnNext->setEnabled(false);
}

void LibraryUI::paging(int current, int count)
{
    // Rounds up to whole pages: if kRowsPerPage were 10, a count of 25 would give 2 + 1 = 3 pages
    // and a count of 20 would give 2.
    const int pages = count / kRowsPerPage + (count % kRowsPerPage ? 1 : 0);
    // Page 0 with rows present becomes page 1, and an empty list shows 0 whatever was passed. In
    // the remaining cases current is shown as given.
    m_pLabelCurrentpage->setText(QString::number(current == 0 && count != 0 ? 1 : (pages == 0 ? 0 : current)));
    const int c = currentPage();
    // Has to come before the checks below, which switch buttons back on. On page 3 of 3 both go
    // off here and the back button returns through c > 1; on page 1 of 1, or 0 of 0, both stay
    // off. On page 1 of 3 the later checks enable Next and disable the back button.
    if (c == pages) {
        m_pBtnLast->setEnabled(false);
        m_pBtnNext->setEnabled(false);
    }
    if (c < pages)
        m_pBtnNext->setEnabled(true);
    if (c > 1)
        m_pBtnLast->setEnabled(true);
    if (c == 1)
        m_pBtnLast->setEnabled(false);
    m_pLabelTotalPage->setText(QString::number(pages));
}

bool LibraryUI::addTreeItem(LibraryUI::TreeType type, QString itemName)
{
    const char* key = type == eTreeLocal ? kLocal
        : type == eTreeHistory           ? kHistory
        : type == eTreePurchased         ? kPurchased
                                         : nullptr;
    if (!key)
        return false;
    QTreeWidgetItem* section = treeItem(QString::fromLatin1(key));
    if (!section)
        return false;
    // The section owns the new item and deletes it. No key is stored with it, so treeItem() cannot
    // find it by name.
    new QTreeWidgetItem(section, QStringList(itemName));
    return true;
}

void LibraryUI::on_m_pTreeWidget_itemClicked(QTreeWidgetItem* item, int column)
{
    Q_UNUSED(column)
    if (!item)
        return;
    // Sections are told apart by their untranslated key; an item without one (a name added under
    // a section) opens nothing and is remembered by its text.
    const QString text = sectionOf(item);
    const QString clicked = text.isEmpty() ? item->text(0) : text;
    // Checked before anything is hidden, so a refused click leaves the page as it was. The
    // download check applies to a repeated click on the same item; a click on another item goes
    // through without it.
    if (clicked == m_lastClicked && refuseWhileDownloading())
        return;
    hideTables();
    // The folder lists start again at their first row; a leftover offset would open the new
    // section in the middle.
    m_rowOffset = 0;
    // A refill deletes the cells: a rename armed before must not match a later cell.
    m_renameCandidate = nullptr;
    if (text == QLatin1String(kPurchased)) {
        showTable(m_pPurchasedTableWidget);
        StartPaging();
        m_currentView = eTreePurchased;
        // A refused login sends nothing and keeps the last click's text, so the next click on
        // this item runs in full again.
        if (!showPurchasedModel())
            return;
        KivoStore::HttpOper::getInstance()->requireBuyedModelList(1, kRowsPerPage,
                                                                  KivoStore::User::getInstance()->customer_id());
    } else if (text == QLatin1String(kHistory)) {
        resetLabels();
        StartPaging();
        showTable(m_pTableWidget);
        cleanHistoryList();
        m_currentView = eTreeHistory;
        setTableWidgetStyle(eTreeDefault);
        m_headerSort = false;
        // Calls the watcher's slot directly, so opening the section and a change in the folder
        // fill the table the same way.
        wacherRecentFileDirChanged(m_historyFolder);
    } else if (text == QLatin1String(kLocal)) {
        resetLabels();
        showTable(m_pTableWidget);
        cleanLocalList();
        m_currentView = eTreeLocal;
        setTableWidgetStyle(eTreeDefault);
        loadLocalSlice();
        // Read after loadLocalSlice(), because resetLabels() has set the total to 0: page 1
        // appears just when a total has been written since.
        m_pLabelCurrentpage->setText(totalPages() == 0 ? QStringLiteral("0") : QStringLiteral("1"));
        m_pBtnLast->setEnabled(false);
    } else if (text == QLatin1String(kExample)) {
        // The parent section has no rows of its own and leaves the table empty. Its two child
        // items load theirs from the program's built-in resources.
        resetLabels();
        StartPaging();
        showTable(m_exampleTableWidget);
        cleanExampleList();
        m_exampleTableWidget->clearContents();
        m_currentView = eTreeExample;
    } else if (text == QLatin1String(kNaturalPeel) || text == QLatin1String(kRvm)) {
        resetLabels();
        StartPaging();
        showTable(m_exampleTableWidget);
        cleanExampleList();
        m_currentView = eTreeExample;
        loadExampleMode(text == QLatin1String(kRvm) ? QStringLiteral(":/PartLibrary/RVM Printing Mode")
                                                    : QStringLiteral(":/PartLibrary/Normal Printing Mode"));
    } else if (text == QLatin1String(kUploaded) || text == QLatin1String(kPassed) || text == QLatin1String(kRejected)
               || text == QLatin1String(kWaiting) || text == QLatin1String(kUnderReview)
               || text == QLatin1String(kRevision)) {
        StartPaging();
        showTable(m_pTableWidgetUploadModel);
        const QStringList keys = {QLatin1String(kUploaded), QLatin1String(kPassed),      QLatin1String(kRejected),
                                  QLatin1String(kWaiting),  QLatin1String(kUnderReview), QLatin1String(kRevision)};
        // The keys stand in the order of the enum values that start at eTreeUploaded, so the index
        // is the distance from it. kRejected is at index 2 and gives eTreeUploaded + 2. A new
        // state must take the same place here, in the enum and in uploadedStatus().
        m_currentView = TreeType(eTreeUploaded + keys.indexOf(text));
        if (!showPurchasedModel())
            return;
        KivoStore::HttpOper::getInstance()->requireUploadModelIndex(
            uploadedStatus(), KivoStore::User::getInstance()->email(), 1, kRowsPerPage, m_UploadModelSortby);
    } else if (text == QLatin1String(kConvertSlc)) {
        m_currentView = eTreeConvertSLC;
        resetLabels();
        showTable(m_pSLCFileConvertWidget);
        m_pSLCFileConvertWidget->clearContents();
        // No listing can have this count. relistForPage() sets it too before it asks for the rows
        // again.
        m_slcCount = -1;
        wacherConvertFileDirChanged(m_slcFolder);
        m_pLabelCurrentpage->setText(totalPages() == 0 ? QStringLiteral("0") : QStringLiteral("1"));
        m_pBtnLast->setEnabled(false);
    }
    m_lastClicked = clicked;
}

bool LibraryUI::printerSupportRVM()
{
    static const QStringList rvm = {QStringLiteral("MORVO OL"), QStringLiteral("MORVO PRO OL"),
                                    QStringLiteral("MORVO PLUS RVM"), QStringLiteral("MORVO PRO RVM"),
                                    QStringLiteral("MORVO J RVM")};
    // Compares whole names, case included, so another RVM printer has to be added under the exact
    // text that getPrinterTypeValue() returns.
    return rvm.contains(KivoUtils::getPrinterTypeValue());
}

void LibraryUI::on_m_exampleTableWidget_cellDoubleClicked(int row, int column)
{
    Q_UNUSED(column)
    QTableWidgetItem* name = m_exampleTableWidget->item(row, 1);
    if (!name)
        return;
    const QString path = name->data(Qt::WhatsThisRole).toString();
    const QList<QTreeWidgetItem*> selected = m_pTreeWidget->selectedItems();
    // The mode comes from the item selected in the tree, not from the row. With no selection the
    // project opens without the printer check.
    const bool rvmGroup = !selected.isEmpty() && sectionOf(selected.first()) == QLatin1String(kRvm);
    if (rvmGroup && !printerSupportRVM()) {
        prompts()->warning(
            nullptr, QPoint(), tr("Warning"),
            tr("The current scene file supports RVM mode, please select a RVM printer type and try again."), tr("OK"));
        return;
    }
    prompts()->openProject(path);
}

void LibraryUI::onOpenKivoFile()
{
}

int LibraryUI::uploadedStatus() const
{
    // Review states as the service numbers them, for eTreeUploaded .. eTreeRevisionNeeded.
    static const int statuses[] = {0, 4, 5, 1, 3, 2};
    // Takes the distance from eTreeUploaded as the index: the rejected view, at distance 2, yields
    // 5. Outside the uploaded views that distance would miss the array, so the result is 0, the
    // same number as for the whole uploaded list.
    return isUploadedView() ? statuses[m_currentView - eTreeUploaded] : 0;
}

int LibraryUI::purchasedRowsShown() const
{
    int rows = 0;
    // The table keeps blank rows to fill the page, so rowCount() cannot tell how many models are
    // listed. A row counts when it has a name item or a picture widget. The Next button takes
    // fewer than kRowsPerPage as a sign that there is no further page.
    for (int r = 0; r < m_pPurchasedTableWidget->rowCount(); ++r)
        rows += m_pPurchasedTableWidget->item(r, 1) || m_pPurchasedTableWidget->cellWidget(r, 0) ? 1 : 0;
    return rows;
}

void LibraryUI::onReloadBuyedModel()
{
    StartPaging();
    // The service counts rows from 1, so page p starts at (p - 1) * kRowsPerPage + 1.
    m_purchasedStart = 1;
    KivoStore::HttpOper::getInstance()->requireBuyedModelList(m_purchasedStart, kRowsPerPage,
                                                              KivoStore::User::getInstance()->customer_id());
}

void LibraryUI::userLogout()
{
    // Both service reads are dropped before the tables and the lists behind them are emptied, so
    // that rows of the account just left do not come back.
    m_purchasedRead->drop();
    m_uploadedRead->drop();
    m_pPurchasedTableWidget->clearContents();
    KivoStore::User::getInstance()->clearBuyedModel();
    cleanPurchasedList();
    m_pTableWidgetUploadModel->clearContents();
    cleanUploadModel();
    // The page labels are shared with the folder lists, so they are reset just when a service list
    // is on screen. With local files showing, their paging survives the logout.
    if (m_currentView == eTreePurchased || isUploadedView()) {
        resetLabels();
        m_pBtnLast->setEnabled(false);
        m_pBtnNext->setEnabled(false);
    }
}

// Moves one page on. The service views request the next block of rows, while the folder views move
// m_rowOffset and list their folder again. Views without pages, such as the examples, are left
// alone.
void LibraryUI::on_m_pBtnNext_clicked()
{
    const int cur = currentPage();
    if (m_currentView == eTreePurchased || isUploadedView()) {
        // The service lists: the labels move at once, the reply's paging settles the buttons.
        if (m_currentView == eTreePurchased) {
            if (refuseWhileDownloading() || purchasedRowsShown() != kRowsPerPage)
                return;
            // cur is the page being left, so cur * kRowsPerPage + 1 is the first row after it:
            // from page 2 the request starts at row 2 * kRowsPerPage + 1, the start of page 3.
            KivoStore::HttpOper::getInstance()->requireBuyedModelList(cur * kRowsPerPage + 1, kRowsPerPage,
                                                                      KivoStore::User::getInstance()->customer_id());
        } else {
            KivoStore::HttpOper::getInstance()->requireUploadModelIndex(
                uploadedStatus(), KivoStore::User::getInstance()->email(), cur * kRowsPerPage + 1, kRowsPerPage,
                m_UploadModelSortby);
        }
        m_pLabelCurrentpage->setText(QString::number(cur + 1));
        if (cur + 1 == totalPages())
            m_pBtnNext->setEnabled(false);
        m_pBtnLast->setEnabled(true);
        return;
    }
    if (m_currentView != eTreeLocal && m_currentView != eTreeHistory && m_currentView != eTreeConvertSLC)
        return;
    const int count = m_currentView == eTreeLocal ? m_localItems.size()
        : m_currentView == eTreeHistory           ? m_historyItems.size()
                                                  : m_slcItems.size();
    if (m_rowOffset > count)
        return;
    m_pBtnLast->setEnabled(true);
    if (cur + 1 == totalPages())
        m_pBtnNext->setEnabled(false);
    m_pLabelCurrentpage->setText(QString::number(cur + 1));
    // Tries the step and takes it back when it would pass the end of the list. If kRowsPerPage
    // were 10 with 25 items, the offsets would run 0, 10, 20; a step to 30 exceeds 25, so 20 is
    // restored and no new listing is asked for.
    m_rowOffset += kRowsPerPage;
    if (count < m_rowOffset) {
        m_rowOffset -= kRowsPerPage;
        return;
    }
    m_headerSort = false;
    relistForPage();
}

// Shared end of both page buttons for the folder lists; m_rowOffset must already point at the new
// page. The callers let three views through, so the last branch is the history view. The SLC view
// is not redrawn from held rows here and just asks for a new listing.
void LibraryUI::relistForPage()
{
    if (m_currentView == eTreeLocal || m_currentView == eTreeHistory)
        onUpdateTableWidget(); // the rows held show the new page until the listing is in
    if (m_currentView == eTreeLocal) {
        listLocal(m_localFolder, Cause::PageButton);
    } else if (m_currentView == eTreeConvertSLC) {
        m_slcCount = -1;
        listSlc(m_slcFolder, Cause::PageButton);
    } else {
        listHistory(m_historyFolder, Cause::PageButton);
    }
}

// Goes one page back, the mirror of on_m_pBtnNext_clicked(). The purchased view lets paging() set
// labels and buttons at once, the uploaded view sets them by hand, and the folder views step
// m_rowOffset back.
void LibraryUI::on_m_pBtnLast_clicked()
{
    const int cur = currentPage();
    if (m_currentView == eTreePurchased) {
        if (refuseWhileDownloading())
            return;
        // paging() expects a row count, but just the number of pages is known here. Pages times
        // kRowsPerPage divides back without remainder, so 3 pages stay 3.
        paging(cur - 1, totalPages() * kRowsPerPage);
        // The previous page is cur - 1 and starts at (cur - 2) * kRowsPerPage + 1: from page 3
        // that is row kRowsPerPage + 1, and from page 2 it is row 1.
        KivoStore::HttpOper::getInstance()->requireBuyedModelList((cur - 2) * kRowsPerPage + 1, kRowsPerPage,
                                                                  KivoStore::User::getInstance()->customer_id());
        return;
    }
    if (isUploadedView()) {
        KivoStore::HttpOper::getInstance()->requireUploadModelIndex(
            uploadedStatus(), KivoStore::User::getInstance()->email(), (cur - 2) * kRowsPerPage + 1, kRowsPerPage,
            m_UploadModelSortby);
        m_pLabelCurrentpage->setText(QString::number(cur - 1));
        if (cur <= 1 || cur - 1 == 1)
            m_pBtnLast->setEnabled(false);
        return;
    }
    if (m_currentView != eTreeLocal && m_currentView != eTreeHistory && m_currentView != eTreeConvertSLC)
        return;
    const int c = currentPage() - 1;
    if (c == 1)
        m_pBtnLast->setEnabled(false);
    m_pLabelCurrentpage->setText(QString::number(c));
    const int before = m_rowOffset;
    m_rowOffset -= kRowsPerPage;
    // An offset below one full page means the first page was already showing. It is held at 0, so
    // that it cannot go negative, and nothing is listed again.
    if (before < kRowsPerPage) {
        m_rowOffset = 0;
        return;
    }
    m_headerSort = false;
    relistForPage();
}

bool LibraryUI::showPurchasedModel()
{
    // A customer id of -1 is taken as nobody being logged in, and the login prompt's answer then
    // decides. Despite its name this shows no table; the purchased and uploaded sections both call
    // it before they send a request.
    if (KivoStore::User::getInstance()->customer_id() != -1)
        return true;
    return prompts()->login();
}

bool LibraryUI::isSameSeries(QString type1, QString type2)
{
    static const QVector<QStringList> series = {
        {QStringLiteral("MORVO"), QStringLiteral("MORVO OL"), QStringLiteral("MORVO MED"), QStringLiteral("MORVO+"),
         QStringLiteral("MORVO PLUS RVM"), QStringLiteral("MORVO PLUS"), QStringLiteral("MORVO PRO"),
         QStringLiteral("MORVO PRO RVM"), QStringLiteral("MORVO PRO OL")},
        {QStringLiteral("MORVO 2"), QStringLiteral("MORVO 2 OL"), QStringLiteral("MORVO 2 BETA")},
        {QStringLiteral("R 2")},
    };
    // Both names must stand in the same group, spelled exactly: "MORVO+" and "MORVO PRO" match,
    // "MORVO" and "MORVO 2" do not. A name found in no group matches nothing, itself included.
    for (const QStringList& group : series) {
        if (group.contains(type1) && group.contains(type2))
            return true;
    }
    return false;
}

void LibraryUI::onStartPrint(int kind)
{
    // Purchased rows join with the purchased view; local and history rows carry their path.
    const auto* row = qobject_cast<const TabelItem*>(sender());
    const auto* purchased = qobject_cast<const PurchasedItem*>(row);
    QString path;
    if (purchased && m_currentView == eTreePurchased) {
        const QString current = KivoPrinterTypeMgr::getInstance()->getPrinterType();
        // A purchased model can be printed within its own printer series. The type is checked
        // before any printer is looked up, so the user hears of a mismatch first.
        if (!isSameSeries(purchased->getPrintType(), current)) {
            prompts()->error(nullptr, QPoint(), tr("Reminder"),
                             tr("The online model could not be printed by ") + current, tr("OK"));
            return;
        }
        path = QFileInfo(purchased->getFilePath()).absoluteFilePath();
    } else if (row && !purchased && (m_currentView == eTreeHistory || m_currentView == eTreeLocal)) {
        path = QFileInfo(row->Name()).absoluteFilePath();
    } else {
        return;
    }

    // Asks for the pages anew on each call and returns a copy of the first chosen one. With none
    // chosen the result is an empty page, which the serial number check below catches.
    auto chosenPage = [this]() -> KivoLibraryPrinters::Page {
        for (const KivoLibraryPrinters::Page& page : m_printers->pages()) {
            if (page.chosen)
                return page;
        }
        return {};
    };
    const KivoLibraryPrinters::Page chosen = chosenPage();
    if (chosen.serialNumber.isEmpty()) {
        prompts()->warning(nullptr, QPoint(), tr("Message"), tr("Please select a printer first."), tr("OK"));
        return;
    }
    // m_printerType is the type last given to updateType(). The chosen printer has to be of that
    // very type, a stricter test than the series check above.
    if (chosen.printerType != m_printerType) {
        prompts()->error(
            nullptr, QPoint(), tr("Error"),
            tr("The selected printer is %1,but the selected type is %2").arg(chosen.printerType, m_printerType),
            tr("OK"));
        return;
    }
    // The printer's own resin-tank check: only Continue goes on; Cancel Job, the close button or
    // Escape drop the job.
    int tankAnswer = QDialog::Rejected;
    {
        // The dialog has its own block, so it is destroyed before its answer is acted on.
        KivoAlertClearDialog check(this);
        tankAnswer = prompts()->runDialog(&check);
    }
    if (tankAnswer != QDialog::Accepted)
        return;
    // The check ran an event loop: the printer may have gone or another one may be chosen now.
    bool stillChosen = false;
    for (const KivoLibraryPrinters::Page& page : m_printers->pages())
        stillChosen |= page.serialNumber == chosen.serialNumber && page.chosen;
    // The printer is matched by serial number in a fresh list, because the page copied before the
    // dialog cannot show what changed meanwhile.
    if (!stillChosen) {
        prompts()->warning(nullptr, QPoint(), tr("Message"), tr("Please select a printer first."), tr("OK"));
        return;
    }
    QString name = QFileInfo(path).completeBaseName();
    // A purchased file's name is cut at its last underscore: "gear_v2_1234" becomes "gear_v2".
    // Without an underscore lastIndexOf() gives -1; qMax turns it into 0 and the name becomes
    // empty, whereas left(-1) would return the whole text.
    if (purchased)
        name = name.left(qMax(0, name.lastIndexOf(QLatin1Char('_'))));
    m_printers->setSliceFilePath(chosen.serialNumber, path);
    m_printers->startPrinterTask(chosen.serialNumber, path, kind, name);
}

void LibraryUI::updateType(const QString& type)
{
    // Stored before the refresh, so that whatever the refresh starts already sees the new type.
    // onStartPrint() later compares the chosen printer against it.
    m_printerType = type;
    changeHistorySliceParam();
}

// Looks up the temporary folder again, moves the watcher if the folder has changed, and then
// refreshes whichever section is open, not just the history.
void LibraryUI::changeHistorySliceParam()
{
    const QString folder = CROSS_OS_GetDirectoryFromLocationTag(QStringLiteral("TEMP_DIR"));
    if (folder != m_historyFolder) {
        // removePaths() warns about an empty list, hence the check. Old paths are taken off before
        // the new folder is stored, so one history folder is watched at a time.
        if (!m_historyWatcher->directories().isEmpty())
            m_historyWatcher->removePaths(m_historyWatcher->directories());
        m_historyFolder = folder;
    }
    if (QFileInfo(m_historyFolder).isDir() && !m_historyWatcher->directories().contains(m_historyFolder))
        m_historyWatcher->addPath(m_historyFolder);
    // Sends the tree's own signal, so the open section is rebuilt by the ordinary click handler.
    // Its effects come along: the list returns to the first page, and a service section can ask
    // for the login or send a new request.
    if (QTreeWidgetItem* current = m_pTreeWidget->currentItem())
        emit m_pTreeWidget->itemClicked(current, 0);
}

void LibraryUI::addHistorySlice(QString slicePath)
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("KivoStroe"));
    QStringList list = settings.value(QStringLiteral("slice")).toStringList();
    if (list.size() > 10)
        list.removeLast();
    list.append(slicePath);
    settings.setValue(QStringLiteral("slice"), list);
}

// Serves the local and the history view alike; eventFilter() calls it when one of them is open and
// the table has a current cell.
void LibraryUI::contextMenuLocal(QMenu* menu)
{
    menu->addAction(tr("Preview"), this, &LibraryUI::onPreviewSlice);
    menu->addSeparator();
    menu->addAction(tr("Delete"), this, &LibraryUI::onDeleteFile);
    menu->addSeparator();
    menu->addAction(tr("Clear"), this, &LibraryUI::onDeleteAllFile);
}

// Handles the context menus of the tree, the folder table and the uploaded table in one place.
// Returning true ends the event once a menu has been dealt with; whatever is not handled goes on
// to QWidget's filter.
bool LibraryUI::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ContextMenu)
        return QWidget::eventFilter(watched, event);
    auto* menuEvent = static_cast<QContextMenuEvent*>(event);
    if (watched == m_pTreeWidget) {
        // The event's position is relative to the tree widget, while itemAt() expects viewport
        // coordinates, so it is mapped first; otherwise a frame around the viewport would shift
        // the hit.
        QTreeWidgetItem* item =
            m_pTreeWidget->itemAt(m_pTreeWidget->viewport()->mapFrom(m_pTreeWidget, menuEvent->pos()));
        if (!item
            || (sectionOf(item) != QLatin1String(kLocal) && sectionOf(item) != QLatin1String(kPurchased)
                && sectionOf(item) != QLatin1String(kConvertSlc)))
            return QWidget::eventFilter(watched, event);
        // A local object is enough here: exec() returns after the menu has closed, and the chosen
        // action's slot runs while the menu still exists.
        QMenu menu;
        menu.setGeometry(QRect(QCursor::pos(), QSize(50, 20)));
        if (sectionOf(item) == QLatin1String(kLocal))
            menu.addAction(tr("Select Folder"), this, &LibraryUI::onChangeLocalFolder);
        else if (sectionOf(item) == QLatin1String(kConvertSlc))
            menu.addAction(tr("Select Folder"), this, &LibraryUI::onChangeSLCConvertFolder);
        else
            menu.addAction(tr("Reload"), this, &LibraryUI::onReloadBuyedModel);
        menu.exec(QCursor::pos());
        return true;
    }
    if (watched == m_pTableWidget) {
        if (!m_pTableWidget->currentItem() || (m_currentView != eTreeHistory && m_currentView != eTreeLocal))
            return QWidget::eventFilter(watched, event);
        QMenu menu;
        menu.setGeometry(QRect(QCursor::pos(), QSize(50, 20)));
        contextMenuLocal(&menu);
        menu.exec(QCursor::pos());
        return true;
    }
    // uploadedContextMenu() is asked just for its own table; when it returns false the event takes
    // the default path.
    if (watched == m_pTableWidgetUploadModel && uploadedContextMenu(menuEvent))
        return true;
    return QWidget::eventFilter(watched, event);
}

// LibraryUI: the job files listed from the local and history folders and the example projects,
// ten rows a page, and what the user does to a listed job file (rename, preview, delete, order by
// a header). Kept apart from the page frame in LibraryUI.cpp.
#include "LibraryUI.h"

#include "ButtonUI.h"
#include "ExampleItem.h"
#include "KivoJobFileIndex.h"
#include "KivoLatestResult.h"
#include "KivoPrinterType.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoPrompts.h"
#include "KivoSliceView.h"
#include "KivoUtils.h"
#include "LabelUI.h"
#include "LocalItem.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHash>
#include <QPixmap>
#include <QSettings>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTreeWidget>

#include <algorithm>
#include <exception>

namespace {

// With no AM/PM marker, hh is the 24-hour clock: a file saved at five past two in the afternoon
// shows as 14:05:00.
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

QTableWidgetItem* centred(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

// A new name must stay a plain file name in the same folder.
bool isPlainName(const QString& name)
{
    // The two dot names hold no separator, so the loop below would let them through although they
    // name folders.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        // Both separators are refused on every platform: "a/b" and "a\b" fail alike, while
        // "part.v2" passes.
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

} // namespace

// Wildcard of the listing. It must name the same file type as jobExtension(), which turns a shown
// base name back into a file name.
QString LibraryUI::jobFilter() const
{
    return KivoUtils::getPrinterTypeValue() == KivoPrinterType::MORVO_C ? QStringLiteral("*.kcode")
                                                                        : QStringLiteral("*.kstl");
}

QString LibraryUI::jobExtension() const
{
    return KivoUtils::getPrinterTypeValue() == KivoPrinterType::MORVO_C ? QStringLiteral(".kcode")
                                                                        : QStringLiteral(".kstl");
}

// Folder behind the table on show. Rename, preview and delete take the empty string as "no job
// files here" and stop.
QString LibraryUI::shownFolder() const
{
    if (m_currentView == eTreeLocal)
        return m_localFolder;
    if (m_currentView == eTreeHistory)
        return m_historyFolder;
    return QString();
}

// The old rows leave the table at once; the new ones come later, when the listing read on the pool
// is applied.
void LibraryUI::loadLocalSlice()
{
    m_pTableWidget->clearContents();
    wacherDirChanged(m_localFolder);
}

void LibraryUI::wacherDirChanged(QString path)
{
    listLocal(path, Cause::Change);
}

void LibraryUI::wacherRecentFileDirChanged(const QString& path)
{
    listHistory(path, Cause::Change);
}

// Lists only while the local category is on screen. If the folder is gone, the user is asked for
// another, which is then watched, remembered and stored before it is listed.
void LibraryUI::listLocal(const QString& path, Cause cause)
{
    if (!isVisible() || m_currentView != eTreeLocal)
        return;
    QString folder = path;
    if (!QFileInfo(folder).isDir()) {
        // A listing still being read belongs to the folder that vanished; dropping it keeps its
        // rows from coming back after the list is emptied.
        m_localRead->drop();
        cleanLocalList();
        const QString chosen = prompts()->chooseFolder(tr("Directe to Local Directory"), m_localFolder);
        if (chosen.isEmpty()) {
            // Without a choice m_localFolder stays as it was, so the next listing of a folder that
            // is still missing asks again.
            prompts()->warning(nullptr, QPoint(), tr("information"),
                               tr("Please directe to the folder where the custom slices are stored."), tr("OK"));
            return;
        }
        // One local folder is watched at a time. The check is there because Qt prints a warning
        // when removePaths() gets an empty list.
        if (!m_localWatcher->directories().isEmpty())
            m_localWatcher->removePaths(m_localWatcher->directories());
        m_localWatcher->addPath(chosen);
        m_localFolder = chosen;
        QSettings().setValue(QStringLiteral("DefaultFolders/localSlicesFolder"), chosen);
        folder = chosen;
    }
    fillList(m_localItems, folder, m_localReverse, cause, true);
}

// Unlike the local listing this asks for no replacement folder: a path that does not exist gives
// an empty listing.
void LibraryUI::listHistory(const QString& path, Cause cause)
{
    if (!isVisible() || m_currentView != eTreeHistory)
        return;
    fillList(m_historyItems, path, m_historyReverse, cause, false);
}

bool LibraryUI::isListingFolder() const
{
    return m_localRead->busy() || m_historyRead->busy();
}

// Settles the row direction on the GUI thread, then hands the reading to the pool. The reverse
// flag belongs to the caller's category and outlives this call.
void LibraryUI::fillList(QList<LocalItem*>& list, const QString& folder, bool& reverse, Cause cause, bool local)
{
    switch (cause) {
    case Cause::PageButton:
    // Paging and folder changes keep the direction, so the rows do not turn round under the user.
    case Cause::Change:
        break;
    case Cause::SameHeader:
        reverse = !reverse;
        break;
    case Cause::OtherHeader:
        // Another column starts the local list unreversed, while the history list flips: reversed
        // by time, a click on the size header makes it unreversed, and a click on the name header
        // reverses it again.
        reverse = local ? false : !reverse;
        break;
    }
    // Thousands of files take seconds to read and sort: the listing runs on the pool, and the rows
    // change when it is in. A newer listing of the same folder kind replaces one under way.
    const QString filter = jobFilter();
    // The pool gets copies of the key, filter and folder, so a header click during the read cannot
    // alter it. The direction is copied too and belongs to this one listing.
    const int sortKey = m_sortKey;
    const bool reversed = reverse;
    QList<LocalItem*>* rows = &list;
    (local ? m_localRead : m_historyRead)
        ->start<QVector<JobFile>>([folder, filter, sortKey] { return readJobFiles(folder, filter, sortKey); },
                                  [this, rows, reversed, local](const QVector<JobFile>& files) {
                                      applyListing(*rows, files, reversed, local);
                                  });
}

// Runs on a pool thread, hence static: it uses its arguments alone and touches no page member or
// widget. Sizes and dates are read here as well, so the GUI thread need not ask the disk for each
// file.
QVector<LibraryUI::JobFile> LibraryUI::readJobFiles(const QString& folder, const QString& filter, int sortKey)
{
    // QDir puts the newest first for Time and the largest first for Size. A key of -1 equals
    // QDir::NoSort, for which QDir falls back on its default, by name ignoring case.
    const QFileInfoList infos = QDir(folder).entryInfoList({filter}, QDir::Files, QDir::SortFlags(sortKey));
    QVector<JobFile> files;
    files.reserve(infos.size());
    for (const QFileInfo& info : infos)
        files.append({info.absoluteFilePath(), info.size(), info.lastModified().toString(kTimeFormat)});
    return files;
}

void LibraryUI::applyListing(QList<LocalItem*>& list, const QVector<JobFile>& files, bool reverse, bool local)
{
    // The user went elsewhere meanwhile: the category's next selection lists it again.
    if (!isVisible() || m_currentView != (local ? eTreeLocal : eTreeHistory))
        return;
    if (!local)
        paging(currentPage(), files.size());
    // Rows are matched by absolute path. With a, b, c listed and b, c, d read, b and c are taken
    // out and reused, d gets a new row, and a is left over to be deleted.
    QHash<QString, LocalItem*> previous;
    previous.reserve(list.size());
    for (LocalItem* item : qAsConst(list))
        previous.insert(item->Name(), item);
    QList<LocalItem*> next;
    next.reserve(files.size());
    for (const JobFile& file : files) {
        LocalItem* item = previous.take(file.path);
        if (!item) {
            item = new LocalItem(this);
            item->setName(file.path);
            connect(item, &LocalItem::sig_startPrint, this, &LibraryUI::onStartPrint);
        }
        // Set on reused rows too, as a file may have been rewritten under the same name.
        item->setSize(double(file.size));
        item->setModifiedTime(file.modified);
        next.append(item);
    }
    // The whole list is turned, not just one page: of 23 files, the first page then shows the last
    // ten read, last one first.
    if (reverse)
        std::reverse(next.begin(), next.end());
    // Rows of files that are gone; the table's page is refilled below, so none of them is shown.
    m_pTableWidget->clearContents();
    qDeleteAll(previous);
    list = next;
    if (files.isEmpty())
        return;
    if (local)
        paging(currentPage(), files.size());
    emit sig_updateTable();
}

// Fills the shared table with the current page from rows already in memory; nothing is read from
// disk here for job files.
void LibraryUI::onUpdateTableWidget()
{
    if (m_currentView == eTreeConvertSLC) {
        fillSlcPage();
        return;
    }
    const QList<LocalItem*>* list = m_currentView == eTreeLocal ? &m_localItems
        : m_currentView == eTreeHistory                         ? &m_historyItems
                                                                : nullptr;
    if (!list)
        return;
    // clearContents() deletes the cell items, so a remembered one would be a dangling pointer.
    m_renameCandidate = nullptr;
    const QSignalBlocker blocker(m_pTableWidget); // filling is not an edit
    m_pTableWidget->clearContents();
    const int page = currentPage();
    // Page 3 starts at index 20, and with 23 files the loop stops after three rows. A page number
    // of 0 starts at index 0.
    const int first = page > 0 ? (page - 1) * kRowsPerPage : 0;
    for (int row = 0; row < kRowsPerPage && first + row < list->size(); ++row) {
        LocalItem* item = list->at(first + row);
        m_pTableWidget->setCellWidget(row, 0, item->pImgLabel());
        // Only the last suffix is cut: "part.v2.kstl" shows as "part.v2". Rename, preview and
        // delete rebuild the file name by adding the extension to this text.
        m_pTableWidget->setItem(row, 1, centred(QFileInfo(item->Name()).completeBaseName()));
        m_pTableWidget->setCellWidget(row, 2, item->pBtnPirnt());
        m_pTableWidget->setItem(row, 3, centred(item->modifiedTime()));
        // Six significant digits: 1234.5678 prints as 1234.57KB, and values from a million up
        // switch to exponent form.
        m_pTableWidget->setItem(row, 4, centred(QStringLiteral("%1KB").arg(item->stlSize(), 0, 'g', 6)));
        // The name in column 1 stays editable, as renaming is done in that cell.
        for (int c : {3, 4})
            m_pTableWidget->item(row, c)->setFlags(m_pTableWidget->item(row, c)->flags() & ~Qt::ItemIsEditable);
    }
}

void LibraryUI::cleanLocalList()
{
    qDeleteAll(m_localItems);
    m_localItems.clear();
}

void LibraryUI::cleanExampleList()
{
    const QSignalBlocker blocker(m_exampleTableWidget);
    // The cells hold the image labels of the rows, so the table is emptied before the rows are
    // deleted.
    m_exampleTableWidget->clearContents();
    qDeleteAll(m_exampleItems);
    m_exampleItems.clear();
}

// Rebuilds all example rows on the GUI thread, unlike the job listings. Nothing happens while the
// page is hidden.
void LibraryUI::loadExampleMode(const QString& folder)
{
    if (!isVisible())
        return;
    // The order of the previous listing, for the whole process.
    static int rememberedKey = m_sortKey;
    cleanExampleList();
    const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.kivo")}, QDir::Files,
                                                           m_sortKey < 0 ? QDir::Unsorted : QDir::SortFlags(m_sortKey));
    paging(currentPage(), files.size());
    if (files.isEmpty())
        return;
    // Prepending reverses the order read. On the first listing with key 1 both keys are 1, so
    // newest first becomes oldest first. The remembered key then turns -1, as does m_sortKey in
    // the fill, so a repeat with no new key prepends again, over an unsorted read.
    const bool prepend = m_sortKey == rememberedKey;
    for (const QFileInfo& file : files) {
        auto* item = new ExampleItem;
        item->setResinType(QStringLiteral("kABS RED"));
        item->setSupportRVM(true);
        item->setName(file.absoluteFilePath());
        // The picture lies beside the project: /a/cube.kivo looks for /a/cube.png. If that cannot
        // be loaded, the pixmap is null.
        item->setImg(QPixmap(item->Name().replace(QStringLiteral(".kivo"), QStringLiteral(".png"))));
        connect(item, &ExampleItem::sig_open, this, &LibraryUI::onOpenKivoFile);
        if (prepend)
            m_exampleItems.prepend(item);
        else
            m_exampleItems.append(item);
    }
    rememberedKey = prepend ? -1 : m_sortKey;
    onUpdateExampleTableWidget();
}

void LibraryUI::onUpdateExampleTableWidget()
{
    // The key is shared with the job lists. While it is -1, a click on any sortable header there
    // counts as another column, never as the same one.
    m_sortKey = -1;
    m_exampleTableWidget->clearContents();
    const int page = currentPage();
    const int first = page > 0 ? (page - 1) * kRowsPerPage : 0;
    for (int row = 0; row < kRowsPerPage && first + row < m_exampleItems.size(); ++row) {
        ExampleItem* item = m_exampleItems.at(first + row);
        if (!item)
            break;
        const QString tip = tr("Double-Click to Open");
        item->pImgLabel()->setToolTip(tip);
        m_exampleTableWidget->setCellWidget(row, 0, item->pImgLabel());
        auto* name = new QTableWidgetItem(QFileInfo(item->Name()).completeBaseName());
        name->setToolTip(tip);
        name->setTextAlignment(Qt::AlignCenter);
        // The cell shows just the base name, so the full path travels with it as item data.
        name->setData(Qt::WhatsThisRole, item->Name());
        m_exampleTableWidget->setItem(row, 1, name);
        m_exampleTableWidget->setItem(row, 2, centred(QString()));
    }
}

void LibraryUI::cleanHistoryList()
{
    qDeleteAll(m_historyItems);
    m_historyItems.clear();
}

void LibraryUI::onChangeLocalFolder()
{
    const QString chosen = prompts()->chooseFolder(tr("Open Directory"), m_localFolder);
    if (chosen.isEmpty())
        return;
    if (!m_localWatcher->directories().isEmpty())
        m_localWatcher->removePaths(m_localWatcher->directories());
    m_localWatcher->addPath(chosen);
    m_localFolder = chosen;
    wacherDirChanged(chosen);
    QSettings().setValue(QStringLiteral("DefaultFolders/localSlicesFolder"), chosen);
}

void LibraryUI::on_m_pTableWidget_cellClicked(int row, int column)
{
    Q_UNUSED(row)
    Q_UNUSED(column)
}

// Qt emits this signal before it checks the edit triggers, so what is set here already decides
// whether this same double click opens an editor. The old name is saved now because the edit
// overwrites the cell text.
void LibraryUI::on_m_pTableWidget_itemDoubleClicked(QTableWidgetItem* item)
{
    if (item && item->column() == 1) {
        m_renameCandidate = item;
        m_oldName = item->text();
        m_pTableWidget->setEditTriggers(QAbstractItemView::DoubleClicked);
    } else {
        m_pTableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
}

void LibraryUI::on_m_pTableWidget_cellChanged(int row, int column)
{
    QTableWidgetItem* item = m_pTableWidget->item(row, column);
    // Only the cell last double-clicked for renaming counts; changes to other cells must not touch
    // a file.
    if (!item || item != m_renameCandidate)
        return;
    renameSliceFile(m_oldName, item->text());
}

// Renames on disk within the shown folder: "cube" to "gear" moves cube.kstl to gear.kstl. An
// unchanged name succeeds without touching the disk.
bool LibraryUI::renameSliceFile(const QString& oldName, const QString& newName)
{
    if (oldName == newName)
        return true;
    const QString folder = shownFolder();
    if (folder.isEmpty())
        return false;
    const QString extension = jobExtension();
    // The name is checked first, so a refused one never reaches the disk. QFile::rename() does not
    // overwrite: a name already taken fails and ends in the error below.
    const bool renamed = isPlainName(newName)
        && QFile::rename(folder + QLatin1Char('/') + oldName + extension,
                         folder + QLatin1Char('/') + newName + extension);
    if (!renamed) {
        if (m_renameCandidate) {
            // Putting the old text back is not an edit, so cellChanged must not fire for it.
            const QSignalBlocker blocker(m_pTableWidget);
            m_renameCandidate->setText(oldName);
        }
        prompts()->error(nullptr, QPoint(), tr("Error"), tr("Failed to rename slice file."), tr("OK"));
    }
    return renamed;
}

void LibraryUI::onPreviewSlice()
{
    const QString folder = shownFolder();
    // With no row selected currentRow() is -1 and item() returns null, which ends the preview
    // below.
    QTableWidgetItem* name = m_pTableWidget->item(m_pTableWidget->currentRow(), 1);
    if (folder.isEmpty() || !name)
        return;
    const QString path = folder + QLatin1Char('/') + name->text() + jobExtension();
    const QString type = KivoPrinterTypeMgr::getInstance()->getPrinterType();
    auto layers = QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>::create();
    bool read = false;
    // The file is whatever lies in the folder; nothing it does may end the program from here.
    try {
        // The printer type picks the index reader, since each series has its own; the layers are
        // filled in through the shared pointer.
        if (KivoPrinterTypeMgr::isSeriesOne(type))
            read = KivoJobFileIndex::genSliceFileIndex(path, layers);
        else if (KivoPrinterTypeMgr::isSeriesMORVOC(type))
            read = KivoJobFileIndex::genSliceFileIndexC(path, layers);
        else
            read = KivoJobFileIndex::genSliceFileIndex2(path, layers);
    } catch (const std::exception& error) {
        qWarning() << "layer preview of" << path << "failed:" << error.what();
        read = false;
    }
    // A file that reads well but holds no layer is reported like one that cannot be read, so the
    // view never opens empty.
    if (!read || layers->isEmpty()) {
        prompts()->error(nullptr, QPoint(), tr("Open Slice Error"), tr("No slice in current file."), tr("OK"));
        return;
    }
    KivoSliceView view;
    view.resize(1024, 720);
    view.setSliceFileName(path);
    view.setPrinterType(type);
    view.setLayerInfo(layers);
    prompts()->runDialog(&view);
}

// Removes both job types of the selected name, whichever is listed: "cube" takes cube.kstl and
// cube.kcode. A missing one is skipped. List and table are not changed here.
void LibraryUI::onDeleteFile()
{
    const QString folder = shownFolder();
    QTableWidgetItem* name = m_pTableWidget->item(m_pTableWidget->currentRow(), 1);
    if (folder.isEmpty() || !name)
        return;
    // The shown name is a listed file's base name: it never leaves the folder.
    for (const char* extension : {".kstl", ".kcode"})
        QFile::remove(folder + QLatin1Char('/') + name->text() + QLatin1String(extension));
}

// Takes every job file of both types in the folder, including those on other pages and those the
// printer's filter leaves out. Subfolders are not entered.
void LibraryUI::onDeleteAllFile()
{
    const QString folder = shownFolder();
    if (folder.isEmpty())
        return;
    const QDir dir(folder);
    for (const QString& file : dir.entryList({QStringLiteral("*.kstl"), QStringLiteral("*.kcode")}, QDir::Files))
        QFile::remove(dir.filePath(file));
}

void LibraryUI::on_ClickHeaderview(int logicalIndex)
{
    if (m_currentView != eTreeLocal && m_currentView != eTreeHistory && m_currentView != eTreeConvertSLC)
        return;
    int key = -1;
    if (logicalIndex == 1)
        key = QDir::Name;
    else if (logicalIndex == 3)
        key = QDir::Time;
    else if (logicalIndex == 4)
        key = QDir::Size;
    m_headerSort = true;
    if (key < 0)
        return;
    // Compared before m_sortKey is overwritten. With the starting key Time, a click on column 3 is
    // the same header and reverses; column 4 next is another header, and the local list shows the
    // largest file first.
    const Cause cause = key == m_sortKey ? Cause::SameHeader : Cause::OtherHeader;
    m_sortKey = key;
    if (m_currentView == eTreeLocal) {
        listLocal(m_localFolder, cause);
    } else if (m_currentView == eTreeConvertSLC) {
        // Sorting leaves the number of files unchanged, so the stored count is made invalid to
        // have the folder listed again.
        m_slcCount = -1;
        listSlc(m_slcFolder, cause);
    } else {
        listHistory(m_historyFolder, cause);
    }
}

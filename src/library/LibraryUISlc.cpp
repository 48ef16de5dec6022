// LibraryUI: the SLC conversion view (the watched SLC folder listed ten rows a
// page, each row with its Convert cell). Kept apart from the page frame in
// LibraryUI.cpp.
#include "LibraryUI.h"

#include "ConvertSLCToSliceItem.h"
#include "KivoPrompts.h"
#include "LabelUI.h"
#include "convertButtonWidget.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QSettings>
#include <QTableWidget>

namespace {

// Shows the SLC files of one watched folder, ten to a page, and keeps the list in step with the
// folder. A folder change goes to listSlc, which rebuilds m_slcItems from disk and emits
// sig_updateTable; fillSlcPage puts the items of the current page into the table. m_slcCount holds
// the number of files last seen and decides whether a rebuild is due. Switching folders goes
// through moveSlcFolder, which has to run before listSlc because it resets that count.
constexpr int kSlcRows = 10;
const QString kSlcFolderKey = QStringLiteral("DefaultFolders/convertSLCToSlicesFolder");

QTableWidgetItem* slcCell(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

} // namespace

void LibraryUI::initSLCFileConvertWidget()
{
    QTableWidget* table = m_pSLCFileConvertWidget;
    table->setColumnCount(5);
    table->setHorizontalHeaderLabels({QString(), tr("Name"), tr("Convert"), tr("Time"), tr("Size")});
    table->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section{font:12pt;};"));
    table->horizontalHeader()->setFixedHeight(40);
    table->horizontalHeader()->setMinimumSectionSize(36);
    for (int c = 1; c <= 4; ++c)
        table->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Stretch);
    table->setRowCount(kSlcRows);
    table->verticalHeader()->setMinimumSectionSize(27);
    for (int r = 0; r < kSlcRows; ++r)
        table->verticalHeader()->setSectionResizeMode(r, QHeaderView::Stretch);
    table->verticalHeader()->setVisible(false);
    table->verticalHeader()->setSectionsClickable(false);
    table->setShowGrid(false);
    table->setAlternatingRowColors(true);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setTextElideMode(Qt::ElideRight);
}

// Cause::Change leaves the sort direction as the last header click set it.
void LibraryUI::wacherConvertFileDirChanged(QString path)
{
    listSlc(path, Cause::Change);
}

// Rebuilds the items when the number of SLC entries differs from m_slcCount. While the page is
// hidden or another view is current it returns before touching the count, so a change missed then
// is still noticed by a later call.
void LibraryUI::listSlc(const QString& path, Cause cause)
{
    if (!isVisible() || m_currentView != eTreeConvertSLC)
        return;
    const int count = QDir(path).entryList({QStringLiteral("*.slc")}).size();
    // The watcher reports every change of the folder; only a different number of
    // SLC files (not the job files a conversion writes there, nor a rename)
    // changes the list.
    if (count == m_slcCount)
        return;
    // Stored before the folder is checked: after a cancelled prompt, a further call that finds the
    // same count returns early and does not ask again.
    m_slcCount = count;
    cleanConvertList();
    QString folder = path;
    if (!QFileInfo(folder).isDir()) {
        const QString chosen = prompts()->chooseFolder(tr("Directe to Local Directory"), m_slcFolder);
        if (chosen.isEmpty()) {
            prompts()->warning(nullptr, QPoint(), tr("information"),
                               tr("Please directe to the folder where the SLC files are stored."), tr("OK"));
            return;
        }
        moveSlcFolder(chosen);
        // Runs the listing once more on the folder just chosen. moveSlcFolder has set the count to
        // -1, so this inner call gets past the count comparison.
        listSlc(chosen, cause);
        QSettings().setValue(kSlcFolderKey, chosen);
        return;
    }
    // A second click on the same header flips the direction, a click on another header starts
    // unreversed, and any other cause keeps it.
    switch (cause) {
    case Cause::SameHeader:
        m_slcReverse = !m_slcReverse;
        break;
    case Cause::OtherHeader:
        m_slcReverse = false;
        break;
    default:
        break;
    }
    const QFileInfoList files =
        QDir(folder).entryInfoList({QStringLiteral("*.slc")}, QDir::Files, QDir::SortFlags(m_sortKey));
    if (files.isEmpty()) {
        m_pSLCFileConvertWidget->clearContents();
        return;
    }
    paging(m_pLabelCurrentpage->text().toInt(), files.size());
    for (const QFileInfo& file : files) {
        auto* item = new ConvertSLCToSliceItem(this);
        item->setSize(double(file.size()));
        item->setModifiedTime(file.lastModified().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        item->setName(file.absoluteFilePath());
        connect(item, &ConvertSLCToSliceItem::sig_convertFile, this, &LibraryUI::onStartConvert);
        // QDir sorts by m_sortKey alone; the reversal is made here. Files read as a, b, c end up
        // as c, b, a when each one is prepended.
        if (m_slcReverse)
            m_slcItems.prepend(item);
        else
            m_slcItems.append(item);
    }
    emit sig_updateTable();
}

void LibraryUI::moveSlcFolder(const QString& folder)
{
    // The watcher is asked to remove paths only if it has some, since Qt warns about an empty
    // list. Dropping the old folder keeps its changes from being listed as if they came from the
    // new one.
    if (!m_slcWatcher->directories().isEmpty())
        m_slcWatcher->removePaths(m_slcWatcher->directories());
    m_slcWatcher->addPath(folder);
    m_slcFolder = folder;
    // No real count is negative, so the next listSlc rebuilds even if both folders hold, say, four
    // SLC files.
    m_slcCount = -1;
}

void LibraryUI::onChangeSLCConvertFolder()
{
    const QString chosen = prompts()->chooseFolder(tr("Open Directory"), m_slcFolder);
    if (chosen.isEmpty())
        return;
    moveSlcFolder(chosen);
    listSlc(chosen, Cause::Change);
    QSettings().setValue(kSlcFolderKey, chosen);
}

void LibraryUI::fillSlcPage()
{
    QTableWidget* table = m_pSLCFileConvertWidget;
    table->clearContents();
    const int page = m_pLabelCurrentpage->text().toInt();
    // Pages count from 1: page 3 starts at item 20, and with 23 items the loop fills three rows. A
    // label that reads 0 or is not a number shows the first page.
    const int first = page > 0 ? (page - 1) * kSlcRows : 0;
    // The callbacks below are stored in the convert widget and may be called later, so they hold a
    // guarded pointer. Once the page is gone, the chooser returns a null string and the reporter
    // does nothing.
    QPointer<LibraryUI> self(this);
    for (int row = 0; row < kSlcRows && first + row < m_slcItems.size(); ++row) {
        ConvertSLCToSliceItem* item = m_slcItems.at(first + row);
        table->setCellWidget(row, 0, item->pImgLabel());
        table->setItem(row, 1, slcCell(QFileInfo(item->Name()).completeBaseName()));
        if (convertButtonWidget* convert = item->pBtnConvert()) {
            convert->setInputFileName(item->Name());
            convert->setFolderChooser([self](const QString& title, const QString& start) {
                return self ? self->prompts()->chooseFolder(title, start) : QString();
            });
            convert->setErrorReporter([self](const QString& title, const QString& text) {
                if (self)
                    self->prompts()->error(nullptr, QPoint(), title, text, tr("OK"));
            });
            table->setCellWidget(row, 2, convert);
        }
        table->setItem(row, 3, slcCell(item->modifiedTime()));
        // Six significant digits: 1234.5678 is shown as 1234.57KB.
        table->setItem(row, 4, slcCell(QStringLiteral("%1KB").arg(item->fileSize(), 0, 'g', 6)));
    }
}

void LibraryUI::onStartConvert()
{
}

void LibraryUI::cleanConvertList()
{
    // The member is emptied before the items are deleted, so code that runs during their
    // destruction finds an empty list and not dangling pointers.
    const QList<ConvertSLCToSliceItem*> items = m_slcItems;
    m_slcItems.clear();
    qDeleteAll(items);
}

// The library page's list of the models the user published: paging requests, the rows, the
// order by header click, the View / Edit / Delete actions and their replies.
#include "EditModelUI.h"
#include "KivoLatestResult.h"
#include "KivoPrompts.h"
#include "KivoStoreHttpOper.h"
#include "KivoStoreJsonParse.h"
#include "KivoStoreUploadModel.h"
#include "KivoStoreUser.h"
#include "LabelUI.h"
#include "LibraryUI.h"
#include "LibraryUIUploadedReplies.h"
#include "ReviewDetailUI.h"
#include "UploadModelItem.h"
#include "UploadModelStateUI.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QScopedValueRollback>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

// Lists the user's published models and runs the actions on them. Service replies enter through
// LibraryUIUploadedReplies and reach onUploadedReply, which rebuilds the rows from a list reply or
// reports the outcome of a deletion. Rows and m_selectedUploadModel point at records held by the
// user session, and a new list reply destroys those records. Dialogs that show a record therefore
// go through runUploadDialog, which holds back list replies until the dialog has closed.
constexpr int kUploadedRowsPerPage = 10;

// Stands in when no model is selected, so the menu and the dialogs can use the selection without a
// null check. The record is static and shared: it must not be deleted.
KivoStore::UploadModel* uploadedBlankRecord()
{
    static KivoStore::UploadModel blank;
    return &blank;
}

QTableWidgetItem* uploadedCentred(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

} // namespace

// Static, so all library pages share one selection. The blank record is a local static of the
// function, so it is built by this call and does not depend on the order in which globals are
// initialised.
KivoStore::UploadModel* LibraryUI::m_selectedUploadModel = uploadedBlankRecord();

// Registers for service replies for as long as this object lives; the destructor takes it off
// again. The page is used without a check, so it must outlive this object.
LibraryUIUploadedReplies::LibraryUIUploadedReplies(LibraryUI* page)
    : m_page(page)
{
    KivoStore::HttpOper::getInstance()->registerHttpDelegate(this);
}

LibraryUIUploadedReplies::~LibraryUIUploadedReplies()
{
    KivoStore::HttpOper::getInstance()->unRegisterHttpDelegate(this);
}

void LibraryUIUploadedReplies::httpRequireResult(KivoStore::HttpOper::OperType type, const QByteArray& body)
{
    m_page->onUploadedReply(type, body);
}

void LibraryUI::initUploadTable()
{
    QTableWidget* table = m_pTableWidgetUploadModel;
    table->setColumnCount(4);
    table->setRowCount(kUploadedRowsPerPage);
    QHeaderView* header = table->horizontalHeader();
    header->setStyleSheet(QStringLiteral("QHeaderView::section{font:12pt;};"));
    header->setSectionsClickable(true);
    header->setFixedHeight(40);
    for (int c = 1; c <= 3; ++c)
        header->setSectionResizeMode(c, QHeaderView::Stretch);
    for (int r = 0; r < kUploadedRowsPerPage; ++r)
        table->verticalHeader()->setSectionResizeMode(r, QHeaderView::Stretch);
    table->verticalHeader()->setSectionsClickable(false);
    table->setHorizontalHeaderLabels({QString(), tr("Name"), tr("Time"), tr("Status")});
    header->setVisible(true);
    table->setShowGrid(false);
    table->setAlternatingRowColors(true);
    // Qt::UniqueConnection keeps a repeated call of this method from connecting twice, which would
    // make one header click toggle the order twice and send two requests.
    connect(header, &QHeaderView::sectionClicked, this, &LibraryUI::onUploadModelSort, Qt::UniqueConnection);
    connect(table, &QTableWidget::itemDoubleClicked, this, &LibraryUI::on_m_pTableWidgetUploadModel_itemDoubleClicked,
            Qt::UniqueConnection);
}

void LibraryUI::cleanUploadModel()
{
    const QList<UploadModelItem*> rows = m_uploadItems;
    m_uploadItems.clear();
    qDeleteAll(rows);
}

// Takes list and delete replies and ignores the other types. It is also called by runUploadDialog
// to replay a list reply that was held back.
void LibraryUI::onUploadedReply(KivoStore::HttpOper::OperType type, const QByteArray& body)
{
    if (type == KivoStore::HttpOper::eRequireUploadModelIndex) {
        // The parse destroys the records: while a dialog shows one of them, the page is rebuilt
        // once the dialog has closed.
        if (m_uploadDialogOpen) {
            m_uploadedRead->drop();
            // Only one reply is held: a later one replaces it, so closing the dialog applies the
            // newest list.
            m_deferredUploadIndex = body;
            return;
        }
        // The callback keeps its own copy of the body because a long reply is read in the
        // background and applied after this method has returned.
        readListPage(m_uploadedRead, body, kUploadedRowsPerPage,
                     [this, body](const KivoStore::JsonParse::ListReply& reply) {
                         // A dialog opened while the reply was read: it waits for the dialog too.
                         if (m_uploadDialogOpen)
                             m_deferredUploadIndex = body;
                         else
                             applyUploadedIndex(reply);
                     });
        return;
    }
    if (type != KivoStore::HttpOper::eRequireUploadModelDelete)
        return;
    KivoPrompts* prompts = this->prompts();
    if (!KivoStore::JsonParse::getInstance()->parseUploadModelDelete(body)) {
        prompts->error(this, QPoint(), tr("Error"), tr("Failed to delete this item. Please try again."), tr("OK"));
        return;
    }
    // The reply carries its outcome as a code in msg0. Only 100000 means deleted, and only then is
    // the tree click repeated to bring the list up to date.
    const QString code = QJsonDocument::fromJson(body).object().value(QStringLiteral("msg0")).toString();
    QString message;
    if (code == QLatin1String("100000")) {
        message = tr("Model is deleted successfully!");
        rerunTreeClick();
    } else if (code == QLatin1String("011004")) {
        message = tr("Model is failed to delete, please try again!");
    } else if (code == QLatin1String("011009")) {
        message = tr("Free models cannot be deleted within 90 days.");
    }
    prompts->message(this, QPoint(), tr("Message"), message, tr("OK"));
}

// Replaces the rows with those of a new reply. The row items go first because they were built on
// records that applying the reply destroys.
void LibraryUI::applyUploadedIndex(const KivoStore::JsonParse::ListReply& reply)
{
    m_pTableWidgetUploadModel->clearContents();
    cleanUploadModel();
    int total = 0;
    const bool parsed = KivoStore::JsonParse::getInstance()->applyUploadModelIndex(reply, total);
    // The old selection may point at a destroyed record, so it is reset even if the reply could
    // not be applied.
    m_selectedUploadModel = uploadedBlankRecord();
    if (parsed) {
        for (KivoStore::UploadModel* model : KivoStore::User::getInstance()->getPUploadModlesList())
            m_uploadItems.append(new UploadModelItem(model));
    }
    // A failed reply counts as a total of 0 and leaves the table empty.
    paging(m_pLabelCurrentpage->text().toInt(), parsed ? total : 0);
    onUpdateUploadModelTable();
}

void LibraryUI::onUpdateUploadModelTable()
{
    QTableWidget* table = m_pTableWidgetUploadModel;
    table->clearContents();
    int row = 0;
    for (UploadModelItem* item : qAsConst(m_uploadItems)) {
        if (!item)
            continue;
        // A reply with more records than the page size makes the table grow: a twelfth item sets
        // the row count to 12. Since row advances only for real items, a null entry leaves no gap.
        if (row >= table->rowCount())
            table->setRowCount(row + 1);
        table->setCellWidget(row, 0, item->pImgLabel());
        table->setItem(row, 1, uploadedCentred(item->Name()));
        table->setItem(row, 2, uploadedCentred(item->time()));
        table->setCellWidget(row, 3, item->pWidgetUploadModelState());
        ++row;
    }
}

// Turns a header click into an order and requests the current page again. The Time column switches
// between the empty order and data1; the Name column goes to alpha0 first, then alternates with
// alpha1. The order is stored before the checks, so it is kept even when no request is sent.
void LibraryUI::onUploadModelSort(int col)
{
    QString& order = m_UploadModelSortby;
    if (col == 2)
        order = order.isEmpty() ? QStringLiteral("data1") : QString();
    else if (col == 1)
        order = order == QLatin1String("alpha0") ? QStringLiteral("alpha1") : QStringLiteral("alpha0");
    KivoStore::User* user = KivoStore::User::getInstance();
    if (user->customer_id() == -1 || m_uploadItems.isEmpty() || !isUploadedView())
        return;
    // The third argument is the number of the first record, counted from 1: page 1 gives 10 - 9 =
    // 1 and page 3 gives 30 - 9 = 21.
    KivoStore::HttpOper::getInstance()->requireUploadModelIndex(
        uploadedStatus(), user->email(), currentPage() * kUploadedRowsPerPage - 9, kUploadedRowsPerPage, order);
}

void LibraryUI::on_m_pTableWidgetUploadModel_itemDoubleClicked(QTableWidgetItem* item)
{
    if (!item)
        return;
    const QTableWidgetItem* nameItem = m_pTableWidgetUploadModel->item(item->row(), 1);
    const QString name = nameItem ? nameItem->text() : QString();
    for (KivoStore::UploadModel* model : KivoStore::User::getInstance()->getPUploadModlesList()) {
        if (model->modelName() == name) {
            m_selectedUploadModel = model;
            onViewUploadModel();
            // The loop must end here: closing the dialog can apply a held reply, which destroys
            // the records being walked.
            return;
        }
    }
}

// Runs a dialog with list replies held back, then applies the one that arrived meanwhile, if any.
void LibraryUI::runUploadDialog(QDialog* dialog)
{
    {
        // The inner block restores the flag before the held reply is replayed; with the flag still
        // set, onUploadedReply would only store it again.
        QScopedValueRollback<bool> open(m_uploadDialogOpen, true);
        prompts()->runDialog(dialog);
    }
    if (!m_deferredUploadIndex.isNull()) {
        const QByteArray body = m_deferredUploadIndex;
        // Cleared before the replay, not after: if an outer dialog is still open the reply is
        // stored once more, and a later clear would lose it.
        m_deferredUploadIndex = QByteArray();
        onUploadedReply(KivoStore::HttpOper::eRequireUploadModelIndex, body);
    }
}

void LibraryUI::onViewUploadModel()
{
    ReviewDetailUI dialog(tr("Model Details"), this);
    dialog.init(m_selectedUploadModel);
    runUploadDialog(&dialog);
}

// The inner block destroys the dialog before the tree click is repeated. The click is repeated
// however the dialog was closed, as its result is not looked at.
void LibraryUI::onChangedUploadModel()
{
    {
        EditModelUI dialog(tr("Edit"), this);
        dialog.init(m_selectedUploadModel);
        runUploadDialog(&dialog);
    }
    rerunTreeClick();
}

void LibraryUI::onDeleteUploadModel()
{
    const int answer =
        prompts()->choise(this, QPoint(), tr("Confirm"), tr("Are you sure you want to delete this item?"), tr("Yes"),
                          tr("Cancel"), QString());
    // Only answer 1 sends the request. Its outcome arrives later as a delete reply in
    // onUploadedReply.
    if (answer == 1)
        KivoStore::HttpOper::getInstance()->requireUploadModelDelete(m_selectedUploadModel->id());
}

void LibraryUI::rerunTreeClick()
{
    if (QTreeWidgetItem* current = m_pTreeWidget->currentItem())
        on_m_pTreeWidget_itemClicked(current, 0);
}

// The review state decides the entries: a model in eInReviewing gets View alone, one in
// eWaitingToReview or eInRevise gets View, Edit and Delete, and other states get View and Delete.
void LibraryUI::contextMenuUpload(QMenu* menu)
{
    const int level = m_selectedUploadModel->Level();
    menu->addAction(tr("View"), this, &LibraryUI::onViewUploadModel);
    menu->addSeparator();
    if (level == KivoStore::UploadModel::eWaitingToReview || level == KivoStore::UploadModel::eInRevise)
        menu->addAction(tr("Edit"), this, &LibraryUI::onChangedUploadModel);
    if (level != KivoStore::UploadModel::eInReviewing)
        menu->addAction(tr("Delete"), this, &LibraryUI::onDeleteUploadModel);
}

// Returns true once the menu has been shown and closed, and false if there is no current cell or
// another view is open.
bool LibraryUI::uploadedContextMenu(QContextMenuEvent* event)
{
    Q_UNUSED(event)
    QTableWidgetItem* current = m_pTableWidgetUploadModel->currentItem();
    if (!current)
        return false;
    const int row = current->row();
    const QTableWidgetItem* nameItem = m_pTableWidgetUploadModel->item(row, 1);
    const QList<KivoStore::UploadModel*> models = KivoStore::User::getInstance()->getPUploadModlesList();
    // Rows follow the order of the records, so the row number finds the model; the name must match
    // as well, in case the table and the records differ. This comes before the menu is built,
    // because the entries depend on the selected model's state.
    if (nameItem && row < models.size() && models.at(row)->modelName() == nameItem->text())
        m_selectedUploadModel = models.at(row);
    if (!isUploadedView())
        return false;
    QMenu menu;
    menu.setGeometry(QRect(QCursor::pos(), QSize(50, 20)));
    contextMenuUpload(&menu);
    menu.exec(QCursor::pos());
    return true;
}

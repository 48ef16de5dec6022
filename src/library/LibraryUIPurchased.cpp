// LibraryUI: the purchased view (its table, the list reply and the downloading checks) and the
// dispatch of service replies. Kept apart from the page frame in LibraryUI.cpp.
#include "LibraryUI.h"

#include "DownLoadBtnUI.h"
#include "KivoCrossOS.h"
#include "KivoLatestResult.h"
#include "KivoPrompts.h"
#include "KivoPurchasePaths.h"
#include "KivoStoreBuyedModel.h"
#include "KivoStoreImpl.h"
#include "KivoStoreJsonParse.h"
#include "KivoStoreUser.h"
#include "LabelUI.h"
#include "LicenseShowUI.h"
#include "PurchasedItem.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {

constexpr int kPurchasedRows = 10;

QTableWidgetItem* purchasedCell(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

} // namespace

void LibraryUI::initPurchasedTable()
{
    QTableWidget* table = m_pPurchasedTableWidget;
    table->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section{font:12pt;};"));
    table->horizontalHeader()->setFixedHeight(40);
    table->horizontalHeader()->setVisible(true);
    table->setColumnCount(7);
    table->setRowCount(kPurchasedRows);
    for (int c = 1; c <= 4; ++c)
        table->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Stretch);
    for (int r = 0; r < kPurchasedRows; ++r)
        table->verticalHeader()->setSectionResizeMode(r, QHeaderView::Stretch);
    table->verticalHeader()->setSectionsClickable(false);
    table->setHorizontalHeaderLabels(
        {QString(), tr("Name"), tr("Download/Print"), tr("Time"), tr("Printer"), tr("Author"), tr("Operate")});
    table->setShowGrid(false);
    table->setAlternatingRowColors(true);
    if (!m_pLicenseShowUI)
        m_pLicenseShowUI = new LicenseShowUI(tr("License"), this);
}

void LibraryUI::httpRequireResult(KivoStore::HttpOper::OperType type, const QByteArray& data)
{
    switch (type) {
    case KivoStore::HttpOper::eRequireUserLogin:
        KivoStore::JsonParse::getInstance()->parseUserLogin(data);
        break;
    case KivoStore::HttpOper::eRequireBuyedModelList:
        purchasedListReply(data);
        break;
    // The uploaded lists' replies (index, delete) reach the page through its uploaded-replies
    // listener.
    default:
        break;
    }
}

void LibraryUI::readListPage(KivoLatestResult* reader, const QByteArray& body, int rows,
                             std::function<void(const KivoStore::JsonParse::ListReply&)> apply)
{
    // A page of rows is a few kilobytes: read at once. Anything far longer comes from a service
    // that ignores the page size, and its JSON alone would hold the window for seconds.
    constexpr int kReadAtOnceBytes = 64 * 1024;
    if (body.size() <= kReadAtOnceBytes) {
        reader->drop();
        apply(KivoStore::JsonParse::readRecordList(body, 0, rows));
        return;
    }
    reader->start<KivoStore::JsonParse::ListReply>(
        [body, rows] { return KivoStore::JsonParse::readRecordList(body, 0, rows); }, std::move(apply));
}

void LibraryUI::purchasedListReply(const QByteArray& data)
{
    const bool timedOut = data == KivoStore::Impl::timeoutBody();
    readListPage(m_purchasedRead, data, kPurchasedRows, [this, timedOut](const KivoStore::JsonParse::ListReply& reply) {
        applyPurchasedList(reply, timedOut);
    });
}

void LibraryUI::applyPurchasedList(const KivoStore::JsonParse::ListReply& reply, bool timedOut)
{
    int total = 0;
    KivoStore::JsonParse* parser = KivoStore::JsonParse::getInstance();
    if (!parser->applyBuyedModelList(reply, total)) {
        // The reply's reason tells a missing network from a service that answered with an error
        // or refused. The time-out's text is an untranslated marker: it keeps the page's words.
        QString reason = parser->getMsg();
        if (reason.isEmpty() || timedOut)
            reason = tr("Failed to connect to the server. Please check the connection and try again.");
        if (isVisible())
            prompts()->error(nullptr, QPoint(), tr("Request Error"), reason, tr("OK"));
        m_pLabelCurrentpage->setText(QStringLiteral("0"));
        m_pLabelTotalPage->setText(QStringLiteral("0"));
        return;
    }
    cleanPurchasedList();
    m_pPurchasedTableWidget->clearContents();
    const QString base = CROSS_OS_GetDirectoryFromLocationTag(QStringLiteral("PurchasedModelPath_DIR"));
    QString account = KivoStore::User::getInstance()->email();
    account.remove(QLatin1Char('@'));
    account.remove(QLatin1Char('.'));
    // The account name comes from the service: it stays one folder under the base.
    const QString folder = base + QLatin1Char('/') + KivoPurchasePaths::safeName(account);
    // The session holds the rows of the page only, so each record gets its row.
    for (KivoStore::BuyedModel* record : KivoStore::User::getInstance()->vBuyedModel()) {
        auto* row = new PurchasedItem(record, nullptr);
        row->setImg(QPixmap(QStringLiteral(":/img/image/logo.png")));
        row->setImgPath(record->showImg());
        row->setSaveFilePath(folder);
        row->setFileUrl(record->Kstl_Path(), record->getLicenseContents(), record->name());
        row->setName(record->name());
        row->setAuthor(record->summary().user_information());
        row->setPrintType(record->summary().printer_type());
        row->setTime(record->purchasedTime());
        connect(row, &PurchasedItem::sig_startPrint, this, &LibraryUI::onStartPrint);
        m_purchasedItems.append(row);
    }
    paging(m_pLabelCurrentpage->text().toInt(), total);
    emit sig_updatePurchasedTable();
}

void LibraryUI::onUpdatePurchasedTableWidget()
{
    QTableWidget* table = m_pPurchasedTableWidget;
    table->clearContents();
    for (int i = 0; i < m_purchasedItems.size() && i < table->rowCount(); ++i) {
        PurchasedItem* row = m_purchasedItems.at(i);
        if (!row)
            break;
        table->setCellWidget(i, 0, row->pImgLabel());
        table->setItem(i, 1, purchasedCell(row->Name()));
        table->setItem(i, 3, purchasedCell(row->getTime()));
        table->setItem(i, 4,
                       purchasedCell(row->getPrintType().isEmpty() ? QStringLiteral("MORVO") : row->getPrintType()));
        table->setItem(i, 5, purchasedCell(row->getAuthor()));
        DownLoadBtnUI* control = row->downloadControl();
        if (!control)
            continue;
        table->setCellWidget(i, 2, control);
        table->setCellWidget(i, 6, row->getPWidgetCommit());
        connect(control, &DownLoadBtnUI::sig_click, m_pLicenseShowUI, &LicenseShowUI::setLicenseContents,
                Qt::UniqueConnection);
        connect(m_pLicenseShowUI, &LicenseShowUI::agreeBtnClicked, control, &DownLoadBtnUI::on_stareDownload,
                Qt::UniqueConnection);
        connect(m_pLicenseShowUI, &LicenseShowUI::sig_dismissed, control, &DownLoadBtnUI::clearAsking,
                Qt::UniqueConnection);
        // A Download click is the only one the next agreement answers.
        connect(control, &DownLoadBtnUI::sig_click, this, [this, control] {
            for (PurchasedItem* other : qAsConst(m_purchasedItems)) {
                if (other && other->downloadControl() && other->downloadControl() != control)
                    other->downloadControl()->clearAsking();
            }
        });
    }
}

bool LibraryUI::modelIsDownloading()
{
    for (const PurchasedItem* row : qAsConst(m_purchasedItems)) {
        if (row && row->isDownloading())
            return true;
    }
    return false;
}

bool LibraryUI::refuseWhileDownloading()
{
    if (!modelIsDownloading())
        return false;
    prompts()->warning(nullptr, QPoint(), tr("Warning"), tr("Slice file is downloading. Please try again later."),
                       tr("OK"));
    return true;
}

void LibraryUI::cleanPurchasedList()
{
    const QList<PurchasedItem*> rows = m_purchasedItems;
    m_purchasedItems.clear();
    qDeleteAll(rows);
}

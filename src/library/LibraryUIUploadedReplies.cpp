// LibraryUI: the replies of the uploaded-model lists (a page of models, a deletion). The rows show
// the model's name and creation time; the picture and review-badge cells come with the uploaded
// rows of the uploaded-models work, which replaces this fill.
#include "LibraryUI.h"

#include "KivoLibraryPrompts.h"
#include "KivoStoreJsonParse.h"
#include "KivoStoreUploadModel.h"
#include "KivoStoreUser.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

QTableWidgetItem* uploadedCell(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

} // namespace

void LibraryUI::uploadModelIndexReply(const QByteArray& data)
{
    int total = 0;
    if (!KivoStore::JsonParse::getInstance()->parseUploadModelIndex(data, total))
        total = 0;
    QTableWidget* table = m_pTableWidgetUploadModel;
    table->clearContents();
    paging(m_pLabelCurrentpage->text().toInt(), total);
    if (total == 0)
        return;
    int row = 0;
    for (const KivoStore::UploadModel* model : KivoStore::User::getInstance()->getPUploadModlesList()) {
        if (!model)
            continue;
        if (row >= table->rowCount())
            break;
        table->setItem(row, 1, uploadedCell(model->modelName()));
        table->setItem(row, 2, uploadedCell(model->createTime()));
        ++row;
    }
}

void LibraryUI::uploadModelDeleteReply(const QByteArray& data)
{
    if (!KivoStore::JsonParse::getInstance()->parseUploadModelDelete(data)) {
        m_prompts->error(tr("Error"), tr("Failed to delete this item. Please try again."), tr("OK"));
        return;
    }
    const QString code = QJsonDocument::fromJson(data).object().value(QStringLiteral("msg0")).toVariant().toString();
    QString text;
    if (code == QLatin1String("100000")) {
        text = tr("Model is deleted successfully!");
        // Page 1 of the current list again; the reload starts before the message shows.
        if (QTreeWidgetItem* current = m_pTreeWidget->currentItem())
            on_m_pTreeWidget_itemClicked(current, 0);
    } else if (code == QLatin1String("011004")) {
        text = tr("Model is failed to delete, please try again!");
    } else if (code == QLatin1String("011009")) {
        text = tr("Free models cannot be deleted within 90 days.");
    }
    m_prompts->message(tr("Message"), text, tr("OK"));
}

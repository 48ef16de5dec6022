/*
 * Fills the form from a model, sends the user's changes through the store's HTTP client and
 * applies the answers that come back through httpRequireResult. Showing the dialog asks for the
 * model's details, and that reply rebuilds the picture tiles. Added pictures are different: each
 * has its own network reply, tracked in m_uploads until it finishes. Tiles can go while a request
 * is running, so m_uploads and m_pendingDelete hold guarded pointers that turn null with the tile.
 */
#include "EditModelUI.h"

#include "ImgShowUI.h"
#include "KivoModelInfoRules.h"
#include "KivoPrompts.h"
#include "KivoStoreJsonParse.h"
#include "KivoStoreUploadModel.h"
#include "Ui_KivoUploadModelWin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkReply>
#include <QPushButton>
#include <QTextEdit>

#include <cmath>

EditModelUI::EditModelUI(QString title, QWidget* parent)
    : KivoDialog(title, parent)
    , m_ui(new Ui_KivoUploadModelWin)
{
    // The widgets must exist before registration, because answers delivered to this delegate write
    // to them.
    initWidget();
    KivoStore::HttpOper::getInstance()->registerHttpDelegate(this);
}

EditModelUI::~EditModelUI()
{
    // Teardown runs from the outside in: first no more store answers, then no more upload signals,
    // and only then are the tiles and the form deleted.
    KivoStore::HttpOper::getInstance()->unRegisterHttpDelegate(this);
    abortUploads();
    clearImgUI();
    delete m_ui;
}

void EditModelUI::abortUploads()
{
    // The keys are copied because the map is emptied before the replies are touched.
    const QList<QNetworkReply*> replies = m_uploads.keys();
    m_uploads.clear();
    for (QNetworkReply* reply : replies) {
        // abort() emits finished at once; still connected, it would run onUploadFinished and show
        // an upload error while the dialog is being destroyed.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void EditModelUI::initWidget()
{
    m_ui->setupUi(contentWidget());
    m_ui->modelname_lineedit->setTextMargins(0, 0, 0, 0);
    m_ui->modelname_lineedit->setValidator(KivoModelInfoRules::makeNameValidator(m_ui->modelname_lineedit));
    connect(m_ui->description_lineedit, &QTextEdit::textChanged, this, &EditModelUI::slotTextChanged);
    m_ui->description_lineedit->setAcceptRichText(true);
    // clicked fires for the user's clicks but not for setChecked(), so showFee can set the box
    // without running freebtn_clicked; init therefore sets the fee field's enabled state itself.
    connect(m_ui->free_btn, &QCheckBox::clicked, this, &EditModelUI::freebtn_clicked);
    m_ui->upload_btn->hide();
    m_ui->cancel_btn->hide();
    m_ui->close_btn->hide();
    m_ui->title_label->hide();
    m_ui->category_label->hide();
    m_ui->category_combobox->hide();
    connect(m_ui->m_pBtnEditPicUIAddPic, &QPushButton::clicked, this, &EditModelUI::on_m_pBtnEditPicUIAddPic_clicked);
    connect(m_ui->m_pBtnEditPicUISubmit, &QPushButton::clicked, this, &EditModelUI::on_m_pBtnEditPicUISubmit_clicked);
    clearImgUI();
    resize(687, 580);
}

void EditModelUI::showFee(float price)
{
    // A float is compared with a tolerance: 0 counts as Free and empties the fee field, while 0.5
    // is shown as a fee with Free unticked.
    if (std::fabs(price) < 1e-6f) {
        m_ui->dollar_lineedit->clear();
        m_ui->free_btn->setChecked(true);
    } else {
        m_ui->dollar_lineedit->setText(KivoModelInfoRules::feeText(price));
        m_ui->free_btn->setChecked(false);
    }
}

void EditModelUI::init(KivoStore::UploadModel* Model)
{
    // The dialog keeps the pointer without owning it, so the model must outlive the dialog's use
    // of it. A null model leaves the form as it is, and the handlers that need an id then send
    // nothing.
    m_model = Model;
    if (!m_model)
        return;
    m_ui->modelname_lineedit->setText(m_model->modelName());
    showFee(m_model->modelPrice());
    m_ui->dollar_lineedit->setEnabled(!m_ui->free_btn->isChecked());
    m_ui->description_lineedit->setPlainText(m_model->modelDesc());
    // Licence codes start at 1 and combo box rows at 0: code 3 selects row 2, and submitting sends
    // 2 + 1 = 3 again. Code 0 leaves the current selection alone.
    const int code = m_model->getLicenseContents();
    if (code != 0)
        m_ui->license_combobox->setCurrentIndex(code - 1);
}

void EditModelUI::showEvent(QShowEvent* event)
{
    // The form already shows what init() found in the model; the answer to this request refreshes
    // fee and description and brings the pictures.
    KivoDialog::showEvent(event);
    if (m_model)
        KivoStore::HttpOper::getInstance()->requireUploadModelDetail(m_model->id());
}

ImgShowUI* EditModelUI::addTile()
{
    auto* tile = new ImgShowUI(m_ui->m_pWidgetEditPicture);
    connect(tile, &ImgShowUI::sig_deletePicture, this, &EditModelUI::onDeletePic);
    m_ui->horizontalLayout_6->addWidget(tile);
    m_tiles.append(tile);
    // A deletion in flight keeps every delete button disabled, new tiles included.
    if (m_pendingDelete)
        tile->deleteButton()->setEnabled(false);
    return tile;
}

// Deletes the tile at once, so it must not be called from one of that tile's own signals. An
// upload still listed for the tile keeps running, and its guarded pointer becomes null.
void EditModelUI::removeTile(ImgShowUI* tile)
{
    m_tiles.removeAll(tile);
    m_ui->horizontalLayout_6->removeWidget(tile);
    m_ui->m_pWidgetEditPicture->adjustSize();
    delete tile;
}

void EditModelUI::setDeleteButtonsEnabled(bool enabled)
{
    for (ImgShowUI* tile : qAsConst(m_tiles))
        tile->deleteButton()->setEnabled(enabled);
}

void EditModelUI::httpRequireResult(KivoStore::HttpOper::OperType type, const QByteArray& body)
{
    KivoStore::JsonParse* parser = KivoStore::JsonParse::getInstance();
    KivoPrompts* prompts = KivoPrompts::instance();
    switch (type) {
    case KivoStore::HttpOper::eRequireUploadModelDetail:
        if (!m_model)
            return;
        // The parser writes into m_model, and the lines below read the refreshed values from
        // there.
        if (!parser->parseUploadModelDetail(body, m_model)) {
            prompts->error(this, QPoint(), tr("Error"), tr("Failed to update model's information."), tr("OK"));
            return;
        }
        // The tiles are rebuilt from the reply instead of being matched with the old ones, so
        // tiles from an earlier reply do not appear twice.
        clearImgUI();
        // A model holds at most kMaxPictures; a reply naming more gets no further tiles.
        for (const QString& path : m_model->imglist().mid(0, kMaxPictures)) {
            ImgShowUI* tile = addTile();
            connect(tile, &ImgShowUI::sig_setMainPic, this, &EditModelUI::onSetMainPic);
            tile->setImgUrlPath(path, true);
        }
        // The cover is taken to be the first picture of the list; the reply's order decides it.
        if (!m_tiles.isEmpty())
            m_tiles.first()->setIsMainPicture(true);
        showFee(m_model->modelPrice());
        m_ui->description_lineedit->setPlainText(m_model->modelDesc());
        return;
    case KivoStore::HttpOper::eRequireUploadModelUpdate: {
        if (!parser->parseUploadModelUpdate(body)) {
            prompts->error(this, QPoint(), tr("Error"), tr("Failed to update model's information."), tr("OK"));
            return;
        }
        const QString code = QJsonDocument::fromJson(body).object().value(QStringLiteral("msg0")).toString();
        QString message;
        if (code == QLatin1String("100000"))
            message = tr("Model’s information is updated successfully!");
        else if (code == QLatin1String("011003"))
            message = tr("Model information update is failed: unable to get model’s information from server. Please "
                         "try again!");
        else if (code == QLatin1String("011010"))
            message = tr("Model information update is failed: please try again after confirming the model price.");
        else if (code == QLatin1String("011011"))
            message = tr("The model has been reviewed and cannot be updated.");
        prompts->message(this, QPoint(), tr("Message"), message, tr("OK"));
        close();
        return;
    }
    case KivoStore::HttpOper::eRequireUploadModelDeletePic: {
        // Only the answer to this dialog's own deletion counts, so it removes the tile it was
        // sent for; success or failure ends the deletion.
        if (m_deleteRequest == 0 || KivoStore::HttpOper::getInstance()->answeringRequestId() != m_deleteRequest)
            return;
        // The pending state is reset before the tile goes, so the next deletion can start whatever
        // this answer says.
        m_deleteRequest = 0;
        ImgShowUI* tile = m_pendingDelete;
        m_pendingDelete = nullptr;
        // The tile may be null here if it was destroyed while the request was running; then there
        // is nothing left to remove.
        if (parser->parseUploadModelDeletePic(body) && tile)
            removeTile(tile);
        setDeleteButtonsEnabled(true);
        return;
    }
    case KivoStore::HttpOper::eRequireUploadModelSetMainPic:
        if (parser->parseUploadModelSetMainPic(body)) {
            // The marks are not switched locally: the details are asked for again, and their reply
            // rebuilds the tiles with the new first picture as cover.
            if (m_model)
                KivoStore::HttpOper::getInstance()->requireUploadModelDetail(m_model->id());
        } else {
            prompts->error(this, QPoint(), tr("Error"), tr("Failed to set cover photo. Please try again. "), tr("OK"));
        }
        return;
    default:
        return;
    }
}

void EditModelUI::onDeletePic()
{
    // sender() is set only while a signal is being delivered, so a direct call of this slot does
    // nothing. The tile stays in place until the service confirms the deletion.
    auto* tile = qobject_cast<ImgShowUI*>(sender());
    if (!tile || !m_model || m_pendingDelete)
        return;
    if (tile->getIsMainPicture()) {
        KivoPrompts::instance()->warning(this, QPoint(), tr("Warning"), tr("The cover could not be deleted."),
                                         tr("OK"));
        return;
    }
    m_pendingDelete = tile;
    setDeleteButtonsEnabled(false);
    KivoStore::HttpOper* client = KivoStore::HttpOper::getInstance();
    client->requireUploadModelDeletePic(m_model->id(), tile->getImgFileURL());
    // Read straight after sending, before another request can become the last one;
    // httpRequireResult compares it with the id being answered.
    m_deleteRequest = client->lastRequestId();
}

void EditModelUI::onSetMainPic(QString url)
{
    if (m_model)
        KivoStore::HttpOper::getInstance()->requireUploadModelSetMainPic(m_model->id(), url);
}

void EditModelUI::on_m_pBtnEditPicUIAddPic_clicked()
{
    KivoPrompts* prompts = KivoPrompts::instance();
    const QString tooMany = tr("The number of images has exceeded the maximum(9).");
    if (m_tiles.size() >= kMaxPictures) {
        prompts->warning(this, QPoint(), tr("Warning"), tooMany, tr("OK"));
        return;
    }
    QStringList files = prompts->openFileNames(this, tr("Open"), QCoreApplication::applicationDirPath(),
                                               tr("Image Files (*.png *.jpg *.bmp)"));
    // With 7 tiles present 2 places are left: choosing 4 files gives the warning, and the first 2
    // are still added.
    const int places = kMaxPictures - m_tiles.size();
    if (files.size() > places) {
        prompts->warning(this, QPoint(), tr("Warning"), tooMany, tr("OK"));
        files = files.mid(0, places);
    }
    m_chosenPaths = files;
    for (const QString& path : qAsConst(files)) {
        const QFileInfo info(path);
        // The division drops the fraction: a file of 5.9 MiB counts as 5 and passes, one of
        // 6291456 bytes counts as 6 and is refused. A refusal ends the batch, while files before
        // it are already uploading.
        if (info.size() / 1048576 > kMaxPictureMiB) {
            prompts->warning(this, QPoint(), tr("Warning"),
                             tr("%1 exceeds the maximum allowed size of 5MB.Please try again. ").arg(info.fileName()),
                             tr("OK"));
            return;
        }
        ImgShowUI* tile = addTile();
        QNetworkReply* reply = tile->setImgFilePath(m_model ? m_model->id() : -1, path);
        // Without a reply there is no upload to track. With one, the dialog is the connection's
        // context, which lets abortUploads cut it with a single disconnect.
        if (reply) {
            m_uploads.insert(reply, tile);
            connect(reply, &QNetworkReply::finished, this, [this, reply] { onUploadFinished(reply); });
        }
    }
    if (!m_tiles.isEmpty())
        m_tiles.first()->setIsMainPicture(true);
}

void EditModelUI::onUploadFinished(QNetworkReply* reply)
{
    // take() also removes the entry, so abortUploads will not touch a reply that has finished. The
    // reply is emitting its signal right now, hence deleteLater() instead of delete.
    const QPointer<ImgShowUI> tile = m_uploads.take(reply);
    reply->deleteLater();
    QString path;
    const QByteArray body = reply->readAll();
    if (KivoStore::JsonParse::getInstance()->parseUploadModelUpdatePic(body, path)) {
        // The tile already shows the local file, so only the service path is stored, without a
        // download; a later deletion sends this path.
        if (tile)
            tile->setImgUrlPath(path, false);
        return;
    }
    KivoPrompts::instance()->error(this, QPoint(), tr("Error"), tr("Image Upload Failed! "), tr("OK"));
    if (tile && m_tiles.contains(tile))
        removeTile(tile);
}

// Checks go from empty fields to the fee's form to the agreement, and the first that fails shows
// its text and ends the submit. The dialog stays open after sending; the update's answer closes
// it.
void EditModelUI::on_m_pBtnEditPicUISubmit_clicked()
{
    const QString name = m_ui->modelname_lineedit->text();
    const QString summary = m_ui->description_lineedit->toPlainText();
    // Stays "0" when Free is ticked, whatever the fee field holds, and is sent as a price of 0.
    QString price = QStringLiteral("0");
    QStringList missing;
    if (name.trimmed().isEmpty())
        missing << tr("Model Name");
    if (summary.trimmed().isEmpty())
        missing << tr("Description");
    if (!m_ui->free_btn->isChecked() && m_ui->dollar_lineedit->text().isEmpty())
        missing << tr("License Fee");
    if (!missing.isEmpty()) {
        m_ui->error_label->setText(KivoModelInfoRules::missingText(missing));
        return;
    }
    if (!m_ui->free_btn->isChecked()) {
        price = m_ui->dollar_lineedit->text();
        if (!KivoModelInfoRules::isValidFee(price)) {
            m_ui->error_label->setText(KivoModelInfoRules::feeError(price));
            return;
        }
    }
    if (!m_ui->agree_checkbox->isChecked()) {
        m_ui->error_label->setText(tr("Make sure to read the guideline of the community before uploading"));
        return;
    }
    if (!m_model)
        return;
    KivoStore::HttpOper::getInstance()->requireUploadModelUpdate(m_model->id(), name, price.toFloat(), summary,
                                                                 m_ui->license_combobox->currentIndex() + 1);
}

void EditModelUI::freebtn_clicked()
{
    if (m_ui->free_btn->isChecked()) {
        // The old fee is not kept: after unticking Free the field is empty, and submitting it that
        // way reports the licence fee as missing.
        m_ui->dollar_lineedit->clear();
        m_ui->dollar_lineedit->setEnabled(false);
    } else {
        m_ui->dollar_lineedit->setEnabled(true);
    }
}

void EditModelUI::slotTextChanged()
{
    // Runs for typed text and also for the setPlainText calls in init() and in the details reply.
    KivoModelInfoRules::limitSummary(m_ui->description_lineedit);
}

void EditModelUI::clearImgUI()
{
    // The member list is emptied first, so it never holds a pointer to a tile already deleted.
    const QList<ImgShowUI*> tiles = m_tiles;
    m_tiles.clear();
    for (ImgShowUI* tile : tiles) {
        if (tile == m_pendingDelete)
            m_pendingDelete = nullptr;
        delete tile;
    }
    // The tile awaiting deletion is gone, so its answer has nothing to act on. With the id at 0
    // httpRequireResult ignores that answer, and the rebuilt tiles start with their delete buttons
    // enabled.
    if (!m_pendingDelete && m_deleteRequest != 0)
        m_deleteRequest = 0;
}

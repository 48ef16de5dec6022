/*
 * Collects a model's details, packs them with the sliced job, its project file and three views,
 * and posts the archive to the store. prepareKivo() checks the form and asks for the project file;
 * compressFile() then gathers the parts and hands them to a worker thread, whose answer leads
 * through onCompressFinished() to uploadInfo() and at last to replyFinished(). m_preparing is set
 * from the accepted form until the post or a failure, and m_reply holds the upload in flight.
 * publicationEnded() is emitted when preparation fails or the reply has been handled.
 */
#include "KivoUpLoadWin.h"

#include "ImgShowUI.h"
#include "KivoCrossOS.h"
#include "KivoDeviceInformationBar.h"
#include "KivoLogCategories.h"
#include "KivoMessageCollection.h"
#include "KivoModelInfoRules.h"
#include "KivoPrepareUpload.h"
#include "KivoProgressBar.h"
#include "KivoPrompts.h"
#include "KivoShadowPainter.h"
#include "KivoSharedConstants.h"
#include "KivoShellAccess.h"
#include "KivoStoreImpl.h"
#include "KivoStoreJsonParse.h"
#include "KivoStoreUser.h"
#include "KivoUploadBodyDevice.h"
#include "KivoUploadWindowFactory.h"
#include "KivoUploadWorker.h"
#include "Ui_KivoUploadModelWin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPainter>
#include <QPushButton>
#include <QTextEdit>

namespace {

// The names and the codes below are paired by index in init(), so a new entry needs its partner at
// the same place and a higher loop bound there. The codes do not follow the order of the names:
// Tools, the eighth, has 12, while Learning before it has 14.
const char* const kUploadCategoryNames[] = {"Models",    "Art",      "Fashion", "Gadgets", "Hobby",
                                            "Household", "Learning", "Tools",   "Toys"};
const int kUploadCategoryCodes[] = {7, 8, 9, 10, 11, 13, 14, 12, 15};

} // namespace

KivoUpLoadWin::KivoUpLoadWin(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui_KivoUploadModelWin)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint);
    init();
    m_network = new QNetworkAccessManager(this);
    connect(m_network, &QNetworkAccessManager::finished, this, &KivoUpLoadWin::replyFinished);
    m_prepare = new KivoPrepareUpload(QString());
    // A queued signal copies its arguments by registered type, so this map type must be known
    // before it can cross to the worker's thread.
    qRegisterMetaType<QMap<QString, QIODevice*>>("QMap<QString,QIODevice*>");
    m_worker = new KivoUploadWorker();
    m_worker->moveToThread(&m_thread);
    // The worker has no parent, since an object with one cannot change threads; the end of the
    // thread deletes it instead.
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(this, &KivoUpLoadWin::compressFiles, m_worker, &KivoUploadWorker::compressFiles);
    connect(this, &KivoUpLoadWin::compressFromDevice, m_worker, &KivoUploadWorker::compressFromIoDeveice);
    connect(m_worker, &KivoUploadWorker::compressFinished, this, &KivoUpLoadWin::onCompressFinished,
            Qt::QueuedConnection);
    m_thread.setObjectName(QStringLiteral("KivoUploadWorker"));
    m_thread.start(QThread::InheritPriority);
}

KivoUpLoadWin::~KivoUpLoadWin()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
    // Destroying a QThread that still runs aborts the program, so the member is stopped and waited
    // for. quit() lets a compression already running return first, and m_prepare, which supplied
    // its input, is deleted only after that.
    m_thread.quit();
    m_thread.wait();
    // The tiles are deleted before the base class deletes the child widgets. Each one leaves its
    // parent as it goes, so none is deleted twice.
    clearImgUI();
    delete m_prepare;
    delete m_ui;
}

void KivoUpLoadWin::installInWorkArea()
{
    // The window gets no parent, so Qt does not tie its lifetime to the page; the page is passed
    // through setWorkAreaPage() instead.
    KivoUploadWindowFactory::install([](QWidget* page) {
        auto* window = new KivoUpLoadWin(nullptr);
        window->setWorkAreaPage(page);
        return static_cast<QWidget*>(window);
    });
}

void KivoUpLoadWin::init()
{
    m_ui->setupUi(this);
    m_ui->title_label->setObjectName(QStringLiteral("m_pLabelTitle"));
    m_ui->title_label->setText(tr("Upload"));
    setWindowTitle(m_ui->title_label->text());
    connect(m_ui->close_btn, &QPushButton::clicked, this, &KivoUpLoadWin::onCloseBtnClicked);
    m_ui->modelname_lineedit->setTextMargins(0, 0, 0, 0);
    // Owned by the line edit and deleted with it.
    m_ui->modelname_lineedit->setValidator(KivoModelInfoRules::makeNameValidator(m_ui->modelname_lineedit));
    // The entry's value 0 is what prepareKivo() reads as no category chosen, since it asks for at
    // least 1.
    m_ui->category_combobox->addItem(tr("Select a category"), 0);
    for (int i = 0; i < 9; ++i)
        m_ui->category_combobox->addItem(QString::fromLatin1(kUploadCategoryNames[i]), kUploadCategoryCodes[i]);
    connect(m_ui->description_lineedit, &QTextEdit::textChanged, this, &KivoUpLoadWin::slotTextChanged);
    m_ui->description_lineedit->setAcceptRichText(true);
    connect(m_ui->free_btn, &QCheckBox::clicked, this, &KivoUpLoadWin::freebtn_clicked);
    m_ui->cancel_btn->setObjectName(QStringLiteral("cancel_btn"));
    // There is nothing to cancel until uploadInfo() has posted a request.
    m_ui->cancel_btn->setEnabled(false);
    connect(m_ui->upload_btn, &QPushButton::clicked, this, &KivoUpLoadWin::prepareKivo);
    connect(m_ui->cancel_btn, &QPushButton::clicked, this, &KivoUpLoadWin::onCancelBtnClicked);
    m_ui->m_pBtnEditPicUIAddPic->hide();
    m_ui->m_pWidgetEditPicture->hide();
    m_ui->m_pBtnEditPicUISubmit->hide();
    connect(m_ui->m_pBtnEditPicUIAddPic, &QPushButton::clicked, this, &KivoUpLoadWin::addImages);
    clearImgUI();
    resize(690, 570);
}

// Only the last suffix of the job's name is dropped: a job "cube.v2.abc" gives "cube.v2.kivo" in
// the same folder. The result follows the job held, not the name typed in the form.
QString KivoUpLoadWin::projectPath() const
{
    // Beside the job it is packed with, in the history of the job's own type.
    return QFileInfo(m_job.filePath).absolutePath() + QLatin1Char('/') + m_sliceName + QStringLiteral(".kivo");
}

// replyFinished() hides this window before it shows a result box, so the box hangs on the
// work-area page and not on the window.
QWidget* KivoUpLoadWin::boxParent() const
{
    return m_page ? m_page.data() : nullptr;
}

// The progress bar is optional; without one the upload runs on unseen.
void KivoUpLoadWin::setBar(const QString& text, int percent)
{
    if (probar_wid)
        probar_wid->setinfo(text, percent);
}

void KivoUpLoadWin::onSliceJobMade(const KivoSliceResult& job)
{
    m_job = job;
    // Kept apart from the line edit, which only starts with this name: the user may change it, and
    // OnUploadProgressOne() clears it while projectPath() still needs the original.
    m_sliceName = QFileInfo(job.filePath).completeBaseName();
    m_ui->modelname_lineedit->setText(m_sliceName);
}

void KivoUpLoadWin::onSliceNameChanged(QString name, QString type)
{
    // The job held already keeps its facts; a file known only by its path and type is named in
    // the window but never packed (prepareFile refuses a job of no known format).
    if (name == m_job.filePath && type == m_job.printerType)
        return;
    // Starts from a fresh result, so no facts of the previous job are mixed with the new path.
    KivoSliceResult job;
    job.filePath = name;
    job.printerType = type;
    onSliceJobMade(job);
}

namespace {

// The printer the user chose in the printer bar (empty: none, or no bar).
QString chosenPrinterSerial()
{
    KivoShellAccess* shell = KivoShellAccess::get();
    const auto* bar = shell ? qobject_cast<KivoDeviceInformationBar*>(shell->printerBar()) : nullptr;
    return bar ? bar->chosenSerialNumber() : QString();
}

} // namespace

// Empty fields are gathered and named together, while the fee, the guideline box and the job are
// checked one after another, each stopping with its own message. Nothing is changed but the error
// line until all checks have passed.
void KivoUpLoadWin::prepareKivo()
{
    const QString name = m_ui->modelname_lineedit->text();
    const QString summary = m_ui->description_lineedit->toPlainText();
    const int category = m_ui->category_combobox->currentData().toInt();
    const QString email = KivoStore::User::getInstance()->email();
    QString price = QStringLiteral("0");
    QStringList missing;
    if (name.trimmed().isEmpty())
        missing << tr("Model Name");
    if (category < 1)
        missing << tr("Category");
    if (summary.trimmed().isEmpty())
        missing << tr("Description");
    // The price stays "0" for a free model, so an empty fee counts as missing only when the free
    // box is not ticked.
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
    // Only a layer job file whose facts are held is sent: its project is written beside it.
    if (m_job.format != KivoSliceResult::Format::LayerFile || m_job.filePath.isEmpty()) {
        m_ui->error_label->setText(KivoPrepareUpload::tr("Slice not found, please slice a model first"));
        return;
    }
    // The combo box counts from 0 and the licence number from 1, so the first entry is passed on
    // as 1.
    m_prepare->preparePrintInfo(name, email, summary, QString::number(category), price,
                                m_ui->license_combobox->currentIndex() + 1, m_job, chosenPrinterSerial());
    m_ui->error_label->clear();
    setChildrenEnable(false);
    // Must follow setChildrenEnable(false), which switches the cancel button on; no reply exists
    // yet that it could abort.
    m_ui->cancel_btn->setEnabled(false);
    // Set before the signal: a directly connected receiver may call compressFile() or
    // onPrepareSceneFileFailed() before emit returns, and both ignore calls while the flag is
    // false.
    m_preparing = true;
    emit prepareSceneFile(projectPath());
}

// The common way out for failures before the post. It drops the flag first, so a later
// compressFile() does nothing, then gives the form back to the user. An empty reason selects the
// general text.
void KivoUpLoadWin::failPreparation(const QString& reason)
{
    m_preparing = false;
    setChildrenEnable(true);
    m_ui->cancel_btn->setEnabled(false);
    m_ui->error_label->setText(reason.isEmpty() ? tr("Failed to prepare the model files.") : reason);
    emit publicationEnded();
}

// A report that arrives when no preparation is running is ignored, so the form and its error line
// stay as they are.
void KivoUpLoadWin::onPrepareSceneFileFailed()
{
    if (m_preparing)
        failPreparation(QString());
}

// Continues the run once the project file exists. The three views are encoded as PNG in memory,
// the job's file is added, and the signal passes the set to the worker; the answer arrives in
// onCompressFinished().
void KivoUpLoadWin::compressFile()
{
    if (!m_preparing)
        return;
    KivoMessageCollection* collection = KivoMessageCollection::getInstance();
    collection->collectApplicationInfo();
    const struct
    {
        QBuffer* buffer;
        QImage* image;
        const char* entry;
    } views[] = {
        {&m_topView, collection->getTopView(), "scene_top.png"},
        {&m_frontView, collection->getFrontView(), "scene_front.png"},
        {&m_perspectiveView, collection->getPerspectiveView(), "scene_all.png"},
    };
    for (const auto& view : views) {
        // QBuffer ignores setData() while it is open, so it is closed first. Emptying it keeps
        // bytes of a longer image from an earlier run from trailing the new one.
        view.buffer->close();
        view.buffer->setData(QByteArray());
        view.buffer->open(QIODevice::WriteOnly);
        view.image->save(view.buffer, "PNG");
        view.buffer->close();
        m_prepare->prepareImageView(QString::fromLatin1(view.entry), *view.buffer);
    }
    if (!m_prepare->prepareFile(m_job)) {
        failPreparation(m_prepare->getErrorInfo());
        return;
    }
    emit compressFromDevice(m_prepare->getZipFiles(), m_prepare->getZipFile(), m_prepare->getPrintInfo());
}

void KivoUpLoadWin::onCompressFinished(QString compressedFiles, QByteArray mPrintInfo)
{
    qCDebug(kivoLibrary) << "compress finished........";
    // An empty path is the worker's report of failure.
    if (compressedFiles.isEmpty()) {
        failPreparation(QString());
        return;
    }
    uploadInfo(compressedFiles, mPrintInfo);
}

// Posts the archive as a multipart body made of a head with the hash, the file and a tail with the
// print information. Up to the post a failure goes through failPreparation(); after it the outcome
// is left to replyFinished().
void KivoUpLoadWin::uploadInfo(QString zipFile, QByteArray mPrintInfo)
{
    if (probar_wid) {
        probar_wid->setWindowTitle(tr("Uploading model"));
        probar_wid->setToolTip(tr("Uploading model"));
        // The replacement turns ": %0%" into ": 0%", leaving the last percent sign in place.
        probar_wid->setinfo(
            tr("Uploading") + QStringLiteral(": %0%").replace(QStringLiteral("%0"), QStringLiteral("0")), 0);
        probar_wid->show();
    }
    // Hashed in chunks and posted from disk: the archive is never read whole into memory.
    const QByteArray md5 = KivoUploadBodyDevice::fileMd5Hex(zipFile);
    auto* body =
        new KivoUploadBodyDevice(KivoUploadBodyDevice::multipartHead(boundary(), md5, QFileInfo(zipFile).fileName()),
                                 zipFile, KivoUploadBodyDevice::multipartTail(boundary(), mPrintInfo));
    // An empty hash means the archive could not be read. The body has no parent yet, so it is
    // deleted by hand on this path.
    if (md5.isEmpty() || !body->open(QIODevice::ReadOnly)) {
        qCDebug(kivoLibrary) << "file is open filed!";
        delete body;
        failPreparation(QString());
        return;
    }
    // From here on m_reply stands for the run, and the cancel button has something to act on.
    m_preparing = false;
    m_ui->cancel_btn->setEnabled(true);
    QNetworkRequest request = KivoStore::Impl::makeRequest(KivoSharedConstants::URL_FILE_UPLOAD,
                                                           "multipart/form-data; boundary=" + boundary());
    request.setHeader(QNetworkRequest::ContentLengthHeader, body->size());
    QNetworkReply* reply = m_network->post(request, body);
    KivoStore::Impl::boundReply(reply, KivoStore::Impl::kStandardTimeoutMs, true);
    // The network code reads the body while it sends, so it must live as long as the reply; as its
    // child it is deleted with it.
    body->setParent(reply);
    connect(reply, &QNetworkReply::errorOccurred, this, &KivoUpLoadWin::upLoadError);
    connect(reply, &QNetworkReply::uploadProgress, this, &KivoUpLoadWin::OnUploadProgressOne);
    m_reply = reply;
}

void KivoUpLoadWin::OnUploadProgressOne(qint64 bytesSent, qint64 bytesTotal)
{
    // Guards the division below, and keeps 0 of 0 from being taken for a finished upload.
    if (bytesTotal == 0)
        return;
    // All bytes sent is not yet success: the server's answer still goes to replyFinished(), which
    // may turn the bar to a failure.
    if (bytesSent == bytesTotal) {
        setBar(KivoProgressBar::readyText(), 100);
        setChildrenEnable(true);
        m_ui->modelname_lineedit->clear();
        m_ui->description_lineedit->clear();
        m_ui->dollar_lineedit->clear();
        return;
    }
    // Multiplied before dividing, since integer division would otherwise give 0 until the end: 512
    // of 2048 bytes is 51200 / 2048 = 25.
    const int percent = static_cast<int>(bytesSent * 100 / bytesTotal);
    setBar(tr("Uploading:") + QString::number(percent) + QLatin1Char('%'), percent);
}

// Only unlocks the form; the message for the user comes from replyFinished(), which also receives
// the failed reply.
void KivoUpLoadWin::upLoadError(QNetworkReply::NetworkError errorCode)
{
    Q_UNUSED(errorCode)
    setChildrenEnable(true);
}

void KivoUpLoadWin::replyFinished(QNetworkReply* reply)
{
    // Only the upload in flight may change the window; another reply is just disposed of.
    if (reply != m_reply) {
        reply->deleteLater();
        return;
    }
    KivoPrompts* prompts = KivoPrompts::instance();
    const QNetworkReply::NetworkError error = reply->error();
    // Both a user's cancel and a reply that was given up on can end as canceled. Only the first is
    // reported quietly, with the window left open; one for which givenUp() holds takes the failure
    // branch below.
    if (error == QNetworkReply::OperationCanceledError && !KivoStore::Impl::givenUp(reply)) {
        setChildrenEnable(true);
        setBar(tr("Upload Canceled"), 100);
    } else if (error != QNetworkReply::NoError) {
        qCDebug(kivoLibrary) << "upload is error.....";
        setChildrenEnable(true);
        setBar(tr("Upload Failed"), 100);
        hide();
        prompts->error(boxParent(), QPoint(), tr("Upload Error"),
                       tr("Failed to connect to the server. Please check your network connection and try again."),
                       tr("OK"));
    } else {
        const QJsonDocument document = QJsonDocument::fromJson(reply->readAll());
        const QJsonObject root = document.object();
        // Starts at 0, the value treated as a refusal. A body that is not JSON parses to an empty
        // object, so the lookups give undefined values and do not fail.
        int code = 0;
        KivoStore::JsonParse::readCode(root.value(QStringLiteral("code")), &code);
        setChildrenEnable(true);
        if (code == 0) {
            // Only the envelope's success is one: a refusal, an unreadable code or a body that
            // is no envelope at all, whatever the transport said.
            const QString msg = KivoStore::JsonParse::readText(root.value(QStringLiteral("msg")));
            setBar(tr("Upload Failed"), 100);
            hide();
            prompts->error(boxParent(), QPoint(), tr("Upload Error"), msg.isEmpty() ? tr("Upload Failed") : msg,
                           tr("OK"));
        } else {
            const QJsonValue data = root.value(QStringLiteral("data"));
            if (data.isObject() && data.toObject().value(QStringLiteral("file_name")).isString())
                qCDebug(kivoLibrary) << "send fileName: "
                                     << data.toObject().value(QStringLiteral("file_name")).toString();
            qCDebug(kivoLibrary) << "upload success!";
            setBar(KivoProgressBar::readyText(), 100);
            hide();
            prompts->message(boxParent(), QPoint(), tr("Upload"), tr("Slice uploaded successfully."), tr("OK"));
        }
    }
    reply->deleteLater();
    // Cleared so that the cancel button and the destructor do not touch a reply already due for
    // deletion.
    m_reply = nullptr;
    // The project was requested by prepareKivo() only to be packed, so it is removed whether the
    // upload succeeded, failed or was canceled.
    if (QFile::exists(projectPath()))
        QFile::remove(projectPath());
    emit publicationEnded();
}

// Locks the form during a run and frees it afterwards. The cancel button goes the opposite way, so
// a caller that wants both off must disable it after this call.
void KivoUpLoadWin::setChildrenEnable(bool enable)
{
    m_ui->modelname_lineedit->setEnabled(enable);
    m_ui->description_lineedit->setEnabled(enable);
    m_ui->close_btn->setEnabled(enable);
    m_ui->free_btn->setEnabled(enable);
    m_ui->upload_btn->setEnabled(enable);
    // The fee box of a free model stays disabled when the rest is unlocked.
    if (!m_ui->free_btn->isChecked())
        m_ui->dollar_lineedit->setEnabled(enable);
    m_ui->cancel_btn->setEnabled(!enable);
}

void KivoUpLoadWin::freebtn_clicked()
{
    if (m_ui->free_btn->isChecked()) {
        // Because the text is dropped, unticking the box later makes prepareKivo() ask for a fee
        // again.
        m_ui->dollar_lineedit->clear();
        m_ui->dollar_lineedit->setEnabled(false);
    } else {
        m_ui->dollar_lineedit->setEnabled(true);
    }
}

// Hiding keeps the window and what was typed. WA_DeleteOnClose would delete it on close(), which
// is not called here.
void KivoUpLoadWin::onCloseBtnClicked()
{
    m_ui->error_label->clear();
    hide();
}

// abort() ends the reply with a canceled error, and replyFinished() does the rest. Without an
// upload in flight the click has no effect.
void KivoUpLoadWin::onCancelBtnClicked()
{
    if (m_reply)
        m_reply->abort();
}

void KivoUpLoadWin::slotTextChanged()
{
    // Cutting the text fires textChanged again; the nested call finds 254 characters and returns
    // at once, so this does not loop.
    KivoModelInfoRules::limitSummary(m_ui->description_lineedit);
}

void KivoUpLoadWin::addImages()
{
    m_ui->error_label->clear();
    KivoPrompts* prompts = KivoPrompts::instance();
    const QString tooMany = tr("The number of images has exceeded the maximum(9).");
    if (m_tiles.size() >= 9) {
        prompts->warning(this, QPoint(), tr("Warning"), tooMany, tr("OK"));
        return;
    }
    QStringList files = prompts->openFileNames(this, tr("Open"), QCoreApplication::applicationDirPath(),
                                               tr("Image Files (*.png *.jpg *.bmp)"));
    // With 7 tiles and 4 files chosen there are 2 places: the user is warned and the first 2 files
    // are kept.
    const int places = 9 - m_tiles.size();
    if (files.size() > places) {
        prompts->warning(this, QPoint(), tr("Warning"), tooMany, tr("OK"));
        files = files.mid(0, places);
    }
    m_chosenPaths = files;
    for (const QString& path : qAsConst(files)) {
        const QFileInfo info(path);
        if (info.size() / 1048576 > 5) {
            prompts->warning(this, QPoint(), tr("Warning"),
                             tr("%1 exceeds the maximum allowed size of 5MB.Please try again. ").arg(info.fileName()),
                             tr("OK"));
            return;
        }
        auto* tile = new ImgShowUI(m_ui->m_pWidgetEditPicture);
        connect(tile, &ImgShowUI::sig_deletePicture, this, &KivoUpLoadWin::delImages);
        m_ui->horizontalLayout_6->addWidget(tile);
        m_tiles.append(tile);
    }
    // The first tile in the list is the main picture. It is marked after the loop, as delImages()
    // may have removed the one marked before.
    if (!m_tiles.isEmpty())
        m_tiles.first()->setIsMainPicture(true);
}

void KivoUpLoadWin::delImages()
{
    m_ui->error_label->clear();
    // The slot serves all tiles, and sender() tells which one asked. A tile no longer listed is
    // ignored, which covers a second signal while its deletion is pending.
    auto* tile = qobject_cast<ImgShowUI*>(sender());
    if (!tile || !m_tiles.contains(tile))
        return;
    m_tiles.removeAll(tile);
    m_ui->horizontalLayout_6->removeWidget(tile);
    m_ui->m_pWidgetEditPicture->adjustSize();
    // The tile is still emitting the signal that led here, so it must not be deleted at once.
    tile->deleteLater();
}

// Deletes immediately, so it must not be called from a tile's own signal. qDeleteAll() leaves the
// pointers in the list, hence the clear().
void KivoUpLoadWin::clearImgUI()
{
    qDeleteAll(m_tiles);
    m_tiles.clear();
}

// The background is translucent, so what is not painted here shows through. The order matters:
// shadow first, the white panel over it, the blue title strip on top. At 690 by 570 the panel is
// 666 by 546.
void KivoUpLoadWin::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    drawShadow(painter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRect(QRect(12, 12, width() - 24, height() - 24));
    painter.setPen(QColor(0, 0, 0, 50));
    painter.setBrush(QColor(0, 161, 222));
    // The outline adds one pixel to the width, so width() - 1 keeps the right edge inside the
    // window.
    painter.drawRect(QRect(0, 0, width() - 1, 50));
}

void KivoUpLoadWin::drawShadow(QPainter& painter)
{
    KivoShadowPainter::draw(painter, size(), KivoShadowPainter::frameWidth());
}

// Only a left press in the top 30 pixels starts a drag. With the window at (100, 100) and a press
// at (150, 110) the offset is (50, 10), so moving to (200, 160) puts the window at (150, 150).
void KivoUpLoadWin::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && qRound(event->localPos().y()) <= 30) {
        m_dragging = true;
        m_dragOffset = event->globalPos() - pos();
    } else {
        m_dragging = false;
    }
    QWidget::mousePressEvent(event);
}

void KivoUpLoadWin::mouseMoveEvent(QMouseEvent* event)
{
    // The button test keeps a plain hover from moving the window while m_dragging is still set
    // from the last press.
    if (m_dragging && event->buttons() != Qt::NoButton)
        move(event->globalPos() - m_dragOffset);
    QWidget::mouseMoveEvent(event);
}

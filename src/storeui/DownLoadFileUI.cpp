/*
 * Runs a single HTTP download behind a small progress dialog. The user picks a folder first, then
 * the GET is sent, and arriving data is appended to the open file until the reply finishes. The
 * finish handler decides the outcome: cancelled, failed, redirected or complete. The reply and the
 * file are shared by all the slots, and a null pointer means that there is none at the moment.
 * Cancelling goes through the same finish handler, steered by the abort flag.
 */
#include "DownLoadFileUI.h"

#include "KivoPrompts.h"
#include "KivoShellAccess.h"
#include "KivoStoreImpl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

DownLoadFileUI::DownLoadFileUI(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DownLoadFileUI"));
    QFont font = this->font();
    font.setFamily(QStringLiteral("Calibri"));
    auto* layout = new QVBoxLayout(this);
    m_pDownLoadFileName = new QLabel(QStringLiteral("TextLabel"), this);
    m_pDownLoadFileName->setObjectName(QStringLiteral("m_pDownLoadFileName"));
    m_pDownLoadFileName->setFont(font);
    m_pDownLoadFileName->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_pDownLoadFileName);
    m_pProgress_bar = new QProgressBar(this);
    m_pProgress_bar->setObjectName(QStringLiteral("m_pProgress_bar"));
    m_pProgress_bar->setFont(font);
    m_pProgress_bar->setValue(24);
    layout->addWidget(m_pProgress_bar);
    auto* row = new QHBoxLayout;
    row->addStretch();
    m_pBtnCancel = new QPushButton(tr("Cancel"), this);
    m_pBtnCancel->setObjectName(QStringLiteral("m_pBtnCancel"));
    m_pBtnCancel->setFont(font);
    row->addWidget(m_pBtnCancel);
    layout->addLayout(row);
    resize(400, 200);
    setWindowTitle(tr("Downloading"));

    connect(m_pBtnCancel, &QPushButton::clicked, this, &DownLoadFileUI::on_m_pBtnCancel_clicked);
    connect(&m_qnam, &QNetworkAccessManager::authenticationRequired, this, &DownLoadFileUI::slotAuthenticationRequired);
    connect(&m_qnam, &QNetworkAccessManager::sslErrors, this, &DownLoadFileUI::sslErrors);
}

DownLoadFileUI::~DownLoadFileUI()
{
    // The disconnect has to come before abort(), because abort() emits finished() and httpFinished
    // would then run on an object that is being destroyed.
    if (m_pReply) {
        m_pReply->disconnect(this);
        m_pReply->abort();
        m_pReply->deleteLater();
    }
    delete m_pFile;
}

QString DownLoadFileUI::targetPath() const
{
    return m_pFile ? m_pFile->fileName() : QString();
}

QString DownLoadFileUI::fileNameFor(const QUrl& url)
{
    // The path is decoded before it is split, so an encoded slash counts as a separator:
    // "/a/b%2Fc.stl" gives "c.stl". A path ending in a slash, such as "/models/", leaves an empty
    // name.
    QString name = QFileInfo(url.path(QUrl::FullyDecoded)).fileName();
    // A decoded "%2F" or "\" would otherwise reach outside the chosen folder.
    name.remove(QLatin1Char('/'));
    name.remove(QLatin1Char('\\'));
    // Pairs of dots are cut out wherever they stand, so "part..v2.stl" becomes "partv2.stl".
    name.replace(QStringLiteral(".."), QString());
    if (name.isEmpty())
        name = QStringLiteral("index.html");
    return name;
}

void DownLoadFileUI::downloadFile(QString url)
{
    const QString fileName = fileNameFor(QUrl(url));
    const QString folder = KivoPrompts::instance()->chooseFolder(QString(), QString());
    if (folder.isEmpty())
        return;
    const QDir dir(folder);
    const QString target = dir.absoluteFilePath(fileName);
    // The target must lie directly in the chosen folder. The test comes before the existence check
    // and the removal, so a name that fails it touches nothing on disk.
    if (QFileInfo(target).absolutePath() != dir.absolutePath())
        return;
    if (QFile::exists(target)) {
        const QString text = tr("The file") + QStringLiteral("' %1 '").arg(fileName)
            + tr("already exists, do you want to replace the existing file?");
        // Only the answer 1 goes on to delete the existing file; with any other result it stays
        // and no target is opened.
        if (KivoPrompts::instance()->choise(KivoShellAccess::dialogParent(), QPoint(0, 0), tr("Confirm"), text,
                                            tr("Yes"), QString(), tr("No"))
            != 1)
            return;
        QFile::remove(target);
    }
    m_pFile = new QFile(target);
    if (m_pFile->open(QIODevice::WriteOnly)) {
        // Clears the mark of an earlier cancel; otherwise updateDataReadProgress would ignore the
        // new transfer and httpFinished would throw its file away.
        m_httpRequestAborted = false;
        return;
    }
    KivoPrompts::instance()->error(
        KivoShellAccess::dialogParent(), QPoint(0, 0), tr("Error"),
        tr("Failed to save the file") + QStringLiteral("' %1 ': %2.").arg(fileName, m_pFile->errorString()), tr("OK"));
    // Freed only now because the message needs its errorString(). The null pointer tells the other
    // slots that there is nothing to write to.
    delete m_pFile;
    m_pFile = nullptr;
}

void DownLoadFileUI::startRequest(QString url)
{
    // The prompts come before the request, so the target is settled before the first readyRead can
    // arrive.
    downloadFile(url);
    show();
    QNetworkRequest request{QUrl(url)};
    // The file is written as it was served; a compressed transfer would be inflated unseen.
    KivoStore::Impl::askUndecoded(request);
    m_pReply = m_qnam.get(request);
    connect(m_pReply, &QNetworkReply::finished, this, &DownLoadFileUI::httpFinished);
    connect(m_pReply, &QNetworkReply::readyRead, this, &DownLoadFileUI::httpReadyRead);
    connect(m_pReply, &QNetworkReply::downloadProgress, this, &DownLoadFileUI::updateDataReadProgress);
}

void DownLoadFileUI::httpReadyRead()
{
    if (m_pFile && m_pReply)
        m_pFile->write(m_pReply->readAll());
}

void DownLoadFileUI::updateDataReadProgress(qint64 bytesRead, qint64 totalBytes)
{
    if (m_httpRequestAborted)
        return;
    // The bar counts in bytes and works out the percentage itself: 512 of 2048 shows as 25%.
    m_pProgress_bar->setMaximum(static_cast<int>(totalBytes));
    m_pProgress_bar->setValue(static_cast<int>(bytesRead));
}

void DownLoadFileUI::cancelDownload()
{
    // The flag must be set before abort(), whose finished() signal leads to httpFinished; there
    // the flag selects the branch that removes the partial file and closes the dialog.
    m_httpRequestAborted = true;
    if (m_pReply)
        m_pReply->abort();
}

void DownLoadFileUI::on_m_pBtnCancel_clicked()
{
    cancelDownload();
}

void DownLoadFileUI::httpFinished()
{
    QNetworkReply* reply = m_pReply;
    if (!reply)
        return;
    if (m_httpRequestAborted) {
        if (m_pFile) {
            m_pFile->close();
            m_pFile->remove();
            delete m_pFile;
            m_pFile = nullptr;
        }
        reply->deleteLater();
        m_pReply = nullptr;
        close();
        return;
    }
    if (m_pFile) {
        // Closed before the outcome is judged, since the error branch removes the file and the
        // redirect branch opens it again.
        m_pFile->flush();
        m_pFile->close();
    }
    const QVariant redirection = reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
    if (reply->error() != QNetworkReply::NoError) {
        if (m_pFile)
            m_pFile->remove();
        KivoPrompts::instance()->error(
            KivoShellAccess::dialogParent(), QPoint(0, 0), tr("Error"),
            tr("Failed to download slice file:") + QStringLiteral(" %1.").arg(reply->errorString()), tr("OK"));
    } else if (!redirection.isNull()) {
        // m_url is filled only by an accepted redirect; while it is empty the reply's own address
        // is the base. A relative target is resolved against it: "c.stl" seen from "/a/b.stl"
        // becomes "/a/c.stl".
        const QUrl base = m_url.isEmpty() ? reply->url() : m_url;
        const QUrl newUrl = base.resolved(redirection.toUrl());
        if (KivoPrompts::instance()->platformQuestion(
                this, KivoPrompts::Tone::Question, tr("HTTP"),
                tr("Redirect to:") + QStringLiteral(" %1.").arg(newUrl.toString()), QString(), true)) {
            m_url = newUrl;
            reply->deleteLater();
            m_pReply = nullptr;
            if (m_pFile) {
                m_pFile->open(QIODevice::WriteOnly);
                // Empties the file of whatever body came with the redirect answer.
                m_pFile->resize(0);
            }
            // startRequest asks for a target again and stores it in m_pFile, so the old file is
            // set aside first. If no new target was opened the old one takes the data, otherwise
            // its object is deleted.
            QFile* reopened = m_pFile;
            m_pFile = nullptr;
            startRequest(m_url.toString());
            if (!m_pFile)
                m_pFile = reopened;
            else
                delete reopened;
            close();
            return;
        }
    }
    reply->deleteLater();
    m_pReply = nullptr;
    delete m_pFile;
    m_pFile = nullptr;
    close();
}

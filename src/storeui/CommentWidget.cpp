/*
 * Builds one entry of a review list, with a small picture on the left and author, time and text
 * stacked on the right, and fills it piece by piece. The texts are set at once, while the picture
 * takes a detour: a DownloadImg fetches it and signals back with the label it was given, and the
 * slot paints it if the entry is visible. The list of downloads exists so that the destructor can
 * stop those still running.
 */
#include "CommentWidget.h"

#include "DownloadImg.h"
#include "ModelDetailWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace {
const char kDefaultHead[] = ":/img/image/defaultHeadImg.png";

// The parent owns the returned label, so the pointers kept by the widget need no delete of their
// own.
QLabel* plainLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    // Review texts come from the service: never interpreted as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}
} // namespace

CommentWidget::CommentWidget(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CommentWidget"));
    resize(353, 60);
    // Ignored makes a parent layout disregard the height hint, so the entry's height is whatever
    // the layout or the caller gives it, up to the 5555 set below.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    setMaximumSize(16777215, 5555);
    QFont font = this->font();
    font.setFamily(QStringLiteral("Calibri"));
    setFont(font);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    auto* left = new QVBoxLayout;
    m_pLabelCommentHeadImg = plainLabel(this, "m_pLabelCommentHeadImg");
    m_pLabelCommentHeadImg->setFixedSize(30, 30);
    m_pLabelCommentHeadImg->setAlignment(Qt::AlignCenter);
    m_pLabelCommentHeadImg->setWordWrap(true);
    left->addWidget(m_pLabelCommentHeadImg);
    // The stretch takes up the spare height, which keeps the picture at the top when a long review
    // makes the right column tall.
    left->addStretch();
    row->addLayout(left);
    auto* right = new QVBoxLayout;
    m_pLabelCommentAuthor = plainLabel(this, "m_pLabelCommentAuthor");
    m_pLabelCommentAuthor->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    right->addWidget(m_pLabelCommentAuthor);
    m_pLabelCommentTime = plainLabel(this, "m_pLabelCommentTime");
    m_pLabelCommentTime->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pLabelCommentTime->setWordWrap(true);
    right->addWidget(m_pLabelCommentTime);
    m_pLabelCommentContent = plainLabel(this, "m_pLabelCommentContent");
    m_pLabelCommentContent->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_pLabelCommentContent->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pLabelCommentContent->setWordWrap(true);
    right->addWidget(m_pLabelCommentContent);
    row->addLayout(right);

    ModelDetailWidget::roundPixmap(m_pLabelCommentHeadImg, QPixmap(QString::fromLatin1(kDefaultHead)),
                                   m_pLabelCommentHeadImg->height());
}

// The downloads have no parent, so nothing else would end them when this widget and its label go.
// A download that finished earlier has deleted itself and its QPointer reads null, hence the test
// in the loop.
CommentWidget::~CommentWidget()
{
    // Pending downloads are cancelled; their finished() deletes them afterwards.
    for (const QPointer<DownloadImg>& download : qAsConst(m_downloads))
        if (download)
            download->stopAndWait();
}

void CommentWidget::addAuthor(QString author)
{
    m_pLabelCommentAuthor->setText(author);
}

void CommentWidget::addTime(QString time)
{
    m_pLabelCommentTime->setText(time);
}

void CommentWidget::addContents(QString contents)
{
    m_pLabelCommentContent->setText(contents);
}

void CommentWidget::addHeadImg(QString url)
{
    auto* download = new DownloadImg(m_pLabelCommentHeadImg, url);
    connect(download, &DownloadImg::sig_downloadedPixmap, this, &CommentWidget::onSetHeadImg);
    connect(download, &DownloadImg::finished, download, &QObject::deleteLater);
    // Drops the entries whose download has already deleted itself, so the list does not grow with
    // every picture: with one dead and one live entry, it holds the live one and the new one
    // afterwards.
    m_downloads.removeAll(nullptr);
    m_downloads.append(download);
    download->start();
}

void CommentWidget::onSetHeadImg(QLabel* label, QImage image)
{
    // Only the entry's own head label is ever asked for; any other pointer may be stale.
    if (!isVisible() || label != m_pLabelCommentHeadImg)
        return;
    ModelDetailWidget::roundPixmap(label, QPixmap::fromImage(image), m_pLabelCommentHeadImg->width());
}

void CommentWidget::cleanInfo()
{
    m_pLabelCommentTime->clear();
    m_pLabelCommentAuthor->clear();
    m_pLabelCommentHeadImg->setPixmap(QPixmap(QString::fromLatin1(kDefaultHead)));
    m_pLabelCommentContent->clear();
}

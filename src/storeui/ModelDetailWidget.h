#pragma once
#include "KivoStoreComment.h"
#include "KivoStoreHttpOper.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QPixmap>
#include <QPointer>
#include <QVector>
#include <QWidget>

class CommentWidget;
class DownloadImg;
class PageWidget;
class QLabel;
class QPushButton;
class QScrollArea;
class QTextBrowser;
class QTimer;
class QVBoxLayout;
class QHBoxLayout;

namespace KivoStore {
class DetailModel;
}

// One store model on a page of its own: picture carousel with thumbnails, author, stars,
// downloads and price, description, print information, licence, wishlist and add-to-cart, and
// the reviews ten at a time. Pictures load through DownloadImg (the store's bounded picture pool);
// only the download most recently started for a label may set it. Texts from the service show as
// plain text. GUI thread only.
class ModelDetailWidget : public QWidget, public KivoStore::HttpOper::HttpDelegate
{
    Q_OBJECT
public:
    // The most pictures one model shows; further addresses of a reply are not fetched.
    static constexpr int kMaxPictures = 16;
    // Reviews per page; a reply holding more shows only these.
    static constexpr int kCommentsPerPage = 10;

    explicit ModelDetailWidget(QWidget* parent = nullptr);
    ~ModelDetailWidget() override;

    // Takes ownership of the record.
    void displayModel(KivoStore::DetailModel* model, bool isFavorite);
    // The comments stay owned by their list.
    void displayComment(QList<KivoStore::Comment*> comments);
    void setCommitTotal(int total);
    int CommitTotal() const { return m_commitTotal; }

    void httpRequireResult(KivoStore::HttpOper::OperType type, const QByteArray& body) override;

    // Shows the picture on the label cut to a circle of diameter 2r; pictures that do not scale to
    // exactly 2r x 2r show unmasked.
    static void roundPixmap(QLabel* label, QPixmap pixmap, int r);
    // The licence deed site (setting "Services/LicenseDeedBase").
    static QString licenseDeedBase();

    // What the page shows, for tests and the screenshot.
    QLabel* bigPixmapLabel() const { return m_pLabelBigPixmap; }
    QLabel* authorImgLabel() const { return m_pLabelAuthorImg; }
    QLabel* priceLabel() const { return m_pLabelModelPrice; }
    QLabel* valueLabel(const char* objectName) const;
    QLabel* commentTitle() const { return m_pLabelCommentTitle; }
    QWidget* pageHolder() const { return m_pWidgetPage; }
    PageWidget* commentPager() const { return m_pPageWidget; }
    QPushButton* favoriteButton() const { return m_pBtnAddFavorite; }
    QPushButton* addCarButton() const { return m_pBtnAddModelToShopCar; }
    QPushButton* starButton(int i) const { return m_stars.value(i); }
    QPushButton* licenseIcon(int i) const { return m_licenseIcons.value(i); }
    QTextBrowser* licenseBrowser() const { return m_pTextBrowserLicense; }
    const QVector<QLabel*>& thumbnails() const { return m_curThumbnails; }
    const QVector<CommentWidget*>& commentWidgets() const { return m_commentWidgets; }
    QTimer* carouselTimer() const { return m_pTimer; }
    int imageIndex() const { return m_imgIndex; }
    bool isFavorite() const { return m_isFavorite; }
    KivoStore::DetailModel* model() const { return m_pModel; }
    // The downloads started by the page that have not been deleted yet.
    QList<DownloadImg*> runningDownloads() const;

signals:
    void sig_addFavorite(int entityId);
    void sig_delFavorite(int entityId);

public slots:
    void onChangeImg();
    void onLastComment(int current, int total);
    void onNextComment(int current, int total);
    void onJumpPage(int page, int total);
    void onSetLabelImg(QLabel* label, QImage image);
    void addFavorite(bool isTrue);
    void onBackward();
    void on_m_pBtnNextPixmap_clicked();
    void on_m_pBtnLastPixmap_clicked();
    void on_m_pBtnAddFavorite_clicked();
    void on_m_pBtnAddModelToShopCar_clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildForm();
    void initWidget();
    void initConn();
    void cleanCommentWidget();
    void displayAuthorInfo();
    void displayPrinterInfo(bool isFavorite);
    void displayImg();
    void displayLicenseInfo();
    void displayModelScore(int score);
    void requireCommentPage(int page);
    void startDownload(QLabel* label, const QString& url);
    void showInBigPicture(QLabel* thumbnail);
    int favoriteCount() const;

    KivoStore::DetailModel* m_pModel = nullptr;
    QVector<CommentWidget*> m_commentWidgets;
    bool m_isFavorite = false;
    QTimer* m_pTimer = nullptr;
    QVector<QLabel*> m_thumbnailPool;
    QVector<QLabel*> m_curThumbnails;
    QMap<QLabel*, DownloadImg*> m_downloads;
    QList<QPointer<DownloadImg>> m_running;
    int m_imgIndex = 0;
    QWidget* m_pScrollAreaWidgetComment = nullptr;
    QVBoxLayout* m_pCommentLayout = nullptr;
    PageWidget* m_pPageWidget = nullptr;
    int m_commitTotal = 0;
    int m_requestedCommentPage = 1;

    QScrollArea* m_pScrollAreaModelDetail = nullptr;
    QWidget* m_pWidgetModelDetailContents = nullptr;
    QLabel* m_pLabelBigPixmap = nullptr;
    QScrollArea* m_pScrollAreaSmallPixmap = nullptr;
    QHBoxLayout* m_pThumbnailLayout = nullptr;
    QLabel* m_pLabelAuthorImg = nullptr;
    QLabel* m_pLabelAuthorName = nullptr;
    QLabel* m_pLabelUploadDate = nullptr;
    QList<QPushButton*> m_stars;
    QLabel* m_pLabelDownloadNum = nullptr;
    QLabel* m_pLabelModelPrice = nullptr;
    QLabel* m_pLabelSummaryContent = nullptr;
    QList<QPushButton*> m_licenseIcons;
    QTextBrowser* m_pTextBrowserLicense = nullptr;
    QPushButton* m_pBtnAddFavorite = nullptr;
    QPushButton* m_pBtnAddModelToShopCar = nullptr;
    QLabel* m_pLabelCommentTitle = nullptr;
    QScrollArea* m_pScrollAreaComment = nullptr;
    QWidget* m_pWidgetPage = nullptr;
};

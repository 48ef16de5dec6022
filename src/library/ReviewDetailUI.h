#pragma once
// What the store knows about a model the user published: pictures (large one stepping on a timer,
// thumbnails in the order their downloads finish), name, date, price, summary, print information,
// content licence and the reviewers' suggestions. Lives for one modal run; the details are asked
// for when it is shown.
#include "KivoDialog.h"
#include "KivoStoreHttpOper.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QPixmap>
#include <QPointer>

namespace KivoStore {
class PictureRequest;
class UploadModel;
}
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTextBrowser;
class QTimer;

class ReviewDetailUI : public KivoDialog, public KivoStore::HttpOper::HttpDelegate
{
    Q_OBJECT
public:
    ReviewDetailUI(QString title, QWidget* parent);
    ~ReviewDetailUI() override;

    void init(KivoStore::UploadModel* model);
    void httpRequireResult(KivoStore::HttpOper::OperType type, const QByteArray& body) override;
    void displayModel(KivoStore::UploadModel* model);
    void displayLicenseInfo(KivoStore::UploadModel* model);
    void cleanImg();
    void cleanOpinions();
    void initWidget();
    void initConn();
    void addSmallImg(const QString& address);

    // The address of a licence's deed: the deed host (setting "Services/LicenseDeedHost") and the
    // licence's path; empty for codes without a deed.
    static QString deedAddress(int code);
    // The step interval of the large picture (3000 ms; tests shorten it).
    static void setStepIntervalMs(int ms);
    // The index shared by every detail dialog of the process.
    static int currentIndex();
    static void resetCurrentIndex();
    // The thumbnails in arrival order.
    QList<QLabel*> thumbnails() const { return m_thumbOrder; }
    QTimer* pictureTimer() const { return m_timer; }
    // Picture downloads still running.
    int pendingDownloads() const;
    // The most pictures a model shows; further addresses of a reply are not fetched.
    static constexpr int kMaxPictures = 16;

    QLabel* m_pLabelBigPixmap = nullptr;
    QPushButton* m_pBtnLastPixmap = nullptr;
    QPushButton* m_pBtnNextPixmap = nullptr;
    QLabel* m_pLabelModelName = nullptr;
    QLabel* m_pLabelUploadDate = nullptr;
    QLabel* m_pLabelModelPrice = nullptr;
    QPlainTextEdit* m_pplainTextEditSummaryContent = nullptr;
    QLabel* m_pLabelPrinterTypeValue = nullptr;
    QLabel* m_pLabelResinTypeValue = nullptr;
    QLabel* m_pLabelResinConsumptionValue = nullptr;
    QLabel* m_pLabelDimensionValue = nullptr;
    QLabel* m_pLabelPrintTimeValue = nullptr;
    QPushButton* pushButton_icon[6] = {};
    QTextBrowser* textBrowser_License = nullptr;
    QWidget* m_pscrollAreaWidgetContentsSmallPixmap = nullptr;
    QWidget* m_pScrollAreaWidgetReview = nullptr;

public slots:
    void onChangeImg(bool isNext = true);
    void on_m_pBtnNextPixmap_clicked();
    void on_m_pBtnLastPixmap_clicked();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onPictureArrived(const QImage& image);
    void showFitted(const QPixmap& picture);

    KivoStore::UploadModel* m_model = nullptr;
    QMap<QLabel*, QPixmap*> m_pictures;
    QList<QLabel*> m_thumbOrder;
    QMap<QLabel*, QFrame*> m_opinions;
    QList<QPointer<KivoStore::PictureRequest>> m_downloads;
    QTimer* m_timer = nullptr;
};

// The model detail page, its review entries and the picture downloads, against the service
// stand-in: what displayModel shows, the carousel, review paging (bodies recorded), the wishlist
// count, and pictures that are late, missing, not pictures, or held open.
#include "CommentWidget.h"
#include "DownloadImg.h"
#include "KivoLoginWin.h"
#include "KivoMemoryCredentialStore.h"
#include "KivoModalAnswerer.h"
#include "KivoNumberFieldChecks.h"
#include "KivoStoreBuyCar.h"
#include "KivoStoreDetailModel.h"
#include "KivoStorePictureLoader.h"
#include "ModelDetailWidget.h"
#include "PageWidget.h"
#include "StoreTestSupport.h"

#include <QBitmap>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using KivoStore::DetailModel;
using KivoStore::HttpOper;
using KivoTest::field;
using KivoTest::requestsTo;

namespace {

// Reply bodies that a test passes straight to httpRequireResult, so no network is involved. Both
// carry an empty data list and differ in code and msg: the add with code 1 counts, the one with
// code 0 must leave the page as it was.
const QByteArray kOk = R"({"code":1,"msg":"ok","data":[]})";
const QByteArray kRefused = R"({"code":0,"msg":"refused","data":[]})";

class DetailTest : public KivoTest::StoreServiceFixture
{
protected:
    void SetUp() override
    {
        StoreServiceFixture::SetUp();
        host.resize(1100, 900);
        page = new ModelDetailWidget(&host);
        host.show();
        // Exposure matters because the page treats replies differently while it is hidden: a
        // removal reply is then dropped. A fatal failure here keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    void TearDown() override
    {
        // Deleted by hand because host is a member and would destroy its child only after
        // TearDown, when the base fixture has already been taken down. Deleting a null pointer
        // does nothing, which covers the tests that ended the page themselves.
        delete page;
        StoreServiceFixture::TearDown();
    }

    // Builds a product whose fixed values turn up again in the expectations: id 11 as entity_id
    // and as the signal argument, 7 wishes on the favourite button, 10, 20 and 30 as "10*20*30mm".
    // Quantity and print time are strings, so a test can pass something that is no number, such as
    // "x".
    DetailModel* model(int licence = 1, int score = 3, float price = 2.5f, const QStringList& pictures = {},
                       const QString& quantity = "12.5", const QString& printTime = "3725")
    {
        auto* made = new DetailModel(11, "Vase", "sku-11", QString(), price, 7, "A <b>vase</b>");
        made->setScore(score);
        made->setWishNum(7);
        made->setDownloadNum(4);
        made->setLicenstContents(licence);
        made->setImgList(pictures);
        KivoStore::ModelSummary summary;
        summary.setGlue_quantity(quantity);
        summary.setModel_print_time(printTime);
        summary.setGlue_information("Standard");
        summary.setPrinter_type("MORVO 1");
        summary.setUser_information("Ann");
        KivoStore::ModelSize size;
        size.setWidth(10);
        size.setLength(20);
        size.setHeight(30);
        summary.setModel_size(size);
        made->setSummary(summary);
        return made;
    }
    QString value(const char* name) const { return page->valueLabel(name)->text(); }
    QString picture(const char* path) const { return service.baseUrl() + path; }

    QWidget host;
    ModelDetailWidget* page = nullptr;
};

// Runs the event loop until every download the page started has finished. A download's finished()
// follows the picture it delivered, so the pictures have been delivered then.
bool waitForDownloads(ModelDetailWidget* page, int timeoutMs = 5000)
{
    QEventLoop loop;
    // The receiver of the connections below. They end with it when the function returns, so a
    // download that finishes after a timeout cannot reach the dead counter or loop. It is declared
    // after the loop and is therefore destroyed before it.
    QObject context;
    int left = 0;
    for (DownloadImg* download : page->runningDownloads()) {
        // A finished download sends no further signal, so counting it would keep left above zero
        // until the timeout.
        if (download->isFinished())
            continue;
        ++left;
        // The queued connection runs the lambda from this thread's event loop, whichever thread
        // emits the signal. The counter is thus changed only while the loop runs, by one thread,
        // and the last download to end quits the loop.
        QObject::connect(
            download, &DownloadImg::finished, &context,
            [&] {
                if (--left == 0)
                    loop.quit();
            },
            Qt::QueuedConnection);
    }
    // With nothing to wait for, no lambda would ever quit the loop and the call would last the
    // whole timeout. One pass over the pending events still delivers what is already queued.
    if (left == 0) {
        QCoreApplication::processEvents();
        return true;
    }
    // On a timeout the loop ends with left above zero, so the function returns false and the
    // caller's ASSERT_TRUE fails instead of the test hanging.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return left == 0;
}

// The threads of this process, as the kernel counts them.
int processThreads()
{
    // This file exists on Linux. Elsewhere the function returns -1 on each call, so the difference
    // between two calls is 0.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // Files under /proc report a size of 0, so the text is read whole instead of in a loop on
    // atEnd(). "Threads:" has eight characters: a line "Threads:\t12" leaves "\t12" after mid(8),
    // "12" after trimming, and 12 is returned.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("Threads:"))
            return line.mid(8).trimmed().toInt();
    return -1;
}

} // namespace

TEST(RoundPixmapTest, SquarePicturesAreCutToACircleOthersShowUnmasked)
{
    QLabel label;
    QPixmap wide(200, 100);
    wide.fill(Qt::red);
    // The picture keeps its proportions and takes the height asked for: 200x100 at height 50
    // becomes 100x50. The opaque corner pixel shows that no mask was applied.
    ModelDetailWidget::roundPixmap(&label, wide, 50);
    QPixmap shown = label.pixmap(Qt::ReturnByValue);
    EXPECT_EQ(shown.size(), QSize(100, 50));
    EXPECT_EQ(shown.toImage().pixelColor(0, 0).alpha(), 255) << "unmasked";

    QPixmap square(300, 300);
    square.fill(Qt::red);
    // A square comes out at twice the size asked for, here 100x100 for 50. Its corner pixels lie
    // about 70 pixels from the centre while the circle's radius is 50, so they must be fully
    // transparent and the centre must keep its colour.
    ModelDetailWidget::roundPixmap(&label, square, 50);
    const QImage round = label.pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(round.size(), QSize(100, 100));
    for (const QPoint corner : {QPoint(0, 0), QPoint(99, 0), QPoint(0, 99), QPoint(99, 99)})
        EXPECT_EQ(round.pixelColor(corner).alpha(), 0) << corner.x() << "," << corner.y();
    EXPECT_EQ(round.pixelColor(50, 50), QColor(Qt::red));
}

TEST_F(DetailTest, DisplayModelTables)
{
    // Each row gives a licence code, the link its text must hold and the indexes of the symbols
    // shown out of six. A null link means that no address is checked: codes 8 and -1 still get the
    // licence sentence, and only code 0 reads "Unknown" and has no link at all.
    const struct
    {
        int code;
        const char* link;
        QVector<int> symbols;
    } licences[] = {
        {0, nullptr, {}},
        {1, "https://creativecommons.org/licenses/by/4.0/", {0, 1}},
        {7, "https://creativecommons.org/publicdomain/zero/1.0/deed.en", {0, 4}},
        {8, nullptr, {}},
        {-1, nullptr, {}},
    };
    for (const auto& l : licences) {
        page->displayModel(model(l.code), false);
        const QString html = page->licenseBrowser()->toHtml();
        if (l.code == 0) {
            EXPECT_TRUE(page->licenseBrowser()->toPlainText().contains("Unknown")) << l.code;
            EXPECT_FALSE(html.contains("href")) << l.code;
        } else {
            EXPECT_TRUE(page->licenseBrowser()->toPlainText().startsWith("This production is licensed under the "))
                << l.code;
            if (l.link) {
                EXPECT_TRUE(html.contains(QString("href=\"%1\"").arg(l.link))) << l.code << html.toStdString();
            }
        }
        // All six icons are checked for every code because one page shows the rows in turn. After
        // code 7 has shown symbols 0 and 4, code 8 must hide them again.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(page->licenseIcon(i)->isVisibleTo(page), l.symbols.contains(i)) << l.code << " symbol " << i;
    }

    // A score of 3 checks three stars, while 6 lies above the five stars there are and checks none
    // rather than all. The total adds each isChecked() as 0 or 1, and the separate look at star 0
    // shows that filling starts at the first star.
    for (const auto& [score, checked] : {std::pair{0, 0}, {3, 3}, {6, 0}}) {
        page->displayModel(model(1, score), false);
        int on = 0;
        for (int i = 0; i < 5; ++i)
            on += page->starButton(i)->isChecked();
        EXPECT_EQ(on, checked) << "score " << score;
        EXPECT_TRUE(page->starButton(0)->isChecked() == (checked > 0));
    }

    // 0.000001 is not equal to zero and still has to read "FREE". An ordinary price shows without
    // padding zeros, "$2.5" and not "$2.50".
    for (const auto& [price, text] : {std::pair{0.0f, "FREE"}, {0.000001f, "FREE"}, {2.5f, "$2.5"}}) {
        page->displayModel(model(1, 3, price), false);
        EXPECT_EQ(page->priceLabel()->text(), text) << price;
    }

    // A quantity that is no number counts as 0 and still gets its two decimals and unit.
    page->displayModel(model(1, 3, 1.0f, {}, "x", "59"), false);
    EXPECT_EQ(value("m_pLabelResinConsumptionValue"), "0.00mL");
    EXPECT_EQ(value("m_pLabelPrinterTimeValue"), "00:00:59");
    // 3725 seconds are 1 hour (3600), 2 minutes (120) and 5 seconds, hence 01:02:05.
    page->displayModel(model(1, 3, 1.0f, {}, "12.5", "3725"), false);
    EXPECT_EQ(value("m_pLabelResinConsumptionValue"), "12.50mL");
    EXPECT_EQ(value("m_pLabelPrinterTimeValue"), "01:02:05");
    // 90000 seconds are 25 hours, and the label reads 01:00:00: the hours start again after 24.
    page->displayModel(model(1, 3, 1.0f, {}, "12.5", "90000"), false);
    EXPECT_EQ(value("m_pLabelPrinterTimeValue"), "01:00:00");
    EXPECT_EQ(value("m_pLabelDimensionValue"), "10*20*30mm");
    EXPECT_EQ(value("m_pLabelSummaryContent"), "A <b>vase</b>") << "plain text, never rich text";
    EXPECT_EQ(page->favoriteButton()->text(), "7");
}

TEST_F(DetailTest, CarouselTicksThroughThePictures)
{
    page->displayModel(model(1, 3, 1.0f, {}), false);
    // The test never starts the timer, it relies on the page having it running. A short interval
    // keeps the test quick, and it is set again after the later displayModel call for the same
    // reason.
    page->carouselTimer()->setInterval(5);
    QSignalSpy ticks(page->carouselTimer(), &QTimer::timeout);
    ASSERT_TRUE(ticks.wait(2000));
    EXPECT_EQ(page->imageIndex(), 0) << "no pictures: the carousel does nothing";

    for (const auto& [count, expected] :
         {std::pair{1, QVector<int>{0, 0, 0}}, std::pair{3, QVector<int>{1, 2, 0, 1}}}) {
        QStringList urls;
        // No reply is set up for this address, and none is needed: the index has to advance
        // whether or not a picture arrives.
        for (int i = 0; i < count; ++i)
            urls << picture("/missing.png");
        page->displayModel(model(1, 3, 1.0f, urls), false);
        EXPECT_EQ(page->thumbnails().size(), count);
        page->carouselTimer()->setInterval(5);
        // One wait per tick lets the index be compared step by step. A single picture stays at 0,
        // and three pictures go 1, 2 and back to 0.
        for (int expectedIndex : expected) {
            ticks.clear();
            ASSERT_TRUE(ticks.wait(2000));
            EXPECT_EQ(page->imageIndex(), expectedIndex) << count << " pictures";
        }
    }
    // A further tick would move the index and could replace the big picture between the press and
    // the checks below. The last pass left three thumbnails, so the one at index 1 exists.
    page->carouselTimer()->stop();

    // Hover marks a thumbnail; a press shows it without moving the index.
    QLabel* second = page->thumbnails().at(1);
    QEvent enter(QEvent::Enter);
    // sendEvent delivers the event before it returns, so the style can be read at once and no real
    // pointer has to move.
    QApplication::sendEvent(second, &enter);
    EXPECT_TRUE(second->styleSheet().contains("border-width:2px;"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(second, &leave);
    EXPECT_TRUE(second->styleSheet().contains("border-width:0px;"));

    QPixmap green(40, 40);
    green.fill(Qt::green);
    // Giving the thumbnail a colour of its own shows where the big picture comes from: after the
    // press it must be green, the picture the label holds at that moment. The centre pixel is read
    // because scaling does not blur it with an edge.
    second->setPixmap(green);
    const int index = page->imageIndex();
    QTest::mousePress(second, Qt::LeftButton);
    const QImage big = page->bigPixmapLabel()->pixmap(Qt::ReturnByValue).toImage();
    ASSERT_FALSE(big.isNull());
    EXPECT_EQ(big.pixelColor(big.width() / 2, big.height() / 2), QColor(Qt::green)) << "the pressed picture shows";
    EXPECT_EQ(page->imageIndex(), index) << "the index stays";
}

TEST_F(DetailTest, AddToCartSendsTheSessionCartAndTheSku)
{
    logIn(42, "tok-42");
    KivoStore::User::getInstance()->setPUserCar(new KivoStore::BuyCar(77));
    page->displayModel(model(), false);
    // displayModel sends its review request first. Waiting for it and then clearing the record
    // makes the next wait count the cart's request alone.
    ASSERT_TRUE(KivoTest::waitForRequests(service, 1));
    service.clearRequests();
    QTest::mouseClick(page->addCarButton(), Qt::LeftButton);
    ASSERT_TRUE(KivoTest::waitForRequests(service, 1));
    const auto sent = KivoTest::requestsTo(service, "/cart/add");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(KivoTest::field(sent[0], "token"), "tok-42");
    EXPECT_EQ(KivoTest::field(sent[0], "quote_id"), "77");
    EXPECT_EQ(KivoTest::field(sent[0], "sku"), "sku-11");
    EXPECT_EQ(KivoTest::field(sent[0], "qty"), "1");
    EXPECT_TRUE(WaitWidget::getInstance()->isVisible()) << "busy until the reply";
}

TEST_F(DetailTest, ReviewsPageByPageWithRecordedBodies)
{
    page->displayModel(model(), false);
    ASSERT_TRUE(KivoTest::waitForRequests(service, 1));
    const auto first = requestsTo(service, "/review/index");
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(field(first[0], "start"), "1");
    EXPECT_EQ(field(first[0], "num"), "10");
    EXPECT_EQ(field(first[0], "entity_id"), "11");

    // The total is set before the list is displayed because the title and the pager depend on it.
    // With a total of 0 the title changes and the whole pager is hidden.
    page->setCommitTotal(0);
    page->displayComment({});
    EXPECT_EQ(page->commentTitle()->text(), "No Comments");
    EXPECT_FALSE(page->pageHolder()->isVisibleTo(page));
    // Pages hold ten reviews and a started page counts in full: 10 give 1 page, 11 give 2 and 25
    // give 3.
    for (const auto& [total, pages] : {std::pair{10, "1"}, {11, "2"}, {25, "3"}}) {
        page->setCommitTotal(total);
        EXPECT_EQ(page->commentPager()->totalLabel()->text(), pages) << total;
    }

    service.clearRequests();
    // The handlers take the current page, except for the jump, which takes its target. Review
    // numbers start at 1, so page p begins at (p - 1) * 10 + 1: next from page 1 and previous from
    // page 3 both ask for 11, and page 4 asks for 31.
    page->onNextComment(1, 3);
    page->onLastComment(3, 3);
    page->onJumpPage(4, 4);
    ASSERT_TRUE(KivoTest::waitForRequests(service, 3));
    QStringList starts;
    for (const auto& request : requestsTo(service, "/review/index"))
        starts << field(request, "start");
    // Sorted because the test does not depend on the order in which the three requests arrive.
    starts.sort();
    EXPECT_EQ(starts, (QStringList{"11", "11", "31"}));

    // This vector owns the reviews and the list only borrows them, so it has to outlive both
    // displayComment calls.
    std::vector<std::unique_ptr<KivoStore::Comment>> comments;
    QList<KivoStore::Comment*> list;
    for (int i = 0; i < 3; ++i) {
        comments.push_back(std::make_unique<KivoStore::Comment>());
        comments.back()->setNickname(QString("<i>user %1</i>").arg(i));
        comments.back()->setCreatedAt("2026-12-16 10:00:00");
        comments.back()->setDetail("Nice");
        comments.back()->setUserPicturePath(picture("/nohead.png"));
        list.append(comments.back().get());
    }
    page->setCommitTotal(3);
    page->displayComment(list);
    EXPECT_EQ(page->commentTitle()->text(), "Comments");
    EXPECT_TRUE(page->pageHolder()->isVisibleTo(page));
    ASSERT_EQ(page->commentWidgets().size(), 3);
    EXPECT_EQ(page->commentWidgets()[2]->authorLabel()->text(), "<i>user 2</i>");
    EXPECT_EQ(page->commentWidgets()[2]->authorLabel()->textFormat(), Qt::PlainText);
    // Entries are reused between pages. One review after three leaves three widgets, of which the
    // surplus ones are hidden, so code that walks commentWidgets() must not take its size for the
    // number of reviews shown.
    page->displayComment(list.mid(0, 1));
    EXPECT_EQ(page->commentWidgets().size(), 3) << "the pool never shrinks";
    EXPECT_FALSE(page->commentWidgets()[2]->isVisibleTo(page));
}

TEST_F(DetailTest, WishlistCountFollowsSuccessfulReplies)
{
    page->displayModel(model(), false);
    QSignalSpy added(page, &ModelDetailWidget::sig_addFavorite);
    QSignalSpy removed(page, &ModelDetailWidget::sig_delFavorite);

    page->httpRequireResult(HttpOper::eRequireAddFavoriteList, kRefused);
    EXPECT_FALSE(page->isFavorite()) << "a failed add changes nothing";
    EXPECT_EQ(page->favoriteButton()->text(), "7");

    page->httpRequireResult(HttpOper::eRequireAddFavoriteList, kOk);
    // The successful reply and this call together count as one addition: 7 becomes 8, not 9, and a
    // single signal goes out with the product's id.
    page->addFavorite(true);
    EXPECT_TRUE(page->isFavorite());
    EXPECT_EQ(page->favoriteButton()->text(), "8");
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added.at(0).at(0).toInt(), 11);

    page->httpRequireResult(HttpOper::eRequireDeleFavoriteList, kOk);
    EXPECT_FALSE(page->isFavorite());
    EXPECT_EQ(page->favoriteButton()->text(), "7");
    EXPECT_EQ(removed.count(), 1);

    page->setCommitTotal(0);
    // Hiding the page makes it drop the removal reply that follows: the count stays at 7 instead
    // of falling to 6, and no second signal is sent.
    page->hide();
    page->httpRequireResult(HttpOper::eRequireDeleFavoriteList, kOk);
    EXPECT_EQ(page->favoriteButton()->text(), "7") << "a removal reply while hidden changes nothing";
    EXPECT_EQ(removed.count(), 1);
}

TEST_F(DetailTest, LoggedOutWithTheDialogClosedSendsNothing)
{
    KivoMemoryCredentialStore credentials;
    // The store is a local object, so the global pointer to it has to be reset before the test
    // returns, which the last line does. The dialog is created after the store is in place and
    // destroyed before it.
    KivoCredentialStore::setInstance(&credentials);
    KivoLoginWin dialog;
    KivoTest::ScopedLoginDialog login(&dialog);
    page->displayModel(model(), false);
    ASSERT_TRUE(KivoTest::waitForRequests(service, 1));
    service.clearRequests();
    for (QPushButton* button : {page->favoriteButton(), page->addCarButton()}) {
        // The answerer must exist before the click, because the click does not return while a
        // modal dialog is open. Each click gets its own, which rejects the login.
        new KivoTest::ModalAnswerer([&](QWidget*) { dialog.reject(); });
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // That nothing was sent cannot be awaited directly. This request serves as a marker: once it
    // has arrived and is the only one recorded, neither button sent anything before it.
    HttpOper::getInstance()->requireClearShopCar("marker");
    ASSERT_TRUE(KivoTest::waitForRequests(service, 1));
    ASSERT_EQ(service.requests().size(), 1);
    EXPECT_EQ(service.requests()[0].path, "/cart/clear");
    KivoCredentialStore::setInstance(nullptr);
}

TEST_F(DetailTest, PicturesThatFailAreNotPicturesOrAreSuperseded)
{
    service.setReply("GET", "/text.png", KivoTest::replyOf("text/html", "<html>not a picture</html>"));
    service.setReply("GET", "/good.png", KivoTest::replyOf("image/png", KivoTest::pngOf(Qt::blue, {40, 40})));
    KivoServiceStandin::Reply slow = KivoTest::replyOf("image/png", KivoTest::pngOf(Qt::red, {40, 40}));
    slow.delayMs = 300;
    service.setReply("GET", "/slow.png", slow);

    // Thumbnail 0: unreachable (closed port); 1: a text page; 2: good; 3: a local file, which is
    // never read.
    page->displayModel(
        model(1, 3, 1.0f,
              {"http://127.0.0.1:1/x.png", picture("/text.png"), picture("/good.png"), "file:///etc/hostname"}),
        false);
    // Thumbnails keep the order of the addresses. A download that fails leaves the placeholder in
    // the label, whereas one that succeeds with something other than a picture replaces it with a
    // null pixmap; the checks below rest on that difference.
    QLabel* unreachable = page->thumbnails().at(0);
    QLabel* text = page->thumbnails().at(1);
    QLabel* good = page->thumbnails().at(2);
    QLabel* local = page->thumbnails().at(3);
    ASSERT_TRUE(waitForDownloads(page));
    EXPECT_EQ(good->pixmap(Qt::ReturnByValue).toImage().pixelColor(5, 5), QColor(Qt::blue));
    EXPECT_TRUE(text->pixmap(Qt::ReturnByValue).isNull()) << "a text page gives an empty picture";
    EXPECT_FALSE(unreachable->pixmap(Qt::ReturnByValue).isNull()) << "an unreachable picture leaves the placeholder";
    EXPECT_FALSE(local->pixmap(Qt::ReturnByValue).isNull()) << "a file: address is refused: the placeholder stays";

    // A second download for the same label supersedes the first, even when the first ends last.
    page->displayModel(model(1, 3, 1.0f, {picture("/slow.png")}), false);
    // There is no wait between the two calls, so the slow red picture, held for 300 ms, is still
    // outstanding when the blue one is requested for the same position.
    page->displayModel(model(1, 3, 1.0f, {picture("/good.png")}), false);
    ASSERT_TRUE(waitForDownloads(page));
    EXPECT_EQ(page->thumbnails().at(0)->pixmap(Qt::ReturnByValue).toImage().pixelColor(5, 5), QColor(Qt::blue));
}

// A reply may name any number of pictures and reviews: the page shows a bounded number of each,
// and their pictures are fetched a few at a time, never a thread per picture.
TEST_F(DetailTest, ThousandsOfPicturesAndReviewsStayBounded)
{
    KivoServiceStandin::Reply held;
    // A reply that never comes keeps every started download open, so the numbers in flight and
    // waiting stay still while they are compared.
    held.neverAnswer = true;
    service.setReply("GET", "/held.png", held);
    QStringList pictures;
    for (int i = 0; i < 2000; ++i)
        pictures << picture("/held.png") + QStringLiteral("?n=%1").arg(i);
    const int threadsBefore = processThreads();
    page->displayModel(model(1, 3, 1.0f, pictures), false);
    EXPECT_EQ(page->thumbnails().size(), ModelDetailWidget::kMaxPictures);

    std::vector<std::unique_ptr<KivoStore::Comment>> comments;
    QList<KivoStore::Comment*> reviews;
    for (int i = 0; i < 500; ++i) {
        comments.push_back(std::make_unique<KivoStore::Comment>());
        comments.back()->setNickname(QStringLiteral("reader %1").arg(i));
        comments.back()->setUserPicturePath(picture("/held.png") + QStringLiteral("?head=%1").arg(i));
        reviews << comments.back().get();
    }
    page->setCommitTotal(500);
    page->displayComment(reviews);
    EXPECT_EQ(page->commentWidgets().size(), ModelDetailWidget::kCommentsPerPage);

    KivoStore::PictureLoader* loader = KivoStore::PictureLoader::getInstance();
    // Every thumbnail and every reviewer's head is either in flight or waiting. The loader runs
    // kMaxInFlight of them, so the number waiting must be kMaxPictures plus kCommentsPerPage less
    // that limit.
    ASSERT_TRUE(KivoTest::waitUntil([loader] { return loader->inFlight() == KivoStore::PictureLoader::kMaxInFlight; }));
    // The other thumbnails and heads wait their turn; the author picture has no address at all.
    EXPECT_EQ(loader->waiting(),
              ModelDetailWidget::kMaxPictures + ModelDetailWidget::kCommentsPerPage
                  - KivoStore::PictureLoader::kMaxInFlight);
    // The margin allows for a few threads that do not depend on the number of pictures, while 2000
    // pictures and 500 heads were offered.
    EXPECT_LT(processThreads() - threadsBefore, 8) << "no thread per picture";
    delete page;
    page = nullptr;
    EXPECT_TRUE(KivoTest::waitUntil([loader] { return loader->inFlight() == 0 && loader->waiting() == 0; }))
        << "the page's end ends its pictures";
}

TEST_F(DetailTest, DestroyingThePageWhileDownloadsAreHeldEndsCleanly)
{
    KivoServiceStandin::Reply held;
    held.neverAnswer = true;
    service.setReply("GET", "/held.png", held);
    page->displayModel(model(1, 3, 1.0f, {picture("/held.png"), picture("/held.png")}), false);
    ASSERT_TRUE(KivoTest::waitForRequests(service, 3)); // review list and two pictures at least
    // Reaching the end is the result here: a crash or a hang while the page goes away with its
    // downloads open is the failure. The pointer is cleared for TearDown.
    delete page;
    page = nullptr;
    SUCCEED();
}

TEST(CommentWidgetTest, DefaultHeadIsRoundUntilCleanedAndHiddenEntriesIgnorePictures)
{
    CommentWidget entry;
    // The size of the unprocessed resource is the yardstick for the check after cleanInfo. Were it
    // missing from the test program, the pixmap would be null and that comparison would mean
    // nothing.
    const QPixmap original(QStringLiteral(":/img/image/defaultHeadImg.png"));
    ASSERT_FALSE(original.isNull());
    EXPECT_EQ(entry.headLabel()->pixmap(Qt::ReturnByValue).size(), QSize(60, 60))
        << "made round at twice the label's height";
    entry.cleanInfo();
    EXPECT_EQ(entry.headLabel()->pixmap(Qt::ReturnByValue).size(), original.size()) << "set unchanged after cleanInfo";

    entry.addTime("");
    EXPECT_EQ(entry.timeLabel()->text(), "");
    // Text that cannot be read as a date and time is shown as it came, and an empty text stays
    // empty.
    entry.addTime("16/12/2026 whenever");
    EXPECT_EQ(entry.timeLabel()->text(), "16/12/2026 whenever");

    QImage red(30, 30, QImage::Format_ARGB32);
    red.fill(Qt::red);
    // The cache key identifies a pixmap's contents, so an unchanged key shows that the label was
    // not given a new picture. The entry has not been shown yet at this point; after show() the
    // same call must change the key.
    const qint64 before = entry.headLabel()->pixmap(Qt::ReturnByValue).cacheKey();
    entry.onSetHeadImg(entry.headLabel(), red);
    EXPECT_EQ(entry.headLabel()->pixmap(Qt::ReturnByValue).cacheKey(), before) << "hidden: the picture is dropped";
    entry.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&entry));
    entry.onSetHeadImg(entry.headLabel(), red);
    EXPECT_NE(entry.headLabel()->pixmap(Qt::ReturnByValue).cacheKey(), before);
}

TEST_F(DetailTest, SpanishPriceUsesTheDecimalComma)
{
    // Language and number format are set by separate guards, and the decimal comma is expected
    // with both set to Spanish. Comparing as std::string makes a failure print readable text.
    KivoTest::ScopedLocale language(QStringLiteral("es_ES"));
    KivoTest::ScopedNumberLocale numbers(QStringLiteral("es_ES"));
    ASSERT_TRUE(language.ok());
    page->displayModel(model(1, 3, 2.5f), false);
    EXPECT_EQ(page->priceLabel()->text().toStdString(), "$2,5");
    page->displayModel(model(1, 3, 19.99f), false);
    EXPECT_EQ(page->priceLabel()->text().toStdString(), "$19,99");
}

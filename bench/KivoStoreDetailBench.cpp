// The store's detail page: a model with 10 thumbnails, the author's picture and 10 reviews with
// their pictures, all 21 from the service stand-in with 50 ms latency; the time until every
// picture shows and the peak thread count while they load (BM_DetailPictures), beside one
// QNetworkAccessManager fetching the same 21 addresses (BM_PlainManagerDetailPictures).
//   kivo_bench_storedetail [benchmark options]
#include "CommentWidget.h"
#include "KivoServiceStandin.h"
#include "KivoStoreBenchSupport.h"
#include "KivoStoreComment.h"
#include "KivoStoreDetailModel.h"
#include "ModelDetailWidget.h"
#include "WaitWidget.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Loads a full detail page from a local HTTP service and takes a picture as shown once its label's
// centre pixel is blue, the one colour the service sends. The service is started on first use and
// puts its address in the environment, so the benchmarks call detailStandin() before anything
// else. Both benchmarks then wait in storeRunUntil, whose event loop lets the network replies and
// the widgets make progress.
constexpr int kDetailLatencyMs = 50;

KivoServiceStandin& detailStandin()
{
    static KivoServiceStandin* service = [] {
        auto* s = new KivoServiceStandin;
        s->listen();
        KivoServiceStandin::Reply picture;
        picture.contentType = "image/png";
        picture.body = KivoBench::storePng(Qt::blue, 120, 120);
        picture.delayMs = kDetailLatencyMs;
        for (int i = 0; i < 21; ++i)
            s->setReply("GET", QByteArray("/detail") + QByteArray::number(i) + ".png", picture);
        KivoServiceStandin::Reply none;
        none.body = R"({"code":0,"msg":"","data":[]})";
        s->setReply("POST", "/review/index", none);
        // The variable must be set before a page is built, and baseUrl() is asked only once the
        // service listens.
        qputenv("KIVO_SERVICE_URL", s->baseUrl().toUtf8());
        return s;
    }();
    return *service;
}

QString detailPicture(int i)
{
    return detailStandin().baseUrl() + QStringLiteral("/detail%1.png").arg(i);
}

// A null pixmap means nothing has been shown yet. The picture is a single colour, so scaling
// leaves its centre blue and the test holds at whatever size the label shows it: a 120 x 120 image
// is read at (60, 60).
bool showsBlue(const QLabel* label)
{
    const QPixmap shown = label->pixmap(Qt::ReturnByValue);
    if (shown.isNull())
        return false;
    const QImage image = shown.toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2) == QColor(Qt::blue);
}

void BM_DetailPictures(benchmark::State& state)
{
    detailStandin();
    QWidget window;
    window.resize(1200, 900);
    auto* layout = new QVBoxLayout(&window);
    auto* page = new ModelDetailWidget(&window);
    layout->addWidget(page);
    // Without a shown window isVisible() would be false for the review entries, and the check
    // below would pass over their pictures.
    window.show();
    std::vector<std::unique_ptr<KivoStore::Comment>> comments;
    QList<KivoStore::Comment*> reviews;
    for (int i = 0; i < 10; ++i) {
        // Held by unique_ptr so that the raw pointers in reviews stay valid when the vector grows.
        comments.push_back(std::make_unique<KivoStore::Comment>());
        comments.back()->setNickname(QStringLiteral("User %1").arg(i));
        comments.back()->setDetail(QStringLiteral("Fine."));
        // Pictures 0 to 9 are the thumbnails and 10 is the author's, so the reviews take 11 to 20,
        // the last of the 21.
        comments.back()->setUserPicturePath(detailPicture(11 + i));
        reviews.append(comments.back().get());
    }
    QStringList thumbnails;
    for (int i = 0; i < 10; ++i)
        thumbnails << detailPicture(i);
    int peakThreads = 0;
    const int baseThreads = KivoBench::storeThreadCount();
    for (auto _ : state) {
        auto* model = new KivoStore::DetailModel(1, "Vase", "sku-1", QString(), 2.5f, 7, "A vase.");
        model->setImgList(thumbnails);
        model->setAuthorImg(detailPicture(10));
        page->displayModel(model, false);
        page->setCommitTotal(10);
        page->displayComment(reviews);
        // The second function samples the thread count at each check, about once a millisecond, so
        // a shorter burst can go unseen. The peak is carried over from one iteration to the next
        // and ends as the highest of all five.
        const bool all = KivoBench::storeRunUntil(
            [&] {
                if (!showsBlue(page->authorImgLabel()))
                    return false;
                for (const QLabel* label : page->thumbnails())
                    if (!showsBlue(label))
                        return false;
                for (const CommentWidget* entry : page->commentWidgets())
                    if (entry->isVisible() && !showsBlue(entry->headLabel()))
                        return false;
                return true;
            },
            [&] { peakThreads = std::max(peakThreads, KivoBench::storeThreadCount()); });
        if (!all)
            state.SkipWithError("not every picture showed");
    }
    WaitWidget::getInstance()->hide();
    state.counters["peak_threads"] = peakThreads;
    state.counters["threads_before"] = baseThreads;
}
BENCHMARK(BM_DetailPictures)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainManagerDetailPictures(benchmark::State& state)
{
    detailStandin();
    // The manager runs at most six HTTP requests at once to one host, so 21 pictures need four
    // rounds, at least 200 ms with a latency of 50 ms.
    QNetworkAccessManager manager;
    for (auto _ : state) {
        int left = 21;
        for (int i = 0; i < 21; ++i) {
            QNetworkReply* reply = manager.get(QNetworkRequest(QUrl(detailPicture(i))));
            QObject::connect(reply, &QNetworkReply::finished, reply, [reply, &left] {
                QImage image;
                image.loadFromData(reply->readAll());
                --left;
                // The reply is still emitting finished here, so it is deleted later from the event
                // loop.
                reply->deleteLater();
            });
        }
        if (!KivoBench::storeRunUntil([&] { return left == 0; }))
            state.SkipWithError("not every picture came");
    }
    // Read once while the manager still exists, so threads it keeps are counted.
    state.counters["peak_threads"] = KivoBench::storeThreadCount();
}
BENCHMARK(BM_PlainManagerDetailPictures)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

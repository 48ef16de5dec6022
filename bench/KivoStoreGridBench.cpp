// The store's list page: a grid rebuild for each of 50 main-window sizes (BM_GridRebuild, ms per
// rebuild), and a 21-tile page whose pictures come from the service stand-in with 50 ms latency
// until every tile shows its picture (BM_GridPictures), beside one QNetworkAccessManager fetching
// the same 21 addresses (BM_PlainManagerPictures); and the wishlist fetch that marks a page of
// three tiles from 6,000 and 60,000 entries (BM_WishlistMarks: ms per fetch, which should grow
// about tenfold with the entries).
//   kivo_bench_storegrid [benchmark options]
#include "KivoServiceStandin.h"
#include "KivoStandinReplies.h"
#include "KivoStoreBenchSupport.h"
#include "KivoStoreKivoModel.h"
#include "ModelView.h"
#include "ShowModelDetailUI.h"
#include "WaitWidget.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Drives the list page inside a real window against a local HTTP service and times three things:
// laying the grid out again, filling it with pictures, and reading the wishlist. The service
// starts on first use and publishes its address through the environment, so GridWindow calls
// standin() before it creates the grid. Records come from catalogue(), which owns them, and reach
// the grid as the plain pointers of pageOf(). Picture waits run in storeRunUntil's event loop and
// end when the centre of each tile is blue, the one colour served.
constexpr int kLatencyMs = 50;

KivoServiceStandin& standin()
{
    static KivoServiceStandin* service = [] {
        auto* s = new KivoServiceStandin;
        s->listen();
        KivoServiceStandin::Reply picture;
        picture.contentType = "image/png";
        picture.body = KivoBench::storePng(Qt::blue, 300, 200);
        picture.delayMs = kLatencyMs;
        for (int i = 0; i < 21; ++i)
            s->setReply("GET", QByteArray("/pic") + QByteArray::number(i) + ".png", picture);
        KivoServiceStandin::Reply list;
        // The service's own catalogue is empty, so the tiles measured here are filled from the
        // records the benchmarks pass in.
        list.body = R"({"code":1,"msg":"ok","data":{"total":0,"list":[]}})";
        s->setReply("POST", "/product/category", list);
        qputenv("KIVO_SERVICE_URL", s->baseUrl().toUtf8());
        return s;
    }();
    return *service;
}

QString pictureUrl(int i)
{
    return standin().baseUrl() + QStringLiteral("/pic%1.png").arg(i);
}

// The list page in a shown window of the given size, against the stand-in.
struct GridWindow
{
    explicit GridWindow(const QSize& size)
    {
        standin();
        auto* layout = new QVBoxLayout(&window);
        // The window is the parent and deletes the grid, so the pointer is good only as long as
        // this struct.
        grid = new ModelView(&window);
        layout->addWidget(grid);
        window.resize(size);
        window.show();
    }
    QWidget window;
    ModelView* grid = nullptr;
};

// count catalogue records from the entity id first, with pictures from picture (none when null).
std::vector<std::unique_ptr<KivoStore::KivoModel>> catalogue(int count, int first,
                                                             const std::function<QString(int)>& picture = {})
{
    std::vector<std::unique_ptr<KivoStore::KivoModel>> records;
    // Ids count up from first, while picture is given the index from 0: catalogue(21, 1,
    // pictureUrl) makes ids 1 to 21 with /pic0.png to /pic20.png.
    for (int i = 0; i < count; ++i)
        records.push_back(std::make_unique<KivoStore::KivoModel>(
            first + i, QStringLiteral("Model %1").arg(first + i), QStringLiteral("sku-%1").arg(first + i),
            picture ? picture(i) : QString(), 1.0f, 0, 0, 0, 0, QString(), 1));
    return records;
}

// The page only borrows the records, so the vector must live as long as the grid may use them.
QList<KivoStore::KivoModel*> pageOf(const std::vector<std::unique_ptr<KivoStore::KivoModel>>& records)
{
    QList<KivoStore::KivoModel*> page;
    for (const auto& record : records)
        page.append(record.get());
    return page;
}

void BM_GridRebuild(benchmark::State& state)
{
    GridWindow shown(QSize(1200, 830));
    ModelView* grid = shown.grid;
    int i = 0;
    for (auto _ : state) {
        // Steps from 800 x 600 at i = 0 to 1976 x 1188 at i = 49, so each of the 50 iterations
        // gets a size of its own and no call repeats the one before.
        const QSize size(800 + (i % 50) * 24, 600 + (i % 50) * 12);
        // The handler is called directly and the window keeps its size, so the figure is that of
        // the handler and not of a window resize.
        grid->sizeChanged(size);
        ++i;
    }
    WaitWidget::getInstance()->hide();
}
BENCHMARK(BM_GridRebuild)->Iterations(50)->Unit(benchmark::kMillisecond);

// False until the label has a pixmap with a blue centre. Testing one pixel is enough because the
// served picture is one colour, and the centre stays clear of any border.
bool tileShowsPicture(const ShowModelDetailUI* tile)
{
    const QPixmap shown = tile->imageLabel()->pixmap(Qt::ReturnByValue);
    if (shown.isNull())
        return false;
    const QImage image = shown.toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2) == QColor(Qt::blue);
}

void BM_GridPictures(benchmark::State& state)
{
    GridWindow shown(QSize(2400, 1100));
    ModelView* grid = shown.grid;
    // This comes to 2380 x 1020, which fits in the 2400 x 1100 window.
    grid->sizeChanged(QSize(7 * 340, 3 * 340)); // 3 x 7 tiles
    const auto records = catalogue(21, 1, pictureUrl);
    const QList<KivoStore::KivoModel*> page = pageOf(records);
    grid->totalModel() = 21;
    for (auto _ : state) {
        grid->hideModelWidget();
        grid->displayDiffModel(page);
        const bool all = KivoBench::storeRunUntil([&] {
            // The check walks the grid's positions and not the records, so the 21 records must
            // fill the layout exactly: 3 rows of 7.
            for (int r = 0; r < ModelView::s_rowCount; ++r)
                for (int c = 0; c < ModelView::s_columnCount; ++c)
                    if (!tileShowsPicture(grid->tileAt(r, c)))
                        return false;
            return true;
        });
        if (!all)
            state.SkipWithError("not every picture showed");
    }
    WaitWidget::getInstance()->hide();
    state.counters["tiles"] = ModelView::s_rowCount * ModelView::s_columnCount;
}
BENCHMARK(BM_GridPictures)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainManagerPictures(benchmark::State& state)
{
    standin();
    // With at most six HTTP requests at once to one host, 21 pictures take four rounds, so the 50
    // ms latency alone sets a floor of 200 ms.
    QNetworkAccessManager manager;
    for (auto _ : state) {
        int left = 21;
        for (int i = 0; i < 21; ++i) {
            QNetworkReply* reply = manager.get(QNetworkRequest(QUrl(pictureUrl(i))));
            QObject::connect(reply, &QNetworkReply::finished, reply, [reply, &left] {
                QImage image;
                // Decoding is part of the measured time, as it is for the tiles; the image itself
                // is dropped.
                image.loadFromData(reply->readAll());
                --left;
                reply->deleteLater();
            });
        }
        if (!KivoBench::storeRunUntil([&] { return left == 0; }))
            state.SkipWithError("not every picture came");
    }
}
BENCHMARK(BM_PlainManagerPictures)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WishlistMarks(benchmark::State& state)
{
    const int entries = int(state.range(0));
    // Set anew for each argument, before the grid exists, so the run with 60,000 entries does not
    // get the list of 6,000.
    standin().setReply(
        "POST", "/wishlist/index",
        KivoServiceStandin::Reply{
            200, "application/json", KivoStandinReplies::listing(R"({"entity_id":%1})", entries), 0, false, {}});
    GridWindow shown(QSize(1200, 830));
    ModelView* grid = shown.grid;
    grid->sizeChanged(QSize(1200, 830));
    // Ids 5, 6 and 7, without picture addresses, so that no picture loading mixes with the
    // wishlist fetch.
    const auto records = catalogue(3, 5);
    const QList<KivoStore::KivoModel*> page = pageOf(records);
    grid->displayDiffModel(page);
    for (auto _ : state) {
        grid->slot_requireFavoriteList(true);
        // The count is read straight after the call, with no event loop in between, so the
        // measurement relies on the slot returning only when the list is in. Comparing it with the
        // number served keeps a failed or partial fetch from passing as a fast one.
        if (grid->favoriteIds().size() != entries)
            state.SkipWithError("the wishlist was not read");
    }
    WaitWidget::getInstance()->hide();
    state.counters["entries"] = entries;
}
BENCHMARK(BM_WishlistMarks)->Arg(6000)->Arg(60000)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Widgets need the application object first; it and then the benchmark library take their own
    // options out of argv.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

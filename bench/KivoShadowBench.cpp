// Paint of a main-window-sized frameless panel (1200 x 830): the eight-image frame drawn from
// the cached strips against the straightforward form that loads the images and draws every
// one-pixel strip on each paint. Run with a display (xvfb-run) or QT_QPA_PLATFORM=offscreen.
#include "KivoShadowPainter.h"
#include "KivoWidget.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

const QSize kPanel(1200, 830);

void paintPanel(QImage& target, bool cached)
{
    QPainter painter(&target);
    const int k = KivoShadowPainter::frameWidth();
    if (cached)
        KivoShadowPainter::draw(painter, kPanel, k);
    else
        KivoShadowPainter::drawUncached(painter, kPanel, k);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRect(12, 12, kPanel.width() - 24, kPanel.height() - 24);
}

void BM_PanelPaintCachedStrips(benchmark::State& state)
{
    QImage target(kPanel, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        paintPanel(target, true);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_PanelPaintCachedStrips)->Unit(benchmark::kMicrosecond);

void BM_PanelPaintUncached(benchmark::State& state)
{
    QImage target(kPanel, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        paintPanel(target, false);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_PanelPaintUncached)->Unit(benchmark::kMicrosecond);

// The whole widget paint as the window system asks for it (frame, body, standard painting).
void BM_KivoWidgetRender(benchmark::State& state)
{
    KivoWidget widget(nullptr);
    widget.resize(kPanel);
    QImage target(kPanel, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        widget.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_KivoWidgetRender)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Painting one full screen (60 lines of 200 columns) of highlighted C++ with the Qt editor
// control into an image on the offscreen platform: the core's runs plus the text output of the
// painter, glyph by glyph on the cell grid. The target is well under 4 ms a screen.
//
//   build/bench/bench/vp_bench_widget_paint
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <cstdlib>

#include "BenchCppScreen.h"
#include "VpEditWidget.h"
#include "VpHighlighterCpp.h"

namespace {

using vp::bench::kColumns;
using vp::bench::kLines;

void PaintScreen(benchmark::State& state, bool lineNumbers) {
  vp::TCppHighlighter highlighter;
  vp::TVpEdit widget;
  vp::TCustomVpEdit& edit = widget.Editor();
  vp::TVpFont font;
  font.Name = "Liberation Mono";
  font.Size = 10;
  edit.SetFont(font);
  edit.SetText(vp::bench::ScreenOfCpp());
  edit.SetHighlighter(&highlighter);
  edit.Gutter().SetShowLineNumbers(lineNumbers);
  // Size the window so that its text area holds exactly kColumns × kLines cells.
  widget.resize(800, 600);
  widget.show();
  QApplication::processEvents();
  const QSize frame = widget.size() - widget.viewport()->size();
  widget.resize(frame + QSize(edit.GutterWidth() + 2 + kColumns * edit.CharWidth(),
                              kLines * edit.LineHeight()));
  QApplication::processEvents();
  QImage image(widget.viewport()->size(), QImage::Format_RGB32);
  for (auto _ : state) {
    widget.viewport()->render(&image);
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["columns"] = edit.VisibleColumns();
  state.counters["lines"] = edit.VisibleLines();
  edit.SetHighlighter(nullptr);
}

void BM_WidgetPaintFullScreenCpp(benchmark::State& state) {
  PaintScreen(state, false);
}
BENCHMARK(BM_WidgetPaintFullScreenCpp)->Unit(benchmark::kMillisecond);

void BM_WidgetPaintFullScreenCppLineNumbers(benchmark::State& state) {
  PaintScreen(state, true);
}
BENCHMARK(BM_WidgetPaintFullScreenCppLineNumbers)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

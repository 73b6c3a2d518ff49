// Painting one full screen (60 lines of 200 columns) of highlighted C++ with the Qt editor
// control into an image on the offscreen platform: the core's runs plus the text output of the
// painter, glyph by glyph on the cell grid. The target is well under 4 ms a screen. Also the time
// from opening a corpus file to its first screen (VP_CORPUS, see BenchCorpus.h).
//
//   build/bench/bench/vp_bench_widget_paint
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "BenchCorpus.h"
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

// From a file on disk to its first screen painted, as opening a document does it: the file's
// own highlighter is set, the file is loaded, and the window paints. What the editor leaves for
// idle time (the scanner states below the window) is not waited for.
void BM_OpenToFirstPaint(benchmark::State& state, const char* name) {
  const std::string path = vp::bench::CorpusFile(name);
  if (!vp::bench::Exists(path, state)) return;
  vp::TCppHighlighter highlighter;
  for (auto _ : state) {
    state.PauseTiming();
    {
      auto widget = std::make_unique<vp::TVpEdit>();
      vp::TCustomVpEdit& edit = widget->Editor();
      widget->resize(1000, 800);
      widget->show();
      QApplication::processEvents();
      QImage image(widget->viewport()->size(), QImage::Format_RGB32);
      state.ResumeTiming();
      if (std::string_view(name).ends_with(".cpp")) edit.SetHighlighter(&highlighter);
      edit.Lines().LoadFromFile(path);
      widget->viewport()->render(&image);
      benchmark::DoNotOptimize(image.constBits());
      state.PauseTiming();
      edit.SetHighlighter(nullptr);
    }
    state.ResumeTiming();
  }
}
// A file of 64 MB or more, as a document window opens it: the first slice of 8 MB is read and
// cut, the window paints; the rest of the file would come in afterwards, between events.
void BM_OpenInSlicesToFirstPaint(benchmark::State& state, const char* name) {
  const std::string path = vp::bench::CorpusFile(name);
  if (!vp::bench::Exists(path, state)) return;
  for (auto _ : state) {
    state.PauseTiming();
    {
      auto widget = std::make_unique<vp::TVpEdit>();
      widget->resize(1000, 800);
      widget->show();
      QApplication::processEvents();
      QImage image(widget->viewport()->size(), QImage::Format_RGB32);
      state.ResumeTiming();
      auto load = widget->Editor().Lines().StartSlicedLoad(path, std::size_t{8} << 20);
      widget->viewport()->render(&image);
      benchmark::DoNotOptimize(image.constBits());
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
}
BENCHMARK_CAPTURE(BM_OpenInSlicesToFirstPaint, big_log, "big.log")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2);
// big.log written 13 times over (1.04 GB): see docs/performance.md.
BENCHMARK_CAPTURE(BM_OpenInSlicesToFirstPaint, log_1gb, "big1g.log")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2);

BENCHMARK_CAPTURE(BM_OpenToFirstPaint, big_cpp, "big.cpp")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2);
BENCHMARK_CAPTURE(BM_OpenToFirstPaint, big_log, "big.log")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2);
// The 1 GB log read whole before its first screen, for comparison with the load in slices.
BENCHMARK_CAPTURE(BM_OpenToFirstPaint, log_1gb, "big1g.log")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2);

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

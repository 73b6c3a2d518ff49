// Painting one full screen (60 lines of 200 columns) of highlighted C++ through the editor core
// into a canvas that only counts: the cost of scanning, merging tokens and splitting runs, which
// must stay well under 4 ms a screen.
//
//   build/paint-rel/bench/vp_bench_paint
#include <benchmark/benchmark.h>

#include <string>

#include "BenchCorpus.h"
#include "BenchCppScreen.h"
#include "MemoryPlatform.h"
#include "VpEdit.h"
#include "VpHighlighterCpp.h"

namespace {

using vp::bench::kColumns;
using vp::bench::kLines;

// Draws nothing; counts the calls and the bytes so the work cannot be left out.
class NullCanvas : public vp::TVpEditCanvas {
 public:
  void FillRect(const vp::TVpRect&, vp::TColor) override { ++calls; }
  void DrawLine(int, int, int, int, vp::TColor) override { ++calls; }
  void DrawTextCells(int, int, const vp::TVpRect&, std::string_view text, vp::TVpTextEncoding,
                     vp::TColor, vp::TColor, vp::TFontStyles) override {
    ++calls;
    bytes += text.size();
  }
  void DrawBookmarkGlyph(int, int, int, int, int) override { ++calls; }
  void DrawImage(const vp::TVpImageList&, int, int, int) override { ++calls; }
  std::size_t calls = 0;
  std::size_t bytes = 0;
};

struct Screen {
  // kColumns × kLines cells of 8 × 16 pixels beside a 30-pixel gutter.
  vp::test::MemoryPlatform platform{32 + kColumns * 8, kLines * 16};
  vp::TCppHighlighter highlighter;
  vp::TCustomVpEdit edit{&platform};
  Screen() {
    edit.SetText(vp::bench::ScreenOfCpp());
    edit.WindowCreated();
    edit.SetHighlighter(&highlighter);
  }
  ~Screen() { edit.SetHighlighter(nullptr); }
};

void PaintScreen(benchmark::State& state, Screen& screen) {
  NullCanvas canvas;
  const vp::TVpRect clip{0, 0, screen.platform.ClientWidth(), screen.platform.ClientHeight()};
  for (auto _ : state) {
    screen.edit.Paint(clip, canvas);
    benchmark::DoNotOptimize(canvas.bytes);
  }
  state.counters["calls/screen"] = benchmark::Counter(static_cast<double>(canvas.calls) /
                                                      static_cast<double>(state.iterations()));
}

void BM_PaintFullScreenCpp(benchmark::State& state) {
  Screen screen;
  PaintScreen(state, screen);
}
BENCHMARK(BM_PaintFullScreenCpp)->Unit(benchmark::kMicrosecond);

// The same screen with line numbers and a selection that begins and ends inside lines, so that
// runs are split on the first and last selected lines.
void BM_PaintFullScreenCppSelected(benchmark::State& state) {
  Screen screen;
  screen.edit.Gutter().SetShowLineNumbers(true);
  screen.edit.SetCaretAndSelection({150, 50}, {37, 5}, {150, 50});
  PaintScreen(state, screen);
}
BENCHMARK(BM_PaintFullScreenCppSelected)->Unit(benchmark::kMicrosecond);

// The corpus's 10 MB file on one line, scrolled half-way along it: the screen shows 200 cells
// of one line whatever its length.
void BM_PaintTenMegabyteLine(benchmark::State& state) {
  const std::string path = vp::bench::CorpusFile("oneline.txt");
  if (!vp::bench::Exists(path, state)) return;
  Screen screen;
  screen.edit.SetHighlighter(nullptr);
  screen.edit.Lines().LoadFromFile(path);
  screen.edit.SetCaretPos({5'000'000, 1});
  if (screen.edit.LeftChar() < 4'000'000) state.SkipWithError("not scrolled to the caret");
  PaintScreen(state, screen);
}
BENCHMARK(BM_PaintTenMegabyteLine)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

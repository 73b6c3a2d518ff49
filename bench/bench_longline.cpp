// One line of 1, 10 or 100 MB (minified-JSON-like, an "é" every 100 bytes, or plain ASCII), the
// window (200 × 60 cells) scrolled to its end: painting the screen, and a keystroke at the end of
// the line, must cost what the screen shows, whatever the line's length.
//
//   cmake --build build/p-bench --target vp_bench_longline && build/p-bench/bench/vp_bench_longline
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "MemoryPlatform.h"
#include "PlainText.h"
#include "VpEdit.h"
#include "VpHighlighterJScript.h"

namespace {

constexpr std::size_t kMegabyte = 1'000'000;
constexpr int kColumns = 200;
constexpr int kLines = 60;

// `bytes` bytes of records like minified JSON; `mixed` puts an "é" at every 100th byte.
std::string LongLine(std::size_t bytes, bool mixed) {
  static constexpr std::string_view kRecord =
      R"({"id":12345,"name":"alpha beta","tags":["x","y"],"ok":true,"n":-0.5},)";
  std::string s;
  s.reserve(bytes + 2);
  while (s.size() < bytes) {
    if (mixed && s.size() % 100 == 98)
      s += "\xC3\xA9";
    else
      s += kRecord[s.size() % kRecord.size()];
  }
  return s;
}

// Draws nothing; counts the bytes so that the work cannot be left out.
class NullCanvas : public vp::TVpEditCanvas {
 public:
  void FillRect(const vp::TVpRect&, vp::TColor) override {}
  void DrawLine(int, int, int, int, vp::TColor) override {}
  void DrawTextCells(int, int, const vp::TVpRect&, std::string_view text, vp::TVpTextEncoding,
                     vp::TColor, vp::TColor, vp::TFontStyles) override {
    bytes += text.size();
  }
  void DrawBookmarkGlyph(int, int, int, int, int) override {}
  void DrawImage(const vp::TVpImageList&, int, int, int) override {}
  std::size_t bytes = 0;
};

// An editor holding the one line, its caret at the line's end and the window scrolled there.
struct LongLineEditor {
  vp::test::MemoryPlatform platform{32 + kColumns * 8, kLines * 16};
  vp::TCustomVpEdit edit{&platform};
  int end = 1;
  double firstSeconds = 0;  // the caret put at the end the first time: the line is walked once
  LongLineEditor(std::size_t megabytes, bool mixed) {
    edit.Lines().Add(LongLine(megabytes * kMegabyte, mixed));
    edit.WindowCreated();
    end = static_cast<int>(edit.Lines().View(0).size()) + 1;
    const auto t0 = std::chrono::steady_clock::now();
    edit.SetCaretPos({end, 1});
    firstSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
};

void SetLabel(benchmark::State& state) {
  state.SetLabel(std::to_string(state.range(0)) + " MB " + (state.range(1) ? "mixed" : "ASCII"));
}

void BM_LongLinePaint(benchmark::State& state) {
  LongLineEditor e(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
  if (e.edit.LeftChar() < e.edit.LogicalToDisplay(e.end, 1) - kColumns)
    state.SkipWithError("not scrolled to the end");
  NullCanvas canvas;
  const vp::TVpRect clip{0, 0, e.platform.ClientWidth(), e.platform.ClientHeight()};
  for (auto _ : state) {
    e.edit.Paint(clip, canvas);
    benchmark::DoNotOptimize(canvas.bytes);
  }
  if (canvas.bytes == 0) state.SkipWithError("nothing painted");
  state.counters["first_caret_ms"] = e.firstSeconds * 1000;
  SetLabel(state);
}

// One key per iteration, at the line's end: a character typed, then taken back with Backspace in
// the next iteration (undo recorded, caret kept in view), so the line stays as it is.
void BM_LongLineKeystroke(benchmark::State& state) {
  LongLineEditor e(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
  bool typed = false;
  for (auto _ : state) {
    if (typed)
      e.edit.CommandProcessor(vp::ecDeleteLastChar, '\0', nullptr);
    else
      e.edit.CommandProcessor(vp::ecChar, 'x', nullptr);
    typed = !typed;
  }
  if (typed) e.edit.CommandProcessor(vp::ecDeleteLastChar, '\0', nullptr);
  if (e.edit.CaretXY().Column != e.end) state.SkipWithError("caret moved");
  SetLabel(state);
}

// What a typed key costs the program: the key, then the screen painted again.
void BM_LongLineKeystrokeAndPaint(benchmark::State& state) {
  LongLineEditor e(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
  NullCanvas canvas;
  const vp::TVpRect clip{0, 0, e.platform.ClientWidth(), e.platform.ClientHeight()};
  bool typed = false;
  for (auto _ : state) {
    if (typed)
      e.edit.CommandProcessor(vp::ecDeleteLastChar, '\0', nullptr);
    else
      e.edit.CommandProcessor(vp::ecChar, 'x', nullptr);
    typed = !typed;
    e.edit.Paint(clip, canvas);
    benchmark::DoNotOptimize(canvas.bytes);
  }
  SetLabel(state);
}

// The same with the plain-text highlighter the program gives text files: its states are
// brought up to date after each key.
void BM_LongLineKeystrokePlainText(benchmark::State& state) {
  LongLineEditor e(static_cast<std::size_t>(state.range(0)), state.range(1) != 0);
  vp::TTextHighlighter highlighter;
  e.edit.SetHighlighter(&highlighter);
  bool typed = false;
  for (auto _ : state) {
    if (typed)
      e.edit.CommandProcessor(vp::ecDeleteLastChar, '\0', nullptr);
    else
      e.edit.CommandProcessor(vp::ecChar, 'x', nullptr);
    typed = !typed;
  }
  e.edit.SetHighlighter(nullptr);
  SetLabel(state);
}

// The JavaScript highlighter, or the same one made to scan every line from its start (as every
// language did before places inside long lines were kept).
struct JsHighlighter : vp::TJScriptHighlighter {
  bool resume = true;
  bool ResumesInLine() const override { return resume; }
};

// The screen at the line's end painted with the JavaScript highlighter, the line's states made.
void BM_LongLinePaintJs(benchmark::State& state) {
  LongLineEditor e(static_cast<std::size_t>(state.range(0)), true);
  JsHighlighter highlighter;
  highlighter.resume = state.range(1) != 0;
  e.edit.SetHighlighter(&highlighter);
  NullCanvas canvas;
  const vp::TVpRect clip{0, 0, e.platform.ClientWidth(), e.platform.ClientHeight()};
  e.edit.Paint(clip, canvas);
  for (auto _ : state) {
    e.edit.Paint(clip, canvas);
    benchmark::DoNotOptimize(canvas.bytes);
  }
  e.edit.SetHighlighter(nullptr);
  state.SetLabel(std::to_string(state.range(0)) + " MB mixed, " +
                 (state.range(1) ? "from a place" : "from the line's start"));
}

// A key at the line's end with the JavaScript highlighter: the line's end state is worked out
// again (the whole line is scanned), then the screen is painted.
void BM_LongLineKeystrokeAndPaintJs(benchmark::State& state) {
  LongLineEditor e(static_cast<std::size_t>(state.range(0)), true);
  JsHighlighter highlighter;
  highlighter.resume = state.range(1) != 0;
  e.edit.SetHighlighter(&highlighter);
  NullCanvas canvas;
  const vp::TVpRect clip{0, 0, e.platform.ClientWidth(), e.platform.ClientHeight()};
  e.edit.Paint(clip, canvas);
  bool typed = false;
  for (auto _ : state) {
    e.edit.CommandProcessor(typed ? vp::ecDeleteLastChar : vp::ecChar, typed ? '\0' : 'x', nullptr);
    typed = !typed;
    e.edit.Paint(clip, canvas);
    benchmark::DoNotOptimize(canvas.bytes);
  }
  e.edit.SetHighlighter(nullptr);
  state.SetLabel(std::to_string(state.range(0)) + " MB mixed, " +
                 (state.range(1) ? "from a place" : "from the line's start"));
}

void JsSizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"MB", "resume"});
  for (int mb : {1, 10, 100})
    for (int resume : {1, 0})
      b->Args({mb, resume});
  b->Unit(benchmark::kMicrosecond);
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"MB", "mixed"});
  for (int mb : {1, 10, 100})
    b->Args({mb, 1});
  b->Args({100, 0});
  b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_LongLinePaint)->Apply(Sizes);
BENCHMARK(BM_LongLineKeystroke)->Apply(Sizes);
BENCHMARK(BM_LongLineKeystrokeAndPaint)->Apply(Sizes);
BENCHMARK(BM_LongLineKeystrokePlainText)->Apply(Sizes);
BENCHMARK(BM_LongLinePaintJs)->Apply(JsSizes);
BENCHMARK(BM_LongLineKeystrokeAndPaintJs)->Apply(JsSizes);

}  // namespace

BENCHMARK_MAIN();

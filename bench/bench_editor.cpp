// Editing a big C++ buffer through the editor core: a keystroke must cost the same on line 10 and
// on line 900,000, and pasting or undoing 10 MB must stay well under a second.
//
//   VP_CORPUS=/tmp/perfcorpus build/bench/bench/vp_bench_editor
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchCorpus.h"
#include "MemoryPlatform.h"
#include "VpEdit.h"
#include "VpHighlighterCpp.h"

namespace {

// A million lines of C++ (big.cpp's first million), highlighted.
struct BigEditor {
  // A window of 100 columns by 40 lines.
  vp::test::MemoryPlatform platform{832, 640};
  vp::TCppHighlighter highlighter;
  vp::TCustomVpEdit edit{&platform};
  bool ok = false;
  BigEditor() {
    const std::string path = vp::bench::CorpusFile("big.cpp");
    if (!std::filesystem::exists(path)) return;
    edit.Lines().LoadFromFile(path);
    edit.Lines().DeleteLines(1'000'000, edit.LineCount());
    edit.WindowCreated();
    edit.SetHighlighter(&highlighter);
    ok = true;
  }
};
BigEditor& Big() {
  static BigEditor e;
  return e;
}

// Type a character, break the line there, and join it again (as Backspace at column 1 does):
// the text is the same afterwards, so every iteration does the same work.
void BM_KeystrokesAtLine(benchmark::State& state) {
  BigEditor& b = Big();
  if (!b.ok) {
    state.SkipWithError("missing big.cpp; run make_corpus.py");
    return;
  }
  vp::TCustomVpEdit& edit = b.edit;
  const int line = static_cast<int>(state.range(0));
  for (auto _ : state) {
    edit.SetCaretAndSelection({3, line}, {3, line}, {3, line});
    edit.SetSelectedText("x");
    edit.LineBreak(false);
    const int len = static_cast<int>(edit.Lines().View(line - 1).size());
    edit.SetCaretAndSelection({len + 1, line}, {len + 1, line}, {1, line + 1});
    edit.SetSelectedText("");
    edit.SetCaretAndSelection({3, line}, {3, line}, {4, line});
    edit.SetSelectedText("");
  }
  edit.ClearUndo();
}
BENCHMARK(BM_KeystrokesAtLine)->Arg(10)->Arg(900'000)->Unit(benchmark::kMicrosecond);

// Typing "/*" at the top of a million lines, where nothing closes it, and taking it away again:
// every line below changes its state twice. Arg 0: the states of all lines are made at once (no
// idle time to leave them for); arg 1: only the window's, the rest left for idle time, which the
// second counter shows done afterwards, a slice at a time.
// A million lines of code without a comment, so that nothing closes the one typed at the top.
struct CodeEditor {
  vp::test::MemoryPlatform platform{832, 640};
  vp::TCppHighlighter highlighter;
  vp::TCustomVpEdit edit{&platform};
  CodeEditor() {
    std::string text;
    for (int i = 0; i < 1'000'000; ++i)
      text += "  total += values[" + std::to_string(i % 977) + "] * 3;\n";
    edit.SetText(text);
    edit.WindowCreated();
    edit.SetHighlighter(&highlighter);
  }
};

void BM_UnclosedCommentAtTop(benchmark::State& state) {
  static CodeEditor b;
  vp::TCustomVpEdit& edit = b.edit;
  b.platform.idle = state.range(0) != 0;
  for (auto _ : state) {
    edit.SetCaretAndSelection({1, 1}, {1, 1}, {1, 1});
    edit.SetSelectedText("/*");
    edit.SetCaretAndSelection({3, 1}, {1, 1}, {3, 1});
    edit.SetSelectedText("");
  }
  // Once more, "/*" alone: the idle work it leaves is the rest of the file, in slices.
  edit.SetCaretAndSelection({1, 1}, {1, 1}, {1, 1});
  edit.SetSelectedText("/*");
  int slices = 0;
  const auto start = std::chrono::steady_clock::now();
  while (edit.IdleWork())
    ++slices;
  state.counters["idle_slices_after"] = slices;
  state.counters["idle_ms_after"] =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  edit.SetCaretAndSelection({3, 1}, {1, 1}, {3, 1});
  edit.SetSelectedText("");
  while (edit.IdleWork()) {
  }
  b.platform.idle = false;
  edit.ClearUndo();
}
BENCHMARK(BM_UnclosedCommentAtTop)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The corpus's 10 MB file on one line, caret half-way along it: typing a character and taking it
// back with Backspace, as the keys do (caret kept in view, undo recorded).
void BM_KeystrokeInTenMegabyteLine(benchmark::State& state) {
  const std::string path = vp::bench::CorpusFile("oneline.txt");
  if (!vp::bench::Exists(path, state)) return;
  vp::test::MemoryPlatform platform{832, 640};
  vp::TCustomVpEdit edit(&platform);
  edit.Lines().LoadFromFile(path);
  edit.WindowCreated();
  edit.SetCaretPos({5'000'000, 1});
  for (auto _ : state) {
    edit.CommandProcessor(vp::ecChar, 'x', nullptr);
    edit.CommandProcessor(vp::ecDeleteLastChar, 0, nullptr);
  }
  if (edit.CaretXY().Column != 5'000'000) state.SkipWithError("caret moved");
}
BENCHMARK(BM_KeystrokeInTenMegabyteLine)->Unit(benchmark::kMillisecond);

// Paste 10 MB of text and undo it.
void BM_PasteAndUndo10MB(benchmark::State& state) {
  BigEditor& b = Big();
  if (!b.ok) {
    state.SkipWithError("missing big.cpp; run make_corpus.py");
    return;
  }
  vp::TCustomVpEdit& edit = b.edit;
  std::string text;
  for (int i = 0; text.size() < 10'000'000; ++i) {
    text.append(edit.Lines().View(i));
    text.append("\r\n");
  }
  b.platform.text = text;
  double pasteSeconds = 0, undoSeconds = 0;
  for (auto _ : state) {
    edit.SetCaretAndSelection({1, 500'000}, {1, 500'000}, {1, 500'000});
    auto t0 = std::chrono::steady_clock::now();
    edit.PasteFromClipboard();
    auto t1 = std::chrono::steady_clock::now();
    edit.Undo();
    auto t2 = std::chrono::steady_clock::now();
    pasteSeconds = std::chrono::duration<double>(t1 - t0).count();
    undoSeconds = std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["paste_s"] = pasteSeconds;
  state.counters["undo_s"] = undoSeconds;
  edit.ClearUndo();
}
BENCHMARK(BM_PasteAndUndo10MB)->Unit(benchmark::kMillisecond)->Iterations(2);

// A search that finds nothing, over every line of a 100 MB buffer.
void BM_SearchNothing(benchmark::State& state) {
  vp::TCustomVpEdit edit;
  std::string line(99, 'x');
  for (int i = 0; i < 1'000'000; ++i)
    edit.Lines().Add(line);
  std::int64_t bytes = 0;
  for (int i = 0; i < edit.LineCount(); ++i)
    bytes += static_cast<std::int64_t>(edit.Lines().View(i).size());
  for (auto _ : state) {
    edit.SetCaretPos({1, 1});
    benchmark::DoNotOptimize(edit.SearchReplace("needle", "", {vp::sfEntireScope}));
  }
  state.SetBytesProcessed(bytes * static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_SearchNothing)->Unit(benchmark::kMillisecond)->UseRealTime();

// Replace-all of a 4-byte word that occurs 100,000 times in 1,000,000 lines.
void BM_ReplaceAll100k(benchmark::State& state) {
  vp::test::MemoryPlatform platform{832, 640};
  for (auto _ : state) {
    state.PauseTiming();
    vp::TCustomVpEdit edit(&platform);
    edit.WindowCreated();
    for (int i = 0; i < 1'000'000; ++i)
      edit.Lines().Add(i % 10 == 0 ? "some text with word in it" : "some other text in this line");
    edit.ClearUndo();
    state.ResumeTiming();
    const int n =
        edit.SearchReplace("word", "WORD", {vp::sfReplaceAll, vp::sfEntireScope, vp::sfMatchCase});
    if (n != 100'000) state.SkipWithError("wrong count");
  }
}
BENCHMARK(BM_ReplaceAll100k)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Replace-all on one long line (a minified file): N occurrences of a 4-byte word, 5 bytes apart.
void BM_ReplaceAllOneLine(benchmark::State& state) {
  vp::test::MemoryPlatform platform{832, 640};
  const auto n = static_cast<int>(state.range(0));
  std::string line;
  for (int i = 0; i < n; ++i)
    line += "word,";
  for (auto _ : state) {
    state.PauseTiming();
    vp::TCustomVpEdit edit(&platform);
    edit.WindowCreated();
    edit.Lines().Add(line);
    edit.ClearUndo();
    state.ResumeTiming();
    if (edit.SearchReplace("word", "WORDS", {vp::sfReplaceAll, vp::sfEntireScope}) != n)
      state.SkipWithError("wrong count");
  }
}
BENCHMARK(BM_ReplaceAllOneLine)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

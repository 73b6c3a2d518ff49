// Scanning big.cpp with the C++ highlighter, tokens consumed the way the editor consumes them,
// beside the full lexing speed of another editor component's C++ lexer on the same file.
//
//   VP_CORPUS=/tmp/perfcorpus build/bench/bench/vp_bench_highlight
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchCorpus.h"
#include "VpEditTextBuffer.h"
#include "VpHighlighterCpp.h"

#ifdef VP_HAVE_QSCINTILLA
#include <Qsci/qscilexercpp.h>
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <fstream>
#include <iterator>
#include <memory>
#endif

namespace {

using vp::bench::CorpusFile;

// The buffer is filled once and kept for the whole process, because the library may call a
// benchmark function several times while it settles the iteration count.
const vp::TVpEditStringList& Lines(const char* name) {
  static vp::TVpEditStringList buf;
  static bool loaded = false;
  if (!loaded) {
    buf.LoadFromFile(CorpusFile(name));
    loaded = true;
  }
  return buf;
}

// Every line from its handed-on state; per token what painting reads.
void BM_CppHighlighter(benchmark::State& state) {
  const std::string path = CorpusFile("big.cpp");
  // Tested before Lines() so that no load of a missing file is tried. SkipWithError does not leave
  // the function, hence the return.
  if (!std::filesystem::exists(path)) {
    state.SkipWithError("missing big.cpp; run make_corpus.py");
    return;
  }
  const auto& buf = Lines("big.cpp");
  vp::TCppHighlighter hl;
  std::int64_t tokens = 0;
  for (auto _ : state) {
    // Without the reset, the first line would start in the state the last line left in the
    // previous iteration.
    hl.ResetRangeState();
    std::int32_t range = hl.CurrentRange();
    std::size_t sink = 0;
    for (int i = 0; i < buf.Count(); ++i) {
      // The state goes in before StartLine and is read back only once the line's tokens are used
      // up, so a construct left open on one line carries into the next.
      hl.SetRangeState(range);
      hl.StartLine(buf.View(i), i);
      while (!hl.AtLineEnd()) {
        // The sum means nothing; it makes the loop use start, text and attribute of each token,
        // and DoNotOptimize below keeps it alive.
        sink += static_cast<std::size_t>(hl.TokenStart()) + hl.TokenText().size() +
                reinterpret_cast<std::uintptr_t>(hl.TokenAttribute());
        ++tokens;
        hl.NextToken();
      }
      range = hl.CurrentRange();
    }
    benchmark::DoNotOptimize(sink);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(std::filesystem::file_size(path)));
  state.counters["tokens_per_iteration"] =
      static_cast<double>(tokens) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CppHighlighter)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();

#ifdef VP_HAVE_QSCINTILLA
// The whole document styled by the component's own C++ lexer (styles cleared first each time).
void BM_PeerQScintillaCppLexer(benchmark::State& state) {
  const std::string path = CorpusFile("big.cpp");
  if (!std::filesystem::exists(path)) {
    state.SkipWithError("missing big.cpp; run make_corpus.py");
    return;
  }
  // QApplication holds on to argc and argv, so they must live as long as it does; static also
  // keeps it to one instance over repeated calls.
  static int argc = 1;
  static char arg0[] = "bench";
  static char* argv[] = {arg0, nullptr};
  // Must come before the QApplication, which picks its platform when constructed; offscreen needs
  // no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  QsciScintilla editor;
  QsciLexerCPP lexer;
  editor.setLexer(&lexer);
  editor.SendScintilla(QsciScintillaBase::SCI_SETTEXT, static_cast<unsigned long>(0), text.c_str());
  for (auto _ : state) {
    state.PauseTiming();
    editor.SendScintilla(QsciScintillaBase::SCI_CLEARDOCUMENTSTYLE);
    state.ResumeTiming();
    // From position 0 to -1, the document's end.
    editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_PeerQScintillaCppLexer)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();
#endif

}  // namespace

BENCHMARK_MAIN();

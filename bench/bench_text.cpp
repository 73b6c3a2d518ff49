// Loading, saving and editing big buffers.
//
//   VP_CORPUS=/tmp/perfcorpus build/bench/bench/vp_bench_text
//
// The corpus comes from make_corpus.py (see docs/performance.md). Reading is measured side by
// side with `cat FILE > /dev/null` on the same file, so the ratio is what to compare.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchCorpus.h"
#include "VpEditTextBuffer.h"

namespace {

using vp::bench::CorpusFile;
using vp::bench::Exists;

std::string ScratchFile(const char* name) {
  const char* dir = std::getenv("VP_BENCH_TMP");
  return std::string(dir && *dir ? dir : "/tmp") + "/" + name;
}

void SetBytes(benchmark::State& state, const std::string& path) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

void BM_Cat(benchmark::State& state, const char* name) {
  const std::string path = CorpusFile(name);
  if (!Exists(path, state)) return;
  const std::string cmd = "cat '" + path + "' > /dev/null";
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("cat failed");
  }
  SetBytes(state, path);
}

// Names starting with "*" stand for a UTF-16 copy of the corpus file.
// An 80 MB UTF-16 LE file with a byte-order mark: the first 40 MB of a corpus file, converted
// (made once, beside the other scratch files).
std::string Utf16Copy(const char* name) {
  const std::string path = ScratchFile("vp-bench-utf16le.txt");
  if (std::filesystem::exists(path)) return path;
  const std::string source = CorpusFile(name);
  if (!std::filesystem::exists(source)) return source;
  std::FILE* in = std::fopen(source.c_str(), "rb");
  std::string utf8(std::size_t{40} << 20, '\0');
  utf8.resize(std::fread(utf8.data(), 1, utf8.size(), in));
  std::fclose(in);
  // Cut at a line start, so no character is split.
  utf8.resize(utf8.rfind('\n') + 1);
  std::string utf16 = "\xFF\xFE";
  vp::text::AppendUtf16(utf16, utf8, false);
  std::FILE* out = std::fopen(path.c_str(), "wb");
  std::fwrite(utf16.data(), 1, utf16.size(), out);
  std::fclose(out);
  return path;
}

void BM_Load(benchmark::State& state, const char* name) {
  const std::string path = name[0] == '*' ? Utf16Copy(name + 1) : CorpusFile(name);
  if (!Exists(path, state)) return;
  for (auto _ : state) {
    vp::TVpEditStringList buf;
    buf.LoadFromFile(path);
    benchmark::DoNotOptimize(buf.Count());
  }
  SetBytes(state, path);
}

// The same file taken in by a load in slices of 8 MB, as a document window takes a big file.
void BM_LoadInSlices(benchmark::State& state, const char* name) {
  const std::string path = CorpusFile(name);
  if (!Exists(path, state)) return;
  for (auto _ : state) {
    vp::TVpEditStringList buf;
    auto load = buf.StartSlicedLoad(path, std::size_t{8} << 20);
    while (!load->Next()) {
    }
    benchmark::DoNotOptimize(buf.Count());
  }
  SetBytes(state, path);
}

// Loading over lines already there reads the whole file before dropping them.
void BM_Reload(benchmark::State& state, const char* name) {
  const std::string path = CorpusFile(name);
  if (!Exists(path, state)) return;
  vp::TVpEditStringList buf;
  buf.LoadFromFile(path);
  for (auto _ : state) {
    buf.LoadFromFile(path);
    benchmark::DoNotOptimize(buf.Count());
  }
  SetBytes(state, path);
}

void BM_Save(benchmark::State& state, const char* name) {
  const std::string path = name[0] == '*' ? Utf16Copy(name + 1) : CorpusFile(name);
  if (!Exists(path, state)) return;
  vp::TVpEditStringList buf;
  buf.LoadFromFile(path);
  const std::string out = ScratchFile("vp-bench-save.out");
  for (auto _ : state)
    buf.SaveToFile(out);
  SetBytes(state, path);
  std::filesystem::remove(out);
}

// A followed log grows by one line at a time: only the new bytes are read (compare BM_Reload).
void BM_FollowAppend(benchmark::State& state, const char* name) {
  const std::string path = CorpusFile(name);
  if (!Exists(path, state)) return;
  const std::string copy = ScratchFile("vp-bench-follow.log");
  std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing);
  vp::TVpEditStringList buf;
  buf.LoadFromFile(copy);
  auto known = static_cast<std::int64_t>(std::filesystem::file_size(copy));
  const std::string line = "2026-12-15 12:00:00 INFO one more line of the followed log\n";
  for (auto _ : state) {
    state.PauseTiming();
    std::FILE* f = std::fopen(copy.c_str(), "ab");
    std::fwrite(line.data(), 1, line.size(), f);
    std::fclose(f);
    state.ResumeTiming();
    if (!buf.AppendFromFile(copy, known)) state.SkipWithError("not taken as an append");
    known += static_cast<std::int64_t>(line.size());
  }
  std::filesystem::remove(copy);
}

// Resident memory of the process in bytes.
std::size_t ResidentBytes() {
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<std::size_t>(resident) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// A million lines of 100 bytes: the memory a loaded buffer takes per byte of file.
const std::string& MillionLineFile() {
  static const std::string path = [] {
    std::string p = ScratchFile("vp-bench-1m.txt");
    if (!std::filesystem::exists(p) || std::filesystem::file_size(p) != 101'000'000) {
      std::FILE* f = std::fopen(p.c_str(), "wb");
      std::string line(100, 'x');
      line += '\n';
      for (int i = 0; i < 1'000'000; ++i) {
        std::snprintf(line.data(), 12, "%010d", i);
        line[10] = ' ';
        std::fwrite(line.data(), 1, line.size(), f);
      }
      std::fclose(f);
    }
    return p;
  }();
  return path;
}

// Growth of the resident set while a file loads, per byte of the file.
void BM_MemoryPerFileByte(benchmark::State& state, const char* name) {
  const std::string path = name ? CorpusFile(name) : MillionLineFile();
  if (name && !Exists(path, state)) return;
  double ratio = 0;
  for (auto _ : state) {
    malloc_trim(0);
    const std::size_t before = ResidentBytes();
    vp::TVpEditStringList buf;
    buf.LoadFromFile(path);
    ratio = static_cast<double>(ResidentBytes() - before) /
            static_cast<double>(std::filesystem::file_size(path));
  }
  state.counters["resident_per_file_byte"] = ratio;
}

// Edits deep inside a million-line buffer.
struct BigBuffer {
  vp::TVpEditStringList buf;
  BigBuffer() {
    buf.LoadFromFile(MillionLineFile());
    buf.LongestLineLength();
  }
};
BigBuffer& Big() {
  static BigBuffer b;
  return b;
}

void BM_PutAtLine900k(benchmark::State& state) {
  auto& buf = Big().buf;
  const std::string text(120, 'p');
  for (auto _ : state)
    buf.Put(900'000, text);
}

// Inserting and deleting a line, on line 10 and on line 900,000: the cost must not depend on
// how many lines follow.
void BM_InsertDeleteLine(benchmark::State& state) {
  auto& buf = Big().buf;
  const int line = static_cast<int>(state.range(0));
  for (auto _ : state) {
    buf.Insert(line, "inserted line");
    buf.Delete(line);
  }
}

// Lines inserted one at a time in the middle of a new buffer (a replace-all that breaks lines,
// undone and redone): the whole must cost in proportion to the lines, not to their square.
void BM_InsertLinesOneByOne(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    vp::TVpEditStringList buf;
    for (int i = 0; i < n; ++i)
      buf.InsertLines(i / 2, 1);
    benchmark::DoNotOptimize(buf.Count());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * n);
}

void BM_LongestLineAfterOneChange(benchmark::State& state) {
  auto& buf = Big().buf;
  std::string text(90, 'q');
  int n = 0;
  for (auto _ : state) {
    text[0] = static_cast<char>('a' + (n++ % 26));
    buf.Put(900'000, text);
    benchmark::DoNotOptimize(buf.LongestLineLength());
  }
}

void BM_LongestLineFullWalk(benchmark::State& state) {
  auto& buf = Big().buf;
  int w = 2;
  for (auto _ : state) {
    buf.SetTabWidth(w = (w == 2 ? 4 : 2));  // forgets every cached length
    benchmark::DoNotOptimize(buf.LongestLineLength());
  }
}

}  // namespace

BENCHMARK_CAPTURE(BM_Cat, big_log, "big.log")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Load, big_log, "big.log")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_LoadInSlices, big_log, "big.log")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_LoadInSlices, big_cpp, "big.cpp")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Load, utf16_80mb, "*big.log")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Reload, big_log, "big.log")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Save, big_log, "big.log")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Save, utf16_80mb, "*big.log")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_FollowAppend, big_log, "big.log")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Cat, big_cpp, "big.cpp")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Load, big_cpp, "big.cpp")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Reload, big_cpp, "big.cpp")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Save, big_cpp, "big.cpp")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_MemoryPerFileByte, million_lines, nullptr)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_MemoryPerFileByte, big_log, "big.log")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_MemoryPerFileByte, big_cpp, "big.cpp")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_PutAtLine900k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InsertDeleteLine)->Arg(10)->Arg(900'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InsertLinesOneByOne)->Arg(14'500)->Arg(58'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongestLineAfterOneChange)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LongestLineFullWalk)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

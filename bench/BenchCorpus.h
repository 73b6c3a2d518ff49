// Where the benchmarks find the corpus of make_corpus.py: $VP_CORPUS, else /tmp/perfcorpus.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace vp::bench {

inline std::string CorpusFile(const char* name) {
  const char* dir = std::getenv("VP_CORPUS");
  return std::string(dir && *dir ? dir : "/tmp/perfcorpus") + "/" + name;
}

// False, with the benchmark marked as skipped, when the file is not there.
inline bool Exists(const std::string& path, benchmark::State& state) {
  if (std::filesystem::exists(path)) return true;
  state.SkipWithError(("missing " + path + "; run make_corpus.py").c_str());
  return false;
}

}  // namespace vp::bench

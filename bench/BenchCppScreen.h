// A screen of dense C++ for the paint benchmarks: every line at least kColumns wide, with
// keywords, identifiers, numbers, strings, comments, directives and tabs.
#pragma once

#include <string>

namespace vp::bench {

constexpr int kColumns = 200;
constexpr int kLines = 60;

inline std::string ScreenOfCpp() {
  const char* const pieces[] = {
      "#include <vector>  // containers of the screen, kept sorted by their first column ",
      "\tstatic const std::vector<int> values = {1, 2, 3, 0x7F, 42u, 3.14159f, -17};",
      "    for (int i = 0; i < count; ++i) { total += values[i] * scale - offset; }",
      "    const char* name = \"a string literal with \\\"escapes\\\" and words\";",
      "    /* a block comment that says why the next line looks the way it does */",
      "    if (first != nullptr && second->Next() == nullptr) return Compare(a, b);",
      "template <typename T> inline T Clamp(T v, T lo, T hi) { return v < lo ? lo : v; }",
      "    switch (kind) { case tokKey: ++keys; break; default: ++others; break; }",
  };
  std::string text;
  for (int line = 0; line < kLines + 10; ++line) {
    std::string s;
    for (int k = line; s.size() < std::size_t{kColumns} + 20; ++k)
      s += pieces[k % 8];
    text += s + "\n";
  }
  return text;
}

}  // namespace vp::bench

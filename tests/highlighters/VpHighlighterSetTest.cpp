#include "VpHighlighterSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vp {
namespace {

TEST(HighlighterSetTest, InstancesFollowTheTableWithTheirNamesAndFilters) {
  TVpHighlighterSet set;
  const auto table = TVpHighlighterSet::Table();
  int next = 0;
  for (const TVpHighlighterEntry& entry : table) {
    TVpCustomHighlighter* hl = set.ByShortName(entry.ShortName);
    ASSERT_EQ(hl != nullptr, entry.Create != nullptr) << entry.ShortName;
    if (hl == nullptr) continue;
    SCOPED_TRACE(std::string(entry.ShortName));
    ASSERT_LT(next, set.Count());
    EXPECT_EQ(&set.Item(next), hl);  // creation order is table order
    EXPECT_EQ(&set.Entry(next), &entry);
    EXPECT_EQ(hl->Name(), entry.ComponentName);
    EXPECT_EQ(set.ByName(entry.ComponentName), hl);
    // The plain HTML highlighter gives its filter up to the multi-highlighter.
    EXPECT_EQ(hl->DefaultFilter(), entry.ShortName == "html" ? "" : entry.DefaultFilter);
    ++next;
  }
  EXPECT_EQ(next, set.Count());
  EXPECT_EQ(set.ByShortName("cobol"), nullptr);
  EXPECT_EQ(TVpHighlighterSet::EntryByShortName("cobol"), nullptr);
  ASSERT_NE(set.ByShortName("text"), nullptr);
  EXPECT_EQ(set.ByShortName("text")->LanguageName(), "Text file");
}

// Expectations hold for whichever languages are built: each case lists, in creation order, the
// languages whose filter contains the pattern; the first one that is built must be chosen.
TEST(HighlighterSetTest, FindHighlighterTakesTheFirstFilterContainingTheExtension) {
  const std::vector<std::string> anyFilter = {"dfm", "ini", "inno", "java",  "js",  "vbs",
                                              "bat", "pas", "perl", "php",   "sql", "asm",
                                              "css", "cpp", "vb",   "multi", "text"};
  struct Case {
    std::string file;
    std::vector<std::string> candidates;
  };
  const Case cases[] = {
      {"a.cpp", {"cpp"}},
      {"A.CPP", {"cpp"}},
      {"a.h", {"cpp", "multi"}},
      {"a.hpp", {"cpp"}},
      {"/src/dir.d/a.hpp", {"cpp"}},
      {"a.c", {"perl", "css", "cpp"}},  // "*.cgi", "*.css", "*.cpp"
      {"a.inc", {"pas", "php"}},
      {"a.htm", {"multi"}},
      {"a.html", {"multi"}},
      {"a.ASM", {"asm"}},
      {"a.asm", {"asm"}},
      {"notes.txt", {"text"}},
      {"a.xml", {}},
      {"a.log", {}},
      {"a.tar.gz", {}},
      {"Makefile", anyFilter},
      {"/src/dir.d/Makefile", anyFilter},  // the dot of a folder is no extension
      {"a.", anyFilter},
  };
  TVpHighlighterSet set;
  for (const Case& c : cases) {
    TVpCustomHighlighter* expected = nullptr;
    for (const std::string& name : c.candidates)
      if ((expected = set.ByShortName(name)) != nullptr) break;
    TVpCustomHighlighter* got = set.FindHighlighter(c.file);
    EXPECT_EQ(got, expected) << c.file << ": got " << (got ? got->Name() : "none") << ", expected "
                             << (expected ? expected->Name() : "none");
  }
}

}  // namespace
}  // namespace vp

#include "VpHighlighterSet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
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

// The attribute names of a line's tokens, scanned from the range a document starts in, and the
// range the line ends in.
std::pair<std::vector<std::string>, std::int32_t> ScanAttributes(TVpCustomHighlighter& hl,
                                                                 const std::string& line) {
  hl.ResetRangeState();
  hl.StartLine(line, 0);
  std::vector<std::string> names;
  for (std::size_t n = 0; !hl.AtLineEnd() && n <= line.size(); ++n, hl.NextToken())
    names.push_back(hl.TokenAttribute() ? hl.TokenAttribute()->Name() : "-");
  return {names, hl.CurrentRange()};
}

// The set is made from the languages' descriptions: each row and instance carries its
// description's names and filter, and what the description says of the language holds when it
// scans (its first-line programs choose it, its comment markers open comments, and a block
// comment stays open to the next line until its closing marker).
TEST(HighlighterSetTest, EveryInstanceFollowsItsDescription) {
  TVpHighlighterSet set;
  std::set<std::string_view> components;
  for (int i = 0; i < set.Count(); ++i) {
    const TVpHighlighterEntry& entry = set.Entry(i);
    ASSERT_NE(entry.Description, nullptr);
    const TVpLanguageDescription& d = *entry.Description;
    SCOPED_TRACE(std::string(d.ShortName));
    TVpCustomHighlighter& hl = set.Item(i);
    EXPECT_TRUE(components.insert(d.ComponentName).second) << "a component name is unique";
    EXPECT_EQ(entry.ShortName, d.ShortName);
    EXPECT_EQ(entry.DefaultFilter, d.Filter);
    EXPECT_EQ(hl.Name(), d.ComponentName);
    EXPECT_EQ(hl.PubLanguageName(), d.DisplayName);
    EXPECT_EQ(hl.ResumesInLine(), d.ResumesInLine);
    // The multi-highlighter's class is no language: the set makes it the HTML documents' one.
    if (d.ShortName != "multi") {
      const std::unique_ptr<TVpCustomHighlighter> made = entry.Create();
      EXPECT_EQ(made->Description(), &d);
      EXPECT_EQ(made->DefaultFilter(), d.Filter) << "a new instance has its filter";
    }
    for (const std::string_view program : d.Interpreters)
      EXPECT_EQ(InterpreterShortName("#!/usr/bin/env " + std::string(program)), d.ShortName);

    const TVpHighlighterAttributes* category = hl.DefaultAttribute(catComment);
    const std::string comment = category != nullptr ? category->Name() : "Comment";
    const std::int32_t start = ScanAttributes(hl, "").second;
    EXPECT_EQ(d.BlockCommentOpen.empty(), d.BlockCommentClose.empty());
    for (const std::string& line :
         {d.LineComment.empty() ? std::string() : std::string(d.LineComment) + " a note",
          d.BlockCommentOpen.empty()
              ? std::string()
              : std::string(d.BlockCommentOpen) + " a note " + std::string(d.BlockCommentClose)}) {
      if (line.empty()) continue;
      SCOPED_TRACE(line);
      const auto [names, end] = ScanAttributes(hl, line);
      ASSERT_FALSE(names.empty());
      for (const std::string& name : names)
        EXPECT_EQ(name, comment);
      EXPECT_EQ(end, start);
    }
    if (!d.BlockCommentOpen.empty()) {
      EXPECT_NE(ScanAttributes(hl, std::string(d.BlockCommentOpen) + " open").second, start)
          << "an open block comment goes on in the next line";
    }
  }
}

// The choice by file name: the extension must equal one whole mask of a filter (the description
// and parts of longer masks do not count), letters in any case; the first instance in creation
// order wins; a name without an extension gets nothing.
TEST(HighlighterSetTest, FindHighlighterMatchesTheExtensionAgainstWholeMasks) {
  struct Case {
    std::string file;
    std::string language;  // short name; empty: no highlighter
  };
  const Case cases[] = {
      {"a.cpp", "cpp"},
      {"A.CPP", "cpp"},
      {"a.h", "cpp"},  // not "*.htm" of the HTML filter
      {"a.hpp", "cpp"},
      {"/src/dir.d/a.hpp", "cpp"},
      {"a.c", ""},  // not "*.cgi", "*.css" or "*.cpp"
      {"a.p", ""},  // not "*.pas", "*.pl" or "*.php"
      {"a.pas", "pas"},
      {"a.inc", "pas"},  // Pascal and PHP both list it; Pascal comes first
      {"a.php3", "php"},
      {"a.php", "php"},
      {"a.htm", "multi"},
      {"a.HTML", "multi"},
      {"a.ASM", "asm"},
      {"a.asm", "asm"},
      {"notes.txt", "text"},
      {"a.dfm", "dfm"},
      {"x.tar.gz", ""},
      {"archive.cpp.txt", "text"},  // only the last extension counts
      {"a.xml", "xml"},
      {"icon.SVG", "xml"},
      {"Info.plist", "xml"},
      {"form.ui", "xml"},
      {"a.xs", ""},  // no prefix of "*.xsd" or "*.xsl"
      {"ci.yml", "yaml"},
      {"compose.YAML", "yaml"},
      {"README.md", "md"},
      {"notes.markdown", "md"},
      {"a.json", "json"},
      {"map.GeoJSON", "json"},
      {"settings.jsonc", "jsonc"},  // its own row: the comments make it another language
      {"setup.py", "py"},
      {"gui.PYW", "py"},
      {"cache.pyc", ""},  // compiled code, no prefix match of "*.py"
      {"a.log", ""},
      {"a.files", ""},  // a description word ("files") is no mask
      {"a.", ""},
      {"README", ""},
      {"Makefile", "make"},
      {"/src/dir.d/Makefile", "make"},  // the dot of a folder is no extension
      {"GNUmakefile", "make"},
      {"rules.mk", "make"},
      {"Makefile.am", ""},
      {"CMakeLists.txt", "cmake"},  // a whole name before the text files' "*.txt"
      {"/src/app/cmakelists.TXT", "cmake"},
      {"FindFoo.cmake", "cmake"},
      {"notCMakeLists.txt", "text"},
      {".bashrc", "sh"},
      {"/home/u/.profile", "sh"},
      {"build.sh", "sh"},
      {"lib.BASH", "sh"},
      {"x.bashrc", ""},  // a whole name, not an extension
      {".cpp", "cpp"},   // what the highlighter box names an untitled C++ document
      {"fix.diff", "diff"},
      {"0001-fix.PATCH", "diff"},
  };
  TVpHighlighterSet set;
  for (const Case& c : cases) {
    TVpCustomHighlighter* expected = nullptr;
    if (!c.language.empty()) {
      ASSERT_NE(TVpHighlighterSet::EntryByShortName(c.language), nullptr) << c.language;
      expected = set.ByShortName(c.language);
      if (expected == nullptr) continue;  // that language is not built
    }
    TVpCustomHighlighter* got = set.FindHighlighter(c.file);
    EXPECT_EQ(got, expected) << c.file << ": got " << (got ? got->Name() : "none") << ", expected "
                             << (expected ? expected->Name() : "none");
  }
}

// A filter whose masks are set at run time: the same rule over any masks, spaces around them
// ignored, and an instance without a filter never chosen.
TEST(HighlighterSetTest, FindHighlighterReadsTheMasksOfTheCurrentFilters) {
  TVpHighlighterSet set;
  TVpCustomHighlighter* text = set.ByShortName("text");
  TVpCustomHighlighter* cpp = set.ByShortName("cpp");
  ASSERT_NE(text, nullptr);
  ASSERT_NE(cpp, nullptr);
  text->SetDefaultFilter("Text and logs (*.log, *.c)|*.txt; *.LOG ;*.text");
  EXPECT_EQ(set.FindHighlighter("run.log"), text);
  EXPECT_EQ(set.FindHighlighter("a.TEXT"), text);
  EXPECT_EQ(set.FindHighlighter("a.c"), nullptr);  // only named in the description
  cpp->SetDefaultFilter("C files|*.c;*.cpp");
  EXPECT_EQ(set.FindHighlighter("a.c"), cpp);
  cpp->SetDefaultFilter("");
  EXPECT_EQ(set.FindHighlighter("a.cpp"), nullptr);
}

TEST(HighlighterSetTest, WholeNamesComeBeforeExtensionsWhateverTheOrder) {
  TVpHighlighterSet set;
  TVpCustomHighlighter* text = set.ByShortName("text");  // created after cpp
  TVpCustomHighlighter* cpp = set.ByShortName("cpp");
  ASSERT_NE(text, nullptr);
  ASSERT_NE(cpp, nullptr);
  text->SetDefaultFilter("Build files|Makefile; CMakeLists.txt ;*.mk;.profile");
  cpp->SetDefaultFilter("C files|*.c;*.txt");
  const struct {
    const char* name;
    TVpCustomHighlighter* wanted;
  } cases[] = {
      {"/src/Makefile", text},
      {"makefile", text},        // masks are compared without regard to case
      {"CMakeLists.txt", text},  // the whole name wins over an earlier "*.txt"
      {"/a/b/notes.txt", cpp},
      {"rules.mk", text},
      {".profile", text},
      {"Makefile.am", nullptr},  // a whole name is no prefix
      {"GNUmakefile", set.ByShortName("make")},
      {"dir/", nullptr},
  };
  for (const auto& c : cases)
    EXPECT_EQ(set.FindHighlighter(c.name), c.wanted) << c.name;
}

TEST(HighlighterSetTest, AScriptWithoutExtensionIsKnownByItsFirstLine) {
  const struct {
    const char* line;
    const char* shortName;
  } lines[] = {
      {"#!/bin/sh", "sh"},
      {"#! /bin/bash -e", "sh"},
      {"#!/usr/bin/env bash", "sh"},
      {"#!/usr/bin/env -S zsh -f", "sh"},
      {"#!/usr/local/bin/dash", "sh"},
      {"#!/usr/bin/python3", "py"},
      {"#!/usr/bin/env python3.11", "py"},
      {"#!/usr/bin/perl -w", "perl"},
      {"#!/usr/bin/php8.2", "php"},
      {"#!/usr/bin/ruby", ""},
      {"#!/usr/bin/env", ""},
      {"#!", ""},
      {"# /bin/sh", ""},
      {" #!/bin/sh", ""},
      {"", ""},
  };
  for (const auto& l : lines)
    EXPECT_EQ(InterpreterShortName(l.line), l.shortName) << l.line;

  TVpHighlighterSet set;
  TVpCustomHighlighter* perl = set.ByShortName("perl");
  ASSERT_NE(perl, nullptr);
  EXPECT_EQ(set.FindHighlighter("bin/rotate", "#!/usr/bin/env perl"), perl);
  EXPECT_EQ(set.FindHighlighter(".hidden", "#!/usr/bin/perl"), perl);
  EXPECT_EQ(set.FindHighlighter("README", "Read me first"), nullptr);
  ASSERT_NE(set.ByShortName("py"), nullptr);
  EXPECT_EQ(set.FindHighlighter("tools/release", "#!/usr/bin/env python3"), set.ByShortName("py"));
  // A name's extension decides, whatever the first line says.
  EXPECT_EQ(set.FindHighlighter("tool.cpp", "#!/usr/bin/perl"), set.ByShortName("cpp"));
  EXPECT_EQ(set.FindHighlighter("tool.unknown", "#!/usr/bin/perl"), nullptr);
  TVpCustomHighlighter* sh = set.ByShortName("sh");
  ASSERT_NE(sh, nullptr);
  EXPECT_EQ(set.FindHighlighter("configure", "#!/bin/sh"), sh);
  EXPECT_EQ(set.FindHighlighter("/usr/local/bin/deploy", "#!/usr/bin/env bash"), sh);
}

}  // namespace
}  // namespace vp

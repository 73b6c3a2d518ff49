// The vellumpad-highlight program as a user runs it: exit status, standard output and errors.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "VpHighlighterSet.h"
#include "support/TempDir.h"

namespace vp {
namespace {

// Status is the exit status that came back through the shell, or -1 when the shell itself did not
// exit normally. Out and Err hold the two output streams as raw bytes, so tests can look for
// single control bytes in them.
struct TRun {
  int Status;
  std::string Out, Err;
};

// Runs the real program through a shell, on files made in dir_. Googletest builds a new fixture
// object for each test, so tests share no input files or captured output.
class HighlightToolTest : public ::testing::Test {
 protected:
  // Makes one shell word out of any bytes but zero: inside single quotes the shell changes
  // nothing. Control characters, newlines and semicolons in file names rely on this.
  static std::string Quote(const std::string& s) {
    std::string q = "'";
    // A single quote cannot stand inside single quotes, so it closes them, adds an escaped quote
    // and opens them again: it's becomes 'it'\''s'.
    for (char c : s)
      q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
  }
  // With a time limit in seconds, a run that takes longer is stopped and gives status 124.
  TRun Run(const std::vector<std::string>& args, int timeLimit = 0) {
    std::string cmd = Quote(VP_HIGHLIGHT_TOOL);
    // After timeLimit seconds timeout sends a termination signal, and 5 seconds later a kill
    // signal if the program is still there.
    if (timeLimit > 0) cmd = "timeout -k 5 " + std::to_string(timeLimit) + " " + cmd;
    for (const std::string& a : args)
      cmd += " " + Quote(a);
    // Each run writes to the same two files, which is why their contents are copied into the
    // result before returning. A test must not name an input file stdout or stderr.
    const std::string out = dir_.File("stdout"), err = dir_.File("stderr");
    // Standard input is empty, so a program that read it would get end of file instead of waiting
    // for a terminal.
    cmd += " >" + Quote(out) + " 2>" + Quote(err) + " </dev/null";
    // std::system returns a wait status, not an exit status; the macros below take it apart.
    const int raw = std::system(cmd.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, test::ReadFile(out), test::ReadFile(err)};
  }
  // Returns the full path, so that a call can stand directly in an argument list.
  std::string Write(const std::string& name, const std::string& bytes) {
    test::WriteFile(dir_.File(name), bytes);
    return dir_.File(name);
  }
  test::TempDir dir_;
};

TEST_F(HighlightToolTest, BadCommandLinesAndMissingFilesExitWithStatus2) {
  const std::string ok = Write("ok.txt", "x\n");
  std::string unbuilt;  // a language that is named but not built yet, while there is one
  // The last entry without a Create function wins. When every language has one, unbuilt stays
  // empty and its case is left out below.
  for (const TVpHighlighterEntry& e : TVpHighlighterSet::Table())
    if (e.Create == nullptr) unbuilt = e.ShortName;
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Messages are matched as substrings, because the text around them, such as the directory of
  // missing.cpp, varies between runs.
  std::vector<Case> cases = {
      {{dir_.File("missing.cpp")}, "missing.cpp: No such file or directory"},
      {{"--language", "cobol", ok}, "unknown language 'cobol'"},
      {{"--language=cobol", ok}, "unknown language 'cobol'"},
      {{"--format", "pdf", ok}, "unknown format 'pdf'"},
      {{"--colour", ok}, "unknown option '--colour'"},
      {{"--language"}, "option '--language' needs a value"},
      {{"--stats"}, "no input file"},
      {{"--sql-dialect", "no-such-dialect", ok}, "unknown SQL dialect 'no-such-dialect'"},
  };
  if (!unbuilt.empty())
    cases.push_back({{"--language", unbuilt, ok}, "language '" + unbuilt + "' is not available"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const TRun r = Run(c.args);
    EXPECT_EQ(r.Status, 2);
    EXPECT_NE(r.Err.find(c.message), std::string::npos) << r.Err;
  }
}

TEST_F(HighlightToolTest, TokensOfSeveralFilesFollowEachOther) {
  const std::string a = Write("a.txt", std::string("\\\t\x01\x7f\xc3\xa9\r\n\nz\0\x02", 12));
  const std::string b = Write("b.unknown-extension", "q");  // no highlighter claims it: text
  // The missing file stands between two good ones: it makes the status 2, but b is still written,
  // with line numbers starting again at 1.
  const TRun r = Run({a, dir_.File("missing.txt"), b});
  EXPECT_EQ(r.Status, 2);
  EXPECT_EQ(r.Out,
            "1\t0\t1\tText\t\\\\\n"
            "1\t1\t1\tText\t\\t\n"
            "1\t2\t1\tText\t\\x01\n"
            "1\t3\t1\tText\t\\x7F\n"
            "1\t4\t1\tText\t\xc3\n"
            "1\t5\t1\tText\t\xa9\n"
            "1\t$\t0\n"
            "2\t$\t0\n"
            "3\t0\t1\tText\tz\n"
            "3\t$\t0\n"
            "1\t0\t1\tText\tq\n"
            "1\t$\t0\n");
  EXPECT_NE(r.Err.find("missing.txt"), std::string::npos);
}

TEST_F(HighlightToolTest, AScriptWithoutExtensionIsReadByItsFirstLine) {
  const std::string script = Write("rotate", "#!/usr/bin/perl\nmy $x;\n");
  const TRun r = Run({script});
  EXPECT_EQ(r.Status, 0) << r.Err;
  // The first line is a Perl comment, not plain text.
  EXPECT_EQ(r.Out.substr(0, r.Out.find('\n')), "1\t0\t0\tComment\t#!/usr/bin/perl") << r.Out;
}

TEST_F(HighlightToolTest, StatsGoToStandardErrorAndHelpSucceeds) {
  const std::string f = Write("s.txt", "abc\r\nde\n");
  const TRun r = Run({"--stats", "--language", "text", f});
  EXPECT_EQ(r.Status, 0);
  // Line breaks are not counted: "abc" and "de" make 5 bytes, although the file has 8, and one
  // token for each byte makes 5 tokens.
  EXPECT_NE(r.Err.find("5 bytes, 2 lines, 5 tokens, "), std::string::npos) << r.Err;
  EXPECT_NE(r.Err.find(" MB/s"), std::string::npos) << r.Err;
  // The first 14 characters are the whole first token row and the start of the second, so no
  // statistics come before the tokens.
  EXPECT_EQ(r.Out.substr(0, 14), "1\t0\t1\tText\ta\n1");

  const TRun help = Run({"--help"});
  EXPECT_EQ(help.Status, 0);
  EXPECT_NE(help.Out.find("Usage: vellumpad-highlight"), std::string::npos);
}

TEST_F(HighlightToolTest, HtmlIsOnePageForAllFiles) {
  const std::string a = Write("a.txt", "<a>\n"), b = Write("b.txt", "&\n");
  const TRun r = Run({"--format", "html", a, b});
  EXPECT_EQ(r.Status, 0);
  // rfind with position 0 only tests the start of the output. The search from position 1 then
  // shows that the second file does not open another page.
  EXPECT_EQ(r.Out.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_EQ(r.Out.find("<!DOCTYPE html>", 1), std::string::npos);
  EXPECT_NE(r.Out.find("&lt;a&gt;\n</pre>"), std::string::npos);
  EXPECT_NE(r.Out.find("&amp;\n</pre>"), std::string::npos);
  EXPECT_NE(r.Out.find("</html>\n"), std::string::npos);
}

// A file cannot drive the terminal that shows it, whether its controls are raw 8-bit bytes or
// UTF-8, nor turn the page's text around.
TEST_F(HighlightToolTest, ColouredOutputsShowControlsInsteadOfPassingThem) {
  // The literals are split because a hex escape takes every hex digit after it: \x9b followed
  // directly by 2J would be read as \x9b2.
  const std::string raw = Write("raw.txt",
                                "a\x9b"
                                "2J\x9d"
                                "0;t\x07\n");
  // C2 9B is the UTF-8 form of U+009B, the same control that raw.txt holds as a single byte. E2 80
  // AE is U+202E, which makes the text after it run from right to left.
  const std::string utf8 = Write("utf8.txt",
                                 "\xc2\x9b"
                                 "2J \xe2\x80\xae"
                                 "cba\n");
  struct Case {
    std::string format, rawShown, utf8Shown;
  };
  // A byte that is not valid UTF-8 is shown as its hex value, a decoded control as its code point,
  // and a control below 0x20 with a caret: 07 + 40 hex is 47, the letter G. In HTML the angle
  // brackets of these forms are escaped too.
  const Case cases[] = {
      {"ansi", "a<9B>2J<9D>0;t^G", "<U+009B>2J <U+202E>cba"},
      {"html", "a&lt;9B&gt;2J&lt;9D&gt;0;t^G", "&lt;U+009B&gt;2J &lt;U+202E&gt;cba"},
  };
  for (const Case& c : cases) {
    const TRun r = Run({"--format", c.format, raw, utf8});
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_NE(r.Out.find(c.rawShown), std::string::npos) << r.Out;
    EXPECT_NE(r.Out.find(c.utf8Shown), std::string::npos) << r.Out;
    // ESC is not in this list, since ANSI colouring is itself made of escape sequences.
    for (const std::string hidden : {"\x9b", "\x9d", "\x07", "\xe2\x80\xae"})
      EXPECT_EQ(r.Out.find(hidden), std::string::npos) << c.format;
  }
}

// Names reach the terminal through the messages and the statistics: they show their controls as
// the outputs do.
TEST_F(HighlightToolTest, NamesInMessagesShowTheirControls) {
  struct Case {
    std::string name, shown;
  };
  // The newline in the second name must come out as ^J, or the rest of the name would look like a
  // message of its own.
  const Case cases[] = {
      {"a\x1b]0;owned\x07.txt", "a^[]0;owned^G.txt"},
      {"b\x1b[2J\nc.txt", "b^[[2J^Jc.txt"},
      {"\xc2\x9b[31m\xe2\x80\xae.txt", "<U+009B>[31m<U+202E>.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    // This run must come before the Write below, which creates a file of the same name.
    const TRun missing = Run({dir_.File(c.name)});
    EXPECT_EQ(missing.Status, 2);
    EXPECT_NE(missing.Err.find(c.shown + ": No such file or directory"), std::string::npos)
        << missing.Err;
    const TRun stats = Run({"--stats", Write(c.name, "x\n")});
    EXPECT_EQ(stats.Status, 0) << stats.Err;
    EXPECT_NE(stats.Err.find(c.shown + ": 1 bytes, 1 lines"), std::string::npos) << stats.Err;
    // The same name, now as an option, goes through the message for unknown options.
    const TRun option = Run({"--" + c.name});
    EXPECT_EQ(option.Status, 2);
    EXPECT_NE(option.Err.find("unknown option '--" + c.shown + "'"), std::string::npos)
        << option.Err;
    // Only the error stream is checked, because that is where all three runs print the name.
    for (const TRun* r : {&missing, &stats, &option})
      for (const std::string hidden : {"\x1b", "\x07", "\xc2\x9b", "\xe2\x80\xae"})
        EXPECT_EQ(r->Err.find(hidden), std::string::npos) << r->Err;
  }
}

// A FIFO without a writer would hold the run forever, and a device is no file to show: both are
// refused at once, and the files after them are still written.
TEST_F(HighlightToolTest, WhatIsNoRegularFileIsRefusedWithoutWaiting) {
  const std::string fifo = dir_.File("pipe.txt");
  // Opening a FIFO for reading blocks until something opens it for writing, and this test never
  // does.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string after = Write("after.txt", "z\n");
  struct Case {
    std::string name, message;
  };
  const Case cases[] = {
      {fifo, "pipe.txt: not a regular file"},
      {"/dev/null", "/dev/null: not a regular file"},
      {dir_.Path().string(), ": Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The limit of 10 seconds turns a hang into status 124, so the test fails instead of blocking
    // the whole suite.
    const TRun r = Run({c.name, after}, 10);
    EXPECT_EQ(r.Status, 2) << "124 means the run waited until it was stopped";
    EXPECT_NE(r.Err.find(c.message), std::string::npos) << r.Err;
    // Exactly the rows of after.txt: the refused name adds nothing to the output and does not stop
    // the run.
    EXPECT_EQ(r.Out, "1\t0\t1\tText\tz\n1\t$\t0\n");
  }
}

TEST_F(HighlightToolTest, ReadsFilesInTheirEncodingOrTheOneGiven) {
  const std::string utf8 = Write("u8.cpp", "int x; // \xC3\xA9\n");
  // FF FE is the byte order mark of little-endian UTF-16. Each ASCII character then takes its own
  // byte and a zero byte.
  std::string utf16 = "\xFF\xFE";
  for (char c : std::string("int x; // ")) utf16 += std::string{c, '\0'};
  // E9 00 is the same letter that u8.cpp holds as C3 A9. The length 4 keeps the zero bytes in the
  // string.
  utf16 += std::string("\xE9\0\n\0", 4);
  const std::string le = Write("u16.cpp", utf16);
  // The UTF-8 run is the reference. Equal output means that the text is decoded before it is
  // scanned and that columns do not depend on the encoding of the file.
  const TRun expected = Run({utf8});
  ASSERT_EQ(expected.Status, 0);
  EXPECT_EQ(Run({le}).Out, expected.Out);  // the mark says UTF-16
  // Without the mark only --encoding tells.
  const std::string bare = Write("bare.cpp", utf16.substr(2));
  EXPECT_EQ(Run({"--encoding", "UTF-16 LE", bare}).Out, expected.Out);
  EXPECT_NE(Run({bare}).Out, expected.Out);
  // A mark read as a code page is text, and the text ends up different.
  EXPECT_NE(Run({"--encoding=windows-1251", le}).Out, expected.Out);

  const TRun bad = Run({"--encoding", "ebcdic", utf8});
  EXPECT_EQ(bad.Status, 2);
  EXPECT_NE(bad.Err.find("unknown encoding 'ebcdic'"), std::string::npos) << bad.Err;
  // Three bytes cannot be split into 16-bit units, so the file is refused with status 2 and not
  // shown in part.
  const TRun odd = Run({"--encoding", "UTF-16 BE", Write("odd.cpp", "abc")});
  EXPECT_EQ(odd.Status, 2);
  EXPECT_NE(odd.Err.find("not valid UTF-16"), std::string::npos) << odd.Err;
}

}  // namespace
}  // namespace vp

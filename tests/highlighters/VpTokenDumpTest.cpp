#include "VpTokenDump.h"

#include <gtest/gtest.h>

#include <string>

#include "PlainText.h"

namespace vp {
namespace {

TEST(TokenDumpTest, EscapesBackslashTabAndControlBytesOnly) {
  struct Case {
    std::string text, expected;
  };
  const Case cases[] = {
      {"a\\b", "a\\\\b"},
      {"\t", "\\t"},
      {std::string("\0\x01\x1f", 3), "\\x00\\x01\\x1F"},
      {"\x7f", "\\x7F"},
      {"\x80\xff\xc3\xa9 ~", "\x80\xff\xc3\xa9 ~"},  // bytes above 0x7F and printable ones stay
  };
  for (const Case& c : cases) {
    std::string out;
    AppendEscapedTokenText(out, c.text);
    EXPECT_EQ(out, c.expected);
  }
}

TEST(TokenDumpTest, ColoursAreRgbAndWindowColoursAreLeftToTheOutput) {
  EXPECT_EQ(ColorToRgb(clRed), 0xFF0000);
  EXPECT_EQ(ColorToRgb(0x00336699), 0x996633);
  EXPECT_EQ(ColorToRgb(clNone), -1);
  EXPECT_EQ(ColorToRgb(clDefault), -1);
  EXPECT_EQ(ColorToRgb(clWindow), -1);
  EXPECT_EQ(ColorToRgb(clWindowText), -1);
  EXPECT_EQ(ColorToRgb(clHighlightText), 0xFFFFFF);
  EXPECT_EQ(ColorToRgb(clInfoBk), 0xFFFFE1);
  EXPECT_EQ(ColorToRgb(SystemColor(200)), -1);
}

// Plain text gives one token per byte; colouring its one attribute shows how runs are merged.
class TokenDumpOutputTest : public ::testing::Test {
 protected:
  std::string Ansi(const std::string& text) {
    lines_.SetText(text);
    std::string out;
    WriteAnsi(hl_, lines_, [&](std::string_view s) { out += s; });
    return out;
  }
  std::string HtmlBody(const std::string& text) {
    lines_.SetText(text);
    std::string out;
    WriteHtml(hl_, lines_, "", [&](std::string_view s) { out += s; });
    const std::size_t open = out.find("\">\n");
    return out.substr(open + 3, out.rfind("</pre>") - open - 3);
  }
  TTextHighlighter hl_;
  TVpEditStringList lines_;
};

TEST_F(TokenDumpOutputTest, AnsiWritesOneSequencePerRunAndResetsAtLineEnd) {
  hl_.TextAttri()->SetForeground(clRed);
  hl_.TextAttri()->SetStyle({fsBold, fsStrikeOut});
  EXPECT_EQ(Ansi("ab\n\ncd"),
            "\x1b[0;1;9;38;2;255;0;0mab\x1b[0m\n\n\x1b[0;1;9;38;2;255;0;0mcd\x1b[0m\n");
  // After a zero byte the scan stops; the rest is written plainly, control bytes made visible.
  EXPECT_EQ(Ansi(std::string("a\0\x1b[2J\x7f\tb", 9)),
            "\x1b[0;1;9;38;2;255;0;0ma\x1b[0m^@^[[2J^?\tb\n");

  hl_.TextAttri()->SetStyle({});
  hl_.TextAttri()->SetForeground(clWindowText);
  hl_.TextAttri()->SetBackground(clBlue);
  EXPECT_EQ(Ansi("x"), "\x1b[0;48;2;0;0;255mx\x1b[0m\n");
  hl_.TextAttri()->SetBackground(clNone);
  EXPECT_EQ(Ansi("plain"), "plain\n");
}

TEST_F(TokenDumpOutputTest, HtmlEscapesAndStylesRuns) {
  EXPECT_EQ(HtmlBody("\n<a & \"b\">"), "\n&lt;a &amp; &quot;b&quot;&gt;\n");
  hl_.TextAttri()->SetForeground(clGreen);
  hl_.TextAttri()->SetStyle({fsItalic, fsUnderline});
  EXPECT_EQ(HtmlBody(std::string("x<\0y", 4)),
            "<span style=\"color:#008000;font-style:italic;text-decoration:underline;\">x&lt;"
            "</span>^@y\n");
}

// Whatever a file holds, the terminal and the page get no control they would act on: C0, C1 (as
// raw bytes and in UTF-8) and the bidirectional controls are shown, their neighbours are not.
TEST_F(TokenDumpOutputTest, ControlsOfEveryKindAreShownNotPassedOn) {
  struct Case {
    std::string text, shown;
  };
  const Case cases[] = {
      {"a\x1b]0;t\x07"
       "b",
       "a^[]0;t^Gb"},
      {"\x9b"
       "31m\x9d"
       "0;t",
       "<9B>31m<9D>0;t"},  // raw C1 bytes: CSI, OSC
      {"\xc2\x9b"
       "31m\xc2\x9d",
       "<U+009B>31m<U+009D>"},  // the same in UTF-8
      {"\xc2\x80\xc2\x9f\xc2\xa0", "<U+0080><U+009F>\xc2\xa0"},
      {"\xe2\x80\xae"
       "cba\xe2\x80\xac",
       "<U+202E>cba<U+202C>"},
      {"\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xad", "<U+202A><U+202B><U+202D>"},
      {"\xe2\x81\xa6\xe2\x81\xa7\xe2\x81\xa8\xe2\x81\xa9", "<U+2066><U+2067><U+2068><U+2069>"},
      {"\xe2\x80\x8e\xe2\x80\x8f\xd8\x9c", "<U+200E><U+200F><U+061C>"},
      // Printable neighbours pass: zero width joiner, narrow no-break space, U+2065, euro, e acute.
      {"\xe2\x80\x8d\xe2\x80\xaf\xe2\x81\xa5\xe2\x82\xac\xc3\xa9",
       "\xe2\x80\x8d\xe2\x80\xaf\xe2\x81\xa5\xe2\x82\xac\xc3\xa9"},
      // Broken sequences: their 0x80-0x9F bytes are raw C1 to an 8-bit terminal.
      {"\xe9\x9bx", "\xe9<9B>x"},
      {"\xed\xa0\x80", "\xed\xa0<80>"},  // a surrogate is no character
      {"\xc0\x9b", "\xc0<9B>"},          // nor is an overlong form
      {"\xc2", "\xc2"},
      {"caf\xe9 \xff", "caf\xe9 \xff"},  // 8-bit text above 0x9F stays
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Ansi(c.text), c.shown + "\n") << c.shown;
    std::string page;
    for (const char ch : c.shown)
      page += ch == '<' ? "&lt;" : ch == '>' ? "&gt;" : std::string(1, ch);
    EXPECT_EQ(HtmlBody(c.text), page + "\n") << c.shown;
  }
}

TEST(TokenDumpTest, DumpHandsEachLinesEndRangeToTheNextAndStopsAtZero) {
  TTextHighlighter hl;
  TVpEditStringList lines;
  lines.SetText(std::string("a\tb\n\nc\0d", 8));
  EXPECT_EQ(TokenDump(hl, lines),
            "1\t0\t1\tText\ta\n"
            "1\t1\t1\tText\t\\t\n"
            "1\t2\t1\tText\tb\n"
            "1\t$\t0\n"
            "2\t$\t0\n"
            "3\t0\t1\tText\tc\n"
            "3\t$\t0\n");
  EXPECT_EQ(ScanDocument(hl, lines), 4);
}

}  // namespace
}  // namespace vp

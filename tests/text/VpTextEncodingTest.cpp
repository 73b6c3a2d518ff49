/*
 * Pins down how raw bytes are read as text: validity and encoding detection, scans for plain runs,
 * character boundaries, screen cells, and encoding single code points. Inputs are mostly spelled
 * as escaped bytes, so expected offsets and lengths count bytes, while CellCount's results count
 * screen columns. The tests share no state and can run in any order. Most inputs are tried as
 * UTF-8, several also as code page text, where one byte is one character.
 */
#include "VpTextEncoding.h"

#include <gtest/gtest.h>

#include <string>

namespace vp::text {
namespace {

struct ValidityCase {
  const char* name;
  std::string bytes;
  // Drives two expectations: the validity result itself and the encoding detected from the same
  // bytes.
  bool valid;
};

TEST(TextEncoding, Utf8Validity) {
  const ValidityCase cases[] = {
      {"empty", "", true},
      {"ascii", "hello, world", true},
      {"nul is ascii", std::string("a\0b", 3), true},
      {"two-byte", "caf\xC3\xA9", true},
      {"three-byte", "\xE6\x97\xA5\xE6\x9C\xAC", true},
      {"four-byte", "\xF0\x9F\x98\x80", true},
      {"highest code point", "\xF4\x8F\xBF\xBF", true},
      {"long ascii then invalid", std::string(100, 'x') + "\xE9", false},
      {"latin-1 byte", "caf\xE9", false},
      {"lone continuation", "\x80", false},
      {"overlong slash", "\xC0\xAF", false},
      {"overlong three-byte", "\xE0\x80\xAF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false},
      {"truncated at end", "ab\xE6\x97", false},
      {"truncated before ascii", "\xE6\x97x", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.name;
    // Detection follows validity: bytes that form valid UTF-8, the empty string included, give
    // teUtf8, and one bad sequence turns the whole text into teCodePage.
    EXPECT_EQ(DetectEncoding(c.bytes), c.valid ? teUtf8 : teCodePage) << c.name;
  }
}

TEST(TextEncoding, OneCellRunStopsAtATabAnywhereAndAtNonAsciiInUtf8) {
  for (std::size_t len = 0; len < 70; ++len) {
    const std::string s(len, 'a');
    EXPECT_EQ(OneCellRun(teUtf8, s), len);
    EXPECT_EQ(OneCellRun(teCodePage, s), len);
    for (std::size_t at = 0; at < len; ++at) {
      std::string t = s;
      t[at] = '\t';
      EXPECT_EQ(OneCellRun(teUtf8, t), at) << len << " " << at;
      EXPECT_EQ(OneCellRun(teCodePage, t), at) << len << " " << at;
      // Overwrites the tab, so the string again holds just one byte that is not 'a'. That byte
      // ends the run in UTF-8 but counts as one cell in a code page.
      t[at] = '\xE9';
      EXPECT_EQ(OneCellRun(teUtf8, t), at) << len << " " << at;
      EXPECT_EQ(OneCellRun(teCodePage, t), len) << len << " " << at;
    }
  }
}

TEST(TextEncoding, FirstNonAsciiFindsTheByteAtEveryOffset) {
  for (std::size_t len = 0; len < 70; ++len) {
    std::string s(len, 'a');
    // With nothing to find the result is the length, 0 for an empty string.
    EXPECT_EQ(FirstNonAscii(s), len);
    for (std::size_t at = 0; at < len; ++at) {
      std::string t = s;
      t[at] = '\xC3';
      EXPECT_EQ(FirstNonAscii(t), at) << len << " " << at;
    }
  }
}

TEST(TextEncoding, CharacterBoundariesInUtf8) {
  // "a" + "é" (2 bytes) + "日" (3 bytes) + invalid byte + "b"
  const std::string s =
      "a\xC3\xA9\xE6\x97\xA5\xFF"
      "b";
  // Entry i is where the character holding byte i begins: bytes 3, 4 and 5 all map to 3, and the
  // invalid byte at 6 stands alone.
  const std::size_t starts[] = {0, 1, 1, 3, 3, 3, 6, 7};
  for (std::size_t i = 0; i < s.size(); ++i) {
    EXPECT_EQ(CharStart(teUtf8, s, i), starts[i]) << i;
    EXPECT_EQ(IsInsideChar(teUtf8, s, i), starts[i] != i) << i;
  }
  EXPECT_EQ(CharLength(teUtf8, s, 1), 2u);
  EXPECT_EQ(CharLength(teUtf8, s, 3), 3u);
  EXPECT_EQ(CharLength(teUtf8, s, 6), 1u);
  // Starting inside a character moves to its end: byte 2 is the second byte of "é", so the next
  // start is 3.
  EXPECT_EQ(NextCharStart(teUtf8, s, 2), 3u);
  EXPECT_EQ(NextCharStart(teUtf8, s, 4), 6u);
  EXPECT_EQ(PrevCharStart(teUtf8, s, 6), 3u);
  EXPECT_EQ(PrevCharStart(teUtf8, s, 3), 1u);
  EXPECT_EQ(PrevCharStart(teUtf8, s, 0), 0u);
  // The end of the string is a valid position to step back from; at offset 0 the step stays put.
  EXPECT_EQ(PrevCharStart(teUtf8, s, s.size()), 7u);
  // In the code page every byte is a character.
  for (std::size_t i = 0; i < s.size(); ++i) {
    EXPECT_FALSE(IsInsideChar(teCodePage, s, i));
    EXPECT_EQ(CharLength(teCodePage, s, i), 1u);
  }
}

TEST(TextEncoding, StrayContinuationBytesAreCharactersOfTheirOwn) {
  // A continuation byte after a complete sequence, or a run of them, does not join it.
  const std::string s = "\xC3\xA9\xA9\x80\x80\x80\x80";
  EXPECT_EQ(CharStart(teUtf8, s, 1), 0u);
  for (std::size_t i = 2; i < s.size(); ++i)
    EXPECT_EQ(CharStart(teUtf8, s, i), i) << i;
}

TEST(TextEncoding, CellsAndTabs) {
  struct Case {
    const char* name;
    TVpTextEncoding enc;
    std::string s;
    int tabWidth;
    std::int64_t cells;
  };
  // Tabs advance to the next multiple of the width. With width 4, "abcd" ends on a stop, so the
  // tab goes from 4 to 8 and "b" makes 9. A width of 0 acts as 1.
  const Case cases[] = {
      {"ascii", teUtf8, "abc", 8, 3},
      {"tab to stop", teUtf8, "a\tb", 4, 5},
      {"tab on stop", teUtf8, "abcd\tb", 4, 9},
      {"two-byte letter is one cell", teUtf8, "\xC3\xA9\tb", 4, 5},
      {"wide letter is two cells", teUtf8, "\xE6\x97\xA5\tb", 4, 5},
      {"fullwidth A", teUtf8, "\xEF\xBC\xA1", 8, 2},
      {"emoji", teUtf8, "\xF0\x9F\x98\x80", 8, 2},
      {"invalid byte is one cell", teUtf8, "\xFF\xFE", 8, 2},
      {"code page counts bytes", teCodePage, "\xE6\x97\xA5\tb", 4, 5},
      {"tab width below one", teUtf8, "\t\t", 0, 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CellCount(c.enc, c.s, c.tabWidth), c.cells) << c.name;
  // Probes both sides of range edges: 0x10FF is narrow and 0x1100 wide.
  EXPECT_FALSE(IsWideCodePoint(U'a'));
  EXPECT_FALSE(IsWideCodePoint(0x10FF));
  EXPECT_TRUE(IsWideCodePoint(0x1100));
  EXPECT_TRUE(IsWideCodePoint(0xAC00));
  EXPECT_FALSE(IsWideCodePoint(0xD7A4));
  EXPECT_TRUE(IsWideCodePoint(0x20000));
}

TEST(TextEncoding, EncodeDecodeRoundTrip) {
  // These encode to 1, 2, 3, 4 and 4 bytes.
  for (char32_t cp :
       {char32_t{0x41}, char32_t{0xE9}, char32_t{0x65E5}, char32_t{0x1F600}, char32_t{0x10FFFF}}) {
    std::string s;
    AppendUtf8(s, cp);
    EXPECT_TRUE(IsValidUtf8(s));
    EXPECT_EQ(DecodeUtf8(s, 0), cp);
    EXPECT_EQ(static_cast<std::size_t>(Utf8SequenceLength(s, 0)), s.size());
  }
  std::string bad;
  // A surrogate has no UTF-8 form, so U+FFFD is appended instead.
  AppendUtf8(bad, 0xD800);
  EXPECT_EQ(bad, "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace vp::text

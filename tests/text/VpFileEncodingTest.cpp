/*
 * Checks how the bytes of a file are recognised, converted and written back. The first tests call
 * the detection, naming and UTF-16 conversion functions directly. The later ones go through
 * TVpEditStringList with files in a temporary directory: they load, sometimes edit, save, and
 * compare the bytes on disk. In the buffer, UTF-16 text is held as UTF-8 while text in a code page
 * keeps its raw bytes, and the expected lines are written in those forms.
 */
#include "VpFileEncoding.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "VpEditTextBuffer.h"
#include "support/TempDir.h"

namespace vp {
namespace {

using namespace std::string_literals;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// UTF-16 bytes of ASCII text, for readable expectations.
std::string Utf16Of(std::string_view ascii, bool bigEndian) {
  std::string out;
  for (char c : ascii) {
    // The zero byte goes first in big-endian order: "hi" becomes 0 h 0 i, and h 0 i 0 in
    // little-endian. This holds only for ASCII, where the high byte of a unit is zero.
    if (bigEndian) out += '\0';
    out += c;
    if (!bigEndian) out += '\0';
  }
  return out;
}

TEST(FileEncodingDetect, ByteSamples) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string fallback;
    TVpFileEncoding expected;
  };
  // A mark decides first, even when the bytes after it are not valid UTF-8. Without a mark, valid
  // UTF-8 wins, which covers empty and ASCII files, and only then does the fallback page apply.
  // Overlong forms, cut sequences and encoded surrogates count as invalid, and so does half a
  // mark, because EF BB is itself a cut sequence.
  const Case cases[] = {
      {"empty file", "", "windows-1252", TVpFileEncoding::Utf8()},
      {"ASCII", "int main() {}\n", "windows-1251", TVpFileEncoding::Utf8()},
      {"UTF-8 text", "caf\xC3\xA9 cr\xC3\xA8me\n", "windows-1252", TVpFileEncoding::Utf8()},
      {"Latin-1 text", "caf\xE9 cr\xE8me\n", "windows-1252",
       TVpFileEncoding::CodePageNamed("windows-1252")},
      {"Cyrillic 1251", "\xCF\xF0\xE8\xE2\xE5\xF2", "windows-1251",
       TVpFileEncoding::CodePageNamed("windows-1251")},
      {"Greek 1253", "\xE1\xE2\xE3 text", "windows-1253",
       TVpFileEncoding::CodePageNamed("windows-1253")},
      {"overlong sequence", "\xC0\xAF", "windows-1252",
       TVpFileEncoding::CodePageNamed("windows-1252")},
      {"sequence cut at the end", "ab\xE2\x82", "windows-1252",
       TVpFileEncoding::CodePageNamed("windows-1252")},
      {"encoded surrogate", "\xED\xA0\x80", "windows-1252",
       TVpFileEncoding::CodePageNamed("windows-1252")},
      {"UTF-8 mark", "\xEF\xBB\xBFx = 1\n", "windows-1252", TVpFileEncoding::Utf8(true)},
      {"UTF-8 mark, then bytes that are not UTF-8", "\xEF\xBB\xBF\xE9", "windows-1252",
       TVpFileEncoding::Utf8(true)},
      {"only a UTF-8 mark", "\xEF\xBB\xBF", "windows-1252", TVpFileEncoding::Utf8(true)},
      {"UTF-16 LE mark", "\xFF\xFE" + Utf16Of("hi", false), "windows-1252",
       TVpFileEncoding::Utf16(false)},
      {"UTF-16 BE mark", "\xFE\xFF" + Utf16Of("hi", true), "windows-1252",
       TVpFileEncoding::Utf16(true)},
      {"only a UTF-16 LE mark", "\xFF\xFE", "windows-1252", TVpFileEncoding::Utf16(false)},
      {"half a UTF-8 mark", "\xEF\xBB", "windows-1252",
       TVpFileEncoding::CodePageNamed("windows-1252")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text::DetectFileEncoding(c.bytes, c.fallback), c.expected) << c.what;
    // The name has to carry the mark flag too, or the encodings with and without a mark would come
    // back as the same value.
    EXPECT_EQ(TVpFileEncoding::FromName(c.expected.Name()), c.expected) << c.what;
  }
}

TEST(FileEncodingNames, EveryListedEncodingComesBackFromItsName) {
  for (const char* page : KnownCodePages())
    EXPECT_EQ(TVpFileEncoding::FromName(page), TVpFileEncoding::CodePageNamed(page));
  // Names match whatever their case, and a plain UTF-16 name means that a mark is present.
  EXPECT_EQ(TVpFileEncoding::FromName("utf-16 be"), TVpFileEncoding::Utf16(true));
  EXPECT_EQ(TVpFileEncoding::FromName("UTF-16 LE without BOM"),
            TVpFileEncoding::Utf16(false, false));
  EXPECT_FALSE(TVpFileEncoding::FromName("klingon-1"));
  EXPECT_FALSE(TVpFileEncoding::FromName(""));
}

TEST(FileEncodingUtf16, ConvertsBothWays) {
  struct Case {
    std::string utf8;
    std::string utf16le;
  };
  // The s suffix keeps the zero bytes, at which a plain literal would end. For the pair, 0x1F600 -
  // 0x10000 = 0xF600; its top ten bits are 0x3D and its low ten 0x200, giving D83D DE00, or 3D D8
  // 00 DE in little-endian bytes.
  const Case cases[] = {
      {"", ""},
      {"a\r\n", "a\0\r\0\n\0"s},
      {"\xC3\xA9", "\xE9\0"s},                    // U+00E9
      {"\xE2\x82\xAC", "\xAC\x20"s},              // U+20AC
      {"\xEF\xBF\xBF", "\xFF\xFF"s},              // U+FFFF
      {"\xF0\x9F\x98\x80", "\x3D\xD8\x00\xDE"s},  // U+1F600 as a surrogate pair
      {"\xF4\x8F\xBF\xBF", "\xFF\xDB\xFF\xDF"s},  // U+10FFFF
      {"\0x"s, "\0\0x\0"s},                       // NUL is text
  };
  for (const Case& c : cases) {
    std::string le, be;
    // npos means that the whole input was converted; any other result is the offset of the first
    // byte that could not be.
    EXPECT_EQ(text::AppendUtf16(le, c.utf8, false), std::string::npos);
    EXPECT_EQ(text::AppendUtf16(be, c.utf8, true), std::string::npos);
    EXPECT_EQ(le, c.utf16le);
    // Swapping the bytes of each unit turns big-endian output into little-endian, so one expected
    // string serves both orders.
    for (std::size_t i = 0; i + 1 < be.size(); i += 2)
      std::swap(be[i], be[i + 1]);
    EXPECT_EQ(be, c.utf16le);
    // The converter gets a bare pointer and no size, so the buffer must already have room for the
    // longest possible result. The returned count tells how much of it was filled.
    std::string back(text::Utf8Capacity(c.utf16le.size()), '?');
    const auto n = text::Utf16ToUtf8(c.utf16le, false, back.data());
    ASSERT_TRUE(n);
    EXPECT_EQ(back.substr(0, *n), c.utf8);
  }
}

TEST(FileEncodingUtf16, RefusesWhatCouldNotBeWrittenBack) {
  const std::string bad[] = {
      "a"s,                 // odd length
      "a\0b"s,              // odd length after a unit
      "\x00\xD8"s,          // high surrogate at the end
      "\x00\xD8x\0"s,       // high surrogate before a letter
      "\x00\xDC\x00\xD8"s,  // low before high
      "\x00\xDCx\0"s,       // lone low surrogate
  };
  for (const std::string& b : bad) {
    std::string out(text::Utf8Capacity(b.size()) + 1, '\0');
    EXPECT_FALSE(text::Utf16ToUtf8(b, false, out.data())) << testing::PrintToString(b);
  }
  std::string out = "kept";
  // E9 opens a three-byte sequence but z cannot continue it, so conversion stops at offset 2. The
  // units for a and b are already appended behind the old content, so a caller that gets an offset
  // back holds partial output.
  EXPECT_EQ(text::AppendUtf16(out, "ab\xE9z", false), 2u);
  EXPECT_EQ(out, "kepta\0b\0"s);
}

TEST(FileEncodingUtf16, RandomCodePointsRoundTrip) {
  // A fixed seed gives the same code points on each run, so a failure can be repeated.
  std::mt19937 rng(7);
  std::uniform_int_distribution<std::uint32_t> cp(1, 0x10FFFF);
  for (int round = 0; round < 200; ++round) {
    std::string utf8;
    for (int i = 0; i < 50; ++i) {
      std::uint32_t c = cp(rng);
      // Surrogates are not characters and have no valid UTF-8 form. Subtracting 0x800 moves
      // D800..DFFF down to D000..D7FF, which are ordinary code points. Most draws lie above
      // U+FFFF, so surrogate pairs get the most exercise.
      if (c >= 0xD800 && c <= 0xDFFF) c -= 0x800;
      text::AppendUtf8(utf8, c);
    }
    for (bool big : {false, true}) {
      std::string utf16;
      ASSERT_EQ(text::AppendUtf16(utf16, utf8, big), std::string::npos);
      std::string back(text::Utf8Capacity(utf16.size()), '\0');
      const auto n = text::Utf16ToUtf8(utf16, big, back.data());
      ASSERT_TRUE(n);
      EXPECT_EQ(back.substr(0, *n), utf8);
    }
  }
}

// Files opened and saved unedited keep every byte, whatever their encoding.
TEST(FileEncodingBuffer, OpenSaveUneditedIsByteIdentical) {
  struct Case {
    const char* what;
    std::string bytes;
    TVpFileEncoding expected;
    std::string firstLine;  // as the buffer holds it
  };
  // A UTF-16 mark is believed only if the rest converts without loss. With an unpaired surrogate
  // or an odd length the file is read in the fallback page instead, and the mark stays in the
  // first line as two ordinary bytes. The literal after "\xFF\xFE" is split because a hex escape
  // would otherwise swallow the letter a.
  const Case cases[] = {
      {"empty", "", TVpFileEncoding::Utf8(), ""},
      {"UTF-8 with mark and mixed breaks", "\xEF\xBB\xBFone\r\ntwo\nthree\rfour",
       TVpFileEncoding::Utf8(true), "one"},
      {"only a mark", "\xEF\xBB\xBF", TVpFileEncoding::Utf8(true), ""},
      {"Latin-1", "caf\xE9\ncr\xE8me\n", TVpFileEncoding::CodePageNamed("windows-1252"), "caf\xE9"},
      {"UTF-16 LE", "\xFF\xFE" + Utf16Of("ab\r\ncd\rno break", false),
       TVpFileEncoding::Utf16(false), "ab"},
      {"UTF-16 BE", "\xFE\xFF" + Utf16Of("x\n\ny\n", true), TVpFileEncoding::Utf16(true), "x"},
      {"UTF-16 LE, letters beyond ASCII", "\xFF\xFE\xE9\0\x3D\xD8\x00\xDE\n\0"s,
       TVpFileEncoding::Utf16(false), "\xC3\xA9\xF0\x9F\x98\x80"},
      {"only a UTF-16 mark", "\xFF\xFE", TVpFileEncoding::Utf16(false), ""},
      {"UTF-16 mark, unpaired surrogate",
       "\xFF\xFE"
       "a\0\x00\xD8\n\0"s,
       TVpFileEncoding::CodePageNamed("windows-1252"),
       "\xFF\xFE"
       "a\0\x00\xD8"s},
      {"UTF-16 mark, odd length", "\xFE\xFF\0a\0"s, TVpFileEncoding::CodePageNamed("windows-1252"),
       "\xFE\xFF\0a\0"s},
  };
  TempDir dir;
  for (const Case& c : cases) {
    const std::string in = dir.File("in"), out = dir.File("out");
    WriteFile(in, c.bytes);
    TVpEditStringList list;
    list.LoadFromFile(in);
    EXPECT_EQ(list.FileEncoding(), c.expected) << c.what;
    EXPECT_EQ(list.Encoding(), c.expected.TextEncoding()) << c.what;
    // Only a UTF-16 mark that had to be ignored counts as falling back, and then the mark bytes
    // are still at the start of the first line. The Latin-1 case uses the fallback page too but
    // reports false.
    EXPECT_EQ(list.EncodingFellBack(),
              c.firstLine.starts_with("\xFF\xFE") || c.firstLine.starts_with("\xFE\xFF"))
        << c.what;
    EXPECT_EQ(list.View(0), c.firstLine) << c.what;
    list.SaveToFile(out);
    EXPECT_EQ(ReadFile(out), c.bytes) << c.what;
  }
}

TEST(FileEncodingBuffer, EditedUtf16IsWrittenInItsEncoding) {
  TempDir dir;
  const std::string path = dir.File("u16");
  WriteFile(path, "\xFE\xFF" + Utf16Of("a\r\nb", true));
  TVpEditStringList list;
  list.LoadFromFile(path);
  list.Put(1, "\xE2\x82\xAC\xF0\x9F\x98\x80");  // U+20AC U+1F600
  list.Add("z");
  list.SaveToFile(path);
  EXPECT_EQ(ReadFile(path), "\xFE\xFF\0a\0\r\0\n\x20\xAC\xD8\x3D\xDE\x00\0\r\0\n\0z"s);
}

TEST(FileEncodingBuffer, ALongUtf16LineIsWrittenInPiecesWithoutSplittingACharacter) {
  TempDir dir;
  const std::string path = dir.File("long");
  // The pattern takes 2 + 3 + 4 = 9 bytes, and the loop ends at 200007. As 9 is odd, cuts at a
  // power-of-two piece size land at shifting places in the pattern, inside the longer characters
  // as well.
  std::string line;
  while (line.size() < 200000)
    line += "ab\xE2\x82\xAC\xF0\x9F\x98\x80";
  TVpEditStringList list;
  list.Add(line);
  list.SetFileEncoding(TVpFileEncoding::Utf16(false));
  list.SaveToFile(path);
  TVpEditStringList back;
  back.LoadFromFile(path);
  // The second list is told nothing about the encoding and finds it from the mark that the save
  // wrote.
  EXPECT_EQ(back.FileEncoding(), TVpFileEncoding::Utf16(false));
  EXPECT_EQ(back.View(0), line);
}

TEST(FileEncodingBuffer, BytesUtf16CannotHoldStopTheSaveBeforeTheFileIsTouched) {
  TempDir dir;
  const std::string path = dir.File("keep");
  WriteFile(path, "old");
  TVpEditStringList list;
  list.Add("fine");
  list.Add("ok \xC3\xA9 then \xE9");
  list.SetFileEncoding(TVpFileEncoding::Utf16(true));
  ASSERT_EQ(list.FirstInvalidUtf8(), (std::pair<int, std::size_t>{1, 11}));
  try {
    list.SaveToFile(path);
    FAIL() << "saved";
  } catch (const EVpEditStringList& e) {
    EXPECT_STREQ(e.what(), "The character at line 2, column 12 cannot be saved as UTF-16 BE");
  }
  // The text has to be checked before the file is opened for writing, or the old content would be
  // lost by the time the error shows.
  EXPECT_EQ(ReadFile(path), "old");
}

TEST(FileEncodingBuffer, ReadingAsAChosenEncoding) {
  TempDir dir;
  const std::string path = dir.File("f");
  TVpEditStringList list;

  // A UTF-8 mark read as a code page is text.
  WriteFile(path, "\xEF\xBB\xBFx");
  // Asking for a code page turns off the reading of marks, so the three bytes stay in the text.
  list.LoadFromFile(path, TVpFileEncoding::CodePageNamed("windows-1251"));
  EXPECT_EQ(list.View(0), "\xEF\xBB\xBFx");
  EXPECT_EQ(list.FileEncoding(), TVpFileEncoding::CodePageNamed("windows-1251"));

  // UTF-16 without a mark, and the mark kept when there is one.
  WriteFile(path, Utf16Of("hi\n", false));
  list.LoadFromFile(path, TVpFileEncoding::Utf16(false));
  EXPECT_EQ(list.View(0), "hi");
  EXPECT_EQ(list.FileEncoding(), TVpFileEncoding::Utf16(false, false));
  list.SaveToFile(path);
  EXPECT_EQ(ReadFile(path), Utf16Of("hi\n", false));
  WriteFile(path, "\xFF\xFE" + Utf16Of("hi", false));
  // The caller asks for no mark but the file has one. The mark is kept out of the text and
  // recorded in the encoding, so that a later save can write it again.
  list.LoadFromFile(path, TVpFileEncoding::Utf16(false, false));
  EXPECT_EQ(list.View(0), "hi");
  EXPECT_TRUE(list.FileEncoding().Bom);

  // A file that is not UTF-16 leaves the text as it was.
  WriteFile(path, "odd");
  // Three bytes cannot be whole UTF-16 units. An encoding chosen by the caller has no fallback, so
  // the load throws and leaves both text and encoding as they were.
  EXPECT_THROW(list.LoadFromFile(path, TVpFileEncoding::Utf16(true)), EVpEditStringList);
  EXPECT_EQ(list.View(0), "hi");
  EXPECT_EQ(list.FileEncoding(), TVpFileEncoding::Utf16(false));
}

TEST(FileEncodingBuffer, TheFallbackCodePageDecidesAn8BitFile) {
  TempDir dir;
  const std::string path = dir.File("f");
  WriteFile(path, "\xCF\xF0\xE8");
  TVpEditStringList list;
  // Must come before the load, which uses the page while it detects the encoding.
  list.SetFallbackCodePage("windows-1251");
  list.LoadFromFile(path);
  EXPECT_EQ(list.FileEncoding(), TVpFileEncoding::CodePageNamed("windows-1251"));
  // SetText detects the encoding afresh, as a load does: E9 followed by t is not UTF-8, so the
  // fallback page applies, while the plain ASCII below switches the list to UTF-8.
  list.SetText("\xE9t\xE9");
  EXPECT_EQ(list.FileEncoding(), TVpFileEncoding::CodePageNamed("windows-1251"));
  list.SetText("plain");
  EXPECT_EQ(list.FileEncoding(), TVpFileEncoding::Utf8());
}

TEST(FileEncodingBuffer, AFollowedFileWithAMarkTakesItsAppendedLines) {
  TempDir dir;
  const std::string path = dir.File("log");
  WriteFile(path, "\xEF\xBB\xBFone\n");
  TVpEditStringList list;
  list.LoadFromFile(path);
  WriteFile(path, "\xEF\xBB\xBFone\ntwo\n");
  // The offset is the old file size with the mark counted: 3 + 4 = 7.
  ASSERT_TRUE(list.AppendFromFile(path, 7));
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.View(1), "two");

  // UTF-16 files are read again instead.
  WriteFile(path, "\xFF\xFE" + Utf16Of("one\n", false));
  list.LoadFromFile(path);
  WriteFile(path, "\xFF\xFE" + Utf16Of("one\ntwo\n", false));
  // Here the old size is 2 + 4 * 2 = 10. A false result leaves the list unchanged at one line, and
  // the caller has to load the file again.
  EXPECT_FALSE(list.AppendFromFile(path, 10));
  EXPECT_EQ(list.Count(), 1);
}

// A load reports its progress slice by slice and can be stopped before the old text goes.
TEST(LoadProgress, ReportsEachSliceAndCancelsWithoutAChange) {
  TempDir dir;
  const std::string path = dir.File("big");
  // Each line is 31 characters and a break, 32 bytes in all, so 70 MiB holds exactly 2293760
  // lines. The size spans two full slices of 32 MiB and a remainder of 6 MiB.
  std::string bytes;
  while (bytes.size() < (std::size_t{70} << 20)) bytes += "0123456789abcdef0123456789abcde\n";
  WriteFile(path, bytes);
  const auto total = static_cast<std::int64_t>(bytes.size());

  TVpEditStringList list;
  list.Add("kept");
  std::vector<std::int64_t> seen;
  EXPECT_THROW(list.LoadFromFile(path, {},
                                 [&](std::int64_t done, std::int64_t size) {
                                   EXPECT_EQ(size, total);
                                   seen.push_back(done);
                                   // True goes on and false stops: the first report leaves one
                                   // entry in seen and continues, the second leaves two and
                                   // cancels at 64 MiB.
                                   return seen.size() < 2;
                                 }),
               EVpLoadCancelled);
  EXPECT_EQ(seen, (std::vector<std::int64_t>{32 << 20, 64 << 20}));
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.View(0), "kept");

  seen.clear();
  list.LoadFromFile(path, {}, [&](std::int64_t done, std::int64_t) {
    seen.push_back(done);
    return true;
  });
  // The last report gives the full size, although the last slice is shorter than the others.
  EXPECT_EQ(seen, (std::vector<std::int64_t>{32 << 20, 64 << 20, total}));
  EXPECT_EQ(list.Count(), static_cast<int>(bytes.size() / 32));
  EXPECT_EQ(list.View(list.Count() - 1), "0123456789abcdef0123456789abcde");
}

}  // namespace
}  // namespace vp

/*
 * Checks the file reader and the file writer against real files in a temporary folder. On the
 * reading side, ReadAll collects lines, breaks and format from the reader, and NaiveSplit works
 * out the same from the raw bytes as the reference answer. On the writing side, the tests write
 * through the writer and then look at the folder itself: the content, the permissions and whether
 * another file was left behind. A new file takes the old one's place only at Commit, so several
 * tests leave that call out or make the writing fail before it.
 */
#include "VpEditFiler.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace vp {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

struct ReadResult {
  std::vector<std::string> lines;
  TVpLineBreakFormat format;
  std::vector<TVpLineTerminator> breaks;  // the break after each line
};

// A bufferSize of 0 keeps the reader's own default. Any other size is set before the first read.
ReadResult ReadAll(const std::string& path, std::size_t bufferSize = 0) {
  TVpEditFileReader reader(path);
  if (bufferSize) reader.SetBufferSize(bufferSize);
  ReadResult r;
  // The end is asked for before each read, so an empty file yields no line at all. Terminator
  // tells of the line just read and so has to follow ReadLine.
  while (!reader.EndOfFile()) {
    r.lines.emplace_back(reader.ReadLine());
    r.breaks.push_back(reader.Terminator());
  }
  // Asked after the last line, because a CR near the end of the file still decides the format.
  r.format = reader.LineBreakFormat();
  return r;
}

// The plain definition of how a file is cut into lines.
ReadResult NaiveSplit(const std::string& bytes) {
  // The format starts as LF. A single CR anywhere, alone or before an LF, turns it to CRLF for
  // good.
  ReadResult r{{}, lbfLF, {}};
  std::string cur;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\n' || c == '\r') {
      TVpLineTerminator t = ltLF;
      if (c == '\r') {
        r.format = lbfCRLF;
        t = ltCR;
        // Stepping over the LF makes the pair one break. In "a\r\r\nb" the first CR has another CR
        // after it and ends "a" alone; the second takes the LF with it and ends an empty line; "b"
        // is left over with ltNone.
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n') {
          ++i;
          t = ltCRLF;
        }
      }
      r.lines.push_back(cur);
      r.breaks.push_back(t);
      cur.clear();
    } else {
      cur += c;
    }
  }
  // Only a tail with bytes in it makes a line, so "abc\n" is one line and "abc\n\n" is two.
  if (!cur.empty()) {
    r.lines.push_back(cur);
    r.breaks.push_back(ltNone);
  }
  return r;
}

TEST(FileReader, CutsLinesAndDetectsTheFormat) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
    TVpLineBreakFormat format;
  };
  // Strings with a NUL are built with an explicit length, since the constructor from a plain
  // literal would stop at the NUL.
  const Case cases[] = {
      {"empty file", "", {}, lbfLF},
      {"no final break", "abc", {"abc"}, lbfLF},
      {"final break adds no line", "abc\n", {"abc"}, lbfLF},
      {"empty last line", "abc\n\n", {"abc", ""}, lbfLF},
      {"mixed breaks", "a\nb\r\nc", {"a", "b", "c"}, lbfCRLF},
      {"lone CR", "a\rb", {"a", "b"}, lbfCRLF},
      {"CR at end of file", "a\r", {"a"}, lbfCRLF},
      {"CR CR LF", "a\r\r\nb", {"a", "", "b"}, lbfCRLF},
      {"only a break", "\r\n", {""}, lbfCRLF},
      {"NUL inside a line", std::string("a\0b\nc", 5), {std::string("a\0b", 3), "c"}, lbfLF},
      {"NUL alone", std::string("\0", 1), {std::string("\0", 1)}, lbfLF},
      {"NUL before a break", std::string("x\0\ny", 4), {std::string("x\0", 2), "y"}, lbfLF},
      {"invalid UTF-8 kept", "caf\xE9\n\xFF", {"caf\xE9", "\xFF"}, lbfLF},
  };
  TempDir dir;
  for (const auto& c : cases) {
    const std::string path = dir.File("in.txt");
    WriteFile(path, c.bytes);
    const ReadResult r = ReadAll(path);
    EXPECT_EQ(r.lines, c.lines) << c.name;
    EXPECT_EQ(r.format, c.format) << c.name;
    // Lines and format are compared with the values written in the table, the breaks with the
    // reference split.
    EXPECT_EQ(r.breaks, NaiveSplit(c.bytes).breaks) << c.name;
  }
}

// The expected breaks are spelled out here, so this test does not lean on NaiveSplit.
TEST(FileReader, TellsTheBreakAfterEachLine) {
  TempDir dir;
  const std::string path = dir.File("in.txt");
  WriteFile(path, "a\nb\r\nc\r\r\nd");
  EXPECT_EQ(ReadAll(path).breaks,
            (std::vector<TVpLineTerminator>{ltLF, ltCRLF, ltCR, ltCRLF, ltNone}));
}

TEST(FileReader, BreaksAcrossBufferBoundariesMatchTheNaiveSplit) {
  // Small buffers put every break, CR LF pair and NUL at every position relative to the end
  // of a buffer-full; the reader must agree with the plain definition each time.
  TempDir dir;
  const std::string path = dir.File("in.txt");
  // The fixed seed gives the same 60 files on each run, so a reported round can be repeated.
  std::mt19937 rng(1234);
  const char alphabet[] = {'a', 'b', '\r', '\n', '\0', '\xE9'};
  for (int round = 0; round < 60; ++round) {
    std::string bytes;
    // Lengths run from 0 to 79, so the empty file can come up too.
    const int len = static_cast<int>(rng() % 80);
    for (int i = 0; i < len; ++i)
      bytes += alphabet[rng() % sizeof alphabet];
    WriteFile(path, bytes);
    const ReadResult expected = NaiveSplit(bytes);
    for (std::size_t size : {2u, 3u, 4u, 5u, 7u, 16u, 16384u}) {
      const ReadResult r = ReadAll(path, size);
      ASSERT_EQ(r.lines, expected.lines) << "round " << round << " buffer " << size;
      ASSERT_EQ(r.format, expected.format) << "round " << round << " buffer " << size;
      ASSERT_EQ(r.breaks, expected.breaks) << "round " << round << " buffer " << size;
    }
  }
}

TEST(FileReader, CrLfSplitAtTheDefaultBufferEdgeIsOneBreak) {
  TempDir dir;
  const std::string path = dir.File("in.txt");
  // The default buffer holds 16384 bytes. With the CR at 16383 it is the last byte of the first
  // buffer-full and the LF opens the next; the other positions put the whole pair on one side of
  // that edge.
  for (std::size_t crAt : {16382u, 16383u, 16384u, 16385u}) {
    std::string bytes(crAt, 'x');
    bytes += "\r\nnext\r\n";
    WriteFile(path, bytes);
    const ReadResult r = ReadAll(path);
    // An assertion, because the lines are indexed below.
    ASSERT_EQ(r.lines.size(), 2u) << crAt;
    EXPECT_EQ(r.breaks, (std::vector<TVpLineTerminator>{ltCRLF, ltCRLF})) << crAt;
    EXPECT_EQ(r.lines[0].size(), crAt);
    EXPECT_EQ(r.lines[1], "next");
  }
}

TEST(FileReader, LongLineIsReadWholeAndTheBufferGrows) {
  TempDir dir;
  const std::string path = dir.File("long.txt");
  std::string line(100000, 'q');
  // A NUL in the middle shows that the line's length is not found by searching for one.
  line[50000] = '\0';
  WriteFile(path, line + "\nend");
  TVpEditFileReader reader(path);
  EXPECT_EQ(reader.BufferSize(), 16384u);
  EXPECT_EQ(reader.ReadLine(), line);
  // Only a lower bound: the buffer must hold the whole line, but how far it grows is left open.
  EXPECT_GE(reader.BufferSize(), 100000u);
  EXPECT_EQ(reader.ReadLine(), "end");
  EXPECT_TRUE(reader.EndOfFile());
  EXPECT_EQ(reader.FilePos(), reader.FileSize());
}

TEST(FileReader, OpenErrorsNameTheFile) {
  TempDir dir;
  // The second path is the folder itself. Linux lets a folder be opened for reading, so a
  // successful open alone does not prove there is a file to read.
  for (const std::string& path : {dir.File("missing.txt"), dir.Path().string()}) {
    try {
      TVpEditFileReader reader(path);
      ADD_FAILURE() << "opened " << path;
    } catch (const EVpFOpenError& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot open file " + path);
    }
  }
}

TEST(FileWriter, WritesEveryLineWithTheChosenBreak) {
  TempDir dir;
  const std::string path = dir.File("out.txt");
  for (auto [format, expected] : {std::pair{lbfLF, std::string("a\n\nb\n")},
                                  std::pair{lbfCRLF, std::string("a\r\n\r\nb\r\n")}}) {
    TVpEditFileWriter writer(path);
    writer.SetLineBreakFormat(format);
    for (const char* line : {"a", "", "b"})
      writer.WriteLine(line);
    writer.Commit();
    // Read while the writer is still alive: the content has to be in place once Commit returns,
    // not only after destruction.
    EXPECT_EQ(ReadFile(path), expected);
  }
  {
    // The path still holds the CRLF text of the last round, so an empty result shows that
    // committing no lines replaces the old content.
    TVpEditFileWriter writer(path);
    writer.Commit();
  }
  EXPECT_EQ(ReadFile(path), "");
}

TEST(FileWriter, LongLineEnlargesTheBufferToExactlyItsNeed) {
  TempDir dir;
  const std::string path = dir.File("out.txt");
  TVpEditFileWriter writer(path);
  writer.SetLineBreakFormat(lbfCRLF);
  writer.WriteLine("head");
  const std::string line(20000, 'z');
  writer.WriteLine(line);
  // 20000 bytes of text plus 2 for CR LF. The short "head" line written before it must still come
  // first in the file.
  EXPECT_EQ(writer.BufferSize(), 20002u);
  writer.Commit();
  EXPECT_EQ(ReadFile(path), "head\r\n" + line + "\r\n");
}

TEST(FileWriter, WithoutCommitTheOldFileStaysAndNoTemporaryIsLeft) {
  TempDir dir;
  const std::string path = dir.File("keep.txt");
  WriteFile(path, "old content\n");
  {
    TVpEditFileWriter writer(path);
    writer.WriteLine("new");
    // Flush pushes the buffered text out, yet that alone must not touch the file under its real
    // name.
    writer.Flush();
  }
  EXPECT_EQ(ReadFile(path), "old content\n");
  // One entry in the folder means that keep.txt is alone there.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(FileWriter, FailedWriteLeavesTheOldFileUntouched) {
  // A file-size limit makes the write fail part-way, as a full disk would.
  TempDir dir;
  const std::string path = dir.File("precious.txt");
  WriteFile(path, "precious\n");
  // By default SIGXFSZ kills the process when a file passes the limit. Ignored, it lets the write
  // fail with an error the writer can report.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  // Only the soft limit is lowered, so it can be raised again afterwards. The loop below writes
  // over 100000 bytes, far beyond 4096.
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool threw = false;
  try {
    TVpEditFileWriter writer(path);
    for (int i = 0; i < 1000; ++i)
      writer.WriteLine(std::string(100, 'x'));
    writer.Commit();
  } catch (const EVpWriteError& e) {
    threw = true;
    EXPECT_EQ(std::string(e.what()), "Stream write error");
  }
  // Limit and signal handler belong to the whole process, so they are put back before the checks.
  // The writer is already destroyed here, its clean-up included.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_TRUE(threw);
  EXPECT_EQ(ReadFile(path), "precious\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(FileWriter, KeepsPermissionsAndWritesThroughSymbolicLinks) {
  TempDir dir;
  const std::string target = dir.File("real.txt");
  const std::string link = dir.File("link.txt");
  WriteFile(target, "old\n");
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  // The link's target is relative and resolves from the link's own folder.
  ASSERT_EQ(::symlink("real.txt", link.c_str()), 0);
  {
    TVpEditFileWriter writer(link);
    writer.WriteLine("new");
    writer.Commit();
  }
  // Renaming a new file over the link's path would have left a plain file here and old text in
  // real.txt.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFile(target), "new\n");
  struct stat st;
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  // The mask drops the file-type bits from st_mode and keeps the permissions.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(FileWriter, CreateErrorNamesTheFile) {
  TempDir dir;
  const std::string path = dir.File("no-such-folder/out.txt");
  try {
    TVpEditFileWriter writer(path);
    ADD_FAILURE() << "created " << path;
  } catch (const EVpFCreateError& e) {
    // The message carries the path that was asked for, not the name of any temporary file.
    EXPECT_EQ(std::string(e.what()), "Cannot create file " + path);
  }
}

}  // namespace
}  // namespace vp

// The INI file class: reading rules, writes that keep what others wrote, atomic updates.
#include "VpIniFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <stdexcept>
#include <thread>

#include "VpInstanceLock.h"
#include "support/TempDir.h"

namespace vp {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

class IniFileTest : public ::testing::Test {
 protected:
  TempDir dir_;
  std::string path_ = dir_.File("settings.ini");
};

TEST_F(IniFileTest, ReadsNamesWithoutCaseAndStripsBlanksAndOnePairOfQuotes) {
  WriteFile(path_,
            "; a comment\r\n"
            "[Default Font]\r\n"
            "  Name =  Courier New  \r\n"
            "Quoted=\"a b\"\r\n"
            "Single='x'\r\n"
            "Twice=\"\"a\"\"\r\n"
            "Mixed=\"a'\r\n"
            "Lone=\"\r\n"
            "Empty=\r\n"
            "Equals=a=b\r\n"
            "Name=second\r\n");
  TVpIniFile ini(path_);
  EXPECT_EQ(ini.ReadString("default font", "NAME", "?"), "Courier New");
  EXPECT_EQ(ini.ReadString("DEFAULT FONT", "quoted", "?"), "a b");
  EXPECT_EQ(ini.ReadString("Default Font", "Single", "?"), "x");
  EXPECT_EQ(ini.ReadString("Default Font", "Twice", "?"), "\"a\"");
  EXPECT_EQ(ini.ReadString("Default Font", "Mixed", "?"), "\"a'");
  EXPECT_EQ(ini.ReadString("Default Font", "Lone", "?"), "\"");
  EXPECT_EQ(ini.ReadString("Default Font", "Empty", "?"), "");
  EXPECT_EQ(ini.ReadString("Default Font", "Equals", "?"), "a=b");
  EXPECT_EQ(ini.ReadString("Default Font", "Missing", "?"), "?");
  EXPECT_EQ(ini.ReadString("Other", "Name", "?"), "?");
  EXPECT_TRUE(ini.SectionExists("default FONT"));
  EXPECT_TRUE(ini.ValueExists("Default Font", "empty"));
  EXPECT_FALSE(ini.ValueExists("Default Font", "a comment"));
}

TEST_F(IniFileTest, MissingFileGivesDefaults) {
  TVpIniFile ini(dir_.File("none.ini"));
  EXPECT_EQ(ini.ReadString("S", "K", "def"), "def");
  EXPECT_EQ(ini.ReadInteger("S", "K", 7), 7);
  EXPECT_FALSE(ini.SectionExists("S"));
}

TEST_F(IniFileTest, ReadsAtMost2047Characters) {
  WriteFile(path_, "[S]\nLong=" + std::string(5000, 'x') + "\n");
  TVpIniFile ini(path_);
  EXPECT_EQ(ini.ReadString("S", "Long", ""), std::string(2047, 'x'));
}

TEST_F(IniFileTest, IntegersAreDecimalOrHexAndAnythingElseGivesTheDefault) {
  struct Case {
    const char* text;
    int expected;
  } cases[] = {
      {"42", 42},
      {" -17 ", -17},
      {"+5", 5},
      {"0x1F", 31},
      {"0XfF", 255},
      {"0xFFFFFFFF", -1},
      {"0x80000005", static_cast<int>(0x80000005u)},
      {"-2147483648", -2147483647 - 1},
      {"2147483647", 2147483647},
      {"2147483648", -99},  // does not fit
      {"99999999999999999999", -99},
      {"0x100000000", -99},
      {"12abc", -99},
      {"abc", -99},
      {"", -99},
      {"0x", -99},
      {"-", -99},
      {"1 2", -99},
      {"\"7\"", 7},  // quotes go before the number is read
  };
  std::string text = "[S]\n";
  for (std::size_t i = 0; i < std::size(cases); ++i)
    text += "K" + std::to_string(i) + "=" + cases[i].text + "\n";
  WriteFile(path_, text);
  TVpIniFile ini(path_);
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(ini.ReadInteger("S", "K" + std::to_string(i), -99), cases[i].expected)
        << "value «" << cases[i].text << "»";
}

TEST_F(IniFileTest, WritesKeepEverythingElseInTheFile) {
  WriteFile(path_,
            "top comment\n"
            "[A]\n"
            "; keep me\n"
            "x=1\n"
            "garbage line\n"
            "\n\n\n"
            "[B]\n"
            "y=2\n");
  TVpIniFile ini(path_);
  ini.WriteString("a", "X", "10");  // replaces in place, whatever the case
  ini.WriteString("A", "z", "3");   // appended to its section
  ini.WriteInteger("C", "w", -4);   // a new section at the end
  EXPECT_EQ(ReadFile(path_),
            "top comment\n"
            "\n"
            "[A]\n"
            "; keep me\n"
            "X=10\n"
            "garbage line\n"
            "z=3\n"
            "\n"
            "[B]\n"
            "y=2\n"
            "\n"
            "[C]\n"
            "w=-4\n");
  ini.DeleteKey("A", "x");
  ini.EraseSection("b");
  EXPECT_EQ(ReadFile(path_),
            "top comment\n"
            "\n"
            "[A]\n"
            "; keep me\n"
            "garbage line\n"
            "z=3\n"
            "\n"
            "[C]\n"
            "w=-4\n");
}

TEST_F(IniFileTest, LinesOfOtherWritersKeepTheirBytesAcrossARewrite) {
  // CR LF breaks, a stray CR before the break, a header without its bracket.
  const std::string original = "[A]\r\nx=a\r\r\n[B\r\r\ny=1\r\n";
  WriteFile(path_, original);
  TVpIniFile ini(path_);
  const std::string x = ini.ReadString("A", "x", "?");
  const std::string y = ini.ReadString("B\r", "y", "?");
  ini.WriteString("C", "z", "1");
  EXPECT_EQ(ReadFile(path_), "[A]\r\nx=a\r\r\n\n[B\r\r\ny=1\r\n\n[C]\nz=1\n");
  TVpIniFile again(path_);
  EXPECT_EQ(again.ReadString("A", "x", "?"), x);
  EXPECT_EQ(again.ReadString("B\r", "y", "?"), y);
  EXPECT_EQ(y, "1");
}

// However many byte-order marks the file starts with, its first section stays a section and
// every write puts the marks back.
TEST_F(IniFileTest, ByteOrderMarksSurviveWritesAndLeaveTheFirstSectionReadable) {
  const std::string mark = "\xEF\xBB\xBF";
  for (const int count : {0, 1, 2, 3}) {
    SCOPED_TRACE(std::to_string(count) + " marks");
    std::string marks;
    for (int i = 0; i < count; ++i)
      marks += mark;
    WriteFile(path_, marks + "[A]\nx=1\n\n[B]\ny=2\n");
    TVpIniFile ini(path_);
    EXPECT_EQ(ini.ReadString("A", "x", "?"), "1");
    ini.WriteString("A", "x", "10");
    ini.WriteString("B", "y", "20");
    EXPECT_EQ(ReadFile(path_), marks + "[A]\nx=10\n\n[B]\ny=20\n");
    TVpIniFile again(path_);
    EXPECT_EQ(again.ReadString("A", "x", "?"), "10");
    EXPECT_EQ(again.ReadString("B", "y", "?"), "20");

    // A file of marks alone gets its first section right after them.
    WriteFile(path_, marks);
    ini.WriteString("C", "z", "1");
    EXPECT_EQ(ReadFile(path_), marks + "[C]\nz=1\n");
  }
}

TEST_F(IniFileTest, EachWriteReadsTheFileAgainSoAnotherInstancesSectionsSurvive) {
  TVpIniFile mine(path_);
  mine.WriteString("Mine", "a", "1");
  // Another instance writes its own section after we last touched the file.
  TVpIniFile other(path_);
  other.WriteString("SearchReplace", "FormVersion", "0");
  EXPECT_EQ(mine.ReadString("SearchReplace", "FormVersion", "?"), "0");
  mine.WriteString("Mine", "b", "2");
  TVpIniFile check(path_);
  EXPECT_EQ(check.ReadString("SearchReplace", "FormVersion", "?"), "0");
  EXPECT_EQ(check.ReadString("Mine", "a", "?"), "1");
  EXPECT_EQ(check.ReadString("Mine", "b", "?"), "2");
}

TEST_F(IniFileTest, AnUpdateReachesTheFileOnlyAtItsOutermostEnd) {
  WriteFile(path_, "[Old]\nk=v\n");
  TVpIniFile ini(path_);
  ini.BeginUpdate();
  ini.EraseSection("Old");
  ini.BeginUpdate();
  ini.WriteString("New", "a", "1");
  ini.EndUpdate();
  EXPECT_EQ(ini.ReadString("New", "a", "?"), "1");  // the update sees its own writes
  EXPECT_EQ(ReadFile(path_), "[Old]\nk=v\n");       // the disk does not yet
  // A section written by someone else meanwhile is kept.
  WriteFile(path_, "[Old]\nk=v\n\n[Theirs]\nt=1\n");
  ini.EndUpdate();
  EXPECT_EQ(ReadFile(path_), "[Theirs]\nt=1\n\n[New]\na=1\n");
}

TEST_F(IniFileTest, ACancelledUpdateWritesNothing) {
  WriteFile(path_, "[Old]\nk=v\n");
  TVpIniFile ini(path_);
  ini.BeginUpdate();
  ini.EraseSection("Old");
  ini.CancelUpdate();
  EXPECT_EQ(ReadFile(path_), "[Old]\nk=v\n");
  EXPECT_EQ(ini.ReadString("Old", "k", "?"), "v");
}

TEST_F(IniFileTest, AGroupOfWritesReachesTheFileWholeOrNotAtAll) {
  WriteFile(path_, "[Old]\nk=v\n");
  TVpIniFile ini(path_);
  {
    TVpIniUpdate update(ini);
    ini.WriteString("New", "a", "1");
    ini.WriteString("New", "b", "2");
    EXPECT_EQ(ReadFile(path_), "[Old]\nk=v\n");
  }
  EXPECT_EQ(ReadFile(path_), "[Old]\nk=v\n\n[New]\na=1\nb=2\n");
  // A group left by an exception half-way writes none of its writes.
  EXPECT_THROW(
      {
        TVpIniUpdate update(ini);
        ini.EraseSection("Old");
        throw std::runtime_error("half-way");
      },
      std::runtime_error);
  EXPECT_EQ(ReadFile(path_), "[Old]\nk=v\n\n[New]\na=1\nb=2\n");
  EXPECT_EQ(ini.ReadString("Old", "k", "?"), "v");
}

TEST_F(IniFileTest, LineBreaksInAValueCannotPlantKeys) {
  TVpIniFile ini(path_);
  ini.WriteString("S", "Path", "a\nEvil=1\r\n[X]");
  EXPECT_FALSE(ini.ValueExists("S", "Evil"));
  EXPECT_FALSE(ini.SectionExists("X"));
  EXPECT_EQ(ini.ReadString("S", "Path", ""), "a Evil=1  [X]");
}

TEST_F(IniFileTest, AFailedWriteThrowsNamingTheFileAndLeavesNoTemporaryFile) {
  const std::string missingFolder = dir_.File("no/such/folder/v.ini");
  TVpIniFile ini(missingFolder);
  try {
    ini.WriteString("S", "K", "V");
    FAIL() << "no error";
  } catch (const EVpIniError& e) {
    EXPECT_NE(std::string(e.what()).find(missingFolder), std::string::npos) << e.what();
  }
  // A directory standing where the file should be cannot be replaced either.
  std::filesystem::create_directory(dir_.File("dir.ini"));
  TVpIniFile blocked(dir_.File("dir.ini"));
  EXPECT_THROW(blocked.WriteString("S", "K", "V"), EVpIniError);
  EXPECT_THROW(
      {
        blocked.BeginUpdate();
        blocked.WriteString("S", "K", "V");
        blocked.EndUpdate();
      },
      EVpIniError);
  for (const auto& entry : std::filesystem::directory_iterator(dir_.Path()))
    EXPECT_EQ(entry.path().filename().string().find("dir.ini."), std::string::npos);
}

TEST_F(IniFileTest, WritingThroughALinkReplacesItsTarget) {
  const std::string target = dir_.File("real.ini");
  WriteFile(target, "[S]\na=1\n");
  std::filesystem::create_symlink(target, path_);
  TVpIniFile ini(path_);
  ini.WriteString("S", "b", "2");
  EXPECT_TRUE(std::filesystem::is_symlink(path_));
  EXPECT_EQ(ReadFile(target), "[S]\na=1\nb=2\n");
}

TEST_F(IniFileTest, HundredThousandKeysAndGarbageAreReadQuickly) {
  std::string text = "\xEF\xBB\xBF[Big]\n";
  for (int i = 0; i < 100000; ++i)
    text += "Key" + std::to_string(i) + "=" + std::to_string(i) + "\n";
  for (int i = 0; i < 1000; ++i)
    text += std::string("\x01\xFF[=]]=\0=", 9) + "\n";
  WriteFile(path_, text);
  const auto start = std::chrono::steady_clock::now();
  TVpIniFile ini(path_);
  EXPECT_EQ(ini.ReadInteger("big", "Key99999", -1), 99999);
  for (int i = 0; i < 1000; ++i)
    ASSERT_EQ(ini.ReadInteger("Big", "Key" + std::to_string(i * 97), -1), i * 97);
  ini.BeginUpdate();
  for (int i = 0; i < 500; ++i)
    ini.WriteInteger("Big", "New" + std::to_string(i), i);
  ini.EndUpdate();
  EXPECT_EQ(TVpIniFile(path_).ReadInteger("Big", "New499", -1), 499);
  // A loose bound that only catches work growing with the square of the keys (minutes); the
  // speed itself is the benchmarks' business, and a loaded test machine takes several seconds.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
}

// ---------------------------------------------------------------------------------------------
// The lock between instances that update the file

using namespace std::chrono_literals;

TVpFolderLock::Clock::duration NoWait() {
  return TVpFolderLock::Clock::duration::zero();
}

TEST_F(IniFileTest, AWriteThatCannotGetTheLockWritesNothingAndSaysSo) {
  WriteFile(path_, "[S]\na=1\n");
  TVpIniFile ini(path_);
  ini.SetLockWait({50ms, 1u << 30});
  EXPECT_EQ(ini.ReadString("S", "a", "?"), "1");
  {
    TVpFolderLock other(dir_.Path().string(), NoWait);  // another instance, busy
    ASSERT_TRUE(other.Held());
    const auto start = std::chrono::steady_clock::now();
    try {
      ini.WriteString("S", "a", "2");
      FAIL() << "wrote without the lock";
    } catch (const EVpIniError& e) {
      EXPECT_NE(std::string(e.what()).find(path_), std::string::npos) << e.what();
    }
    EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);  // it did wait
    EXPECT_THROW(
        {
          ini.BeginUpdate();
          ini.WriteString("S", "b", "3");
          ini.EndUpdate();
        },
        EVpIniError);
    EXPECT_EQ(ReadFile(path_), "[S]\na=1\n");
    EXPECT_EQ(ini.ReadString("S", "b", "?"), "?");  // the failed update is not seen as written
  }
  ini.WriteString("S", "a", "2");
  EXPECT_EQ(ReadFile(path_), "[S]\na=2\n");
}

// The other instance rewrites the file under the lock for 300 ms. A small file's bound is shorter
// than that; a big one's is not, and then both updates are in the file.
TEST_F(IniFileTest, TheWaitForTheLockGrowsWithTheFileSize) {
  struct Case {
    std::size_t padding;
    bool written;
  } cases[] = {{0, false}, {2u << 20, true}};
  for (const Case& c : cases) {
    const std::string padding = "; " + std::string(c.padding, 'x') + "\n\n";
    WriteFile(path_, padding + "[Mine]\nk=old\n");
    TVpIniFile ini(path_);
    ini.SetLockWait({20ms, 1u << 20});  // 20 ms plus one second per MB
    std::promise<void> locked;
    std::thread other([&] {
      TVpFolderLock lock(dir_.Path().string(), NoWait);
      WriteFile(path_, padding + "[Mine]\nk=old\n\n[Theirs]\nt=1\n");
      locked.set_value();
      std::this_thread::sleep_for(300ms);
    });
    locked.get_future().wait();
    bool threw = false;
    try {
      ini.WriteString("Mine", "k", "new");
    } catch (const EVpIniError&) {
      threw = true;
    }
    other.join();
    EXPECT_EQ(threw, !c.written) << c.padding;
    const std::string expected =
        padding + "[Mine]\nk=" + (c.written ? "new" : "old") + "\n\n[Theirs]\nt=1\n";
    EXPECT_TRUE(ReadFile(path_) == expected) << c.padding;
  }
}

// ---------------------------------------------------------------------------------------------
// Only regular files

// Runs f on another thread; when it has not returned after a few seconds it is stuck in an open
// of a FIFO: a writer opened here lets it go, and the test fails.
template <class F>
void WithoutBlockingOn(const std::string& fifo, F&& f) {
  auto done = std::async(std::launch::async, std::forward<F>(f));
  if (done.wait_for(5s) == std::future_status::ready) return done.get();
  ADD_FAILURE() << "blocked on " << fifo;
  while (done.wait_for(10ms) != std::future_status::ready) {
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
  }
  done.get();
}

TEST_F(IniFileTest, OnlyARegularFileIsReadOrReplaced) {
  const std::string fifo = dir_.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directory(dir_.File("folder"));
  std::filesystem::create_symlink(fifo, dir_.File("link-to-fifo"));
  std::filesystem::create_symlink("/dev/null", dir_.File("link-to-device"));
  struct Case {
    const char* name;
    bool write;  // never write through the device link, whatever the outcome
  } cases[] = {{"fifo", true}, {"link-to-fifo", true}, {"folder", true}, {"link-to-device", false}};
  for (const Case& c : cases) {
    const std::string path = dir_.File(c.name);
    const auto before = std::filesystem::symlink_status(path).type();
    const auto target = std::filesystem::status(path).type();
    TVpIniFile ini(path);
    WithoutBlockingOn(fifo, [&] {
      EXPECT_EQ(ini.ReadString("S", "K", "def"), "def") << c.name;
      EXPECT_FALSE(ini.SectionExists("S")) << c.name;
    });
    EXPECT_NE(ini.ReadProblem().find("\"" + path + "\": it is not a regular file"),
              std::string::npos)
        << ini.ReadProblem();
    if (!c.write) continue;
    WithoutBlockingOn(fifo, [&] {
      try {
        ini.WriteString("S", "K", "V");
        ADD_FAILURE() << c.name << " was replaced";
      } catch (const EVpIniError& e) {
        EXPECT_NE(std::string(e.what()).find("it is not a regular file"), std::string::npos)
            << e.what();
      }
      EXPECT_THROW(VpReplaceFile(path, "x"), EVpIniError) << c.name;
    });
    EXPECT_EQ(std::filesystem::symlink_status(path).type(), before) << c.name;
    EXPECT_EQ(std::filesystem::status(path).type(), target) << c.name;
  }
  // A regular file, also behind a link, reads without a problem; a missing one too.
  WriteFile(path_, "[S]\nK=1\n");
  std::filesystem::create_symlink(path_, dir_.File("link.ini"));
  TVpIniFile linked(dir_.File("link.ini"));
  EXPECT_EQ(linked.ReadString("S", "K", "?"), "1");
  EXPECT_EQ(linked.ReadProblem(), "");
  TVpIniFile missing(dir_.File("missing.ini"));
  EXPECT_EQ(missing.ReadString("S", "K", "?"), "?");
  EXPECT_EQ(missing.ReadProblem(), "");
}

TEST(InstanceLockTest, EveryInstanceHoldsItAndAnExclusiveTestSeesThat) {
  TempDir dir;
  const std::string path = dir.File(TVpInstanceLock::kName);
  auto anyInstanceRuns = [&] {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return locked;
  };
  {
    TVpInstanceLock first(dir.Path().string());
    TVpInstanceLock second(dir.Path().string());
    EXPECT_TRUE(first.Held());
    EXPECT_TRUE(second.Held());
    EXPECT_EQ(first.Path(), path);
    EXPECT_TRUE(anyInstanceRuns());
  }
  EXPECT_FALSE(anyInstanceRuns());
  // A folder that cannot hold the lock does not stop the start, nor does a FIFO under the name.
  TVpInstanceLock nowhere(dir.File("missing/folder"));
  EXPECT_FALSE(nowhere.Held());
  TempDir other;
  ASSERT_EQ(::mkfifo(other.File(TVpInstanceLock::kName).c_str(), 0600), 0);
  TVpInstanceLock onFifo(other.Path().string());
  EXPECT_FALSE(onFifo.Held());
}

// The lock's folder is checked as the backup folder is: a link to it, or a folder others may
// write into, is not used, so nobody else can plant or remove the lock file.
TEST(InstanceLockTest, AFolderSomebodyElseCouldReachIsNotUsed) {
  TempDir dir;
  const std::filesystem::path real = dir.Path() / "real", link = dir.Path() / "link",
                              shared = dir.Path() / "shared";
  std::filesystem::create_directory(real);
  ::chmod(real.c_str(), 0700);
  std::filesystem::create_directory_symlink(real, link);
  std::filesystem::create_directory(shared);
  ::chmod(shared.c_str(), 0777);
  EXPECT_FALSE(TVpInstanceLock(link.string()).Held());
  EXPECT_FALSE(std::filesystem::exists(real / TVpInstanceLock::kName));
  EXPECT_FALSE(TVpInstanceLock(shared.string()).Held());
  EXPECT_FALSE(std::filesystem::exists(shared / TVpInstanceLock::kName));
  EXPECT_TRUE(TVpInstanceLock(real.string()).Held());
}

}  // namespace
}  // namespace vp

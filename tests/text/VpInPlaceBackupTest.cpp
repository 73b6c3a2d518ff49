// Writes in place survive the process being killed at any point: the next start finds the backup
// and puts the old content back, and nothing is left in the backup folder afterwards. The backup
// folder is used only when nobody else can reach into it.
#include "VpInPlaceBackup.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "VpEditFiler.h"
#include "VpPrivateFolder.h"
#include "support/TempDir.h"

namespace vp {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;
const auto Names = test::NamesIn;

constexpr uid_t kNobody = 65534;

// Text of `size` bytes in lines, different for each seed.
std::string Text(std::size_t size, char seed) {
  std::string text;
  for (int line = 0; text.size() < size; ++line)
    text += std::string(1, seed) + " line " + std::to_string(line) + " of the " + seed + " text\n";
  text.resize(size);
  return text;
}

class InPlaceBackupTest : public ::testing::Test {
 protected:
  fs::path Backups() const { return dir_.Path() / "cache/vellumpad/backup"; }

  // A file with a second name, so that saving it writes in place.
  std::string LinkedFile(const std::string& name, const std::string& text) {
    const std::string path = dir_.File(name);
    WriteFile(path, text);
    EXPECT_EQ(::link(path.c_str(), dir_.File(name + ".link").c_str()), 0);
    return path;
  }

  // What the next start does: every interrupted write gets its old content back.
  int RecoverAll() {
    int putBack = 0;
    for (const TVpInterruptedSave& save : VpInterruptedSaves()) {
      EXPECT_TRUE(save.SameFile) << save.TargetPath;
      EXPECT_EQ(VpPutBack(save), 0) << save.TargetPath;
      ++putBack;
    }
    return putBack;
  }

  TempDir dir_;
  test::ScopedEnv cacheHome_{"XDG_CACHE_HOME", dir_.File("cache")};
};

// Saves text over path in a child process that kills itself at its step number killAt; the
// steps it went through are written to stepsFile. True when the child was killed.
bool SaveKilledAt(const std::string& path, const std::string& text, int killAt,
                  const std::string& stepsFile = {}) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    int reached = 0;
    std::string steps;
    TVpWriteSeams seams;
    seams.Step = [&](std::string_view step) {
      steps += std::string(step) + "\n";
      if (!stepsFile.empty()) WriteFile(stepsFile, steps);
      if (reached++ == killAt) ::kill(::getpid(), SIGKILL);
    };
    try {
      TVpEditFileWriter writer(path, seams);
      writer.SetBufferSize(32 * 1024);
      writer.Write(text);
      writer.Commit();
    } catch (...) {
      ::_exit(3);
    }
    ::_exit(0);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return false;
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

TEST_F(InPlaceBackupTest, AKillAtEveryStepOfAWriteInPlaceLosesNothing) {
  const std::string oldText = Text(300 * 1024, 'o'), newText = Text(500 * 1024, 'n');
  const std::string path = LinkedFile("a.txt", oldText);

  // A run to its end tells the steps.
  const std::string stepsFile = dir_.File("steps");
  ASSERT_FALSE(SaveKilledAt(path, newText, -1, stepsFile));
  ASSERT_EQ(ReadFile(path), newText);
  std::vector<std::string> steps;
  {
    const std::string all = ReadFile(stepsFile);
    for (std::size_t at = 0; at < all.size();) {
      const std::size_t eol = all.find('\n', at);
      steps.push_back(all.substr(at, eol - at));
      at = eol + 1;
    }
  }
  ASSERT_GT(steps.size(), 12u);
  EXPECT_EQ(steps.front(), "backup-content");
  EXPECT_EQ(steps.back(), "done");

  int restored = 0, kept = 0;
  for (int killAt = 0; killAt < static_cast<int>(steps.size()); ++killAt) {
    SCOPED_TRACE("killed at step " + std::to_string(killAt) + " (" + steps[killAt] + ")");
    WriteFile(path, oldText);  // through the same inode
    ASSERT_TRUE(SaveKilledAt(path, newText, killAt));
    // Up to the new content being synced the file may be anything; the next start mends it.
    const int putBack = RecoverAll();
    const bool committed = steps[killAt] == "committed" || steps[killAt] == "done";
    if (committed) {
      EXPECT_EQ(ReadFile(path), newText);
      ++kept;
    } else {
      EXPECT_EQ(ReadFile(path), oldText);
      restored += putBack;
    }
    EXPECT_EQ(ReadFile(path + ".link"), ReadFile(path));
    EXPECT_EQ(Names(Backups()), std::set<std::string>{});
  }
  // Between the truncation and the sync the file is cut short: each of those needed the backup.
  EXPECT_GE(restored, static_cast<int>(steps.size()) - 6);
  EXPECT_EQ(kept, 2);
}

// Kills from outside, at moments the writer does not choose, on a bigger file.
TEST_F(InPlaceBackupTest, KillsFromOutsideDuringABigWriteInPlaceLoseNothing) {
  const std::string oldText = Text(6 << 20, 'o'), newText = Text(8 << 20, 'n');
  const std::string path = LinkedFile("big.txt", oldText);
  std::mt19937 random(20261218);
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    WriteFile(path, oldText);
    const std::string stepsFile = dir_.File("steps" + std::to_string(round));
    const pid_t pid = ::fork();
    if (pid == 0) {
      TVpWriteSeams seams;
      seams.Step = [&](std::string_view step) {
        if (step == "truncated") WriteFile(stepsFile, "truncated");
      };
      try {
        TVpEditFileWriter writer(path, seams);
        writer.Write(newText);
        writer.Commit();
      } catch (...) {
        ::_exit(3);
      }
      ::_exit(0);
    }
    ASSERT_GT(pid, 0);
    // Once the file is being written, a kill some moment later.
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(stepsFile) && std::chrono::steady_clock::now() < bound)
      std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 5000));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    RecoverAll();
    const std::string now = ReadFile(path);
    EXPECT_TRUE(now == oldText || now == newText) << now.size() << " bytes";
    EXPECT_EQ(Names(Backups()), std::set<std::string>{});
  }
}

TEST_F(InPlaceBackupTest, WhatTheNextStartFindsAndWhatItLeavesAlone) {
  const std::string path = LinkedFile("a.txt", "old\n");
  // A write in progress in this very process: its files are locked and stay.
  {
    TVpEditFileWriter writer(path);
    ASSERT_TRUE(writer.InPlace());
    writer.Write("new\n");
    writer.Flush();
    EXPECT_TRUE(VpInterruptedSaves().empty());
    EXPECT_EQ(Names(Backups()).size(), 2u);
    writer.Commit();
  }
  EXPECT_EQ(Names(Backups()), std::set<std::string>{});

  // Left by a process killed after the truncation: found, named, and put back.
  WriteFile(path, "old\n");
  ASSERT_TRUE(SaveKilledAt(path, "new text\n", 2));
  std::vector<TVpInterruptedSave> found = VpInterruptedSaves();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].TargetPath, fs::canonical(path).string());
  EXPECT_TRUE(found[0].SameFile);
  EXPECT_EQ(found[0].OldSize, 4);
  EXPECT_EQ(ReadFile(found[0].BackupPath), "old\n");
  // Asked again before an answer, the same.
  EXPECT_EQ(VpInterruptedSaves().size(), 1u);
  EXPECT_EQ(VpPutBack(found[0]), 0);
  EXPECT_EQ(ReadFile(path), "old\n");
  EXPECT_EQ(Names(Backups()), std::set<std::string>{});

  // Dropped on request: the file stays as the kill left it.
  ASSERT_TRUE(SaveKilledAt(path, "new text\n", 2));
  found = VpInterruptedSaves();
  ASSERT_EQ(found.size(), 1u);
  VpDropBackup(found[0]);
  EXPECT_EQ(ReadFile(path), "");
  EXPECT_EQ(Names(Backups()), std::set<std::string>{});

  // A file replaced since (another inode under the name) is never written over.
  WriteFile(path, "old\n");
  ASSERT_TRUE(SaveKilledAt(path, "new text\n", 2));
  ASSERT_EQ(::unlink(path.c_str()), 0);
  WriteFile(path, "somebody else's\n");
  found = VpInterruptedSaves();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_FALSE(found[0].SameFile);
  EXPECT_EQ(VpPutBack(found[0]), EXDEV);
  EXPECT_EQ(ReadFile(path), "somebody else's\n");
  EXPECT_EQ(ReadFile(found[0].BackupPath), "old\n");
  VpDropBackup(found[0]);
}

TEST_F(InPlaceBackupTest, LeftoversThatNeedNoQuestionAreRemoved) {
  struct Case {
    const char* what;
    int killAt;          // step of the kill
    bool failedRestore;  // the file is changed back by hand before the start
  };
  // Killed once the copy is made but before its record: the file was never touched.
  // Killed after the truncation, but the file got its old content again (by hand): no question.
  const Case cases[] = {
      {"copy without a record", 0, false},
      {"file already holds its old content", 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir_.File(std::string("f") + std::to_string(c.killAt));
    WriteFile(path, "old\n");
    ASSERT_EQ(::link(path.c_str(), (path + ".link").c_str()), 0);
    ASSERT_TRUE(SaveKilledAt(path, "new\n", c.killAt));
    EXPECT_FALSE(Names(Backups()).empty());
    if (c.failedRestore) WriteFile(path, "old\n");
    EXPECT_TRUE(VpInterruptedSaves().empty());
    EXPECT_EQ(ReadFile(path), "old\n");
    EXPECT_EQ(Names(Backups()), std::set<std::string>{});
  }
  // A record cut short by the kill is no record: it goes with its copy.
  fs::create_directories(Backups());
  WriteFile((Backups() / "0123456789abcdef").string(), "old");
  WriteFile((Backups() / "0123456789abcdef.rec").string(), "Vellumpad in-place backup 1\ndevice 1");
  // Files of other kinds are not ours to remove.
  WriteFile((Backups() / "a.txt-Ab12Cd").string(), "older scheme");
  EXPECT_TRUE(VpInterruptedSaves().empty());
  EXPECT_EQ(Names(Backups()), std::set<std::string>{"a.txt-Ab12Cd"});
}

// The backup's name stays short whatever the file's: a file whose name fills the file system's
// limit can be written in place.
TEST_F(InPlaceBackupTest, AFileWithALongNameIsWrittenInPlace) {
  const std::string name(250, 'n');
  const std::string path = dir_.File(name + ".a");
  WriteFile(path, "old\n");
  ASSERT_EQ(::link(path.c_str(), dir_.File("short").c_str()), 0);
  TVpEditFileWriter writer(path);
  ASSERT_TRUE(writer.InPlace());
  EXPECT_LT(fs::path(writer.BackupPath()).filename().string().size(), 32u);
  writer.Write("new\n");
  writer.Commit();
  EXPECT_EQ(ReadFile(dir_.File("short")), "new\n");
}

// ---------------------------------------------------------------------------------------------
// the private folder

class PrivateFolderTest : public ::testing::Test {
 protected:
  TempDir dir_;
};

TEST_F(PrivateFolderTest, WhatIsRefusedAndWhatIsMadePrivate) {
  const bool root = ::geteuid() == 0;
  struct Case {
    const char* what;
    std::function<std::string(const fs::path&)> make;  // returns the folder to open
    bool opens;
    const char* why;  // the end of Why() when refused
    bool needsRoot;
  };
  const Case cases[] = {
      {"a new folder and the ones above it",
       [](const fs::path& d) { return (d / "x/y/backup").string(); }, true, "", false},
      {"a symbolic link as the folder",
       [](const fs::path& d) {
         fs::create_directory(d / "real");
         ::chmod((d / "real").c_str(), 0700);
         fs::create_directory_symlink(d / "real", d / "backup");
         return (d / "backup").string();
       },
       false, "backup is a symbolic link", false},
      {"the user's own link on the way is followed",
       [](const fs::path& d) {
         fs::create_directory(d / "disk");
         fs::create_directory_symlink("disk", d / "cache");
         return (d / "cache/backup").string();
       },
       true, "", false},
      {"a folder others may write into",
       [](const fs::path& d) {
         fs::create_directory(d / "shared");
         ::chmod((d / "shared").c_str(), 0770);
         return (d / "shared").string();
       },
       false, "shared is writable by others", false},
      {"a folder above that anyone may write into, not sticky",
       [](const fs::path& d) {
         fs::create_directory(d / "open");
         ::chmod((d / "open").c_str(), 0777);
         return (d / "open/backup").string();
       },
       false, "open is writable by others", false},
      {"a sticky folder above, as /tmp is",
       [](const fs::path& d) {
         fs::create_directory(d / "tmp");
         ::chmod((d / "tmp").c_str(), 01777);
         return (d / "tmp/backup").string();
       },
       true, "", false},
      {"a folder of another user",
       [](const fs::path& d) {
         fs::create_directory(d / "theirs");
         ::chmod((d / "theirs").c_str(), 0700);
         ::chown((d / "theirs").c_str(), kNobody, kNobody);
         return (d / "theirs").string();
       },
       false, "theirs belongs to another user", true},
      {"another user's folder on the way",
       [](const fs::path& d) {
         fs::create_directories(d / "home/backup");
         ::chown((d / "home").c_str(), kNobody, kNobody);
         return (d / "home/backup").string();
       },
       false, "home belongs to another user", true},
      {"another user's link on the way",
       [](const fs::path& d) {
         fs::create_directory(d / "target");
         fs::create_directory_symlink("target", d / "planted");
         ::lchown((d / "planted").c_str(), kNobody, kNobody);
         return (d / "planted/backup").string();
       },
       false, "planted belongs to another user", true},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsRoot && !root) continue;
    const fs::path base = dir_.Path() / std::to_string(index++);
    fs::create_directory(base);
    const std::string folder = c.make(base);
    const TVpPrivateFolder opened(folder);
    EXPECT_EQ(opened.Open(), c.opens) << opened.Why();
    if (c.opens) {
      struct stat st {};
      ASSERT_EQ(::fstat(opened.Fd(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, 0700u);
      EXPECT_EQ(st.st_uid, ::geteuid());
    } else {
      EXPECT_EQ(opened.Error(), EPERM);
      EXPECT_NE(opened.Why().find(c.why), std::string::npos) << opened.Why();
    }
  }

  // One of this user's, open to reading by others, is made private.
  const fs::path readable = dir_.Path() / "readable";
  fs::create_directory(readable);
  ::chmod(readable.c_str(), 0755);
  EXPECT_TRUE(TVpPrivateFolder(readable.string()).Open());
  EXPECT_EQ(fs::status(readable).permissions(), fs::perms::owner_all);
  // Not made when asked not to.
  EXPECT_EQ(TVpPrivateFolder((dir_.Path() / "none").string(), false).Error(), ENOENT);
  EXPECT_FALSE(fs::exists(dir_.Path() / "none"));
}

// No write in place through a backup folder somebody else could reach: an error that says why,
// and the file untouched.
TEST_F(InPlaceBackupTest, ABackupFolderThatIsALinkStopsTheWriteInPlace) {
  const std::string path = LinkedFile("a.txt", "old\n");
  fs::create_directories(dir_.Path() / "cache/vellumpad");
  fs::create_directory(dir_.Path() / "elsewhere");
  ::chmod((dir_.Path() / "elsewhere").c_str(), 0700);
  fs::create_directory_symlink(dir_.Path() / "elsewhere", Backups());
  try {
    TVpEditFileWriter writer(path);
    ADD_FAILURE() << "written in place";
  } catch (const EVpFCreateError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create file " + path + " (no backup in " +
                                         Backups().string() + ": " + Backups().string() +
                                         " is a symbolic link)");
    EXPECT_EQ(e.ErrorCode, EPERM);
  }
  EXPECT_EQ(ReadFile(path), "old\n");
  EXPECT_EQ(Names(dir_.Path() / "elsewhere"), std::set<std::string>{});
}

}  // namespace
}  // namespace vp

// Saving keeps what protects a file: owner, mode, access control list and extended attributes;
// files with several names and files in folders that take no new file are written in place with a
// backup; temporary files of saves that died are cleaned up.
#include "VpFileProtection.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "VpEditFiler.h"
#include "support/TempDir.h"

namespace vp {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;
const auto Names = test::NamesIn;

// Serves as both user id and group id when a child process gives up root. The access list tests
// name the same number, 65534, but need no such user to exist.
constexpr uid_t kNobody = 65534;
// A second foreign id. A file owned by 4321:4321 is neither owned by nobody nor in nobody's group,
// so only the last digit of its mode decides what the child may do.
constexpr uid_t kSomeoneElse = 4321;

// Follows symbolic links. When stat fails the test is marked as failed but goes on with an
// all-zero struct.
struct stat StatOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st;
}

// Runs the command through the shell with its error output folded into the result, so that a skip
// message can show why a tool failed. Callers put paths in single quotes, so a path must not hold
// one itself.
std::string Shell(const std::string& command, int* status = nullptr) {
  std::string out;
  if (FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
      out.append(buf, n);
    const int raw = ::pclose(pipe);
    // A tool that is not installed makes the shell exit with 127, so a caller that tests for
    // non-zero skips in that case too. A command ended by a signal gives -1.
    if (status) *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  return out;
}

std::string Xattr(const std::string& path, const char* name) {
  char buf[256];
  const ssize_t n = ::getxattr(path.c_str(), name, buf, sizeof buf);
  return n < 0 ? std::string("<none>") : std::string(buf, static_cast<std::size_t>(n));
}

// One whole save. An exception from the constructor, Write or Commit passes through to the caller,
// and the writer is destroyed on the way, so tests of failed saves can look at the disk right
// after the catch.
void Save(const std::string& path, const std::string& text, const TVpWriteSeams& seams = {}) {
  TVpEditFileWriter writer(path, seams);
  writer.Write(text);
  writer.Commit();
}

// A folder of its own, and the backups of this test in a cache folder of their own (the backup
// folder is used only when no one else can write on the way there).
class FileProtectionTest : public ::testing::Test {
 protected:
  fs::path Backups() const { return cache_.Path() / "cache/vellumpad/backup"; }

  // Runs body in a child process as user nobody; its exit status, or -1.
  int AsNobody(const std::function<int()>& body) {
    // The child works on a copy of the memory: a failed expectation or a changed variable in there
    // never reaches the parent. That is why a body reports only through the number it returns.
    const pid_t pid = ::fork();
    if (pid == 0) {
      // The order matters: once the user id is given up, the process may no longer change its
      // groups. Setting real, effective and saved ids together leaves no way back to root.
      if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
          ::setresuid(kNobody, kNobody, kNobody) != 0)
        ::_exit(100);
      int code = 101;
      try {
        code = body();
      } catch (...) {
        // Tells a body that threw (102) from a failed change of user (100) and from the body's own
        // small numbers. The exception must end here, or the child would unwind into the test
        // runner and go on running tests as a second copy.
        code = 102;
      }
      ::_exit(code);
    }
    int raw = 0;
    // Covers a fork that failed and a wait that failed. A child ended by a signal gives -1 on the
    // next line, so no caller can take a crash for success.
    if (pid < 0 || ::waitpid(pid, &raw, 0) != pid) return -1;
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  // Whether a child can act as another user on these folders (root only).
  bool CanPlayOtherUsers() {
    if (::geteuid() != 0) return false;
    // The folders above the test's own must let nobody through.
    ::chmod(dir_.Path().c_str(), 0777);
    // The cache folder is theirs.
    ::chmod(cache_.Path().c_str(), 0755);
    // Handed to nobody so that the child can make the backup folders below it. With a cache folder
    // of root's, it could neither create them nor own them.
    fs::create_directories(cache_.Path() / "cache");
    ::chown((cache_.Path() / "cache").c_str(), kNobody, kNobody);
    // Asked from inside a child, because root would pass this check whatever the modes say. If a
    // folder further up stops nobody, the answer is false and the test is skipped, not failed.
    return AsNobody([&] { return ::access(dir_.Path().c_str(), W_OK | X_OK) == 0 ? 0 : 1; }) == 0;
  }

  TempDir dir_;
  TempDir cache_;
  // Must stay below cache_: members are built in the order they are declared, and this one takes
  // its path from that folder.
  test::ScopedEnv cacheHome_{"XDG_CACHE_HOME", cache_.File("cache")};
};

// ---------------------------------------------------------------------------------------------
// what a replacement keeps

TEST_F(FileProtectionTest, AccessListAndAttributesAreKeptAndTheModeNeverWidens) {
  const std::string path = dir_.File("shared.txt");
  WriteFile(path, "old\n");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  int status = 0;
  // The owning group may only read, while the mask allows rw. With such a list the group digit of
  // the mode shows the mask, so 0640 now reads as 0660. A save that copied only the mode would
  // give the group write access it never had.
  const std::string set = Shell("setfacl -m g::r,u:65534:rw,m::rw '" + path + "'", &status);
  if (status != 0) GTEST_SKIP() << "no access control lists here: " << set;
  // Three bytes with a zero in the middle: a copy that treated the value as a C string would keep
  // only "a".
  ASSERT_EQ(::setxattr(path.c_str(), "user.origin", "a\0b", 3, 0), 0);
  // Names only a privileged process may set are kept where this one may.
  const bool trusted = ::setxattr(path.c_str(), "trusted.vellumpad", "t", 1, 0) == 0;
  const std::string acl = Shell("getfacl -p --omit-header '" + path + "'");
  // These two checks guard the setup. Only while the group entry and the mask differ can the
  // comparison at the end notice a list that was rebuilt from the mode.
  ASSERT_NE(acl.find("group::r--"), std::string::npos) << acl;
  ASSERT_NE(acl.find("mask::rw-"), std::string::npos) << acl;
  const struct stat before = StatOf(path);

  Save(path, "new\n");

  EXPECT_EQ(ReadFile(path), "new\n");
  const struct stat after = StatOf(path);
  EXPECT_NE(after.st_ino, before.st_ino);  // a replacement, not a write in place
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(Shell("getfacl -p --omit-header '" + path + "'"), acl);
  EXPECT_EQ(Xattr(path, "user.origin"), std::string("a\0b", 3));
  if (trusted) {
    EXPECT_EQ(Xattr(path, "trusted.vellumpad"), "t");
  }
}

// A new file takes its folder's default list; the file it replaces had none, so it gets none.
TEST_F(FileProtectionTest, AFileWithoutAnAccessListGetsNoneFromItsFolder) {
  const std::string folder = dir_.File("shared");
  ASSERT_TRUE(fs::create_directory(folder));
  const std::string path = folder + "/plain.txt";
  WriteFile(path, "old\n");
  // An unusual mode on purpose: others may read but the group may not, so rights taken from the
  // folder's list, which grants rwx to all, would show. The default list is set only after the
  // file exists, because a file takes it over at creation.
  ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
  int status = 0;
  const std::string set =
      Shell("setfacl -d -m u:65534:rwx,g::rwx,o::rwx '" + folder + "'", &status);
  if (status != 0) GTEST_SKIP() << "no access control lists here: " << set;

  Save(path, "new\n");
  EXPECT_EQ(StatOf(path).st_mode & 07777, 0604u);
  // Exactly the three basic entries. An inherited list would add a line for user 65534 and a mask
  // line, even if the mode bits happened to match.
  EXPECT_EQ(Shell("getfacl -p --omit-header '" + path + "'"),
            "user::rw-\ngroup::---\nother::r--\n\n");
}

// ---------------------------------------------------------------------------------------------
// writing in place

TEST_F(FileProtectionTest, HardLinkedFileIsWrittenInPlaceAndTheBackupGoesAfterwards) {
  const std::string path = dir_.File("a.txt"), other = dir_.File("b.txt");
  WriteFile(path, "old text\n");
  // Two names for one inode. Renaming a new file over a.txt would leave b.txt behind with the old
  // text, so this is what makes the writer choose to write in place.
  ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
  const struct stat before = StatOf(path);
  {
    TVpEditFileWriter writer(path);
    EXPECT_TRUE(writer.InPlace());
    // While the file is being written its old content is safe in the cache folder.
    EXPECT_EQ(fs::path(writer.BackupPath()).parent_path(), Backups());
    EXPECT_EQ(ReadFile(writer.BackupPath()), "old text\n");
    EXPECT_EQ(StatOf(writer.BackupPath()).st_mode & 0777, 0600u);
    writer.Write("new");
    writer.Commit();
  }
  // The new text is shorter than the old on purpose: without a truncation, 3 bytes written over 9
  // would leave "new text" behind.
  EXPECT_EQ(ReadFile(path), "new");
  EXPECT_EQ(ReadFile(other), "new");
  EXPECT_EQ(StatOf(path).st_ino, before.st_ino);
  EXPECT_EQ(StatOf(path).st_nlink, 2u);
  EXPECT_EQ(Names(Backups()), std::set<std::string>{});
  EXPECT_EQ(Names(dir_.Path()), (std::set<std::string>{"a.txt", "b.txt"}));
}

TEST_F(FileProtectionTest, FolderThatTakesNoNewFileIsWrittenInPlace) {
  const std::string path = dir_.File("a.txt");
  WriteFile(path, "old\n");
  const ino_t inode = StatOf(path).st_ino;
  TVpWriteSeams lockedFolder;
  // Acts out a folder that refuses new files. A seam is used because folder modes do not stop
  // root, so the test works for any user. The file has only one name, so the refusal alone leads
  // to the write in place.
  lockedFolder.CreateTemp = [](std::string&) {
    errno = EACCES;
    return -1;
  };
  Save(path, "new\n", lockedFolder);
  EXPECT_EQ(ReadFile(path), "new\n");
  EXPECT_EQ(StatOf(path).st_ino, inode);
  EXPECT_EQ(Names(Backups()), std::set<std::string>{});

  // A new file cannot be made there at all.
  try {
    // Without an existing file there is nothing to write in place, so the refusal becomes an error
    // that carries the errno set by the seam.
    Save(dir_.File("new.txt"), "x", lockedFolder);
    ADD_FAILURE() << "created";
  } catch (const EVpFCreateError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create file " + dir_.File("new.txt"));
    EXPECT_EQ(e.ErrorCode, EACCES);
  }
}

TEST_F(FileProtectionTest, FailedWriteInPlacePutsTheOldTextBackAndNamesTheBackup) {
  const std::string path = dir_.File("a.txt"), other = dir_.File("b.txt");
  WriteFile(path, "precious\n");
  ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
  // A file-size limit makes the write fail part-way, as a full disk would.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  // Only the soft limit is lowered, since an ordinary process could not raise the hard one again.
  // The 9-byte backup fits under 4096 bytes, while 1000 lines of 100 characters do not. Putting
  // the old text back also has to fit, as the limit still holds then.
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string message;
  int code = 0;
  try {
    TVpEditFileWriter writer(path);
    for (int i = 0; i < 1000; ++i)
      writer.WriteLine(std::string(100, 'x'));
    writer.Commit();
  } catch (const EVpWriteError& e) {
    message = e.what();
    code = e.ErrorCode;
  }
  // Lifted before the first check, because a failed ASSERT leaves the test at once and the limit
  // would then stay on for the tests that follow. The signal was ignored because by default it
  // ends the process instead of letting the write fail with EFBIG.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  const std::set<std::string> backups = Names(Backups());
  // After a failed write the copy stays even though the old text is back, because the message
  // points the user to it.
  ASSERT_EQ(backups.size(), 1u);
  const std::string backup = (Backups() / *backups.begin()).string();
  EXPECT_EQ(message, "Stream write error (the old content is kept in " + backup + ")");
  EXPECT_EQ(code, EFBIG);
  EXPECT_EQ(ReadFile(backup), "precious\n");
  EXPECT_EQ(ReadFile(path), "precious\n");
  EXPECT_EQ(ReadFile(other), "precious\n");
}

TEST_F(FileProtectionTest, WriteInPlaceGivenUpPutsTheOldTextBack) {
  const std::string path = dir_.File("a.txt");
  WriteFile(path, "old\n");
  ASSERT_EQ(::link(path.c_str(), dir_.File("b.txt").c_str()), 0);
  {
    TVpEditFileWriter writer(path);
    writer.Write(std::string(100000, 'n'));
    // Pushes the text out to the file, so that there is something to undo. The writer then goes
    // away without a Commit, and that alone must bring the old text back. No error was reported
    // here, so the backup goes too.
    writer.Flush();
  }
  EXPECT_EQ(ReadFile(path), "old\n");
  EXPECT_EQ(Names(Backups()), std::set<std::string>{});
}

TEST_F(FileProtectionTest, NoBackupMeansNoWriteInPlace) {
  const std::string path = dir_.File("a.txt");
  WriteFile(path, "old\n");
  ASSERT_EQ(::link(path.c_str(), dir_.File("b.txt").c_str()), 0);
  // The cache folder cannot be made: a file stands where it would go.
  WriteFile(cache_.File("cache"), "");
  try {
    Save(path, "new\n");
    ADD_FAILURE() << "saved without a backup";
  } catch (const EVpFCreateError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot create file " + path + " (no backup in " + Backups().string() + ")");
    // The path to the backup folder leads through a plain file. The error comes up before the
    // target is truncated, which is why its old text is still there below.
    EXPECT_EQ(e.ErrorCode, ENOTDIR);
  }
  EXPECT_EQ(ReadFile(path), "old\n");
}

TEST_F(FileProtectionTest, SymbolicLinkLoopIsAnErrorNotANewFile) {
  const std::string a = dir_.File("a"), b = dir_.File("b");
  // Each link names the other, so opening either one fails with ELOOP. The writer must not take
  // that for a missing file, or it would replace the user's link with a new file.
  ASSERT_EQ(::symlink("b", a.c_str()), 0);
  ASSERT_EQ(::symlink("a", b.c_str()), 0);
  try {
    Save(a, "x");
    ADD_FAILURE() << "saved through a loop";
  } catch (const EVpFCreateError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create file " + a);
    EXPECT_EQ(e.ErrorCode, ELOOP);
  }
  EXPECT_TRUE(fs::is_symlink(a));
  EXPECT_TRUE(fs::is_symlink(b));
  EXPECT_EQ(Names(dir_.Path()), (std::set<std::string>{"a", "b"}));
}

// ---------------------------------------------------------------------------------------------
// other users' files (a privileged test plays the user in a child process)

TEST_F(FileProtectionTest, OtherUsersWritableFileKeepsItsOwner) {
  if (!CanPlayOtherUsers()) GTEST_SKIP() << "needs root to give a file to another user";
  const std::string path = dir_.File("theirs.txt");
  WriteFile(path, "old\n");
  ASSERT_EQ(::chown(path.c_str(), kSomeoneElse, kSomeoneElse), 0);
  // Anyone may write the content, but a replacement made by nobody would belong to nobody. Keeping
  // the owner therefore means writing in place, which the unchanged inode confirms.
  ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
  const ino_t inode = StatOf(path).st_ino;

  EXPECT_EQ(AsNobody([&] {
              const auto access = VpWriteAccess(path);
              // Runs in the child because the answer depends on who asks. OwnerKept is false
              // although this save leaves the owner alone, so a false value does not mean that the
              // owner will change.
              if (!access || access->ReadOnly || access->OwnerKept) return 1;
              Save(path, "new\n");
              return 0;
            }),
            0);
  EXPECT_EQ(ReadFile(path), "new\n");
  const struct stat st = StatOf(path);
  EXPECT_EQ(st.st_ino, inode);
  EXPECT_EQ(st.st_uid, kSomeoneElse);
  EXPECT_EQ(st.st_gid, kSomeoneElse);
  EXPECT_EQ(st.st_mode & 07777, 0666u);
}

TEST_F(FileProtectionTest, OtherUsersReadOnlyFileBecomesTheSaversWithItsMode) {
  if (!CanPlayOtherUsers()) GTEST_SKIP() << "needs root to give a file to another user";
  const std::string path = dir_.File("theirs.txt");
  WriteFile(path, "old\n");
  ASSERT_EQ(::chown(path.c_str(), kSomeoneElse, kSomeoneElse), 0);
  // Nobody cannot open this file for writing, but the folder is open to all, so a replacement can
  // still be made. The new file belongs to the one who saved it, with the mode copied over.
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);

  EXPECT_EQ(AsNobody([&] {
              const auto access = VpWriteAccess(path);
              if (!access || !access->ReadOnly || access->OwnerKept) return 1;
              Save(path, "new\n");
              return 0;
            }),
            0);
  EXPECT_EQ(ReadFile(path), "new\n");
  const struct stat st = StatOf(path);
  EXPECT_EQ(st.st_uid, kNobody);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST_F(FileProtectionTest, WritableFileInAReadOnlyFolderIsSaved) {
  const std::string folder = dir_.File("locked");
  ASSERT_TRUE(fs::create_directory(folder));
  const std::string path = folder + "/mine.txt";
  WriteFile(path, "old\n");
  const auto save = [&] {
    // Makes sure the folder really refuses this user. Otherwise an ordinary replacement would
    // succeed and the test would prove nothing.
    if (::access(folder.c_str(), W_OK) == 0) return 1;
    Save(path, "new\n");
    return 0;
  };
  if (::geteuid() != 0) {
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    // Gives the write permission back however the block is left, since the file inside cannot be
    // deleted while the folder is locked.
    struct Reopen {
      std::string folder;
      ~Reopen() { ::chmod(folder.c_str(), 0755); }
    } reopen{folder};
    EXPECT_EQ(save(), 0);
  } else {
    if (!CanPlayOtherUsers()) GTEST_SKIP() << "cannot play a user whom the folder stops";
    ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);  // root's, closed to nobody
    EXPECT_EQ(AsNobody(save), 0);
  }
  EXPECT_EQ(ReadFile(path), "new\n");
  EXPECT_EQ(Names(folder), std::set<std::string>{"mine.txt"});
}

// The user was asked and agreed; the file keeps its mode.
TEST_F(FileProtectionTest, OwnReadOnlyFileWithTwoNamesIsWrittenAndStaysReadOnly) {
  const std::string path = dir_.File("a.txt"), other = dir_.File("b.txt");
  WriteFile(path, "old\n");
  ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
  // Set after the link, and it counts for both names, as the mode belongs to the inode. New text
  // under the other name shows that the write went into the shared file, and 0444 at the end that
  // any change of mode on the way was undone.
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  Save(path, "new\n");
  EXPECT_EQ(ReadFile(other), "new\n");
  EXPECT_EQ(StatOf(path).st_mode & 07777, 0444u);
}

// ---------------------------------------------------------------------------------------------
// who may write

TEST(WriteAccessTest, ReadOnlyAndOwnerKeptFollowModeOwnerAndGroups) {
  struct Case {
    const char* what;
    uid_t owner;
    gid_t group;
    mode_t mode;
    nlink_t links;
    bool mayWrite, readOnly, ownerKept;
  };
  TVpUserIdentity user;
  user.Uid = 1000;
  user.Gid = 1000;
  // Group 27 is a further group of the user and 50 is not. A user may give a file only to a group
  // they belong to, so a replacement keeps group 27 but loses group 50.
  user.Groups = {1000, 27};
  TVpUserIdentity root;
  root.Privileged = true;
  // mayWrite is the system's answer, passed in so that no real files or users are needed. The row
  // with 0464 shows that a missing owner's write bit counts as read-only even when the system
  // allows the write. The last row keeps its owner because a file with two names is not replaced.
  const Case cases[] = {
      {"own writable file", 1000, 1000, 0644, 1, true, false, true},
      {"own file without the owner's write bit", 1000, 1000, 0464, 1, true, true, true},
      {"own file, system says no", 1000, 1000, 0644, 1, false, true, true},
      {"own file, a group of the user", 1000, 27, 0644, 1, true, false, true},
      {"own file, a group not the user's", 1000, 50, 0644, 1, true, false, false},
      {"another's file, group-writable", 2000, 1000, 0664, 1, true, false, false},
      {"another's file, not writable", 2000, 2000, 0644, 1, false, true, false},
      {"another's file with two names", 2000, 2000, 0644, 2, false, true, true},
  };
  for (const Case& c : cases) {
    struct stat st {};
    st.st_uid = c.owner;
    st.st_gid = c.group;
    st.st_mode = S_IFREG | c.mode;
    st.st_nlink = c.links;
    const TVpWriteAccess a = VpWriteAccessFor(st, user, c.mayWrite);
    EXPECT_EQ(a.ReadOnly, c.readOnly) << c.what;
    EXPECT_EQ(a.OwnerKept, c.ownerKept) << c.what;
  }
  // Permissions do not stop root, but a file nobody may write still counts as read-only.
  struct stat st {};
  st.st_uid = 1000;
  st.st_mode = S_IFREG | 0644;
  st.st_nlink = 1;
  EXPECT_FALSE(VpWriteAccessFor(st, root, true).ReadOnly);
  EXPECT_TRUE(VpWriteAccessFor(st, root, true).OwnerKept);
  st.st_mode = S_IFREG | 0444;
  EXPECT_TRUE(VpWriteAccessFor(st, root, true).ReadOnly);
}

TEST_F(FileProtectionTest, WriteAccessOfRealFiles) {
  const std::string path = dir_.File("a.txt");
  WriteFile(path, "x");
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  std::optional<TVpWriteAccess> access = VpWriteAccess(path);
  ASSERT_TRUE(access.has_value());
  EXPECT_TRUE(access->ReadOnly);
  EXPECT_TRUE(access->OwnerKept);
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  EXPECT_FALSE(VpWriteAccess(path)->ReadOnly);
  // A missing file and a folder both give no answer at all, which callers must tell apart from a
  // file that is read-only.
  EXPECT_FALSE(VpWriteAccess(dir_.File("missing")).has_value());
  EXPECT_FALSE(VpWriteAccess(dir_.Path().string()).has_value());

  // The check set here answers for every path until another one is set, so the previous one is
  // kept and put back; otherwise later tests would get this fixed answer.
  const TVpWriteAccessCheck previous = SetWriteAccessCheck([](const std::string&) {
    return std::optional<TVpWriteAccess>({true, false});
  });
  EXPECT_FALSE(VpWriteAccess(path)->OwnerKept);
  SetWriteAccessCheck(previous);
  EXPECT_TRUE(VpWriteAccess(path)->OwnerKept);
}

// ---------------------------------------------------------------------------------------------
// temporary files

// A process that has ended and been reaped, and one that runs until the test ends.
class TempFileTest : public FileProtectionTest {
 protected:
  void SetUp() override {
    FileProtectionTest::SetUp();
    dead_ = ::fork();
    if (dead_ == 0) ::_exit(0);
    ASSERT_GT(dead_, 0);
    // Reaping is essential: a child that has ended but was not waited for still counts as an
    // existing process, and its temporary file would look like one in use.
    ASSERT_EQ(::waitpid(dead_, nullptr, 0), dead_);
    live_ = ::fork();
    if (live_ == 0) {
      ::pause();
      ::_exit(0);
    }
    ASSERT_GT(live_, 0);
  }
  void TearDown() override {
    // The test on the sign is not a formality: kill with -1, the value before the fork, would
    // signal every process this user may reach.
    if (live_ > 0) {
      ::kill(live_, SIGKILL);
      ::waitpid(live_, nullptr, 0);
    }
    FileProtectionTest::TearDown();
  }
  // The shape the clean-up looks for: a fixed start, the process number and six characters. The
  // near misses in the test below each break one part of it.
  std::string TempName(pid_t pid) const { return ".vellumpad-" + std::to_string(pid) + "-a1B2c3"; }

  pid_t dead_ = -1;
  pid_t live_ = -1;
};

TEST_F(TempFileTest, TheNextSaveRemovesOnlyTheFilesOfProcessesThatAreGone) {
  const std::vector<std::string> kept = {
      TempName(live_),
      TempName(::getpid()),
      ".vellumpad-a1B2c3",                              // no process in the name
      ".vellumpad-" + std::to_string(dead_) + "-a1B2",  // not our pattern
      ".vellumpad-" + std::to_string(dead_) + "x-a1B2c3",
      "notes.txt",
  };
  for (const std::string& name : kept)
    WriteFile(dir_.File(name), "keep");
  WriteFile(dir_.File(TempName(dead_)), std::string(1000, 'x'));
  // Another user's leftovers are theirs to clean up.
  const std::string foreign = ".vellumpad-" + std::to_string(dead_) + "-zzzzzz";
  const bool haveForeign = ::geteuid() == 0;
  if (haveForeign) {
    WriteFile(dir_.File(foreign), "theirs");
    ASSERT_EQ(::chown(dir_.File(foreign).c_str(), kSomeoneElse, kSomeoneElse), 0);
  }

  {
    TVpEditFileWriter writer(dir_.File("notes.txt"));
    // The save's own temporary file tells whose it is.
    std::set<std::string> names = Names(dir_.Path());
    // Checked before anything is written: the clean-up happens while the writer is being
    // constructed, not at Commit.
    EXPECT_FALSE(names.count(TempName(dead_)));
    std::string own;
    const std::string prefix = ".vellumpad-" + std::to_string(::getpid()) + "-";
    // Skips the planted file that also carries this process's number, so what is left is the
    // writer's own. If none is found, the name stays empty and the length check below fails.
    for (const std::string& n : names)
      if (n.rfind(prefix, 0) == 0 && n != TempName(::getpid())) own = n;
    EXPECT_EQ(own.size(), prefix.size() + 6) << own;
    writer.Write("new");
    writer.Commit();
  }

  // The writer's own temporary file is not in the list, because after the commit it must be gone
  // from the folder. The file of the dead process is missing for the same reason.
  std::set<std::string> expected(kept.begin(), kept.end());
  if (haveForeign) expected.insert(foreign);
  EXPECT_EQ(Names(dir_.Path()), expected);
  EXPECT_EQ(ReadFile(dir_.File("notes.txt")), "new");
}

}  // namespace
}  // namespace vp

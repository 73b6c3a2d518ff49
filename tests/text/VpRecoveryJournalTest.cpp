// A document's recovery record rebuilds its text byte for byte after the process is gone, costs
// bytes per keystroke whatever the document's size, stays within a small multiple of the text, and
// a record cut short or followed by garbage gives the text after a prefix of the edits, never
// anything else.
#include "VpRecoveryJournal.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "support/JournalStates.h"
#include "support/TempDir.h"

namespace vp {
namespace {

namespace fs = std::filesystem;
using test::Fingerprint;
using test::ReadFile;
using test::TempDir;
using test::TStates;
using test::WriteFile;

int Pick(std::mt19937& rng, int n) {
  return std::uniform_int_distribution<int>(0, n - 1)(rng);
}

// A few bytes: ASCII, a tab, a UTF-8 character, a byte that is no UTF-8, now and then a long run.
std::string Piece(std::mt19937& rng) {
  static const std::array<std::string, 6> kBits{"a", "xyz", "\t", "\xC3\xA9", "\xE9", " "};
  if (Pick(rng, 40) == 0) return std::string(static_cast<std::size_t>(1000 + Pick(rng, 3000)), 'w');
  std::string s;
  for (int n = Pick(rng, 5); n > 0; --n)
    s += kBits[static_cast<std::size_t>(Pick(rng, 6))];
  return s;
}

std::string RandomText(std::mt19937& rng) {
  static const std::array<std::string, 3> kBreaks{"\n", "\r\n", "\r"};
  std::string text;
  for (int n = Pick(rng, 6); n > 0; --n)
    text += Piece(rng) + kBreaks[static_cast<std::size_t>(Pick(rng, 3))];
  if (Pick(rng, 2)) text += Piece(rng);
  return text;
}

// One change through the list's public members, as the editor and the encoding commands make them.
void RandomEdit(TVpEditStringList& l, std::mt19937& rng) {
  const int n = l.Count();
  const auto line = [&] { return Pick(rng, n); };
  switch (Pick(rng, 18)) {
    case 0:
    case 1:
    case 2:
    case 3:
      if (n > 0) {
        const int i = line();
        const int size = static_cast<int>(l.View(i).size());
        l.Splice(i, static_cast<std::size_t>(Pick(rng, size + 1)),
                 static_cast<std::size_t>(Pick(rng, 4)), Piece(rng));
      }
      break;
    case 4:
      if (n > 0) l.Put(line(), Piece(rng));
      break;
    case 5:
      l.Insert(Pick(rng, n + 1), Piece(rng));
      break;
    case 6:
      l.Add(Piece(rng));
      break;
    case 7:
      if (n > 0) l.Delete(line());
      break;
    case 8:
      if (n > 0) l.DeleteLines(line(), 1 + Pick(rng, 3));
      break;
    case 9:
      l.InsertLines(Pick(rng, n + 1), 1 + Pick(rng, 3));
      break;
    case 10:
      if (n > 1) l.Exchange(line(), line());
      break;
    case 11:
      if (n > 0) l.SetLineTerminator(line(), static_cast<TVpLineTerminator>(1 + Pick(rng, 3)));
      break;
    case 12:
      l.SetDefaultTerminator(static_cast<TVpLineTerminator>(1 + Pick(rng, 3)));
      break;
    case 13:
      l.SetFinalLineBreak(Pick(rng, 2) == 0);
      break;
    case 14: {
      static const std::array<TVpFileEncoding, 6> kEncodings{
          TVpFileEncoding::Utf8(),
          TVpFileEncoding::Utf8(true),
          TVpFileEncoding::Utf16(false),
          TVpFileEncoding::Utf16(true),
          TVpFileEncoding::CodePageNamed("windows-1252"),
          TVpFileEncoding::CodePageNamed("koi8-r")};
      l.SetFileEncoding(kEncodings[static_cast<std::size_t>(Pick(rng, 6))]);
      break;
    }
    case 15:
      l.SetLineBreakFormat(Pick(rng, 2) ? lbfCRLF : lbfLF);
      break;
    case 16:
      l.SetText(RandomText(rng));
      break;
    default:
      if (Pick(rng, 4) == 0) l.Clear();
      break;
  }
}

class RecoveryJournalTest : public ::testing::Test {
 protected:
  std::string Folder() const { return (dir_.Path() / "state/vellumpad/recovery").string(); }

  TVpJournalOptions Options(std::int64_t snapshotBase) const {
    TVpJournalOptions o;
    o.FlushDelayMs = 5;
    o.SnapshotBaseBytes = snapshotBase;
    return o;
  }

  // The one record a gone instance left, rebuilt.
  std::string RecoverOnly(TVpRecoveryRecord::TResult* result = nullptr) {
    auto records = VpRecoveryRecords(Folder());
    EXPECT_EQ(records.size(), 1u);
    if (records.empty()) return "none";
    TVpEditStringList lines;
    const auto r = records[0].Recover(lines);
    if (result) *result = r;
    return r.Rebuilt ? Fingerprint(lines) : "not rebuilt";
  }

  // Loads the file the header names, as the reader does.
  static bool LoadBase(TVpEditStringList& lines, const TVpReplay& header) {
    lines.LoadFromFile(header.FileName, header.Encoding);
    return VpTextHash(lines) == header.BaseHash;
  }

  TempDir dir_;
};

// The bases a journal starts from: a small file (a snapshot first), a file the journal needs
// (its identity and hash in the header), an untitled text.
struct TBaseCase {
  const char* Name;
  bool File;
  std::int64_t SnapshotBase;
};
constexpr TBaseCase kBases[] = {
    {"small file", true, std::int64_t{4} << 20},
    {"file needed", true, -1},
    {"untitled", false, -1},
};

TEST_F(RecoveryJournalTest, ReplayGivesTheDocumentForRandomEdits) {
  for (const TBaseCase& base : kBases) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
      SCOPED_TRACE(std::string(base.Name) + " seed " + std::to_string(seed));
      std::mt19937 rng(seed);
      const std::string file = dir_.File("doc" + std::to_string(seed) + ".txt");
      TVpEditStringList lines;
      if (base.File) {
        // A huge line among CR, LF and CR LF breaks, and no final break now and then.
        WriteFile(file, "first\r\n" + std::string(300000, 'h') + "\nthird\rfourth" +
                            (seed % 2 ? "\n" : ""));
        lines.LoadFromFile(file);
      }
      {
        TVpRecoveryJournal journal(lines, Folder(), base.File ? file : "", true,
                                   Options(base.SnapshotBase));
        for (int k = 0; k < 150; ++k) {
          RandomEdit(lines, rng);
          if (k % 50 == 0) journal.Flush();
        }
        ASSERT_TRUE(journal.Flush());
        EXPECT_EQ(journal.Error(), 0);
      }
      EXPECT_EQ(RecoverOnly(), Fingerprint(lines));
      for (auto& r : VpRecoveryRecords(Folder()))
        r.Remove();
    }
  }
}

TEST_F(RecoveryJournalTest, ARecordCutAnywhereGivesAPrefixOfTheEdits) {
  for (const auto& [base, seed] : {std::pair{kBases[0], 7u},
                                   {kBases[0], 8u},
                                   {kBases[1], 7u},
                                   {kBases[1], 9u},
                                   {kBases[2], 7u},
                                   {kBases[2], 10u}}) {
    SCOPED_TRACE(std::string(base.Name) + " seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    const std::string file = dir_.File(std::string(base.Name) + std::to_string(seed) + ".txt");
    TVpEditStringList lines;
    if (base.File) {
      WriteFile(file, "one\r\ntwo\nthree\rfour");
      lines.LoadFromFile(file);
    }
    std::string bytes;
    std::set<std::string> states;
    {
      TVpRecoveryJournal journal(lines, Folder(), base.File ? file : "", true,
                                 Options(base.SnapshotBase));
      TStates tee(lines, journal);
      for (int k = 0; k < 60; ++k) {
        RandomEdit(lines, rng);
        // Several writes, so the cut also falls between whole batches.
        if (k % 10 == 9) journal.Flush();
      }
      ASSERT_TRUE(journal.Flush());
      bytes = ReadFile(journal.Path());
      states = tee.States();
    }
    ASSERT_GT(bytes.size(), 100u);
    int wholeHeaders = 0;
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
      TVpEditStringList into;
      const TVpReplay r = VpReplayJournal(std::string_view(bytes).substr(0, cut), &into, LoadBase);
      if (!r.HeaderRead) {
        ASSERT_EQ(wholeHeaders, 0) << "a longer record lost its header at " << cut;
        continue;
      }
      ++wholeHeaders;
      ASSERT_TRUE(r.Rebuilt) << cut;
      ASSERT_TRUE(states.contains(Fingerprint(into))) << "cut at " << cut;
      if (cut == bytes.size()) {
        EXPECT_FALSE(r.CutShort);
        EXPECT_EQ(Fingerprint(into), Fingerprint(lines));
      }
    }
    EXPECT_GT(wholeHeaders, 0);
    // Garbage behind the last whole record is no edit.
    std::mt19937 noise(3);
    for (const std::string& tail :
         {std::string(1, '\0'), std::string("\x05\0\0\0\0\0\0\0\x07xxxx", 13),
          std::string(64, 'z')}) {
      TVpEditStringList into;
      const TVpReplay r = VpReplayJournal(bytes + tail, &into, LoadBase);
      EXPECT_TRUE(r.CutShort);
      EXPECT_EQ(Fingerprint(into), Fingerprint(lines));
    }
    // A byte changed inside a record ends the replay there, at a state the edits passed through.
    for (int k = 0; k < 200; ++k) {
      std::string damaged = bytes;
      const auto at = static_cast<std::size_t>(Pick(noise, static_cast<int>(bytes.size())));
      damaged[at] = static_cast<char>(damaged[at] ^ (1 + Pick(noise, 255)));
      TVpEditStringList into;
      const TVpReplay r = VpReplayJournal(damaged, &into, LoadBase);
      if (r.HeaderRead && r.Rebuilt) {
        EXPECT_TRUE(states.contains(Fingerprint(into))) << at;
      }
    }
  }
}

TEST_F(RecoveryJournalTest, AKeystrokeInALargeDocumentWritesBytesNotTheDocument) {
  std::string text;
  text.reserve(50 << 20);
  for (int i = 0; text.size() < (50u << 20); ++i)
    text += "line " + std::to_string(i) + " of a large document, long enough to be typical\n";
  const std::string file = dir_.File("large.txt");
  WriteFile(file, text);
  TVpEditStringList lines;
  lines.LoadFromFile(file);
  TVpRecoveryJournal journal(lines, Folder(), file);
  lines.Splice(500000, 3, 0, "x");
  ASSERT_TRUE(journal.Flush());
  const std::int64_t first = journal.BytesWritten();
  EXPECT_LT(first, 1000) << "the first record is its header and the edit";
  constexpr int kKeys = 200;
  for (int k = 0; k < kKeys; ++k) {
    lines.Splice(500000, 4 + static_cast<std::size_t>(k), 0, "y");
    if (k % 20 == 0) journal.Flush();  // a mark per write adds to the cost
  }
  ASSERT_TRUE(journal.Flush());
  const std::int64_t perKey = (journal.BytesWritten() - first) / kKeys;
  EXPECT_LE(perKey, 40) << "bytes per keystroke";
  EXPECT_LT(fs::file_size(journal.Path()), 20000u);
  // The journal lets go of its record when it goes; until then it is a live instance's.
  EXPECT_TRUE(VpRecoveryRecords(Folder()).empty());
}

TEST_F(RecoveryJournalTest, TheJournalStartsAnewFromASnapshotOnceItOutgrowsTheText) {
  TVpEditStringList lines;
  lines.Add("seed");
  TVpRecoveryJournal journal(lines, Folder(), "", true, Options(-1));
  std::uintmax_t largest = 0;
  for (int k = 0; k < 3000; ++k) {
    // Rewrites of one line: much journal, a text that stays small.
    lines.Put(0, std::string(200, static_cast<char>('a' + k % 26)));
    if (k % 100 == 99) {
      ASSERT_TRUE(journal.Flush());
      largest = std::max(largest, fs::file_size(journal.Path()));
    }
  }
  const std::int64_t textBytes = static_cast<std::int64_t>(lines.FileContent().size());
  EXPECT_GT(journal.BytesWritten(), 4 * (textBytes * 2 + (64 << 10)));
  // Twice the text and the slack, plus the batch written since the last count.
  EXPECT_LT(largest, static_cast<std::uintmax_t>(2 * textBytes + (64 << 10) + 100 * 300));
  // Snapshots of whatever the edits leave (breaks, encodings, a last line without its break),
  // taken while the edits go on, each checked while it is the start of the record.
  std::mt19937 rng(5);
  for (int k = 0; k < 3000; ++k) {
    RandomEdit(lines, rng);
    if (k % 2 == 0 && lines.Count() > 0) lines.Put(0, std::string(200, 'p'));
    if (k % 50 == 49) {
      ASSERT_TRUE(journal.Flush());
      TVpEditStringList into;
      // Read while the journal lives, which would take the record for its own: read as bytes.
      ASSERT_TRUE(VpReplayJournal(ReadFile(journal.Path()), &into).Rebuilt);
      ASSERT_EQ(Fingerprint(into), Fingerprint(lines)) << k;
    }
  }
  EXPECT_GT(journal.BytesWritten(), 8 * (textBytes * 2 + (64 << 10)));
}

TEST_F(RecoveryJournalTest, TheLockTellsALiveInstanceFromAGoneOne) {
  const std::string file = dir_.File("typed.txt");
  WriteFile(file, "saved\n");
  int ready[2], go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TVpEditStringList lines;
    lines.LoadFromFile(file);
    TVpRecoveryJournal journal(lines, Folder(), file, true, Options(-1));
    lines.Splice(0, 5, 0, " and typed");
    journal.SetCaret({1, 16, 1, 16, 1, 16, 1});
    lines.Add("untyped \xC3\xA9");
    journal.Flush();
    char c = 1;
    (void)!::write(ready[1], &c, 1);
    (void)!::read(go[0], &c, 1);
    ::raise(SIGKILL);
    ::_exit(1);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  EXPECT_TRUE(VpRecoveryRecords(Folder()).empty()) << "a running instance's record";
  ASSERT_EQ(::write(go[1], &c, 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  for (int fd : {ready[0], ready[1], go[0], go[1]})
    ::close(fd);

  struct stat st {};
  ASSERT_EQ(::stat(Folder().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  auto records = VpRecoveryRecords(Folder());
  ASSERT_EQ(records.size(), 1u);
  ASSERT_EQ(::stat(records[0].Path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(records[0].FileName(), file);
  EXPECT_TRUE(records[0].FileMatches());
  EXPECT_GT(records[0].ChangedBytes(), 0);
  EXPECT_GT(records[0].Time(), 0);
  TVpEditStringList lines;
  const auto result = records[0].Recover(lines);
  EXPECT_TRUE(result.Rebuilt);
  EXPECT_TRUE(result.FileMatches);
  EXPECT_EQ(lines.FileContent(), "saved and typed\nuntyped \xC3\xA9\n");
  EXPECT_EQ(result.Caret, (TVpJournalCaret{1, 16, 1, 16, 1, 16, 1}));
  // Held by this reader now: no other instance offers it meanwhile.
  TVpRecoveryRecord held = std::move(records[0]);
  EXPECT_TRUE(VpRecoveryRecords(Folder()).empty());
  held.Remove();
  EXPECT_TRUE(test::NamesIn(Folder()).empty());
}

TEST_F(RecoveryJournalTest, TheRecordGoesOnSaveCloseAndReload) {
  const std::string file = dir_.File("doc.txt");
  WriteFile(file, "text\n");
  TVpEditStringList lines;
  lines.LoadFromFile(file);
  TVpRecoveryJournal journal(lines, Folder(), file, true, Options(-1));
  EXPECT_TRUE(test::NamesIn(Folder()).empty()) << "nothing before the first change";
  const auto edited = [&] {
    lines.Splice(0, 0, 0, "x");
    EXPECT_TRUE(journal.Flush());
    return test::NamesIn(Folder()).size() == 1 && fs::exists(journal.Path());
  };
  ASSERT_TRUE(edited());
  lines.SaveToFile(file);
  journal.Rebase(file);
  EXPECT_TRUE(test::NamesIn(Folder()).empty()) << "saved";
  ASSERT_TRUE(edited());
  lines.LoadFromFile(file);
  EXPECT_TRUE(test::NamesIn(Folder()).empty()) << "reloaded";
  ASSERT_TRUE(edited());
  journal.Remove();
  EXPECT_TRUE(test::NamesIn(Folder()).empty()) << "closed without saving";
  lines.Add("after");
  EXPECT_TRUE(journal.Flush());
  EXPECT_TRUE(test::NamesIn(Folder()).empty());
}

TEST_F(RecoveryJournalTest, AFileChangedSinceIsSaidAndOnlyARecordWithItsOwnTextRebuilds) {
  for (const std::int64_t snapshotBase : {std::int64_t{-1}, std::int64_t{1} << 20}) {
    SCOPED_TRACE(snapshotBase);
    const std::string file = dir_.File("changed.txt");
    WriteFile(file, "before\n");
    TVpEditStringList lines;
    lines.LoadFromFile(file);
    {
      TVpRecoveryJournal journal(lines, Folder(), file, true, Options(snapshotBase));
      lines.Splice(0, 6, 0, " edit");
      ASSERT_TRUE(journal.Flush());
    }
    WriteFile(file, "changed elsewhere, and longer\n");
    auto records = VpRecoveryRecords(Folder());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_FALSE(records[0].FileMatches());
    EXPECT_EQ(records[0].Recoverable(), snapshotBase >= 0);
    TVpEditStringList into;
    const auto result = records[0].Recover(into);
    EXPECT_FALSE(result.FileMatches);
    EXPECT_EQ(result.Rebuilt, snapshotBase >= 0);
    if (result.Rebuilt) {
      EXPECT_EQ(into.FileContent(), "before edit\n");
    }
    records[0].Remove();
  }
}

TEST_F(RecoveryJournalTest, ARecordThatCannotBeReadIsSetAsideAndReported) {
  fs::create_directories(Folder());
  fs::permissions(Folder(), fs::perms::owner_all);
  WriteFile(Folder() + "/0123456789abcdef.vpj", "VpJrnl1\n\x20\0\0");
  WriteFile(Folder() + "/fedcba9876543210.tmp", "an unfinished rewrite");
  std::vector<std::string> setAside;
  EXPECT_TRUE(VpRecoveryRecords(Folder(), &setAside).empty());
  ASSERT_EQ(setAside.size(), 1u);
  EXPECT_EQ(setAside[0], Folder() + "/0123456789abcdef.unreadable");
  EXPECT_EQ(test::NamesIn(Folder()), (std::set<std::string>{"0123456789abcdef.unreadable"}));
  setAside.clear();
  EXPECT_TRUE(VpRecoveryRecords(Folder(), &setAside).empty());
  EXPECT_TRUE(setAside.empty()) << "reported once";
}

}  // namespace
}  // namespace vp

// The recent-files list: order, uniqueness without regard to case, capacity, cleanup.
#include "VpRecentFiles.h"

#include <gtest/gtest.h>

#include <set>

namespace vp {
namespace {

// Drops the tags, so that a test can compare order and spelling in one expectation.
std::vector<std::string> Paths(const TVpRecentFiles& list) {
  std::vector<std::string> out;
  for (const auto& item : list.Items())
    out.push_back(item.Path);
  return out;
}

// After three additions the order is three, two, One. The fourth matches One without regard to
// case and moves it up in its old spelling; the empty path adds nothing.
TEST(RecentFilesTest, AddPutsOnTopAndAReopenedFileMovesUpInItsFirstSpelling) {
  TVpRecentFiles list;
  list.Add("/a/One.txt");
  list.Add("/a/two.txt");
  list.Add("/a/three.txt");
  list.Add("/A/ONE.TXT");
  list.Add("");
  EXPECT_EQ(Paths(list), (std::vector<std::string>{"/a/One.txt", "/a/three.txt", "/a/two.txt"}));
  EXPECT_EQ(list.Items()[0].Tag, 5);
}

// /f0 to /f16 are 17 paths for 16 places, so /f0 falls out and /f1 becomes the last.
TEST(RecentFilesTest, TheSeventeenthFilePushesOutTheOldest) {
  TVpRecentFiles list;
  for (int i = 0; i < 17; ++i)
    list.Add("/f" + std::to_string(i));
  ASSERT_EQ(list.Count(), 16);
  EXPECT_EQ(list.Items().front().Path, "/f16");
  EXPECT_EQ(list.Items().back().Path, "/f1");
  // Reopening the oldest moves it up without dropping anything.
  list.Add("/F1");
  EXPECT_EQ(list.Count(), 16);
  EXPECT_EQ(list.Items().front().Path, "/f1");
  EXPECT_EQ(list.Items().back().Path, "/f2");
}

TEST(RecentFilesTest, RemoveAndCleanupDropOnlyTheirEntries) {
  TVpRecentFiles list;
  for (const char* p : {"/gone1", "/kept1", "/gone2", "/kept2"})
    list.Add(p);
  EXPECT_TRUE(list.Remove("/KEPT2"));
  EXPECT_FALSE(list.Remove("/kept2"));
  list.Add("/kept2");
  const std::set<std::string> existing = {"/kept1", "/kept2"};
  // The predicate says which paths to keep, and the result is the number removed.
  EXPECT_EQ(list.Cleanup([&](const std::string& p) { return existing.contains(p); }), 2);
  EXPECT_EQ(Paths(list), (std::vector<std::string>{"/kept2", "/kept1"}));
  // Without a test of its own, the file system decides.
  list.Add("/");
  list.Add("/no/such/file/anywhere");
  // Three of the four entries do not exist on disk; the folder "/" does, so it stays.
  EXPECT_EQ(list.Cleanup(), 3);
  EXPECT_EQ(Paths(list), (std::vector<std::string>{"/"}));
}

}  // namespace
}  // namespace vp

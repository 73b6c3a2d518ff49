/*
 * Drives the line list through its public calls and compares what comes back with literal
 * expectations, with a simple model kept alongside, or with a second list built another way. The
 * fixture turns the hooks into an ordered log, so the event tests check the order and number of
 * reports as well as the lines. Later groups cover the tab expansion routines, the longest line
 * length and the file functions. The file tests work on a temporary directory and mostly compare
 * bytes, since a file that is loaded and saved without edits must come back unchanged.
 */
#include "VpEditTextBuffer.h"

#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace vp {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A buffer whose hooks write what they hear into a log.
class BufferWithLog : public ::testing::Test {
 protected:
  // Line hooks log the index they receive and batch hooks log a bare word, so one ElementsAre on
  // the log checks which events came, in what order and how often.
  void SetUp() override {
    buf.OnChanging = [this](TVpEditStringList&) { log.push_back("changing"); };
    buf.OnChange = [this](TVpEditStringList&) { log.push_back("change"); };
    buf.OnLineAdded = [this](int i) { log.push_back("added " + std::to_string(i)); };
    buf.OnLineInserted = [this](int i) { log.push_back("inserted " + std::to_string(i)); };
    buf.OnLineReplaced = [this](int i) { log.push_back("replaced " + std::to_string(i)); };
    buf.OnLineDeleted = [this](int i) { log.push_back("deleted " + std::to_string(i)); };
    buf.OnLinesCleared = [this](TVpEditStringList&) { log.push_back("cleared"); };
  }
  void Fill(std::initializer_list<const char*> lines) {
    for (const char* l : lines)
      buf.Add(l);
    // Drops the events of the setup, so a test sees just what its own calls report.
    log.clear();
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (int i = 0; i < buf.Count(); ++i)
      out.push_back(buf.Get(i));
    return out;
  }

  // Members are destroyed in reverse order, so log is gone before buf is. The hooks write into
  // log, which means the buffer has to stay silent while it is destroyed;
  // DestructionReportsNothing checks that for two of the hooks.
  TVpEditStringList buf;
  std::vector<std::string> log;
};

// Index 0 equals Count here. Put accepts that on an empty buffer and reports an added line; with
// lines present, Put at Count raises, as the index error cases below show.
TEST_F(BufferWithLog, PutIntoAnEmptyBufferAddsTheLine) {
  buf.Put(0, "x");
  EXPECT_THAT(Lines(), ElementsAre("x"));
  EXPECT_THAT(log, ElementsAre("changing", "added 0", "change"));
}

TEST_F(BufferWithLog, EachChangeReportsItsLineInsideOneBatch) {
  Fill({"a", "b", "c"});
  buf.Insert(3, "d");  // inserting at Count still reports an insertion
  buf.Put(1, "B");
  buf.Delete(0);
  buf.Exchange(0, 1);  // swaps silently apart from the batch
  // Traced: "a b c" becomes "a b c d" by the insertion, "a B c d" by Put, "B c d" by Delete and "c
  // B d" by Exchange.
  EXPECT_THAT(Lines(), ElementsAre("c", "B", "d"));
  EXPECT_THAT(log, ElementsAre("changing", "inserted 3", "change", "changing", "replaced 1",
                               "change", "changing", "deleted 0", "change", "changing", "change"));
}

TEST_F(BufferWithLog, NestedBatchesReportOnceAtTheOutside) {
  Fill({"a"});
  buf.BeginUpdate();
  // The second BeginUpdate only deepens the nesting: the log holds a single "changing" for both.
  buf.BeginUpdate();
  buf.Put(0, "b");
  // Setting a range leaves no entry in the log, neither of its own nor as a replaced line.
  buf.SetLineRange(0, 5);
  buf.EndUpdate();
  // The inner EndUpdate must not report "change", because the outer batch is still open.
  EXPECT_THAT(log, ElementsAre("changing", "replaced 0"));
  buf.EndUpdate();
  EXPECT_THAT(log, ElementsAre("changing", "replaced 0", "change"));
}

TEST_F(BufferWithLog, IndexErrorsChangeNothingAndNameTheIndex) {
  Fill({"a", "b"});
  struct Case {
    const char* name;
    std::function<void()> op;
    int index;
  };
  // The buffer holds two lines, so Count is 2. Put, PutObject and Delete refuse 2 itself, while
  // Insert, InsertLines and DeleteLines accept it as a place and are therefore tried with 3.
  // Exchange gets one good and one bad index each time, and the message must name the bad one.
  const Case cases[] = {
      {"Put at Count", [&] { buf.Put(2, "x"); }, 2},
      {"Put negative", [&] { buf.Put(-1, "x"); }, -1},
      {"Delete at Count", [&] { buf.Delete(2); }, 2},
      {"Insert past Count", [&] { buf.Insert(3, "x"); }, 3},
      {"Insert negative", [&] { buf.Insert(-1, "x"); }, -1},
      {"PutObject", [&] { buf.PutObject(2, &buf); }, 2},
      {"LineRange", [&] { buf.SetLineRange(-1, 1); }, -1},
      {"Exchange second", [&] { buf.Exchange(0, 5); }, 5},
      {"Exchange first", [&] { buf.Exchange(-2, 0); }, -2},
      {"DeleteLines past Count", [&] { buf.DeleteLines(3, 1); }, 3},
      {"InsertLines past Count", [&] { buf.InsertLines(3, 1); }, 3},
  };
  for (const auto& c : cases) {
    try {
      c.op();
      // This records a failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << c.name << " did not raise";
    } catch (const EVpEditStringList& e) {
      EXPECT_EQ(std::string(e.what()), "Invalid stringlist index " + std::to_string(c.index))
          << c.name;
    }
  }
  EXPECT_THAT(Lines(), ElementsAre("a", "b"));
  // An empty log shows that the index is checked before a batch is opened; otherwise "changing"
  // would have been heard.
  EXPECT_THAT(log, IsEmpty());
}

// Reads are lenient where writes raise: an index outside the lines yields an empty string, a zero
// range or a null object. With one line, the index 1 tests the place just behind the last one.
TEST_F(BufferWithLog, ReadingOutsideTheLinesGivesEmptyAnswers) {
  Fill({"a"});
  for (int i : {-1, 1, 100}) {
    EXPECT_EQ(buf.Get(i), "");
    EXPECT_EQ(buf.LineRange(i), 0);
    EXPECT_EQ(buf.GetObject(i), nullptr);
    EXPECT_EQ(buf.ExpandedLine(i), "");
  }
}

TEST_F(BufferWithLog, DeleteLinesCutsTheCountAndReportsOnce) {
  Fill({"0", "1", "2", "3", "4"});
  // Only three lines exist from index 2 on, so the count of 100 is cut to 3. The removal is
  // reported once with the first index, not once per line.
  buf.DeleteLines(2, 100);
  EXPECT_THAT(Lines(), ElementsAre("0", "1"));
  EXPECT_THAT(log, ElementsAre("changing", "deleted 2", "change"));
  log.clear();
  // A count of zero is accepted and removes nothing.
  buf.DeleteLines(1, 0);
  buf.DeleteLines(2, 1);  // Count itself is a valid place, with nothing behind it
  EXPECT_THAT(Lines(), ElementsAre("0", "1"));
}

TEST_F(BufferWithLog, NewLinesStartUnscannedExceptEmptyInsertedOnes) {
  Fill({"a", "b"});
  buf.SetLineRange(0, 7);
  log.clear();
  // Two added lines already bring room for 16, so the two inserted below fit without a new array.
  const int room = buf.Capacity();
  // Lines made by InsertLines start with range 0 and no flags, since an empty line has nothing to
  // measure. Lines that came with text start with range -1 and a stale length.
  buf.InsertLines(1, 2);
  EXPECT_THAT(Lines(), ElementsAre("a", "", "", "b"));
  EXPECT_EQ(buf.LineRange(0), 7);
  EXPECT_EQ(buf.LineRange(1), 0);
  EXPECT_EQ(buf.LineFlags(1), 0);
  EXPECT_EQ(buf.LineRange(3), -1);
  EXPECT_EQ(buf.LineFlags(3), sfExpandedLengthStale);
  EXPECT_EQ(buf.Capacity(), room);  // there was room: nothing moved
  // InsertLines reports through OnLineAdded with the first new index, while Insert of a single
  // line reports through OnLineInserted.
  EXPECT_THAT(log, ElementsAre("changing", "added 1", "change"));
  // Put keeps the range for the rescan that follows.
  buf.Put(0, "x");
  EXPECT_EQ(buf.LineRange(0), 7);
}

TEST_F(BufferWithLog, ClearAndAddStringsOfNothingAreSilent) {
  buf.Clear();
  buf.AddStrings(std::vector<std::string>{});
  TVpEditStringList empty;
  buf.AddStrings(empty);
  EXPECT_THAT(log, IsEmpty());
  Fill({"a"});
  buf.Clear();
  EXPECT_THAT(log, ElementsAre("changing", "cleared", "change"));
  // Clear also gives up the room, not just the lines.
  EXPECT_EQ(buf.Capacity(), 0);
}

TEST_F(BufferWithLog, AddStringsCopiesObjectsAndReportsTheFirstNewLine) {
  Fill({"a", "b", "c"});
  TVpEditStringList source;
  int tag = 0;
  source.AddObject("x", &tag);
  // Together with "x" this makes 20 source lines, which end up at indexes 3 to 22.
  for (int i = 0; i < 19; ++i)
    source.Add("y");
  buf.AddStrings(source);
  EXPECT_EQ(buf.Count(), 23);
  EXPECT_EQ(buf.Capacity(), 32);  // (3 + 20 + 15) rounded down to a multiple of 16
  EXPECT_EQ(buf.GetObject(3), &tag);
  EXPECT_EQ(buf.LineRange(3), -1);
  // One report stands for all 20 lines, so a listener has to take the index as the start of a
  // block.
  EXPECT_THAT(log, ElementsAre("changing", "added 3", "change"));
}

TEST_F(BufferWithLog, AssignReplacesEverythingInOneBatch) {
  Fill({"old"});
  TVpEditStringList source;
  source.Add("n1");
  source.Add("n2");
  buf.Assign(source);
  EXPECT_THAT(Lines(), ElementsAre("n1", "n2"));
  EXPECT_THAT(log, ElementsAre("changing", "cleared", "added 0", "change"));
  // The source is the target itself. Clearing first and copying afterwards would leave nothing to
  // copy, so this case must keep the lines.
  buf.Assign(buf);
  EXPECT_THAT(Lines(), ElementsAre("n1", "n2"));
}

TEST_F(BufferWithLog, DestructionReportsNothing) {
  auto owned = std::make_unique<TVpEditStringList>();
  owned->Add("a");
  bool heard = false;
  owned->OnChange = [&](TVpEditStringList&) { heard = true; };
  owned->OnLinesCleared = [&](TVpEditStringList&) { heard = true; };
  // The hooks are still set at this point; destroying the list must not call them, because an
  // owner may be half destroyed itself by then.
  owned.reset();
  EXPECT_FALSE(heard);
}

TEST(EditStringList, CapacityGrowsBySixteenThenByAQuarter) {
  TVpEditStringList buf;
  std::vector<int> seen;
  for (int i = 0; i < 130; ++i) {
    buf.Add("x");
    // Notes the capacity only when it differs from the last one seen, which leaves the list of
    // growth steps.
    if (seen.empty() || seen.back() != buf.Capacity()) seen.push_back(buf.Capacity());
  }
  // Growth is by 16 until a quarter of the capacity is more than that: 80 + 20 = 100, 100 + 25 =
  // 125, 125 + 31 = 156. The 126th line forces the last step, so 130 lines are enough to see it.
  EXPECT_THAT(seen, ElementsAre(16, 32, 48, 64, 80, 100, 125, 156));
}

// Lines inserted one at a time (a replace-all that breaks lines, undone and redone) must not
// move the whole array each time.
TEST(EditStringList, InsertedLinesGrowTheCapacityLikeAddedOnes) {
  for (const char* where : {"front", "middle", "end"}) {
    SCOPED_TRACE(where);
    TVpEditStringList buf;
    std::vector<int> seen;
    for (int i = 0; i < 20'000; ++i) {
      // The first letter of the place name picks the index: 0 for the front, half of Count for the
      // middle and Count for the end.
      const int at = where[0] == 'f' ? 0 : where[0] == 'm' ? buf.Count() / 2 : buf.Count();
      buf.InsertLines(at, 1);
      if (seen.empty() || seen.back() != buf.Capacity()) seen.push_back(buf.Capacity());
    }
    EXPECT_EQ(buf.Count(), 20'000);
    // Has to be an ASSERT, as the next check reads eight elements from the start of the vector.
    ASSERT_GE(seen.size(), 8u);
    EXPECT_THAT(std::vector<int>(seen.begin(), seen.begin() + 8),
                ElementsAre(16, 32, 48, 64, 80, 100, 125, 156));
    // Growing by a quarter takes about 22 more steps from 156 to 20,000, so about 30 in all. Steps
    // of 16 would need 1,250, which the limit of 40 rules out.
    EXPECT_LE(seen.size(), 40u);
  }
  // A block larger than a step gets room for all of it at once; room made before stays.
  TVpEditStringList buf;
  buf.InsertLines(0, 1000);
  EXPECT_GE(buf.Capacity(), 1000);
  buf.SetCapacity(5000);
  buf.InsertLines(500, 10);
  // The 1,010 lines fit into the room set by hand, so the insertion must neither grow nor shrink
  // it.
  EXPECT_EQ(buf.Capacity(), 5000);
  EXPECT_EQ(buf.Count(), 1010);
}

// Random edits against a plain vector of lines: every operation that moves lines around must
// keep their order, text, objects and ranges.
TEST(EditStringList, EditsAnywhereKeepEveryLineInPlace) {
  // A fixed seed, so that a failure can be repeated.
  std::mt19937 rng(42);
  TVpEditStringList buf;
  std::vector<std::string> model;
  std::vector<std::int32_t> ranges;
  // Gives a number from 0 to limit - 1, and 0 for a limit of zero, which would otherwise divide by
  // zero.
  auto pick = [&](int limit) { return limit > 0 ? static_cast<int>(rng() % limit) : 0; };
  for (int step = 0; step < 5000; ++step) {
    const int n = buf.Count();
    const std::string text = "line" + std::to_string(step);
    switch (rng() % 8) {
      case 0: {
        const int i = pick(n + 1);
        buf.Insert(i, text);
        model.insert(model.begin() + i, text);
        // A line inserted with text is unscanned, so the model notes -1 for its range.
        ranges.insert(ranges.begin() + i, -1);
        break;
      }
      case 1:
        if (n) {
          const int i = pick(n);
          buf.Delete(i);
          model.erase(model.begin() + i);
          ranges.erase(ranges.begin() + i);
        }
        break;
      case 2: {
        const int i = pick(n + 1), c = pick(4);
        buf.DeleteLines(i, c);
        // The model cuts the count the way DeleteLines does. With 5 lines, i = 4 and c = 3, k is
        // 1. Erasing c elements would run past the end of the vectors.
        const int k = std::min(c, n - i);
        model.erase(model.begin() + i, model.begin() + i + k);
        ranges.erase(ranges.begin() + i, ranges.begin() + i + k);
        break;
      }
      case 3: {
        const int i = pick(n + 1), c = 1 + pick(3);
        buf.InsertLines(i, c);
        model.insert(model.begin() + i, static_cast<std::size_t>(c), "");
        // Empty inserted lines carry range 0, unlike the -1 of Insert and Add.
        ranges.insert(ranges.begin() + i, static_cast<std::size_t>(c), 0);
        break;
      }
      case 4:
        if (n) {
          const int i = pick(n), j = pick(n);
          // Both indexes may be the same, and then the exchange must leave the line as it is.
          buf.Exchange(i, j);
          std::swap(model[static_cast<std::size_t>(i)], model[static_cast<std::size_t>(j)]);
          std::swap(ranges[static_cast<std::size_t>(i)], ranges[static_cast<std::size_t>(j)]);
        }
        break;
      case 5:
        buf.Add(text);
        model.push_back(text);
        ranges.push_back(-1);
        break;
      case 6:
        if (n) {
          const int i = pick(n);
          buf.SetLineRange(i, step);
          ranges[static_cast<std::size_t>(i)] = step;
        }
        break;
      case 7:
        // Now and then the room is set to Count plus 0 to 39, which may be more or less than
        // before. The lines have to survive the move either way.
        if (rng() % 50 == 0) {
          buf.SetCapacity(buf.Count() + pick(40));
        } else if (n) {
          const int i = pick(n);
          buf.Put(i, text);
          // The ranges are left alone on purpose: Put changes the text and keeps the range of the
          // line.
          model[static_cast<std::size_t>(i)] = text;
        }
        break;
    }
    ASSERT_EQ(buf.Count(), static_cast<int>(model.size()));
    ASSERT_GE(buf.Capacity(), buf.Count());
    // Count and capacity are checked after each step, but the full comparison runs at every 50th
    // step and throughout the last 99, which keeps the test quick.
    if (step % 50 == 0 || step > 4900) {
      for (int i = 0; i < buf.Count(); ++i) {
        ASSERT_EQ(buf.View(i), model[static_cast<std::size_t>(i)]) << "step " << step;
        ASSERT_EQ(buf.LineRange(i), ranges[static_cast<std::size_t>(i)]) << "step " << step;
      }
    }
  }
}

TEST(EditStringList, PutMayTakeAPieceOfTheLineItReplaces) {
  TVpEditStringList buf;
  buf.Add("hello world");
  // The argument points into the text that is being replaced, so Put must take its copy before it
  // lets go of the old text. Offset 6 of "hello world" leaves "world".
  buf.Put(0, buf.View(0).substr(6));
  EXPECT_EQ(buf.Get(0), "world");
  buf.Put(0, buf.View(0).substr(1, 3));
  EXPECT_EQ(buf.Get(0), "orl");
  // Here the insertion moves the very line the argument points into, so the text must be secured
  // before the lines shift.
  buf.Insert(0, buf.View(0));
  EXPECT_EQ(buf.Get(0), "orl");
}

TEST(EditStringList, WholeText) {
  TVpEditStringList buf;
  buf.Add("ab");
  buf.Add("");
  // Text() ends each line with CR LF, the empty one and the last one included.
  EXPECT_EQ(buf.Text(), "ab\r\n\r\n");

  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  // A break ends a line rather than starting another: "a\r\n" is one line and "\n" is one empty
  // line, while an empty text has no lines. Two CRs in a row are two breaks. The text with a NUL
  // states its length, as a plain literal would stop at the NUL.
  const Case cases[] = {
      {"a\r\rb", {"a", "", "b"}},
      {"a\r\n", {"a"}},
      {"", {}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"\n", {""}},
      {std::string("x\0y", 3), {std::string("x\0y", 3)}},
  };
  for (const auto& c : cases) {
    // The same list is used for all cases, so each one also shows that SetText drops the lines of
    // the case before.
    buf.SetText(c.text);
    std::vector<std::string> lines;
    for (int i = 0; i < buf.Count(); ++i)
      lines.push_back(buf.Get(i));
    EXPECT_EQ(lines, c.lines) << c.text;
  }
}

// --- tab expansion -------------------------------------------------------------------------------

// Tabs expanded the plain way, one character at a time.
std::string NaiveExpand(const std::string& s, int w, TVpTextEncoding enc, std::int64_t& cells) {
  std::string out;
  cells = 0;
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] == '\t') {
      // A tab fills up to the next multiple of w: at cell 1 with w = 4 it gives 3 spaces, and at
      // cell 4 it gives a full 4. Widths of 1 or less give one space, which also avoids a
      // remainder by zero.
      const std::int64_t n = w <= 1 ? 1 : w - cells % w;
      out.append(static_cast<std::size_t>(n), ' ');
      cells += n;
      ++i;
    } else {
      // Length counts bytes and cells count columns. The character is copied whole by its length,
      // while the tab stops follow the cells.
      const std::size_t len = text::CharLength(enc, s, i);
      cells += text::CharCells(enc, s, i);
      out.append(s, i, len);
      i += len;
    }
  }
  return out;
}

TEST(TabExpansion, Examples) {
  struct Case {
    std::string line;
    int width;
    TVpTextEncoding enc;
    std::string expanded;
    std::int64_t cells;
  };
  // The same bytes can expand differently. "\xC3\xA9" is one character of one cell in UTF-8, so
  // the tab gives 3 spaces at width 4; in a code page it is two cells and the tab gives 2. The
  // three-byte character takes two cells, which leaves 2 spaces as well.
  const Case cases[] = {
      {"a\tb", 4, teUtf8, "a   b", 5},
      {"a\tb", 8, teUtf8, "a       b", 9},
      {"ab\tc", 3, teUtf8, "ab c", 4},
      {"\t\tx", 1, teUtf8, "  x", 3},
      {"\t\tx", 0, teUtf8, "  x", 3},
      {"\t", 6, teUtf8, "      ", 6},
      {"abc", 4, teUtf8, "abc", 3},
      {"\xC3\xA9\tb", 4, teUtf8, "\xC3\xA9   b", 5},
      {"\xE6\x97\xA5\tb", 4, teUtf8, "\xE6\x97\xA5  b", 5},
      {"\xE9\tb", 4, teCodePage, "\xE9   b", 5},
      {"\xC3\xA9\tb", 4, teCodePage, "\xC3\xA9  b", 5},
      {std::string("\0\tx", 3), 4, teUtf8, std::string("\0   x", 5), 5},
  };
  for (const auto& c : cases) {
    bool hasTabs = false;
    // Starts at a value no case expects, so a routine that fails to set it is noticed.
    std::int64_t cells = -1;
    const std::string got = GetBestConvertTabsProc(c.width)(c.line, c.width, c.enc, hasTabs, cells);
    EXPECT_EQ(got, c.expanded) << c.line << " width " << c.width;
    EXPECT_EQ(cells, c.cells) << c.line << " width " << c.width;
    EXPECT_EQ(hasTabs, c.line.find('\t') != std::string::npos);
  }
}

TEST(TabExpansion, AllRoutinesAgreeWithThePlainExpansion) {
  std::mt19937 rng(99);
  // Includes characters of two and three bytes, a byte that is not valid UTF-8 and double tabs, so
  // that they meet at random offsets.
  const char* pieces[] = {"a", "\t", "\xC3\xA9", "\xE6\x97\xA5", "\xFF", " ", "\t\t"};
  for (int round = 0; round < 300; ++round) {
    std::string s;
    const int n = static_cast<int>(rng() % 40);  // also past the 16 bytes one step scans
    for (int i = 0; i < n; ++i)
      s += pieces[rng() % std::size(pieces)];
    const int width = 1 + static_cast<int>(rng() % 9);
    for (TVpTextEncoding enc : {teUtf8, teCodePage}) {
      std::int64_t naiveCells;
      const std::string expected = NaiveExpand(s, width, enc, naiveCells);
      for (TVpConvertTabsProc proc :
           {&ExpandTabsToSingleSpaces, &ExpandTabsPowerOfTwo, &ExpandTabsAnyWidth}) {
        // The mask test is zero for powers of two only: 8 & 7 is 0, but 6 & 5 is 4. A width of 1
        // passes it too, so all three routines run for that width.
        if (proc == &ExpandTabsPowerOfTwo && (width & (width - 1)) != 0) continue;
        // This routine turns each tab into one space, which is right for a width of 1 alone among
        // the widths drawn here.
        if (proc == &ExpandTabsToSingleSpaces && width != 1) continue;
        bool hasTabs;
        std::int64_t cells;
        ASSERT_EQ(proc(s, width, enc, hasTabs, cells), expected) << s << " w" << width;
        ASSERT_EQ(cells, naiveCells) << s << " w" << width;
        // CellCount gives the width without building the expanded text and must agree with the
        // routines that do.
        ASSERT_EQ(text::CellCount(enc, s, width), naiveCells);
      }
    }
  }
}

TEST(TabExpansion, LineFlagsFollowExpansionAndChanges) {
  TVpEditStringList buf;
  buf.Add("plain");
  buf.Add("a\tb");
  buf.Add("");
  EXPECT_EQ(buf.LineFlags(0), sfExpandedLengthStale);
  EXPECT_EQ(buf.ExpandedLine(0), "plain");
  // No width has been set yet, so this relies on the default of 8: one cell for "a" and seven
  // spaces.
  EXPECT_EQ(buf.ExpandedLine(1), "a       b");
  EXPECT_EQ(buf.ExpandedLine(2), "");
  // Asking for the expanded line has measured it, so the stale flag is gone and the flag about
  // tabs is known.
  EXPECT_EQ(buf.LineFlags(0), sfHasNoTabs);
  EXPECT_EQ(buf.LineFlags(1), sfHasTabs);
  EXPECT_EQ(buf.LineFlags(2), sfHasNoTabs);

  buf.SetTabWidth(4);  // a new width makes every length stale and forgets "has no tabs" only
  EXPECT_EQ(buf.LineFlags(0), sfExpandedLengthStale);
  EXPECT_EQ(buf.LineFlags(1), sfHasTabs | sfExpandedLengthStale);
  // Both "plain" and "a\tb" measure 5 cells at width 4. The call has to measure the stale lines,
  // which clears the stale flag checked next.
  EXPECT_EQ(buf.LongestLineLength(), 5);
  EXPECT_EQ(buf.LineFlags(1), sfHasTabs);
  EXPECT_EQ(buf.ExpandedLine(1), "a   b");

  buf.Put(1, "x");
  // The new text has not been looked at, so the old knowledge that the line has tabs must go as
  // well.
  EXPECT_EQ(buf.LineFlags(1), sfExpandedLengthStale);
}

// --- longest line
// ---------------------------------------------------------------------------------

TEST(LongestLine, CountsCellsAndSurvivesExchange) {
  TVpEditStringList buf;
  EXPECT_EQ(buf.LongestLineLength(), 0);
  buf.Add("abc");
  buf.Add("\xE6\x97\xA5\xE6\x97\xA5\xE6\x97\xA5");  // three wide characters: six cells
  buf.Add("abcdef");
  buf.Add("x");
  EXPECT_EQ(buf.LongestLineLength(), 6);
  // Moves the longest line from index 1 to index 3. A cached index that did not follow would now
  // point at "x".
  buf.Exchange(1, 3);
  EXPECT_EQ(buf.LongestLineLength(), 6);
  // The same bytes take a different number of cells in another encoding, so lengths measured
  // before must not be reused.
  buf.SetEncoding(teCodePage);  // now nine one-cell bytes
  EXPECT_EQ(buf.LongestLineLength(), 9);
}

// Every change the buffer offers, applied at random, while the longest length is checked
// against a plain maximum over all lines.
TEST(LongestLine, IncrementalCacheMatchesAFullWalk) {
  std::mt19937 rng(7);
  TVpEditStringList buf;
  // Gives 0 to 39 characters, with a tab in about a third of the lines that are not empty. The tab
  // makes the width depend on its position and on the tab width.
  auto randomLine = [&] {
    std::string s(rng() % 40, 'x');
    if (!s.empty() && rng() % 3 == 0) s[rng() % s.size()] = '\t';
    return s;
  };
  auto naiveLongest = [&] {
    std::int64_t best = 0;
    // Measures each line anew with the encoding and tab width of the moment, so nothing cached by
    // the list can enter the expected value.
    for (int i = 0; i < buf.Count(); ++i)
      best = std::max(best, text::CellCount(buf.Encoding(), buf.View(i), buf.TabWidth()));
    return best;
  };
  for (int i = 0; i < 50; ++i)
    buf.Add(randomLine());
  for (int step = 0; step < 4000; ++step) {
    const int n = buf.Count();
    const auto pick = [&](int limit) { return limit > 0 ? static_cast<int>(rng() % limit) : 0; };
    switch (rng() % 9) {
      case 0:
        if (n) buf.Put(pick(n), randomLine());
        break;
      case 1:
        buf.Insert(pick(n + 1), randomLine());
        break;
      case 2:
        if (n) buf.Delete(pick(n));
        break;
      case 3:
        buf.DeleteLines(pick(n + 1), pick(5));
        break;
      case 4:
        buf.InsertLines(pick(n + 1), 1 + pick(3));
        break;
      case 5:
        if (n) buf.Exchange(pick(n), pick(n));
        break;
      case 6:
        buf.Add(randomLine());
        break;
      case 7:
        if (rng() % 20 == 0) buf.SetTabWidth(1 + pick(8));
        break;
      case 8:
        // Emptying a line may hit the longest one, and then the maximum has to be found again
        // among the rest.
        if (n) buf.Put(pick(n), "");
        break;
    }
    // Asks in about one step of three, so several changes pile up between two questions. Asking
    // after each change would refresh the cache every time and hide errors in how changes combine.
    if (rng() % 3 == 0) {
      ASSERT_EQ(buf.LongestLineLength(), naiveLongest()) << "step " << step;
    }
  }
}

TEST(LongestLine, EqualLengthsKeepTheEarlierLineAfterEdits) {
  TVpEditStringList buf;
  for (const char* l : {"12345", "ab", "12345", "c"})
    buf.Add(l);
  EXPECT_EQ(buf.LongestLineLength(), 5);
  // Shrinking the first long line leaves the other one of the same length.
  buf.Put(0, "1");
  EXPECT_EQ(buf.LongestLineLength(), 5);
  buf.Put(2, "1");
  EXPECT_EQ(buf.LongestLineLength(), 2);
  buf.Delete(1);
  EXPECT_EQ(buf.LongestLineLength(), 1);
}

// --- files
// ------------------------------------------------------------------------------------------

TEST_F(BufferWithLog, LoadReportsEveryLineInOneBatch) {
  TempDir dir;
  const std::string path = dir.File("in.txt");
  WriteFile(path, "one\r\ntwo\nthree");
  Fill({"old"});
  buf.LoadFromFile(path);
  EXPECT_THAT(Lines(), ElementsAre("one", "two", "three"));
  // The file has one CR LF and one LF; the format given for the whole is CR LF.
  EXPECT_EQ(buf.LineBreakFormat(), lbfCRLF);
  // A load reports each line by itself, unlike AddStrings and InsertLines, which report a block
  // once.
  EXPECT_THAT(log, ElementsAre("changing", "cleared", "added 0", "added 1", "added 2", "change"));
}

TEST(EditStringListFiles, AReadThatFailsHalfWayKeepsTheOldLines) {
  // A kernel attribute file states 4096 bytes and holds a few: reading it runs short, as a file
  // cut while it is read does.
  const std::string shortFile = "/sys/devices/system/cpu/online";
  struct stat st;
  // Skips where the file is absent or states a small size, because the short read could not be
  // provoked then.
  if (::stat(shortFile.c_str(), &st) != 0 || st.st_size <= 64)
    GTEST_SKIP() << "no file here that reads shorter than its size";
  TVpEditStringList buf;
  buf.Add("unsaved");
  buf.Add("work");
  // The list may not be cleared until the bytes have been read, or unsaved lines would be lost
  // with the failed load.
  EXPECT_THROW(buf.LoadFromFile(shortFile), EVpReadError);
  EXPECT_EQ(buf.Text(), "unsaved\r\nwork\r\n");
  // The exception must not leave a batch open, or later changes would no longer be reported.
  EXPECT_EQ(buf.UpdateCount(), 0);
}

// Loads a file and saves it again unedited.
std::string LoadAndSave(const TempDir& dir, const std::string& bytes, TVpEditStringList& buf) {
  const std::string in = dir.File("in"), out = dir.File("out");
  WriteFile(in, bytes);
  buf.LoadFromFile(in);
  buf.SaveToFile(out);
  return ReadFile(out);
}

TEST(EditStringListFiles, AFileOpenedAndSavedUneditedIsByteIdentical) {
  struct Case {
    const char* name;
    std::string bytes;
    TVpTextEncoding enc;
    bool binary;
  };
  std::vector<Case> cases = {
      {"empty file", "", teUtf8, false},
      {"LF", "a\nb\n", teUtf8, false},
      {"CR LF", "a\r\nb\r\n", teUtf8, false},
      {"CR only", "a\rb\r", teUtf8, false},
      {"no final break", "abc", teUtf8, false},
      {"mixed, no final break", "a\nb\r\nc\rd", teUtf8, false},
      {"LF file with one CR LF line", "a\nb\r\nc\nd\n", teUtf8, false},
      {"lone CR at the end", "a\r", teUtf8, false},
      {"CR CR LF", "a\r\r\nb", teUtf8, false},
      {"only breaks", "\n\r\n\r\r\n\n", teUtf8, false},
      {"NUL bytes", std::string("\0a\0\nb\0", 6), teUtf8, true},
      {"invalid UTF-8", "caf\xE9\n\xFF\xFE\n", teCodePage, false},
      {"UTF-8", "\xE6\x97\xA5\n", teUtf8, false},
  };
  // Random bytes, breaks and NULs among them, and a NUL just past the first 64 KB, which is not
  // taken for a sign of a binary file.
  std::mt19937 rng(77);
  for (int round = 0; round < 8; ++round) {
    std::string bytes(1 + rng() % 3000, '\0');
    // About one byte in four is a CR, an LF or a NUL, picked by index from the literal; the others
    // can have any value. This makes odd runs of breaks frequent.
    for (char& c : bytes)
      c = static_cast<char>(rng() % 4 == 0 ? "\r\n\0"[rng() % 3] : rng());
    // These files stay below 64 KB, so a NUL anywhere in them must mark the file as binary.
    cases.push_back({"random bytes", bytes, teCodePage, bytes.find('\0') != std::string::npos});
  }
  // The NUL sits at offset 65,536, the first byte behind the part that is searched.
  cases.push_back({"late NUL", std::string(65536, 'x') + std::string(1, '\0'), teUtf8, false});
  TempDir dir;
  for (const auto& c : cases) {
    TVpEditStringList buf;
    EXPECT_EQ(LoadAndSave(dir, c.bytes, buf), c.bytes) << c.name;
    // The content in memory must equal the file too, so the round trip does not depend on the
    // saving code alone.
    EXPECT_EQ(buf.FileContent(), c.bytes) << c.name;
    EXPECT_EQ(buf.LooksBinary(), c.binary) << c.name;
    // Random bytes may happen to be valid UTF-8, so no encoding can be expected for them.
    if (std::string_view(c.name) != "random bytes") {
      EXPECT_EQ(buf.Encoding(), c.enc) << c.name;
    }
  }
}

// The lines of a list with their own breaks, the last one included: while a load in slices goes
// on, that must be a beginning of the file made of whole lines.
std::string LinesWithBreaks(const TVpEditStringList& buf) {
  // Indexed by the value of the line's terminator, so the order has to follow that enumeration:
  // none, LF, CR LF, CR.
  static const char* const kBreaks[] = {"", "\n", "\r\n", "\r"};
  std::string text;
  for (int i = 0; i < buf.Count(); ++i) {
    text += buf.View(i);
    text += kBreaks[buf.LineTerminator(i)];
  }
  return text;
}

TEST(EditStringListFiles, ALoadInSlicesEndsAsAWholeLoadAndShowsOnlyWholeLinesOnTheWay) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::vector<Case> cases = {
      {"empty file", ""},
      {"mixed breaks, no final break", "a\nb\r\nc\rd"},
      {"CR LF pairs", "ab\r\ncd\r\n\r\nef\r\n"},
      {"lone CR at the end", "a\r"},
      {"CR CR LF", "a\r\r\nb"},
      {"UTF-8 mark", "\xEF\xBB\xBFone\ntwo\n"},
      {"UTF-8 mark alone", "\xEF\xBB\xBF"},
      {"UTF-8 mark, then bytes that are no UTF-8", "\xEF\xBB\xBF\xE9t\xE9\n"},
      {"UTF-8 characters", "\xE6\x97\xA5\xE6\x97\xA5\n\xC3\xA9\xC3\xA9\n\xC3\xA9"},
      {"no UTF-8 from the start", "caf\xE9\nok\n"},
      {"no UTF-8 only at the end", "fine\n\xC3\xA9\nstill\nlate \xE9\n"},
      {"a sequence cut by a break", "\xC3\nx\n"},
      {"NUL bytes", std::string("\0a\0\nb\0", 6)},
      {"a NUL a few lines on", std::string("line\nline\nnul \0\n", 16)},
      {"a NUL past the bytes looked at", std::string(65536, 'x') + std::string("\n\0", 2)},
  };
  std::mt19937 rng(19);
  for (int round = 0; round < 6; ++round) {
    std::string bytes(1 + rng() % 2000, '\0');
    // About one byte in five is a break. The rest are the letters a to c, and one in 40 of those
    // has its high bit set, which usually makes the file invalid as UTF-8 somewhere along the way.
    for (char& c : bytes)
      c = static_cast<char>(rng() % 5 == 0 ? "\r\n"[rng() % 2]
                                           : 'a' + rng() % 3 + (rng() % 40 == 0 ? 0x80 : 0));
    cases.push_back({"random", bytes});
  }
  TempDir dir;
  const std::string path = dir.File("in");
  for (const Case& c : cases) {
    WriteFile(path, c.bytes);
    // The load in one go is the reference; each sliced load must end in the same state.
    TVpEditStringList whole;
    whole.LoadFromFile(path);
    // A slice of one byte cuts between CR and LF, inside a UTF-8 character and inside the mark.
    // The largest slice takes each of these files in one piece.
    for (const std::size_t slice : {1, 2, 3, 5, 64, 1 << 20}) {
      // The file of some 64 KB is skipped for slices of 1 to 5 bytes, since 65,538 / 5 is over
      // 13,000 steps. With 64 bytes it takes about 1,000 and is run.
      if (c.bytes.size() / slice > 5000) continue;  // the check of each step would take long
      SCOPED_TRACE(std::string(c.name) + ", slices of " + std::to_string(slice));
      TVpEditStringList buf;
      // Must be gone as soon as the load has started, because the first check in the loop would
      // find "old" where the file's beginning belongs.
      buf.Add("old");
      auto load = buf.StartSlicedLoad(path, slice);
      ASSERT_NE(load, nullptr);
      int steps = 0;
      for (bool done = false; !done; ++steps) {
        // Looked at before each call of Next, so the state right after the start is covered as
        // well.
        const std::string shown = LinesWithBreaks(buf);
        // The mark is not part of the lines, so the comparison starts behind it, at byte 3 for the
        // UTF-8 mark.
        const std::size_t from = whole.FileEncoding().BomBytes().size();
        // Once all bytes are read, a last line without a break or with a lone CR may be shown, so
        // the stricter checks hold only before that.
        if (load->BytesRead() < load->FileSize()) {
          ASSERT_EQ(c.bytes.compare(from, shown.size(), shown), 0) << shown;
          // Every line shown has its break, and the next byte cannot turn a CR into a CR LF.
          ASSERT_TRUE(shown.empty() || shown.back() == '\n' ||
                      c.bytes[from + shown.size()] != '\n');
        }
        // No batch may stay open between two steps, as the list is in use while the load goes on.
        ASSERT_EQ(buf.UpdateCount(), 0);
        done = load->Next();
      }
      // Calling Next again after the end is allowed and keeps answering that the load is done.
      EXPECT_TRUE(load->Next());
      EXPECT_EQ(buf.FileContent(), whole.FileContent());
      EXPECT_EQ(buf.Count(), whole.Count());
      EXPECT_EQ(buf.Encoding(), whole.Encoding());
      EXPECT_EQ(buf.FileEncoding().Name(), whole.FileEncoding().Name());
      EXPECT_EQ(buf.FileEncoding().Bom, whole.FileEncoding().Bom);
      EXPECT_EQ(buf.LineBreakFormat(), whole.LineBreakFormat());
      EXPECT_EQ(buf.DefaultTerminator(), whole.DefaultTerminator());
      EXPECT_EQ(buf.FinalLineBreak(), whole.FinalLineBreak());
      EXPECT_EQ(buf.LooksBinary(), whole.LooksBinary());
      EXPECT_EQ(buf.LongestLineLength(), whole.LongestLineLength());
      buf.SaveToFile(dir.File("out"));
      EXPECT_EQ(ReadFile(dir.File("out")), c.bytes);
    }
  }
}

TEST(EditStringListFiles, ALoadInSlicesLeavesAUtf16FileToTheWholeLoad) {
  TempDir dir;
  // The UTF-16 little-endian mark and the two characters "hi". The length is given because the
  // text contains NUL bytes.
  WriteFile(dir.File("in"), std::string("\xFF\xFEh\0i\0", 6));
  TVpEditStringList buf;
  buf.Add("unsaved");
  // A null result means the file cannot be loaded in slices; the list is left as it was, so the
  // caller can turn to LoadFromFile.
  EXPECT_EQ(buf.StartSlicedLoad(dir.File("in"), 2), nullptr);
  EXPECT_EQ(buf.Text(), "unsaved\r\n");
  // A file that cannot be opened raises instead of returning null, so the two outcomes can be told
  // apart.
  EXPECT_THROW(buf.StartSlicedLoad(dir.File("missing"), 2), EVpFOpenError);
  EXPECT_EQ(buf.Text(), "unsaved\r\n");
}

TEST(EditStringListFiles, ABinaryProgramComesBackByteForByte) {
  const std::string program = "/bin/sh";
  struct stat st;
  if (::stat(program.c_str(), &st) != 0) GTEST_SKIP() << "no " << program;
  TempDir dir;
  const std::string bytes = ReadFile(program);
  TVpEditStringList buf;
  EXPECT_EQ(LoadAndSave(dir, bytes, buf), bytes);
  EXPECT_TRUE(buf.LooksBinary());
}

TEST(EditStringListFiles, NewLinesTakeTheMostCommonTerminatorAndTheLastBreakStaysAsItWas) {
  TempDir dir;
  struct Case {
    const char* name;
    std::string bytes;
    std::string afterAppend;  // with a line "n" added at the end and one inserted at the top
  };
  // New lines take the commonest break of the file: one LF against two CR LF gives CR LF. If the
  // last line had no break, as in "a\rb\rc", it gets one when "n" follows, and "n" becomes the
  // line without. An empty file counts as ending with a break.
  const Case cases[] = {
      {"mostly CR LF", "a\nb\r\nc\r\n", "t\r\na\nb\r\nc\r\nn\r\n"},
      {"mostly CR, no final break", "a\rb\rc", "t\ra\rb\rc\rn"},
      {"a tie goes to LF", "a\r\nb\nc", "t\na\r\nb\nc\nn"},
      {"no break at all", "abc", "t\nabc\nn"},
      {"empty file", "", "t\nn\n"},
  };
  for (const auto& c : cases) {
    TVpEditStringList buf;
    LoadAndSave(dir, c.bytes, buf);
    buf.Add("n");
    buf.Insert(0, "t");
    EXPECT_EQ(buf.FileContent(), c.afterAppend) << c.name;
  }
}

TEST(EditStringListFiles, ANewBufferSavesLfAndAFailedLoadKeepsNothingHalfDone) {
  TempDir dir;
  TVpEditStringList buf;
  buf.Add("x");
  buf.Add("y");
  buf.SaveToFile(dir.File("new.txt"));
  // A list that was not loaded from a file saves LF, although Text() joins its lines with CR LF.
  EXPECT_EQ(ReadFile(dir.File("new.txt")), "x\ny\n");
  EXPECT_EQ(buf.LineBreakFormat(), lbfLF);

  // Goes up when a batch opens and down when it closes, so zero at the end shows the reports were
  // balanced even though the load raised.
  int batchesOpen = 0;
  buf.OnChanging = [&](TVpEditStringList&) { ++batchesOpen; };
  buf.OnChange = [&](TVpEditStringList&) { --batchesOpen; };
  EXPECT_THROW(buf.LoadFromFile(dir.File("missing.txt")), EVpFOpenError);
  EXPECT_EQ(buf.Get(0), "x");
  EXPECT_EQ(batchesOpen, 0);
  EXPECT_EQ(buf.UpdateCount(), 0);
}

TEST(EditStringList, SpliceChangesALineInPlaceAndKeepsItsCellsRight) {
  struct Case {
    const char* name;
    std::size_t at, remove;
    std::string insert;
    std::string result;
  };
  // The text is "hello" in all cases. For the clipped one, offset 9 becomes 5 and nothing is left
  // to remove, so "x" is appended.
  const Case cases[] = {
      {"insert at the end", 5, 0, "!", "hello!"},
      {"insert at the start", 0, 0, ">", ">hello"},
      {"replace inside", 1, 3, "ipp", "hippo"},
      {"delete all", 0, 5, "", ""},
      {"a tab comes in", 2, 0, "\t", "he\tllo"},
      {"wide characters", 5, 0, "\xE6\x97\xA5\xE6\x97\xA5", "hello\xE6\x97\xA5\xE6\x97\xA5"},
      {"offsets past the end are clipped", 9, 9, "x", "hellox"},
  };
  TempDir dir;
  WriteFile(dir.File("in"), "hello\nx\n");
  // Runs the cases on text from a file and on text added by hand, because the two are stored
  // differently.
  for (const bool loaded : {true, false}) {
    for (const auto& c : cases) {
      TVpEditStringList buf;
      if (loaded) {
        buf.LoadFromFile(dir.File("in"));  // the text lives in a shared chunk
      } else {
        buf.Add("hello");
        buf.Add("x");
      }
      // Asking now fills the cache. Without this call the lengths would be measured for the first
      // time after the change, and a value that Splice failed to update would go unseen.
      EXPECT_EQ(buf.LongestLineLength(), 5);  // cells cached before the change
      int replaced = -1;
      buf.OnLineReplaced = [&](int i) { replaced = i; };
      buf.Splice(0, c.at, c.remove, c.insert);
      EXPECT_EQ(buf.Get(0), c.result) << c.name;
      EXPECT_EQ(replaced, 0) << c.name;
      EXPECT_EQ(buf.FileContent(), c.result + "\nx\n") << c.name;
      // A new list with the final text has no history, so its length is the right one to compare
      // with.
      TVpEditStringList fresh;
      fresh.Add(c.result);
      fresh.Add("x");
      EXPECT_EQ(buf.LongestLineLength(), fresh.LongestLineLength()) << c.name;
    }
  }
  // Text taken from the line itself.
  TVpEditStringList buf;
  buf.Add("abc");
  // The inserted text is a view of the line being changed, so it must be read before the line's
  // text is moved or overwritten.
  buf.Splice(0, 3, 0, buf.View(0));
  EXPECT_EQ(buf.Get(0), "abcabc");
  EXPECT_THROW(buf.Splice(1, 0, 0, "x"), EVpEditStringList);
}

TEST(EditStringListFiles, AppendedBytesAreReadAloneWhenTheOldEndIsUnchanged) {
  struct Case {
    const char* name;
    std::string before, after;  // the file when loaded, and when appended to
    bool appended;              // taken in without a reload
  };
  const std::string longLine(10000, 'x');  // longer than what is compared of the end
  // In the CR case the old last line ends in a lone CR and the appended part begins with LF. The
  // terminator must turn into CR LF without an empty line appearing. In the UTF-8 case the old
  // part is unchanged, but the new byte does not fit the encoding the list was loaded with, so
  // only a reload can handle it.
  const Case cases[] = {
      {"lines added", "one\ntwo\n", "one\ntwo\nthree\nfour\n", true},
      {"a last line without a break goes on", "one\ntw", "one\ntwo\nthree", true},
      {"a CR and the LF that follows it are one break", "one\r", "one\r\ntwo\r\n", true},
      {"CR lines", "a\rb\r", "a\rb\rc\r", true},
      {"a long last line", "a\n" + longLine, "a\n" + longLine + "yz\nend\n", true},
      {"an earlier byte changed", "one\ntwo\n", "one\ntwX\nthree\n", false},
      {"shorter", "one\ntwo\n", "one\n", false},
      {"not UTF-8 any more", "caf\xC3\xA9\n", "caf\xC3\xA9\n\xFF\n", false},
      // Written anew in place: the end still matches, the start does not.
      {"a byte changed far from the end", "one\n" + longLine + "\n",
       "ONE\n" + longLine + "\nmore\n", false},
  };
  TempDir dir;
  const std::string path = dir.File("follow.log");
  for (const auto& c : cases) {
    WriteFile(path, c.before);
    TVpEditStringList buf;
    buf.LoadFromFile(path);
    WriteFile(path, c.after);
    const std::string old = buf.FileContent();
    // The second argument is the size already known, the offset where the appended bytes begin.
    EXPECT_EQ(buf.AppendFromFile(path, static_cast<std::int64_t>(c.before.size())), c.appended)
        << c.name;
    // When the answer is false the list must be untouched, so the caller can still decide what to
    // do.
    EXPECT_EQ(buf.FileContent(), c.appended ? c.after : old) << c.name;
    if (c.appended) {
      // What a load of the whole file gives.
      TVpEditStringList whole;
      whole.LoadFromFile(path);
      // An ASSERT, as the loop below uses the line numbers of one list on the other.
      ASSERT_EQ(buf.Count(), whole.Count()) << c.name;
      for (int i = 0; i < whole.Count(); ++i)
        EXPECT_EQ(buf.LineTerminator(i), whole.LineTerminator(i)) << c.name << " line " << i;
      EXPECT_EQ(buf.FinalLineBreak(), whole.FinalLineBreak()) << c.name;
    }
  }
}

// What a list knows of its file is what it read or wrote, not what the file became meanwhile.
TEST(EditStringListFiles, TheFileIdentityIsWhatWasReadOrWritten) {
  TempDir dir;
  const std::string path = dir.File("in.txt");
  auto expectIdentity = [](const TVpEditStringList& buf, const struct stat& st, std::int64_t size) {
    const TVpFileIdentity& id = buf.FileIdentity();
    EXPECT_EQ(id.Device, static_cast<std::uint64_t>(st.st_dev));
    EXPECT_EQ(id.Inode, static_cast<std::uint64_t>(st.st_ino));
    EXPECT_EQ(id.Size, size);
    // The time is a single number of nanoseconds: seconds times 1,000,000,000 plus the nanosecond
    // part.
    EXPECT_EQ(id.Time, st.st_mtim.tv_sec * 1000000000 + st.st_mtim.tv_nsec);
    // The mask keeps the permission bits with set-user, set-group and sticky, and drops the file
    // type.
    EXPECT_EQ(id.Mode, st.st_mode & 07777);
  };
  // The stream is a temporary, so it is closed and its 6 bytes are written by the end of the
  // statement.
  auto appendLine = [&path] { std::ofstream(path, std::ios::app) << "later\n"; };
  struct stat st {};

  WriteFile(path, "one\ntwo\n");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  TVpEditStringList whole;
  // The progress callback makes the file grow while it is being loaded. The content and the
  // identity must still be those of the 8 bytes that were there at the start.
  whole.LoadFromFile(path, {}, [&](std::int64_t, std::int64_t) {
    appendLine();
    return true;
  });
  EXPECT_EQ(whole.FileContent(), "one\ntwo\n");
  expectIdentity(whole, st, 8);

  WriteFile(path, "one\ntwo\n");
  // Writing the file anew changed its time, so the earlier values no longer serve.
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  TVpEditStringList sliced;
  auto load = sliced.StartSlicedLoad(path, 3);
  ASSERT_NE(load, nullptr);
  // Grows the file between the start of the load and its first step; the slices must stop at the
  // size seen at the start.
  appendLine();
  while (!load->Next()) {
  }
  EXPECT_EQ(sliced.FileContent(), "one\ntwo\n");
  expectIdentity(sliced, st, 8);

  // A followed file: what was appended is known from then on.
  ASSERT_TRUE(sliced.AppendFromFile(path, 8));
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  expectIdentity(sliced, st, 14);

  const std::string out = dir.File("out.txt");
  sliced.Put(0, "first");
  sliced.SaveToFile(out);
  ASSERT_EQ(::stat(out.c_str(), &st), 0);
  // After saving, the identity is that of the file written, no longer that of the one loaded.
  // "first\ntwo\nlater\n" is 6 + 4 + 6 = 16 bytes.
  expectIdentity(sliced, st, 16);
}

// A rotated log: the name now holds another file, which begins with the same bytes.
TEST(EditStringListFiles, AnotherFileUnderTheNameIsNoContinuation) {
  TempDir dir;
  const std::string path = dir.File("app.log");
  WriteFile(path, "one\ntwo\n");
  TVpEditStringList buf;
  buf.LoadFromFile(path);
  // Renaming keeps the old file in existence, so the file written next under the old name has to
  // get an inode of its own.
  ASSERT_EQ(std::rename(path.c_str(), dir.File("app.log.1").c_str()), 0);
  WriteFile(path, "one\ntwo\nthree\n");
  // The first 8 bytes are the same in both files, so comparing content would accept this one; the
  // identity of the file has to decide.
  EXPECT_FALSE(buf.AppendFromFile(path, 8));
  EXPECT_EQ(buf.FileContent(), "one\ntwo\n");
}

TEST(EditStringList, SetTextKeepsEachTerminatorAndAssignCopiesThem) {
  TVpEditStringList buf;
  buf.SetText("a\r\nb\rc\nd");
  EXPECT_EQ(buf.LineTerminator(0), ltCRLF);
  EXPECT_EQ(buf.LineTerminator(1), ltCR);
  EXPECT_EQ(buf.LineTerminator(2), ltLF);
  EXPECT_FALSE(buf.FinalLineBreak());
  EXPECT_EQ(buf.FileContent(), "a\r\nb\rc\nd");
  // A text of lines only is what Text() gives; the file's bytes are another matter.
  EXPECT_EQ(buf.Text(), "a\r\nb\r\nc\r\nd\r\n");
  // Put replaces the text and leaves the terminator, so the line still ends in CR.
  buf.Put(1, "changed");
  EXPECT_EQ(buf.FileContent(), "a\r\nchanged\rc\nd");
  TVpEditStringList copy;
  copy.Assign(buf);
  // Assign has to carry over the terminators and the missing final break, not only the texts, or
  // the copy would save a different file.
  EXPECT_EQ(copy.FileContent(), buf.FileContent());
}

}  // namespace
}  // namespace vp

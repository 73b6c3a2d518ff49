/*
 * Drives a TVpEditUndoList through its public calls and checks what it stores, how it numbers
 * changes and when it drops them. Changes enter through AddChange or PushItem and leave newest
 * first through PopItem. An open block gives its changes one shared group number, while a change
 * outside a block takes the next number from a running counter. Locking, the entry limit and the
 * OnAddedUndo hook are checked against that same store and counter.
 */
#include "VpEditUndo.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

namespace vp {
namespace {

constexpr TVpEditPosition P(int column, int line) {
  return {column, line};
}

// GoogleTest builds a new fixture for each test, so a test starts with an empty list whose counter
// stands at 1. The literal group numbers below depend on that.
class UndoListTest : public ::testing::Test {
 protected:
  // Records one change with distinguishable positions; returns the newest entry's group number,
  // 0 (never a group) when the list is empty.
  std::int32_t Add(int n = 1) {
    list.AddChange(ukInsert, P(n, 1), smNormal, "", P(n + 1, 1));
    const TVpEditUndoItem* newest = list.PeekItem();
    // A refused change on a non-empty list would give the number of the entry before it, so a
    // result of 0 shows a refusal only if the list was empty beforehand.
    return newest != nullptr ? newest->GroupNumber : 0;
  }
  // Oldest entry first, since Item(0) is the oldest one still held.
  std::vector<int> StartColumns() const {
    std::vector<int> columns;
    for (int i = 0; i < list.ItemCount(); ++i)
      columns.push_back(list.Item(i).StartPos.Column);
    return columns;
  }

  TVpEditUndoList list;
};

TEST_F(UndoListTest, AddChangeStoresTheEntryAndFiresTheHook) {
  int fired = 0;
  list.OnAddedUndo = [&](TVpEditUndoList& sender) {
    EXPECT_EQ(&sender, &list);
    EXPECT_EQ(sender.ItemCount(), fired + 1);  // the entry is in place before the hook runs
    ++fired;
  };
  // The explicit length of 5 takes two spaces, CR, LF and the NUL, and leaves out the last space.
  // Without a length the text would end before the NUL and not test that NUL is kept.
  list.AddChange(ukUnindent, P(3, 2), smColumn, std::string("  \r\n\0 ", 5), P(7, 9));

  ASSERT_EQ(list.ItemCount(), 1);
  const TVpEditUndoItem& item = list.Item(0);
  EXPECT_EQ(item.Kind, ukUnindent);
  EXPECT_EQ(item.SelMode, smColumn);
  EXPECT_EQ(item.StartPos, P(3, 2));
  EXPECT_EQ(item.EndPos, P(7, 9));
  EXPECT_EQ(item.Text, std::string("  \r\n\0 ", 5));
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(list.CanUndo());
}

TEST_F(UndoListTest, ChangesOutsideAGroupEachGetANumberOfTheirOwn) {
  EXPECT_EQ(Add(1), 1);
  EXPECT_EQ(Add(2), 2);
  EXPECT_EQ(Add(3), 3);
  EXPECT_EQ(list.NextChangeNumber(), 4);
}

TEST_F(UndoListTest, NestedGroupsShareTheOuterNumber) {
  Add();
  list.BeginBlock();
  const std::int32_t first = Add();
  list.BeginBlock();
  EXPECT_EQ(list.BlockCount(), 2);
  EXPECT_EQ(Add(), first);
  list.EndBlock();
  EXPECT_EQ(list.BlockChangeNumber(), first);  // the outer group is still open
  EXPECT_EQ(Add(), first);
  list.EndBlock();

  // The lone change took 1 and the whole outer block took 2, however many changes and inner blocks
  // it held, so the next lone change gets 3.
  EXPECT_EQ(first, 2);
  EXPECT_EQ(list.BlockCount(), 0);
  EXPECT_EQ(list.BlockChangeNumber(), 0);
  EXPECT_EQ(Add(), 3);
}

TEST_F(UndoListTest, UnbalancedEndBlockChangesNothing) {
  Add();
  list.EndBlock();
  EXPECT_EQ(list.BlockCount(), 0);
  EXPECT_EQ(list.NextChangeNumber(), 2);
  // A later group still opens and closes normally.
  list.BeginBlock();
  EXPECT_EQ(Add(), 2);
  list.EndBlock();
  EXPECT_EQ(Add(), 3);
}

TEST_F(UndoListTest, ForcedBlockNumberGroupsWithoutAdvancing) {
  // What the editor does on the opposite list while undoing or redoing a group.
  list.SetBlockChangeNumber(42);
  // A block number other than 0 is used as it is, and the counter stays at 1 until the number is
  // set back to 0.
  EXPECT_EQ(Add(), 42);
  EXPECT_EQ(Add(), 42);
  EXPECT_EQ(list.NextChangeNumber(), 1);
  list.SetBlockChangeNumber(0);
  EXPECT_EQ(Add(), 1);
}

TEST_F(UndoListTest, ChangeNumbersWrapAroundAndSkipZero) {
  struct Case {
    std::int32_t current;
    std::int32_t next;
  };
  // The counter runs from INT32_MAX on into the negative numbers and steps from -1 straight to 1,
  // because 0 means that no block is open.
  for (const Case& c : {Case{1, 2}, Case{INT32_MAX, INT32_MIN}, Case{INT32_MIN, INT32_MIN + 1},
                        Case{-2, -1}, Case{-1, 1}}) {
    SCOPED_TRACE(c.current);
    list.SetNextChangeNumber(c.current);
    EXPECT_EQ(Add(), c.current);
    EXPECT_EQ(list.NextChangeNumber(), c.next);

    // Closing a group advances the same way.
    list.SetNextChangeNumber(c.current);
    // Even an empty block uses up its number: from 1, this pair alone moves the counter to 2.
    list.BeginBlock();
    list.EndBlock();
    EXPECT_EQ(list.NextChangeNumber(), c.next);
  }
}

TEST_F(UndoListTest, LockedListRecordsNothing) {
  int fired = 0;
  list.OnAddedUndo = [&](TVpEditUndoList&) { ++fired; };
  list.Lock();
  list.Lock();
  EXPECT_EQ(Add(), 0);
  list.Unlock();
  // Two locks and one unlock leave the list locked, so this change is dropped as well, without
  // using a number or firing the hook.
  list.AddChange(ukPaste, P(1, 1), smNormal, "x", P(2, 1));
  EXPECT_EQ(list.ItemCount(), 0);
  EXPECT_EQ(list.NextChangeNumber(), 1);
  EXPECT_EQ(fired, 0);

  list.Unlock();
  list.Unlock();  // one too many must not leave the count negative
  EXPECT_EQ(list.LockCount(), 0);
  // Had the extra Unlock left the count at -1, this Lock would only bring it to 0 and the next
  // change would be recorded.
  list.Lock();
  list.AddChange(ukPaste, P(1, 1), smNormal, "x", P(2, 1));
  EXPECT_EQ(list.ItemCount(), 0);
  list.Unlock();
  EXPECT_EQ(Add(), 1);
}

TEST_F(UndoListTest, PopAndPeekGiveTheNewestEntryFirst) {
  EXPECT_EQ(list.PeekItem(), nullptr);
  EXPECT_FALSE(list.PopItem().has_value());
  EXPECT_FALSE(list.CanUndo());

  list.AddChange(ukDeleteBack, P(1, 1), smNormal, "a", P(2, 1));
  list.AddChange(ukDeleteFwd, P(1, 1), smLine, "b", P(2, 1));
  ASSERT_NE(list.PeekItem(), nullptr);
  EXPECT_EQ(list.PeekItem()->Text, "b");
  EXPECT_EQ(list.ItemCount(), 2);  // peeking does not remove

  auto item = list.PopItem();
  ASSERT_TRUE(item.has_value());
  EXPECT_EQ(item->Kind, ukDeleteFwd);
  EXPECT_EQ(item->SelMode, smLine);
  EXPECT_EQ(item->Text, "b");
  item = list.PopItem();
  ASSERT_TRUE(item.has_value());
  EXPECT_EQ(item->Text, "a");
  EXPECT_FALSE(list.PopItem().has_value());
  EXPECT_FALSE(list.CanUndo());
}

TEST_F(UndoListTest, PushItemKeepsTheGroupNumberAndFiresTheHook) {
  int fired = 0;
  list.OnAddedUndo = [&](TVpEditUndoList&) { ++fired; };
  TVpEditUndoItem item;
  item.Kind = ukIndent;
  item.GroupNumber = -7;
  list.Lock();  // only AddChange looks at the lock
  list.PushItem(item);
  EXPECT_EQ(list.PeekItem()->GroupNumber, -7);
  EXPECT_EQ(list.NextChangeNumber(), 1);
  EXPECT_EQ(fired, 1);
}

TEST_F(UndoListTest, MaxUndoDropsTheOldestEntries) {
  EXPECT_EQ(list.MaxUndo(), 1024);
  list.SetMaxUndo(2);
  Add(1);
  Add(2);
  // Reaching the limit loses nothing; the flag turns true with the first entry dropped.
  EXPECT_FALSE(list.FullUndoImpossible());
  Add(3);
  EXPECT_EQ(StartColumns(), (std::vector<int>{2, 3}));
  EXPECT_TRUE(list.FullUndoImpossible());

  list.ClearList();
  EXPECT_EQ(list.ItemCount(), 0);
  EXPECT_FALSE(list.FullUndoImpossible());
  // Clearing resets the flag but keeps the limit.
  EXPECT_EQ(list.MaxUndo(), 2);
}

TEST_F(UndoListTest, LoweringMaxUndoTrimsAtOnce) {
  for (int n = 1; n <= 5; ++n)
    Add(n);
  list.SetMaxUndo(5);
  EXPECT_FALSE(list.FullUndoImpossible());
  list.SetMaxUndo(3);
  EXPECT_EQ(StartColumns(), (std::vector<int>{3, 4, 5}));
  EXPECT_TRUE(list.FullUndoImpossible());

  // A negative limit counts as 0, which also empties the list.
  list.SetMaxUndo(-4);
  EXPECT_EQ(list.MaxUndo(), 0);
  EXPECT_EQ(list.ItemCount(), 0);
}

TEST_F(UndoListTest, MaxUndoZeroKeepsNothingButStillReports) {
  int fired = 0;
  list.OnAddedUndo = [&](TVpEditUndoList& sender) {
    ++fired;
    // The hook runs after trimming, so the new entry is already gone and its loss already flagged.
    EXPECT_EQ(sender.ItemCount(), 0);
    EXPECT_TRUE(sender.FullUndoImpossible());
  };
  list.SetMaxUndo(0);
  EXPECT_EQ(Add(), 0);
  EXPECT_EQ(Add(), 0);
  EXPECT_EQ(fired, 2);
  EXPECT_FALSE(list.CanUndo());
}

}  // namespace
}  // namespace vp

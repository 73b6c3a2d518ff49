/*
 * Checks the editor's key bindings from command names to typed strokes: shortcuts pack a key and
 * its modifiers into one number, bindings pair one or two strokes with a command, and a list of
 * bindings saves to bytes and loads back. Small helpers build byte streams by hand, so expected
 * bytes are spelled out instead of being taken from the code under test. Later tests build on the
 * default bindings: they add two-stroke sequences behind them, look them up, and feed key presses
 * to a translator that remembers a first stroke between calls. That memory makes the order of
 * presses matter, and it has to be cleared between unrelated runs.
 */
#include "VpEditKeyCmds.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vp {
namespace {

using Bytes = std::vector<std::uint8_t>;

// In a saved binding a modifier state is one byte, with Shift 1, Alt 2 and Ctrl 4. In a shortcut
// number the same modifiers add 8192, 32768 and 16384, so Shift+Ctrl+Z is 90 + 8192 + 16384 =
// 24666.
constexpr TVpShiftState kNone{};
constexpr TVpShiftState kShift{ssShift};
constexpr TVpShiftState kCtrl{ssCtrl};
constexpr TVpShiftState kAlt{ssAlt};
constexpr TVpShiftState kShiftCtrl{ssShift, ssCtrl};

// Starts from an empty vector, so the result holds this list's bytes alone and two lists can be
// compared by comparing their saves.
Bytes Save(const TVpEditKeyStrokes& list) {
  Bytes out;
  list.SaveToStream(out);
  return out;
}

Bytes DefaultStream() {
  TVpEditKeyStrokes list;
  list.ResetDefaults();
  return Save(list);
}

// Lowest byte first, as the stream's count is stored. The value goes through an unsigned type so
// that negative counts split into plain bytes too: -1 becomes four bytes of 0xFF, 80 becomes 80,
// 0, 0, 0.
Bytes Int32LE(std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  return {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
          static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)};
}

// A binding whose every field is non-zero in both bytes, so a cut shows in each field.
const Bytes kFullItem = {0x34, 0x12, 0x05, 0x78, 0x56, 0x03, 0xBC, 0x9A};

// Appends the parts in the order given, so a stream reads as its count followed by its bindings;
// an empty part adds nothing.
Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts)
    out.insert(out.end(), p.begin(), p.end());
  return out;
}

// ---------------------------------------------------------------------------------------------
// Command names

TEST(EditorCommandNames, TableInOrderWithNumbersAndRoundTrip) {
  // The order is part of what is checked, and it is not numeric: ecCopy (201) stands between ecCut
  // (603) and ecPaste (604). A new command has to be entered here at the place where the
  // enumeration reports it.
  const std::vector<std::pair<std::string, int>> expected = {
      {"ecNone", 0},
      {"ecLeft", 1},
      {"ecRight", 2},
      {"ecUp", 3},
      {"ecDown", 4},
      {"ecWordLeft", 5},
      {"ecWordRight", 6},
      {"ecLineStart", 7},
      {"ecLineEnd", 8},
      {"ecPageUp", 9},
      {"ecPageDown", 10},
      {"ecPageLeft", 11},
      {"ecPageRight", 12},
      {"ecPageTop", 13},
      {"ecPageBottom", 14},
      {"ecEditorTop", 15},
      {"ecEditorBottom", 16},
      {"ecGotoXY", 17},
      {"ecSelLeft", 101},
      {"ecSelRight", 102},
      {"ecSelUp", 103},
      {"ecSelDown", 104},
      {"ecSelWordLeft", 105},
      {"ecSelWordRight", 106},
      {"ecSelLineStart", 107},
      {"ecSelLineEnd", 108},
      {"ecSelPageUp", 109},
      {"ecSelPageDown", 110},
      {"ecSelPageLeft", 111},
      {"ecSelPageRight", 112},
      {"ecSelPageTop", 113},
      {"ecSelPageBottom", 114},
      {"ecSelEditorTop", 115},
      {"ecSelEditorBottom", 116},
      {"ecSelGotoXY", 117},
      {"ecSelectAll", 199},
      {"ecDeleteLastChar", 501},
      {"ecDeleteChar", 502},
      {"ecDeleteWord", 503},
      {"ecDeleteLastWord", 504},
      {"ecDeleteBOL", 505},
      {"ecDeleteEOL", 506},
      {"ecDeleteLine", 507},
      {"ecClearAll", 508},
      {"ecLineBreak", 509},
      {"ecInsertLine", 510},
      {"ecChar", 511},
      {"ecImeStr", 550},
      {"ecUndo", 601},
      {"ecRedo", 602},
      {"ecCut", 603},
      {"ecCopy", 201},
      {"ecPaste", 604},
      {"ecScrollUp", 211},
      {"ecScrollDown", 212},
      {"ecScrollLeft", 213},
      {"ecScrollRight", 214},
      {"ecInsertMode", 221},
      {"ecOverwriteMode", 222},
      {"ecToggleMode", 223},
      {"ecBlockIndent", 610},
      {"ecBlockUnindent", 611},
      {"ecTab", 612},
      {"ecShiftTab", 613},
      {"ecMatchBracket", 250},
      {"ecNormalSelect", 231},
      {"ecColumnSelect", 232},
      {"ecLineSelect", 233},
      {"ecAutoCompletion", 650},
      {"ecUserFirst", 1001},
      {"ecGotoMarker0", 301},
      {"ecGotoMarker1", 302},
      {"ecGotoMarker2", 303},
      {"ecGotoMarker3", 304},
      {"ecGotoMarker4", 305},
      {"ecGotoMarker5", 306},
      {"ecGotoMarker6", 307},
      {"ecGotoMarker7", 308},
      {"ecGotoMarker8", 309},
      {"ecGotoMarker9", 310},
      {"ecSetMarker0", 351},
      {"ecSetMarker1", 352},
      {"ecSetMarker2", 353},
      {"ecSetMarker3", 354},
      {"ecSetMarker4", 355},
      {"ecSetMarker5", 356},
      {"ecSetMarker6", 357},
      {"ecSetMarker7", 358},
      {"ecSetMarker8", 359},
      {"ecSetMarker9", 360},
  };
  std::vector<std::string> listed;
  EnumEditorCommands([&](std::string_view name) { listed.emplace_back(name); });
  // These two must stop the test when they fail, because the loop below indexes both lists with
  // one counter.
  ASSERT_EQ(listed.size(), 90u);
  ASSERT_EQ(expected.size(), 90u);

  for (std::size_t i = 0; i < expected.size(); ++i) {
    const auto& [name, number] = expected[i];
    SCOPED_TRACE(name);
    EXPECT_EQ(listed[i], name);
    const auto command = static_cast<TVpEditorCommand>(number);
    EXPECT_EQ(EditorCommandToName(command), name);
    EXPECT_EQ(NameToEditorCommand(name), command);
    // Names are found whatever their case, so "ECLEFT" and "ecleft" both give command 1, while the
    // name given back keeps the table's spelling.
    std::string upper = name, lower = name;
    // The cast to unsigned char is needed because toupper and tolower are undefined for negative
    // values other than EOF, which a plain char may hold.
    for (char& c : upper)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (char& c : lower)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(NameToEditorCommand(upper), command);
    EXPECT_EQ(NameToEditorCommand(lower), command);
  }
}

TEST(EditorCommandNames, UnknownNumbersAndNames) {
  // Most of these sit right beside a run of known numbers, such as 18 after ecGotoXY (17) and 311
  // after ecGotoMarker9 (310). A command without a name is written as its decimal number, so 18
  // gives "18".
  for (int number : {18, 100, 118, 200, 311, 512, 1000, 1500, 65535}) {
    EXPECT_EQ(EditorCommandToName(static_cast<TVpEditorCommand>(number)), std::to_string(number));
  }
  // Only a whole name matches: no prefix, no missing "ec", no blanks around it. Numbers are not
  // parsed either, so the "1500" that EditorCommandToName writes for an unnamed command does not
  // convert back.
  for (const char* name :
       {"", "ec", "ecFoo", "Up", "ecUp ", " ecUp", "1500", "3", "ecGotoMarker10"}) {
    EXPECT_EQ(NameToEditorCommand(name), std::nullopt) << '"' << name << '"';
  }
  // A name followed by a NUL is not the name.
  EXPECT_EQ(NameToEditorCommand(std::string_view("ecUp\0", 5)), std::nullopt);
}

// ---------------------------------------------------------------------------------------------
// Shortcut encoding

TEST(ShortCut, CombinesKeyAndModifiers) {
  struct Case {
    TVpVirtualKey key;
    TVpShiftState shift;
    TVpShortCut shortCut;
  };
  // The key takes the low 13 bits, up to 0x1FFF, and the modifiers the three bits above.
  // Shift+Alt+Backspace is 8 + 8192 + 32768 = 40968, and 0x1FFF with all three modifiers fills the
  // number to 0xFFFF. A key of 0x2000 would run into the Shift bit, so the result is 0.
  const Case cases[] = {
      {VK_UP, kNone, 38},
      {VK_UP, kShift, 8230},
      {'A', kCtrl, 16449},
      {VK_BACK, kAlt, 32776},
      {VK_BACK, TVpShiftState{ssShift, ssAlt}, 40968},
      {0x1FFF, TVpShiftState{ssShift, ssAlt, ssCtrl}, 0xFFFF},
      // A stored shift byte may carry bits that are no modifier; they never reach the shortcut.
      {VK_UP, TVpShiftState::FromBits(0xF9), 8230},
      // A key code that does not fit the key bits has no shortcut form.
      {0x2000, kNone, 0},
      {0xFFFF, kCtrl, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(VpShortCut(c.key, c.shift), c.shortCut);
  }
  for (TVpShortCut sc : {0, 38, 8230, 16449, 32776, 40968, 0xFFFF}) {
    // Key and shift start out non-zero to show that both are overwritten. If shortcut 0 left them
    // alone, the way back would give 1 + 8192 = 8193 instead of 0.
    TVpVirtualKey key = 1;
    TVpShiftState shift{ssShift};
    VpShortCutToKey(sc, key, shift);
    EXPECT_EQ(VpShortCut(key, shift), sc);
  }
}

// ---------------------------------------------------------------------------------------------
// Defaults

TEST(KeyStrokeDefaults, EightyBindingsInOrder) {
  // The shortcut of each default binding, in list order.
  const TVpShortCut expectedShortCuts[80] = {
      38,    8230,  16422, 40,    8232,  16424, 37,    8229,  16421, 24613, 39,    8231,
      16423, 24615, 34,    8226,  16418, 24610, 33,    8225,  16417, 24609, 36,    8228,
      16420, 24612, 35,    8227,  16419, 24611, 45,    16429, 8237,  46,    8238,  8,
      8200,  16392, 32776, 40968, 13,    16449, 16451, 24649, 16461, 16462, 16468, 24661,
      16470, 16472, 16473, 24665, 16474, 24666, 16432, 16433, 16434, 16435, 16436, 16437,
      16438, 16439, 16440, 16441, 24624, 24625, 24626, 24627, 24628, 24629, 24630, 24631,
      24632, 24633, 24654, 24643, 24652, 9,     8201,  24642};
  TVpEditKeyStrokes list;
  list.Add().SetCommand(ecClearAll);  // ResetDefaults replaces, it does not append
  list.ResetDefaults();
  ASSERT_EQ(list.Count(), 80);
  for (int i = 0; i < 80; ++i) {
    SCOPED_TRACE(i);
    // The position matters as much as the value, since lookups return the first match and saved
    // streams keep the list order.
    EXPECT_EQ(list[i].ShortCut(), expectedShortCuts[i]);
    EXPECT_EQ(list[i].Key2(), 0);
    EXPECT_TRUE(list[i].Shift2().Empty());
    EXPECT_EQ(list[i].Index(), i);
    // Every default is reachable: no earlier binding shadows it.
    EXPECT_EQ(list.FindShortcut(expectedShortCuts[i]), i);
  }
  // Spot checks at chosen positions. They are compared by name below so that a failure prints a
  // readable command instead of a bare number.
  const std::pair<int, TVpEditorCommand> commands[] = {
      {0, ecUp},          {2, ecScrollUp},    {9, ecSelWordLeft},   {16, ecPageBottom},
      {31, ecCopy},       {32, ecPaste},      {38, ecUndo},         {39, ecRedo},
      {41, ecSelectAll},  {44, ecLineBreak},  {54, ecGotoMarker0},  {63, ecGotoMarker9},
      {64, ecSetMarker0}, {73, ecSetMarker9}, {75, ecColumnSelect}, {79, ecMatchBracket},
  };
  for (const auto& [index, command] : commands) {
    EXPECT_EQ(EditorCommandToName(list[index].Command()), EditorCommandToName(command))
        << "binding " << index;
  }
  // The same binding taken apart: 40968 is 8 (Backspace) + 8192 (Shift) + 32768 (Alt).
  EXPECT_EQ(list[39].Key(), VK_BACK);
  EXPECT_EQ(list[39].Shift(), (TVpShiftState{ssShift, ssAlt}));
}

TEST(KeyStrokeDefaults, BinaryFormIs644BytesAndRoundTrips) {
  const Bytes saved = DefaultStream();
  // A count of 4 bytes, then 8 bytes for each of the 80 bindings: 4 + 80 * 8 = 644.
  ASSERT_EQ(saved.size(), 644u);
  EXPECT_EQ(Bytes(saved.begin(), saved.begin() + 4), (Bytes{80, 0, 0, 0}));
  // Binding 3 (Ctrl+Up scrolls up) and binding 40 (Shift+Alt+Backspace redoes).
  EXPECT_EQ(Bytes(saved.begin() + 4 + 2 * 8, saved.begin() + 4 + 3 * 8),
            (Bytes{38, 0, 0x04, 0, 0, 0, 211, 0}));
  // List index 39 starts at byte 4 + 39 * 8 = 316. Its eight bytes are key, shift, second key,
  // second shift and command in widths of 2, 1, 2, 1 and 2; the command 0x5A, 0x02 reads 0x025A =
  // 602, which is ecRedo.
  EXPECT_EQ(Bytes(saved.begin() + 4 + 39 * 8, saved.begin() + 4 + 40 * 8),
            (Bytes{8, 0, 0x03, 0, 0, 0, 0x5A, 0x02}));

  TVpEditKeyStrokes loaded;
  EXPECT_EQ(loaded.LoadFromStream(saved), 644u);
  ASSERT_EQ(loaded.Count(), 80);
  EXPECT_EQ(Save(loaded), saved);
}

TEST(KeyStrokeStream, TwoStrokeBindingsAndStrayShiftBitsSurviveRoundTrip) {
  TVpEditKeyStrokes list;
  auto& item = list.Add();
  item.SetShortCut(16459);   // Ctrl+K
  item.SetShortCut2(16450);  // Ctrl+B
  item.SetCommand(ecUserFirst + 7);
  auto& odd = list.Add();
  // This key does not fit the 13 key bits of a shortcut, so the test sets key and shift
  // separately; going through a shortcut number would lose them.
  odd.SetKey(0xABCD);
  // None of these bits is Shift, Alt or Ctrl. The stream must still carry the raw byte, or loading
  // and saving a file again would change it.
  odd.SetShift(TVpShiftState::FromBits(0xF8));
  odd.SetCommand(0xFFFF);
  // The first command is 1001 + 7 = 1008 = 0x03F0, stored as 0xF0, 0x03.
  const Bytes saved = Save(list);
  EXPECT_EQ(saved, Concat({Int32LE(2),
                           {'K', 0, 0x04, 'B', 0, 0x04, 0xF0, 0x03},
                           {0xCD, 0xAB, 0xF8, 0, 0, 0, 0xFF, 0xFF}}));

  TVpEditKeyStrokes loaded;
  loaded.LoadFromStream(saved);
  ASSERT_EQ(loaded.Count(), 2);
  EXPECT_EQ(loaded[0].ShortCut2(), 16450);
  EXPECT_EQ(loaded[1].Shift().Bits(), 0xF8u);
  EXPECT_EQ(Save(loaded), saved);
}

// Loading does not clear the list first. A caller who wants to replace the bindings has to empty
// the list before loading, otherwise the older ones stay in front and win lookups.
TEST(KeyStrokeStream, LoadAppendsToWhatIsThere) {
  TVpEditKeyStrokes list;
  list.Add().SetCommand(ecUserFirst);
  list.LoadFromStream(DefaultStream());
  ASSERT_EQ(list.Count(), 81);
  EXPECT_EQ(list[0].Command(), ecUserFirst);
  EXPECT_EQ(list[1].Command(), ecUp);
}

// ---------------------------------------------------------------------------------------------
// Bad streams

TEST(KeyStrokeStream, MalformedCountsAndShortData) {
  struct Case {
    const char* name;
    Bytes data;
    // How many bytes the load reports as read. Bytes past the last binding it wanted are not
    // counted, so the caller can tell where the list ended.
    std::size_t consumed;
    Bytes resaved;  // what the loaded list saves
  };
  // The count is only an upper limit. INT32_MAX with two bindings behind it reads 4 + 2 * 8 = 20
  // bytes and yields two, so no memory or loop may depend on the number alone. Zero and negative
  // counts read 4 bytes and yield nothing, and a count shorter than 4 bytes also yields nothing.
  const Case cases[] = {
      {"empty", {}, 0, Int32LE(0)},
      {"count cut short", {1, 0, 0}, 3, Int32LE(0)},
      {"zero count ignores what follows", Concat({Int32LE(0), kFullItem}), 4, Int32LE(0)},
      {"negative count", Concat({Int32LE(-1), kFullItem}), 4, Int32LE(0)},
      {"most negative count", Concat({Int32LE(INT32_MIN), kFullItem}), 4, Int32LE(0)},
      {"huge count stops with the data", Concat({Int32LE(INT32_MAX), kFullItem, kFullItem}), 20,
       Concat({Int32LE(2), kFullItem, kFullItem})},
      {"count 0xFFFF", Concat({Int32LE(0xFFFF), kFullItem}), 12, Concat({Int32LE(1), kFullItem})},
      {"count below the data", Concat({Int32LE(1), kFullItem, kFullItem}), 12,
       Concat({Int32LE(1), kFullItem})},
      {"huge count, item cut short", Concat({Int32LE(INT32_MAX), {0x34, 0x12, 0x05}}), 7,
       Concat({Int32LE(1), {0x34, 0x12, 0x05, 0, 0, 0, 0, 0}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TVpEditKeyStrokes list;
    EXPECT_EQ(list.LoadFromStream(c.data), c.consumed);
    EXPECT_EQ(Save(list), c.resaved);
  }
}

// A binding of which at least one byte was read is kept, and the bytes not reached count as zero.
TEST(KeyStrokeStream, ItemCutShortKeepsZeroInUnreadBytes) {
  struct Case {
    std::size_t itemBytes;  // bytes of the binding present after the count
    TVpVirtualKey key;
    std::uint32_t shift;
    TVpVirtualKey key2;
    std::uint32_t shift2;
    TVpEditorCommand command;
  };
  // Each row adds one byte of the full binding. With one byte the key has only its low half,
  // 0x0034; the second brings 0x1234. With seven bytes the command is 0x00BC, and the eighth makes
  // it 0x9ABC.
  const Case cases[] = {
      {1, 0x0034, 0, 0, 0, 0},
      {2, 0x1234, 0, 0, 0, 0},
      {3, 0x1234, 0x05, 0, 0, 0},
      {4, 0x1234, 0x05, 0x0078, 0, 0},
      {5, 0x1234, 0x05, 0x5678, 0, 0},
      {6, 0x1234, 0x05, 0x5678, 0x03, 0},
      {7, 0x1234, 0x05, 0x5678, 0x03, 0x00BC},
      {8, 0x1234, 0x05, 0x5678, 0x03, 0x9ABC},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.itemBytes);
    // Three bindings are announced but at most one is present, so the end of the data stops the
    // load. Even the complete eight bytes must not leave an empty second binding behind.
    Bytes data = Int32LE(3);
    data.insert(data.end(), kFullItem.begin(), kFullItem.begin() + c.itemBytes);
    TVpEditKeyStrokes list;
    EXPECT_EQ(list.LoadFromStream(data), data.size());
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0].Key(), c.key);
    EXPECT_EQ(list[0].Shift().Bits(), c.shift);
    EXPECT_EQ(list[0].Key2(), c.key2);
    EXPECT_EQ(list[0].Shift2().Bits(), c.shift2);
    EXPECT_EQ(list[0].Command(), c.command);
  }
}

// Every prefix of a valid stream loads the bindings it holds, the last one padded with zeros,
// and nothing else.
TEST(KeyStrokeStream, EveryPrefixOfTheDefaultsLoadsExactlyWhatItHolds) {
  const Bytes full = DefaultStream();
  // The upper bound is inclusive, so the complete stream is tried as well as the empty one.
  for (std::size_t len = 0; len <= full.size(); ++len) {
    SCOPED_TRACE(len);
    const std::span<const std::uint8_t> prefix(full.data(), len);
    TVpEditKeyStrokes list;
    ASSERT_EQ(list.LoadFromStream(prefix), len);
    // Bytes after the count, divided by 8 and rounded up: 12 bytes hold one binding, 13 hold two.
    // Lengths below 4 are handled apart because the unsigned subtraction would wrap around.
    const std::size_t items = len < 4 ? 0 : (len - 4 + 7) / 8;
    ASSERT_EQ(list.Count(), static_cast<int>(items));
    Bytes expected = Int32LE(static_cast<std::int32_t>(items));
    if (len > 4) expected.insert(expected.end(), full.begin() + 4, full.begin() + len);
    // Fills the last binding with zeros. For 13 bytes the stream so far has 4 + 9 bytes and grows
    // to 4 + 2 * 8 = 20.
    expected.resize(4 + 8 * items, 0);
    ASSERT_EQ(Save(list), expected);
  }
}

// ---------------------------------------------------------------------------------------------
// Shortcut conflicts

class ShortCutConflictTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  // Rebuilds the list as index 0 single stroke, 1 sequence, 2 empty; the cases refer to these
  // indexes. Clearing the list makes the two pointers stale, so they are set again here.
  void Reset() {
    list_.Clear();
    single_ = &Bind(16449, 0);        // Ctrl+A
    sequence_ = &Bind(16459, 16450);  // Ctrl+K, Ctrl+B
    Bind(0, 0);                       // an empty binding
  }
  // Sets key and shift directly instead of through SetShortCut, which refuses duplicates. Some
  // cases need a forbidden start, such as a second (Ctrl+A, none) beside index 0. The returned
  // reference is kept while more bindings are added, so items must not move in memory.
  TVpEditKeyStroke& Bind(TVpShortCut sc, TVpShortCut sc2) {
    auto& item = list_.Add();
    VpShortCutToKey(sc, key_, shift_);
    item.SetKey(key_);
    item.SetShift(shift_);
    VpShortCutToKey(sc2, key_, shift_);
    item.SetKey2(key_);
    item.SetShift2(shift_);
    return item;
  }

  TVpEditKeyStrokes list_;
  TVpEditKeyStroke* single_ = nullptr;
  TVpEditKeyStroke* sequence_ = nullptr;
  // Scratch space for the two results of VpShortCutToKey; it carries nothing from one call to the
  // next.
  TVpVirtualKey key_ = 0;
  TVpShiftState shift_;
};

TEST_F(ShortCutConflictTest, PairsOfOtherBindingsAreRefused) {
  struct Case {
    const char* name;
    int target;  // index of an existing binding, or -1 for a new one with start/start2
    TVpShortCut start, start2;
    bool second;  // set ShortCut2 instead of ShortCut
    TVpShortCut value;
    bool refused;
  };
  // A conflict means that both strokes together equal those of another binding. (Ctrl+A, Ctrl+B)
  // may stand beside (Ctrl+A, none), but turning (none, Ctrl+B) into (Ctrl+K, Ctrl+B) repeats
  // index 1 and is refused. Setting a stroke to 0 is let through even if the pair then exists
  // twice, so a binding can always be cleared.
  const Case cases[] = {
      {"same single stroke", -1, 0, 0, false, 16449, true},
      {"same first stroke, other second", -1, 0, 16450, false, 16449, false},
      {"other modifiers", -1, 0, 0, false, 16449 | scShift, false},
      {"completes a taken first stroke", -1, 0, 16450, false, 16459, true},
      {"completes a taken second stroke", -1, 16459, 0, true, 16450, true},
      {"second stroke after another first", -1, 16449, 0, true, 16450, false},
      {"zero never refused, even when taken", -1, 5, 0, false, 0, false},
      {"zero second stroke never refused, even when taken", -1, 16449, 16450, true, 0, false},
      {"a binding does not conflict with itself", 0, 0, 0, false, 16449, false},
      {"a single stroke gains a free second stroke", 0, 0, 0, true, 16450, false},
      {"a sequence moved onto a taken single stroke", 1, 0, 0, false, 16449, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cases add a binding or change an existing one, so each starts from a fresh list; a leftover
    // would be a conflict partner for the next case.
    Reset();
    TVpEditKeyStroke& item = c.target >= 0 ? list_[c.target] : Bind(c.start, c.start2);
    // Taken before the call to prove that a refused change leaves the binding as it was and an
    // accepted one touches only the stroke that was set.
    const TVpShortCut before = item.ShortCut(), before2 = item.ShortCut2();
    const TVpVirtualKey key = item.Key(), key2 = item.Key2();
    const TVpShiftState shift = item.Shift(), shift2 = item.Shift2();
    try {
      c.second ? item.SetShortCut2(c.value) : item.SetShortCut(c.value);
      // Reached only if the setter did not throw, so a missing refusal is reported here and an
      // unexpected one in the handler.
      EXPECT_FALSE(c.refused) << "not refused";
      EXPECT_EQ(c.second ? item.ShortCut2() : item.ShortCut(), c.value);
      EXPECT_EQ(c.second ? item.ShortCut() : item.ShortCut2(), c.second ? before : before2);
    } catch (const EVpKeyError& e) {
      EXPECT_TRUE(c.refused) << "refused";
      EXPECT_STREQ(e.what(), "Shortcut already exists");
      EXPECT_EQ(item.Key(), key);
      EXPECT_EQ(item.Key2(), key2);
      EXPECT_EQ(item.Shift(), shift);
      EXPECT_EQ(item.Shift2(), shift2);
    }
  }
}

TEST_F(ShortCutConflictTest, AssignCopiesWithoutConflictTest) {
  auto& copy = list_.Add();
  // The copy equals index 0 in both strokes, which SetShortCut would refuse; assigning must work
  // regardless, since copying a whole list may meet such pairs.
  copy.Assign(*single_);
  EXPECT_EQ(copy.ShortCut(), 16449);
  EXPECT_EQ(list_.FindShortcut(16449), 0);  // the first of the two now equal bindings

  TVpEditKeyStrokes other;
  other.ResetDefaults();
  // Replaces the 80 defaults with the four bindings of the source: three from the fixture and the
  // copy made above.
  other.Assign(list_);
  ASSERT_EQ(other.Count(), 4);
  EXPECT_EQ(Save(other), Save(list_));
  sequence_->SetCommand(ecUserFirst);  // the copy is independent of its source
  EXPECT_EQ(other[1].Command(), ecNone);
  // A copied binding belongs to the list it was copied into, not to the one it came from.
  EXPECT_EQ(other[1].Collection(), &other);

  // Assigning a list to itself must not empty it, as clearing the target before copying would.
  other.Assign(other);
  EXPECT_EQ(other.Count(), 4);
  // A single binding is not a list. The refusal has to come before anything is cleared, hence the
  // count check after it.
  EXPECT_THROW(other.Assign(*single_), EVpConvertError);
  EXPECT_EQ(other.Count(), 4);
}

// ---------------------------------------------------------------------------------------------
// Lookup

TEST(KeyStrokeLookup, FirstMatchOfEachKind) {
  TVpEditKeyStrokes list;
  list.ResetDefaults();
  auto& sequence = list.Add();  // index 80: Ctrl+K, Ctrl+B
  sequence.SetShortCut(16459);
  sequence.SetShortCut2(16450);
  sequence.SetCommand(ecUserFirst);

  EXPECT_EQ(list.FindKeycode(VK_UP, kNone), 0);
  EXPECT_EQ(list.FindKeycode(VK_UP, kShift), 1);
  EXPECT_EQ(list.FindKeycode(VK_UP, kAlt), -1);
  EXPECT_EQ(list.FindKeycode('K', kCtrl), -1);  // only bound as a first stroke
  EXPECT_EQ(list.FindKeycode2('K', kCtrl, 'B', kCtrl), 80);
  EXPECT_EQ(list.FindKeycode2('K', kCtrl, 'B', kNone), -1);
  // A second stroke of 0 stands for none, so the two-stroke search also finds single-stroke
  // bindings.
  EXPECT_EQ(list.FindKeycode2(VK_UP, kNone, 0, kNone), 0);
  EXPECT_EQ(list.FindCommand(ecCopy), 31);  // Ctrl+Ins before Ctrl+C
  EXPECT_EQ(list.FindCommand(ecUserFirst), 80);
  EXPECT_EQ(list.FindCommand(ecAutoCompletion), -1);
  EXPECT_EQ(list.FindShortcut(16451), 42);
  EXPECT_EQ(list.FindShortcut(16459), -1);
  EXPECT_EQ(list.FindShortcut2(16459, 16450), 80);
  // Ctrl+A is bound alone, but a pair matches only if both strokes do.
  EXPECT_EQ(list.FindShortcut2(16449, 16450), -1);
}

TEST(KeyStrokeLookup, IndexOutOfRangeRaises) {
  TVpEditKeyStrokes list;
  list.Add();
  EXPECT_THROW(list.Items(1), EVpError);
  EXPECT_THROW(list.Items(-1), EVpError);
  // The failed delete must leave the list alone, so that index 0 is still there to be removed
  // next.
  EXPECT_THROW(list.Delete(1), EVpError);
  list.Delete(0);
  EXPECT_EQ(list.Count(), 0);
}

TEST(KeyStrokeLookup, DisplayName) {
  TVpEditKeyStrokes list;
  auto& item = list.Add();
  item.SetCommand(ecUp);
  item.SetShortCut(VK_UP);
  auto text = [](TVpShortCut sc) { return "<" + std::to_string(sc) + ">"; };
  EXPECT_EQ(item.DisplayName(text), "ecUp - <38>");
  item.SetCommand(1500);
  item.SetShortCut2(16450);
  // An unnamed command shows its number, and the second stroke follows after a blank only when
  // there is one.
  EXPECT_EQ(item.DisplayName(text), "1500 - <38> <16450>");
}

// ---------------------------------------------------------------------------------------------
// Key translation

constexpr TVpEditorCommand kSequenceKB = ecUserFirst + 1;  // Ctrl+K, Ctrl+B
constexpr TVpEditorCommand kSequenceAB = ecUserFirst + 2;  // Ctrl+A, Ctrl+B (Ctrl+A is bound)

class KeyTranslationTest : public ::testing::Test {
 protected:
  KeyTranslationTest() {
    keystrokes_.ResetDefaults();
    AddSequence(16459, 16450, kSequenceKB);
    AddSequence(16449, 16450, kSequenceAB);
  }
  // For Ctrl+A the binding goes from (none, none) to (none, Ctrl+B) to (Ctrl+A, Ctrl+B), and none
  // of these pairs is taken.
  void AddSequence(TVpShortCut sc, TVpShortCut sc2, TVpEditorCommand command) {
    auto& item = keystrokes_.Add();
    // Second stroke first: Ctrl+A alone is taken, so (Ctrl+A, 0) would be refused on the way.
    item.SetShortCut2(sc2);
    item.SetShortCut(sc);
    item.SetCommand(command);
  }

  TVpEditKeyStrokes keystrokes_;
  // Keeps the first stroke of a sequence from one press to the next, so presses of one run must go
  // to the same translator.
  TVpKeyTranslator translator_;
};

TEST_F(KeyTranslationTest, Sequences) {
  struct Press {
    TVpVirtualKey key;
    TVpShiftState shift;
    TVpEditorCommand command;
  };
  // Pressing a modifier arrives as a key press of its own. It gives no command, yet it drops a
  // waiting first stroke, as the case with Ctrl pressed again shows.
  const Press ctrl = {VK_CONTROL, kCtrl, ecNone};  // Ctrl pressed (again)
  const Press k = {'K', kCtrl, ecNone};
  auto b = [](TVpEditorCommand command) { return Press{'B', kCtrl, command}; };
  // An unbound stroke replaces the waiting one: after Ctrl+K, Ctrl+J the pair tried with Ctrl+B is
  // (Ctrl+J, Ctrl+B), which is unknown. For the same reason Ctrl+K twice still works, as the
  // second Ctrl+K waits in turn. A stroke bound by itself fires at once, so (Ctrl+A, Ctrl+B) is
  // never reached.
  const std::pair<const char*, std::vector<Press>> cases[] = {
      {"single strokes",
       {{VK_UP, kNone, ecUp},
        {VK_UP, kShift, ecSelUp},
        {'Z', kCtrl, ecUndo},
        {'Z', kShiftCtrl, ecRedo},
        {116, kNone, ecNone}}},
      {"Ctrl held throughout", {ctrl, k, b(kSequenceKB)}},
      {"fires every time", {k, b(kSequenceKB), k, b(kSequenceKB)}},
      {"Ctrl pressed again cancels", {ctrl, k, ctrl, b(ecNone)}},
      {"second stroke without its modifier", {k, {'B', kNone, ecNone}}},
      {"other bound key ends the wait", {k, {'Z', kCtrl, ecUndo}, b(ecNone)}},
      {"unbound key in between", {k, {'J', kCtrl, ecNone}, b(ecNone)}},
      {"key beyond the range in between", {k, {186, kCtrl, ecNone}, b(ecNone)}},
      {"first stroke repeated", {k, k, b(kSequenceKB)}},
      {"a bound single stroke never starts a sequence", {{'A', kCtrl, ecSelectAll}, b(ecNone)}},
  };
  for (const auto& [name, presses] : cases) {
    SCOPED_TRACE(name);
    // A run may end with a stroke still waiting, such as an unmatched Ctrl+B, which must not pair
    // with the next run's first press.
    translator_.Reset();
    for (std::size_t i = 0; i < presses.size(); ++i) {
      const Press& p = presses[i];
      EXPECT_EQ(translator_.TranslateKeyCode(keystrokes_, p.key, p.shift), p.command)
          << "press " << i;
    }
  }
}

// Only unbound keys within 30..145 wait for a second stroke.
TEST_F(KeyTranslationTest, PendingStrokeRange) {
  // No binding in the fixture uses all three modifiers, so each key tried here is unbound and only
  // its range decides.
  const TVpShiftState unbound{ssShift, ssAlt, ssCtrl};
  const std::pair<TVpVirtualKey, bool> cases[] = {
      {0, false}, {29, false}, {30, true}, {'Q', true}, {145, true}, {146, false}, {0x1000, false}};
  for (const auto& [key, waits] : cases) {
    SCOPED_TRACE(key);
    // Ctrl+K is put in place by hand so that both outcomes are visible: a key in range takes its
    // place, any other clears it along with its modifiers.
    translator_.PendingKey = 'K';
    translator_.PendingShift = kCtrl;
    EXPECT_EQ(translator_.TranslateKeyCode(keystrokes_, key, unbound), ecNone);
    EXPECT_EQ(translator_.PendingKey, waits ? key : 0);
    EXPECT_EQ(translator_.PendingShift, waits ? unbound : kNone);
  }
}

}  // namespace
}  // namespace vp

/*
 * Checks the editor's small settings objects (gutter, selection colours, bookmark options) and the
 * event chain that calls a list of handlers. For the settings the main question is when OnChange
 * fires: ChangeCounter hooks itself in and the tests compare its count before and after each step.
 * The bookmark options also subscribe to their image list, so those tests follow the number of
 * subscribers as either side is destroyed. The chain tests use Listener objects that write to one
 * shared log, and the log's order shows who was called, also when a handler changes the chain,
 * fires it again or throws.
 */
#include "VpEditMiscClasses.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace vp {
namespace {

// Counts OnChange calls of a settings object and checks the sender.
template <typename Settings>
class ChangeCounter {
 public:
  // Takes over the object's OnChange, replacing any handler set before. The handler keeps the
  // addresses of both objects, so neither may move, and the counter must still be there whenever
  // the settings report a change.
  explicit ChangeCounter(Settings& settings) {
    settings.OnChange = [this, &settings](TVpObject* sender) {
      EXPECT_EQ(sender, &settings);
      ++count;
    };
  }
  int count = 0;
};

// ---------------------------------------------------------------------------------------------
// Gutter

class GutterTest : public ::testing::Test {
 protected:
  // Declared before the counter, whose initialiser hooks into it.
  TVpGutter gutter;
  ChangeCounter<TVpGutter> changes{gutter};
};

TEST_F(GutterTest, Defaults) {
  EXPECT_FALSE(gutter.AutoSize());
  EXPECT_EQ(gutter.Color(), clBtnFace);
  EXPECT_EQ(gutter.Cursor(), crDefault);
  EXPECT_EQ(gutter.DigitCount(), 4);
  EXPECT_EQ(gutter.AutoDigitCount(), 4);
  EXPECT_FALSE(gutter.LeadingZeros());
  EXPECT_EQ(gutter.LeftOffset(), 16);
  EXPECT_EQ(gutter.RightOffset(), 2);
  EXPECT_FALSE(gutter.ShowLineNumbers());
  EXPECT_FALSE(gutter.UseFontStyle());
  EXPECT_TRUE(gutter.Visible());
  EXPECT_EQ(gutter.Width(), 30);
  EXPECT_FALSE(gutter.ZeroStart());
}

// Each stored value differs from the default, so the first call must report once. The repeat must
// stay silent, which needs the comparison to come after clamping: asking for 1 digit stores 2, and
// asking for 1 again still differs from 2 as given.
TEST_F(GutterTest, NumericSettersClampAndReportOnlyRealChanges) {
  struct Case {
    const char* name;
    std::function<void(TVpGutter&, int)> set;
    std::function<int(const TVpGutter&)> get;
    int value;
    int stored;
  };
  const std::vector<Case> cases = {
      {"DigitCount low", &TVpGutter::SetDigitCount, &TVpGutter::DigitCount, 1, 2},
      {"DigitCount high", &TVpGutter::SetDigitCount, &TVpGutter::DigitCount, 20, 12},
      {"DigitCount", &TVpGutter::SetDigitCount, &TVpGutter::DigitCount, 7, 7},
      {"LeftOffset", &TVpGutter::SetLeftOffset, &TVpGutter::LeftOffset, -5, 0},
      {"RightOffset", &TVpGutter::SetRightOffset, &TVpGutter::RightOffset, -1, 0},
      {"Width", &TVpGutter::SetWidth, &TVpGutter::Width, -3, 0},
      {"Width", &TVpGutter::SetWidth, &TVpGutter::Width, 45, 45},
      {"Color", &TVpGutter::SetColor, &TVpGutter::Color, clRed, clRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh gutter for each case, so no earlier case has moved it off its defaults.
    TVpGutter g;
    ChangeCounter<TVpGutter> counter(g);
    c.set(g, c.value);
    EXPECT_EQ(c.get(g), c.stored);
    EXPECT_EQ(counter.count, 1);
    c.set(g, c.value);  // the same value, or one that clamps to it again
    EXPECT_EQ(counter.count, 1);
  }
}

TEST_F(GutterTest, BooleanSettersReportOnlyRealChanges) {
  struct Case {
    void (TVpGutter::*set)(bool);
    bool (TVpGutter::*get)() const;
  };
  for (const Case& c : {Case{&TVpGutter::SetAutoSize, &TVpGutter::AutoSize},
                        Case{&TVpGutter::SetLeadingZeros, &TVpGutter::LeadingZeros},
                        Case{&TVpGutter::SetShowLineNumbers, &TVpGutter::ShowLineNumbers},
                        Case{&TVpGutter::SetUseFontStyle, &TVpGutter::UseFontStyle},
                        Case{&TVpGutter::SetVisible, &TVpGutter::Visible},
                        Case{&TVpGutter::SetZeroStart, &TVpGutter::ZeroStart}}) {
    TVpGutter g;
    ChangeCounter<TVpGutter> counter(g);
    // Starting from the value found lets one table serve settings that begin true, such as
    // Visible, and those that begin false.
    const bool initial = (g.*c.get)();
    (g.*c.set)(initial);
    EXPECT_EQ(counter.count, 0);
    (g.*c.set)(!initial);
    (g.*c.set)(!initial);
    EXPECT_EQ((g.*c.get)(), !initial);
    EXPECT_EQ(counter.count, 1);
  }
}

TEST_F(GutterTest, CursorNeedsNoRepaint) {
  gutter.SetCursor(crIBeam);
  EXPECT_EQ(gutter.Cursor(), crIBeam);
  // The cursor is stored, but unlike the other setters this one does not call OnChange.
  EXPECT_EQ(changes.count, 0);
}

TEST_F(GutterTest, DigitCountResetsTheDigitsInUse) {
  // Both switches are needed first: without them AutoSizeDigitCount would stay at DigitCount and
  // the 6 below could not be reached.
  gutter.SetShowLineNumbers(true);
  gutter.SetAutoSize(true);
  gutter.AutoSizeDigitCount(123456);
  ASSERT_EQ(gutter.AutoDigitCount(), 6);
  // A new DigitCount also throws away the count found by auto-sizing, here 6, until the next
  // AutoSizeDigitCount.
  gutter.SetDigitCount(3);
  EXPECT_EQ(gutter.AutoDigitCount(), 3);
}

// The result is the number of digits in the highest line number, but at least DigitCount. 1000
// lines need 4 digits, or 3 when numbering starts at zero and ends at 999; 12 lines with a
// DigitCount of 4 stay at 4. If the gutter is hidden, auto-size is off or numbers are not shown,
// DigitCount is used as it is.
TEST_F(GutterTest, AutoSizeDigitCountFollowsTheLineCount) {
  struct Case {
    bool visible, autoSize, showNumbers, zeroStart;
    int digitCount;
    int lines;
    int expected;
  };
  const Case cases[] = {
      {true, true, true, false, 2, 1500, 4},   {true, true, true, true, 2, 1000, 3},
      {true, true, true, false, 2, 1000, 4},   {true, true, true, false, 4, 12, 4},
      {true, true, true, false, 2, 1, 2},      {true, true, true, true, 2, 0, 2},
      {false, true, true, false, 2, 1500, 2},  {true, false, true, false, 3, 99999, 3},
      {true, true, false, false, 2, 99999, 2}, {true, true, true, false, 2, 2147483647, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "lines " << c.lines << " visible " << c.visible << " autoSize " << c.autoSize
                 << " numbers " << c.showNumbers << " zeroStart " << c.zeroStart);
    TVpGutter g;
    g.SetVisible(c.visible);
    g.SetAutoSize(c.autoSize);
    g.SetShowLineNumbers(c.showNumbers);
    g.SetZeroStart(c.zeroStart);
    // Has to come before AutoSizeDigitCount, since setting DigitCount resets the digits in use.
    g.SetDigitCount(c.digitCount);
    g.AutoSizeDigitCount(c.lines);
    EXPECT_EQ(g.AutoDigitCount(), c.expected);
  }
}

TEST_F(GutterTest, AutoSizeReportsOnlyWhenTheDigitsChange) {
  gutter.SetShowLineNumbers(true);
  gutter.SetAutoSize(true);
  // The two setters above have reported changes of their own, which must not count here.
  changes.count = 0;
  gutter.AutoSizeDigitCount(50);  // still 4 digits
  EXPECT_EQ(changes.count, 0);
  // Going from 4 to 5 digits is a change; 54321 afterwards needs 5 again and is not.
  gutter.AutoSizeDigitCount(12345);
  EXPECT_EQ(changes.count, 1);
  gutter.AutoSizeDigitCount(54321);
  EXPECT_EQ(changes.count, 1);

  // Switching auto-size off falls back to DigitCount.
  gutter.SetAutoSize(false);
  gutter.AutoSizeDigitCount(12345);
  EXPECT_EQ(gutter.AutoDigitCount(), 4);
}

TEST_F(GutterTest, FormatLineNumber) {
  struct Case {
    bool leadingZeros, zeroStart;
    int digits;
    int line;
    const char* expected;
  };
  const Case cases[] = {
      {false, false, 4, 7, "   7"},   {true, false, 4, 7, "0007"},
      {false, true, 4, 1, "   0"},    {true, true, 4, 1, "0000"},
      {true, false, 4, 1234, "1234"}, {false, false, 4, 12345, "12345"},
      {true, false, 2, 123, "123"},   {true, false, 6, 42, "000042"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    TVpGutter g;
    g.SetLeadingZeros(c.leadingZeros);
    g.SetZeroStart(c.zeroStart);
    g.SetDigitCount(c.digits);
    EXPECT_EQ(g.FormatLineNumber(c.line), c.expected);
  }
}

// Width counts only while no line numbers are shown. With them the width is worked out from both
// offsets, the digits and 2 more pixels, here 10 + 3 + 8 * 5 + 2 = 55. A hidden gutter takes no
// room at all.
TEST_F(GutterTest, RealGutterWidth) {
  gutter.SetWidth(25);
  EXPECT_EQ(gutter.RealGutterWidth(8), 25);
  gutter.SetShowLineNumbers(true);
  gutter.SetLeftOffset(10);
  gutter.SetRightOffset(3);
  gutter.SetDigitCount(5);
  EXPECT_EQ(gutter.RealGutterWidth(8), 10 + 3 + 8 * 5 + 2);
  gutter.SetVisible(false);
  EXPECT_EQ(gutter.RealGutterWidth(8), 0);
}

TEST_F(GutterTest, AssignCopiesAllButCursorAndFontStyleAndReportsOnce) {
  TVpGutter source;
  source.SetAutoSize(true);
  source.SetColor(clTeal);
  source.SetCursor(crArrow);
  source.SetDigitCount(3);
  source.SetLeadingZeros(true);
  source.SetLeftOffset(5);
  source.SetRightOffset(6);
  source.SetShowLineNumbers(true);
  source.SetUseFontStyle(true);
  source.SetWidth(40);
  source.SetZeroStart(true);
  // Called while the source is still visible, because for a hidden gutter the count would fall
  // back to DigitCount, 3.
  source.AutoSizeDigitCount(100000);  // 99999 with ZeroStart: five digits
  source.SetVisible(false);
  ASSERT_EQ(source.AutoDigitCount(), 5);

  gutter.Assign(source);
  // Many settings change at once, but listeners hear of it a single time.
  EXPECT_EQ(changes.count, 1);
  EXPECT_TRUE(gutter.AutoSize());
  EXPECT_EQ(gutter.Color(), clTeal);
  EXPECT_EQ(gutter.DigitCount(), 3);
  EXPECT_TRUE(gutter.LeadingZeros());
  EXPECT_EQ(gutter.LeftOffset(), 5);
  EXPECT_EQ(gutter.RightOffset(), 6);
  EXPECT_TRUE(gutter.ShowLineNumbers());
  EXPECT_FALSE(gutter.Visible());
  EXPECT_EQ(gutter.Width(), 40);
  EXPECT_TRUE(gutter.ZeroStart());
  // The digits in use are copied as well: 5, although DigitCount is 3 and the gutter is now
  // hidden.
  EXPECT_EQ(gutter.AutoDigitCount(), 5);
  // The source has crArrow and font style on, so these defaults show that the two were left out of
  // the copy.
  EXPECT_EQ(gutter.Cursor(), crDefault);
  EXPECT_FALSE(gutter.UseFontStyle());
}

TEST_F(GutterTest, AssignFromAnotherKindFails) {
  TVpSelectedColor colors;
  EXPECT_THROW(gutter.Assign(colors), EVpConvertError);
  // The refused assignment must not report a change either.
  EXPECT_EQ(changes.count, 0);
}

// ---------------------------------------------------------------------------------------------
// Selection colours

TEST(SelectedColorTest, SettersAndAssign) {
  TVpSelectedColor colors;
  ChangeCounter<TVpSelectedColor> changes(colors);
  EXPECT_EQ(colors.Background(), clHighlight);
  EXPECT_EQ(colors.Foreground(), clHighlightText);

  // These are the values the object already has, so nothing may be reported.
  colors.SetBackground(clHighlight);
  colors.SetForeground(clHighlightText);
  EXPECT_EQ(changes.count, 0);
  colors.SetBackground(clNavy);
  colors.SetForeground(clYellow);
  EXPECT_EQ(changes.count, 2);

  TVpSelectedColor other;
  other.SetBackground(clBlack);
  colors.Assign(other);
  EXPECT_EQ(colors.Background(), clBlack);
  EXPECT_EQ(colors.Foreground(), clHighlightText);
  // Only the background differs, and the whole assignment adds one report to the two before.
  EXPECT_EQ(changes.count, 3);

  TVpGutter gutter;
  EXPECT_THROW(colors.Assign(gutter), EVpConvertError);
}

// ---------------------------------------------------------------------------------------------
// Bookmark options

class TestImages : public TVpImageList {
 public:
  // Nothing is drawn here, so the numbers are arbitrary; what the tests follow is the list's
  // lifetime and its subscribers.
  int Count() const override { return 10; }
  int Width() const override { return 12; }
  int Height() const override { return 16; }
};

class BookMarkOptTest : public ::testing::Test {
 protected:
  // Comes before the options, which are given its address.
  TVpObject owner;
  TVpBookMarkOpt options{&owner};
  ChangeCounter<TVpBookMarkOpt> changes{options};
};

TEST_F(BookMarkOptTest, DefaultsAndSetters) {
  EXPECT_EQ(options.Owner(), &owner);
  EXPECT_EQ(options.BookmarkImages(), nullptr);
  EXPECT_TRUE(options.DrawBookmarksFirst());
  EXPECT_TRUE(options.EnableKeys());
  EXPECT_TRUE(options.GlyphsVisible());
  EXPECT_EQ(options.LeftMargin(), 2);
  EXPECT_EQ(options.Xoffset(), 12);

  // A real change, yet no report: turning the keys on or off does not go through OnChange.
  options.SetEnableKeys(false);
  EXPECT_FALSE(options.EnableKeys());
  EXPECT_EQ(changes.count, 0);

  options.SetDrawBookmarksFirst(true);
  options.SetGlyphsVisible(true);
  options.SetLeftMargin(2);
  options.SetXoffset(12);
  EXPECT_EQ(changes.count, 0);

  options.SetDrawBookmarksFirst(false);
  options.SetGlyphsVisible(false);
  // Negative margins are kept as given, unlike the gutter's offsets, which clamp to 0.
  options.SetLeftMargin(-3);
  options.SetXoffset(20);
  EXPECT_EQ(changes.count, 4);
  EXPECT_EQ(options.LeftMargin(), -3);
  EXPECT_EQ(options.Xoffset(), 20);
}

// The options point to an image list they don't own. They subscribe to its destruction, so that
// the pointer can be cleared before it dangles.
TEST_F(BookMarkOptTest, ImagesAreDroppedWhenDestroyed) {
  auto images = std::make_unique<TestImages>();
  options.SetBookmarkImages(images.get());
  EXPECT_EQ(options.BookmarkImages(), images.get());
  EXPECT_EQ(images->FreeNotifications().Count(), 1);
  EXPECT_EQ(changes.count, 1);
  // Setting the same list again must do nothing.
  options.SetBookmarkImages(images.get());
  EXPECT_EQ(changes.count, 1);

  // Destroying the list counts as a change for the options, which brings the second report.
  images.reset();
  EXPECT_EQ(options.BookmarkImages(), nullptr);
  EXPECT_EQ(changes.count, 2);
}

TEST_F(BookMarkOptTest, ReplacedImagesNoLongerNotify) {
  TestImages second;
  {
    TestImages first;
    options.SetBookmarkImages(&first);
    options.SetBookmarkImages(&second);
    // Switching lists has to end the old subscription. Otherwise the destruction of first would
    // reach options that now show second.
    EXPECT_EQ(first.FreeNotifications().Count(), 0);
    EXPECT_EQ(second.FreeNotifications().Count(), 1);
    // Cleared just before first goes out of scope, so that the check below sees only what its
    // destruction causes.
    changes.count = 0;
  }
  EXPECT_EQ(options.BookmarkImages(), &second);
  EXPECT_EQ(changes.count, 0);

  options.SetBookmarkImages(nullptr);
  EXPECT_EQ(second.FreeNotifications().Count(), 0);
}

// The opposite order to the tests above: the options go first. They must leave the list's
// subscribers, or the list would later notify an object that is gone.
TEST_F(BookMarkOptTest, DestroyedOptionsUnsubscribe) {
  TestImages images;
  {
    TVpBookMarkOpt shortLived(&owner);
    shortLived.SetBookmarkImages(&images);
    options.SetBookmarkImages(&images);
    EXPECT_EQ(images.FreeNotifications().Count(), 2);
  }
  EXPECT_EQ(images.FreeNotifications().Count(), 1);
}

TEST_F(BookMarkOptTest, EverySubscriberHearsOfTheDestruction) {
  // Each one unsubscribes while the list fires; none may be skipped, even when one of them fails.
  TVpBookMarkOpt second(&owner);
  TVpBookMarkOpt third(&owner);
  {
    TestImages images;
    options.SetBookmarkImages(&images);
    second.SetBookmarkImages(&images);
    third.SetBookmarkImages(&images);
    // Set only after the subscription, because SetBookmarkImages itself calls OnChange and would
    // throw here. It then throws while the list is being destroyed; the exception must not leave
    // that destructor, and third, next in line, still has to be told.
    second.OnChange = [](TVpObject*) { throw std::runtime_error("repaint failed"); };
  }
  EXPECT_EQ(options.BookmarkImages(), nullptr);
  // The pointer is cleared even in the options whose OnChange failed.
  EXPECT_EQ(second.BookmarkImages(), nullptr);
  EXPECT_EQ(third.BookmarkImages(), nullptr);
}

TEST_F(BookMarkOptTest, AssignCopiesSettingsAndSubscribes) {
  TestImages images;
  // Has no owner, which makes it visible below that Assign leaves the target's owner alone.
  TVpBookMarkOpt source(nullptr);
  source.SetBookmarkImages(&images);
  source.SetDrawBookmarksFirst(false);
  source.SetEnableKeys(false);
  source.SetGlyphsVisible(false);
  source.SetLeftMargin(7);
  source.SetXoffset(3);

  options.Assign(source);
  EXPECT_EQ(changes.count, 1);
  EXPECT_EQ(options.Owner(), &owner);
  EXPECT_EQ(options.BookmarkImages(), &images);
  EXPECT_FALSE(options.DrawBookmarksFirst());
  EXPECT_FALSE(options.EnableKeys());
  EXPECT_FALSE(options.GlyphsVisible());
  EXPECT_EQ(options.LeftMargin(), 7);
  EXPECT_EQ(options.Xoffset(), 3);
  // One subscription for the source and one for the target: copying the pointer alone would leave
  // the target unaware of the list's end.
  EXPECT_EQ(images.FreeNotifications().Count(), 2);

  TVpGutter gutter;
  EXPECT_THROW(options.Assign(gutter), EVpConvertError);
}

// ---------------------------------------------------------------------------------------------
// Notification chains

// A handler object that logs its calls and can run an extra action (throw, change the chain).
struct Listener : TVpObject {
  // The log is held by reference, so several listeners can write to one vector, which must outlive
  // them.
  Listener(std::string who, std::vector<std::string>& sink) : name(std::move(who)), log(sink) {}
  void Notify(TVpObject* sender) {
    // The name is noted before the action runs, so a call that throws still shows up in the log.
    log.push_back(name);
    lastSender = sender;
    if (action) action();
  }
  // Builds a new event at each call. Events for the same object and method compare equal, which is
  // how Remove finds an entry added earlier.
  TVpNotifyEvent Handler() { return TVpNotifyEvent::Of<&Listener::Notify>(this); }

  std::string name;
  std::vector<std::string>& log;
  TVpObject* lastSender = nullptr;
  std::function<void()> action;
};

// Three listeners on one chain. They start out unattached, so a test can add them in an order of
// its own or call AddAll.
class ChainTest : public ::testing::Test {
 protected:
  void AddAll() {
    for (Listener* l : {&a, &b, &c})
      chain.Add(l->Handler());
  }

  // Declared before the listeners, which keep a reference to it.
  std::vector<std::string> log;
  Listener a{"a", log}, b{"b", log}, c{"c", log};
  TVpObject sender;
  TVpNotifyEventChain chain{&sender};
};

TEST_F(ChainTest, FiresInOrderWithTheSender) {
  AddAll();
  // Adding a handler twice is allowed and makes it run twice, each time at its own place in the
  // order.
  chain.Add(a.Handler());
  chain.Fire();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "a"}));
  EXPECT_EQ(b.lastSender, &sender);
  EXPECT_EQ(chain.ClassName(), "TVpNotifyEventChain");
}

TEST_F(ChainTest, RemoveDeletesEveryEqualEntry) {
  chain.Add(a.Handler());
  chain.Add(b.Handler());
  chain.Add(a.Handler());
  chain.Add(c.Handler());
  // One call takes out both entries of a, leaving b and c in their order.
  chain.Remove(a.Handler());
  EXPECT_EQ(chain.Count(), 2);
  chain.Remove(a.Handler());  // nothing left to remove
  chain.Fire();
  EXPECT_EQ(log, (std::vector<std::string>{"b", "c"}));
}

// A change takes effect at once for entries not yet called, and a removal must not make the firing
// skip anyone. When b removes a, which has already run, c moves from the third place to the second
// and still has to be called. A removed c is not called any more, and a handler added during a
// firing waits for the next one.
TEST_F(ChainTest, HandlersMayChangeTheChainWhileItFires) {
  struct Case {
    const char* name;
    std::function<void()> actionOfB;
    std::vector<std::string> firstFiring;
    std::vector<std::string> secondFiring;
  };
  const std::vector<Case> cases = {
      {"removes itself", [this] { chain.Remove(b.Handler()); }, {"a", "b", "c"}, {"a", "c"}},
      {"removes an earlier one",
       [this] { chain.Remove(a.Handler()); },
       {"a", "b", "c"},
       {"b", "c"}},
      {"removes a later one", [this] { chain.Remove(c.Handler()); }, {"a", "b"}, {"a", "b"}},
      {"adds one", [this] { chain.Add(a.Handler()); }, {"a", "b", "c"}, {"a", "b", "c", "a"}},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    log.clear();
    // Removing works whether or not the last case left a listener in the chain, so each case
    // starts from the same a, b, c.
    for (Listener* l : {&a, &b, &c})
      chain.Remove(l->Handler());
    AddAll();
    b.action = [&] {
      b.action = nullptr;  // only during the first firing
      tc.actionOfB();
    };
    chain.Fire();
    EXPECT_EQ(log, tc.firstFiring);
    log.clear();
    chain.Fire();
    EXPECT_EQ(log, tc.secondFiring);
  }
}

// The outer firing calls a and b; the inner one calls a, which removes itself, then b and c; at
// last the outer one calls c. The removal shifts b and c down by one place while both firings are
// under way. If only the inner one adjusted its position, the outer would look for c in a third
// place that no longer exists.
TEST_F(ChainTest, NestedFiringKeepsBothInStep) {
  AddAll();
  // b fires the chain again and, inside, a removes itself.
  b.action = [&] {
    b.action = nullptr;
    a.action = [&] { chain.Remove(a.Handler()); };
    chain.Fire();
  };
  chain.Fire();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a", "b", "c", "c"}));
}

TEST_F(ChainTest, ExceptionRules) {
  struct Case {
    const char* name;
    bool withHandler;
    bool doContinue;
    std::vector<std::string> called;
  };
  const Case cases[] = {
      {"no handler: propagates", false, true, {"a", "b"}},
      {"handler continues", true, true, {"a", "b", "c"}},
      {"handler stops", true, false, {"a", "b"}},
  };
  // Filled once for all the cases: an exception during a firing must leave the entries in place
  // for the next.
  AddAll();
  b.action = [] { throw std::runtime_error("boom"); };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    log.clear();
    std::string seen;
    // Without a handler the exception goes to the caller of Fire and c is not reached.
    chain.ExceptionHandler = nullptr;
    if (k.withHandler) {
      chain.ExceptionHandler = [&](const std::exception& e, bool& doContinue) {
        // The flag comes in as true, so a handler that leaves it alone lets the firing go on.
        // Setting it to false stops the firing quietly, with no exception for the caller.
        EXPECT_TRUE(doContinue);
        seen = e.what();
        doContinue = k.doContinue;
      };
      EXPECT_NO_THROW(chain.Fire());
      EXPECT_EQ(seen, "boom");
    } else {
      EXPECT_THROW(chain.Fire(), std::runtime_error);
    }
    EXPECT_EQ(log, k.called);
  }
}

TEST_F(ChainTest, ForeignExceptionsAlwaysPropagate) {
  AddAll();
  bool handled = false;
  chain.ExceptionHandler = [&](const std::exception&, bool&) { handled = true; };
  // An int is not a std::exception, so it cannot be handed to ExceptionHandler. It goes straight
  // to the caller, even though a handler is set.
  b.action = [] { throw 42; };
  EXPECT_THROW(chain.Fire(), int);
  EXPECT_FALSE(handled);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));

  // The chain is usable again afterwards.
  b.action = nullptr;
  log.clear();
  chain.Fire();
  // All three are called again, so the interrupted firing left no position or state behind.
  EXPECT_EQ(log.size(), 3u);
}

// If the handler itself throws, the caller gets neither b's exception nor the handler's, but an
// EVpMethodChain with a fixed message.
TEST_F(ChainTest, FailingExceptionHandlerIsReported) {
  AddAll();
  b.action = [] { throw std::logic_error("boom"); };
  // Both kinds the handler might throw are tried, since an int would slip past a catch of
  // std::exception.
  for (bool foreign : {false, true}) {
    chain.ExceptionHandler = [foreign](const std::exception&, bool&) {
      if (foreign) throw 1;
      throw std::runtime_error("handler failed");
    };
    try {
      chain.Fire();
      ADD_FAILURE() << "no exception";
    } catch (const EVpMethodChain& e) {
      // The text begins with the chain's class name, the same one that ClassName returns.
      EXPECT_STREQ(e.what(),
                   "TVpNotifyEventChain.DoHandleException : MUST NOT occur any kind of exception "
                   "in ExceptionHandler");
    }
  }
}

}  // namespace
}  // namespace vp

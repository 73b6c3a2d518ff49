/*
 * Checks highlighter attributes, the base behaviour of highlighters, the storing of attributes in
 * a registry, and the plain text highlighter. A small highlighter with a few named attributes
 * stands for the base class, and a listener that records senders shows who was notified and how
 * often. The registry tests run against an in-memory store that the fixture installs for the whole
 * program and removes again. The last part walks lines token by token through the usual sequence
 * of StartLine, AtLineEnd and NextToken.
 */
#include "VpEditHighlighter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlainText.h"

namespace vp {
namespace {

using ::testing::ElementsAre;

// A highlighter with a few attributes and no scanning of its own, for the base behaviour.
class TTestHighlighter : public TVpLineScanner {
 public:
  // The default names are deliberately neither sorted nor uniform in case, which the ordering and
  // name matching tests depend on.
  explicit TTestHighlighter(std::vector<std::string> names = {"Symbol", "comment", "Key"})
      : TVpLineScanner(0) {
    for (auto& n : names)
      AddAttribute(std::make_unique<TVpHighlighterAttributes>(n));
    // Routes changes of the attributes into the highlighter's own notification, through which the
    // hooked listeners hear of them.
    ConnectAttributes(TVpNotifyEvent::Of<&TTestHighlighter::NotifyAttributeChange>(this));
  }
  TVpHighlighterAttributes* DefaultAttribute(int) const override { return nullptr; }
  TVpHighlighterAttributes* TokenAttribute() const override { return nullptr; }
  void NextToken() override { tokenKind_ = 0; }
  std::string SampleSource() const override { return sample_; }
  void SetSampleSource(const std::string& s) override { sample_ = s; }

 private:
  std::string sample_;
};

// Keeps each sender rather than a mere count, so a test can also check which object made the call.
struct Listener : TVpObject {
  void Heard(TVpObject* sender) { senders.push_back(sender); }
  std::vector<TVpObject*> senders;
};

std::vector<std::string> AttrNames(const TVpCustomHighlighter& h) {
  std::vector<std::string> names;
  for (int i = 0; i < h.AttrCount(); ++i)
    names.push_back(h.AttrByIndex(i)->Name());
  return names;
}

TEST(HighlighterAttributes, NotifyOnlyOnRealChange) {
  TVpHighlighterAttributes a("Comment");
  int changes = 0;
  Listener l;
  a.OnChange = TVpNotifyEvent::Of<&Listener::Heard>(&l);
  // A new attribute starts with clNone, so this and the second clRed are silent. The first clRed
  // and the italic style make the two notifications.
  a.SetForeground(clNone);  // already the value
  a.SetBackground(clRed);
  a.SetBackground(clRed);
  a.SetStyle({fsItalic});
  changes = static_cast<int>(l.senders.size());
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(l.senders[0], &a);

  // Assigning an attribute that differs only by its name takes the name but tells nobody.
  TVpHighlighterAttributes b("Other");
  b.SetBackground(clRed);
  b.SetStyle({fsItalic});
  a.Assign(b);
  EXPECT_EQ(a.Name(), "Other");
  EXPECT_EQ(l.senders.size(), 2u);
  b.SetForeground(clBlue);
  b.SetStyle({fsBold});
  a.Assign(b);  // two values differ: one notification
  EXPECT_EQ(l.senders.size(), 3u);
  EXPECT_EQ(a.Foreground(), clBlue);

  // A source that is not an attribute is refused with an exception.
  EXPECT_THROW(a.Assign(TVpPersistent()), EVpConvertError);
}

TEST(HighlighterAttributes, IntegerStyleAndDefaults) {
  TVpHighlighterAttributes a("X");
  // The unrecorded default reads as 0, not as clNone; only SaveDefaultValues copies the current
  // values, after which the untouched foreground reads as clNone.
  EXPECT_EQ(a.BackgroundDefault(), 0);  // before the defaults are recorded
  // The style is a sum of bits: 1 for bold, 4 for underline and 8 for strikeout, which reads back
  // as 13.
  a.SetIntegerStyle(1 | 4 | 8);
  EXPECT_EQ(a.Style(), (TFontStyles{fsBold, fsUnderline, fsStrikeOut}));
  EXPECT_EQ(a.IntegerStyle(), 13);
  a.SetBackground(clYellow);
  a.SaveDefaultValues();
  EXPECT_EQ(a.BackgroundDefault(), clYellow);
  EXPECT_EQ(a.StyleDefault(), a.Style());
  EXPECT_EQ(a.ForegroundDefault(), clNone);
}

TEST(HighlighterAttributes, IsTrueFlag) {
  // The whole string has to be "false" in any case, or exactly "0". "00" and "falsey" show that
  // neither a numeric value nor a prefix is enough, and an empty string counts as true.
  for (const char* f : {"false", "False", "FALSE", "0"})
    EXPECT_FALSE(IsTrueFlag(f)) << f;
  for (const char* t : {"", "00", "no", "1", "true", "falsey"})
    EXPECT_TRUE(IsTrueFlag(t)) << t;
}

TEST(CustomHighlighter, AttributesAreSortedIgnoringCaseAndUnique) {
  TTestHighlighter h;
  // Plain byte order would put "comment" last, because lower-case letters come after upper-case
  // ones. Indexes outside the list give null.
  EXPECT_THAT(AttrNames(h), ElementsAre("comment", "Key", "Symbol"));
  EXPECT_EQ(h.AttrByIndex(-1), nullptr);
  EXPECT_EQ(h.AttrByIndex(3), nullptr);
  try {
    // "KEY" collides with "Key" since uniqueness ignores case as the order does. The refused
    // attribute leaves the list at three.
    h.AddAttribute(std::make_unique<TVpHighlighterAttributes>("KEY"));
    ADD_FAILURE() << "duplicate accepted";
  } catch (const EVpStringListError& e) {
    EXPECT_STREQ(e.what(), "String list does not allow duplicates");
  }
  EXPECT_EQ(h.AttrCount(), 3);
}

TEST(CustomHighlighter, BaseDescription) {
  TTestHighlighter h;
  // The base class ignores the name it is given and goes on reporting "<Unknown>".
  h.SetPubLanguageName("ObjectPascal");
  EXPECT_EQ(h.PubLanguageName(), "<Unknown>");
  EXPECT_EQ(h.Capabilities(), TVpHighlighterCapabilities{capRegistry});
  EXPECT_TRUE(h.IdentChars().test('!'));
  EXPECT_TRUE(h.IdentChars().test(255));
  EXPECT_FALSE(h.IdentChars().test(' '));
  // The old entry shows that the list is emptied, not merely left without additions.
  std::vector<std::string> settings{"old"};
  h.EnumUserSettings(settings);
  EXPECT_TRUE(settings.empty());
  EXPECT_FALSE(h.UseUserSettings(0));
}

TEST(CustomHighlighter, AttributeChangesReachEveryHookedListener) {
  TTestHighlighter h;
  Listener a, b;
  h.HookAttributeChange(TVpNotifyEvent::Of<&Listener::Heard>(&a));
  h.HookAttributeChange(TVpNotifyEvent::Of<&Listener::Heard>(&b));
  h.AttrByIndex(0)->SetForeground(clGreen);
  // Listeners are told by the highlighter, not by the attribute that changed.
  EXPECT_THAT(a.senders, ElementsAre(&h));
  EXPECT_THAT(b.senders, ElementsAre(&h));
  // Unhooking is done with a newly built event, so hooks are matched by target and method.
  // Listener a then stays at one call while b reaches two.
  h.UnhookAttributeChange(TVpNotifyEvent::Of<&Listener::Heard>(&a));
  h.AttrByIndex(1)->SetStyle({fsBold});
  EXPECT_EQ(a.senders.size(), 1u);
  EXPECT_EQ(b.senders.size(), 2u);
}

TEST(CustomHighlighter, AssignTakesAttributesByExactNameAndSampleFromTheSameClass) {
  TTestHighlighter target;
  // Sorted, the source holds "Comment", "Key" and "Symbol". Assigning compares names with their
  // case, unlike the uniqueness check, so "Comment" does not reach "comment".
  TTestHighlighter source({"Symbol", "Comment", "Key"});
  source.AttrByIndex(0)->SetForeground(clRed);   // "Comment": no exact match in the target
  source.AttrByIndex(1)->SetForeground(clBlue);  // "Key"
  source.SetSampleSource("int x;");
  target.Assign(source);
  EXPECT_EQ(target.AttrByIndex(0)->Foreground(), clNone);  // "comment"
  EXPECT_EQ(target.AttrByIndex(1)->Foreground(), clBlue);
  EXPECT_EQ(target.SampleSource(), "int x;");

  TTextHighlighter text;
  text.TextAttri()->SetBackground(clAqua);
  target.Assign(text);  // another class: attributes by name only, no sample
  EXPECT_EQ(target.SampleSource(), "int x;");
}

// --- registry ---------------------------------------------------------------------------------

class RegistryTest : public ::testing::Test {
 protected:
  // The store is installed globally but lives in the fixture, so TearDown has to clear the pointer
  // before the store is destroyed.
  void SetUp() override { SetVpRegistryStore(&store); }
  void TearDown() override { SetVpRegistryStore(nullptr); }
  TVpRegistryStore store;
};

TEST_F(RegistryTest, AttributesRoundTripThroughTheStoreAndItsText) {
  TTestHighlighter h;
  h.AttrByIndex(0)->SetBackground(clWindow);
  // Already the value, but it spells out that "no colour" has to survive saving and loading too.
  h.AttrByIndex(1)->SetForeground(clNone);
  h.AttrByIndex(2)->SetIntegerStyle(6);
  ASSERT_TRUE(h.SaveAttributesToRegistry(HKEY_CURRENT_USER, "\\Software\\Test\\Highlighter"));

  // The load below reads from a second store filled only from the text, so whatever ToText or
  // FromText lost would show up in the comparison.
  TVpRegistryStore copy;
  copy.FromText(store.ToText());
  SetVpRegistryStore(&copy);
  TTestHighlighter fresh;
  // The path is given without its leading backslash and in another case, and still names the same
  // key.
  ASSERT_TRUE(fresh.LoadAttributesFromRegistry(HKEY_CURRENT_USER, "software\\TEST\\highlighter"));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(fresh.AttrByIndex(i)->Background(), h.AttrByIndex(i)->Background()) << i;
    EXPECT_EQ(fresh.AttrByIndex(i)->Foreground(), h.AttrByIndex(i)->Foreground()) << i;
    EXPECT_EQ(fresh.AttrByIndex(i)->Style(), h.AttrByIndex(i)->Style()) << i;
  }
  EXPECT_FALSE(fresh.LoadAttributesFromRegistry(HKEY_CURRENT_USER, "\\Software\\Missing"));
  // The same path under another root key is a different key.
  EXPECT_FALSE(
      fresh.LoadAttributesFromRegistry(HKEY_LOCAL_MACHINE, "\\Software\\Test\\Highlighter"));
}

TEST_F(RegistryTest, NoAttributesStillOpensTheKey) {
  TTestHighlighter none(std::vector<std::string>{});
  EXPECT_EQ(none.AttrCount(), 0);
  EXPECT_TRUE(none.SaveAttributesToRegistry(HKEY_CURRENT_USER, "\\Empty"));
  // Loading fails for a key that does not exist, so success here means that saving created the key
  // even with nothing to write.
  EXPECT_TRUE(none.LoadAttributesFromRegistry(HKEY_CURRENT_USER, "\\Empty"));
}

TEST_F(RegistryTest, LoadStopsAtTheFirstMissingAttribute) {
  TTestHighlighter h;
  // The keys are written by hand so that the middle one in sorted order, "Key", is absent. Loading
  // is not all or nothing: "comment" keeps its new colour, and "Symbol" is not reached.
  TVpRegistry reg(store, HKEY_CURRENT_USER);
  ASSERT_TRUE(reg.OpenKey("\\K\\comment", true));
  reg.WriteInteger("Foreground", clRed);
  ASSERT_TRUE(reg.OpenKey("\\K\\Symbol", true));
  reg.WriteInteger("Foreground", clBlue);
  EXPECT_FALSE(h.LoadAttributesFromRegistry(HKEY_CURRENT_USER, "\\K"));  // "Key" is missing
  EXPECT_EQ(h.AttrByIndex(0)->Foreground(), clRed);
  EXPECT_EQ(h.AttrByIndex(2)->Foreground(), clNone);
}

TEST_F(RegistryTest, AccessorPathsTypesAndText) {
  TVpRegistry reg(store, HKEY_CURRENT_USER);
  EXPECT_FALSE(reg.OpenKeyReadOnly("\\A"));
  ASSERT_TRUE(reg.OpenKey("\\A\\B", true));
  // Quotes and a backslash need care in the text form; the export and import at the end of this
  // test carry them along.
  reg.WriteString("Text", "say \"hi\"\\");
  reg.WriteInteger("Num", -5);
  ASSERT_TRUE(reg.OpenKey("C", true));  // relative to A\B
  EXPECT_EQ(reg.CurrentPath(), "A\\B\\C");
  // Key and value names are found whatever their case, though they keep the spelling they were
  // created with.
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\a\\b"));
  EXPECT_EQ(reg.ReadString("text"), "say \"hi\"\\");
  EXPECT_EQ(reg.ReadInteger("NUM"), -5);
  EXPECT_THROW(reg.ReadInteger("Text"), EVpRegistryError);
  EXPECT_THROW(reg.WriteInteger("X", 1), EVpRegistryError);  // opened read-only
  // Lists the direct subkeys only, not the values "Text" and "Num".
  EXPECT_THAT(reg.GetKeyNames(), ElementsAre("C"));

  TVpRegistryStore copy;
  copy.FromText(store.ToText());
  EXPECT_EQ(copy.ToText(), store.ToText());
  // A section under an unknown root key is refused.
  EXPECT_THROW(copy.FromText("[NOWHERE\\x]\n"), EVpRegistryError);
}

TEST_F(RegistryTest, ImportOfTheOldIdeFormat) {
  TVpRegistry reg(store, HKEY_CURRENT_USER);
  ASSERT_TRUE(reg.OpenKey("\\Ide\\Highlight", true));
  // The old format packs everything into one comma-separated string. The third field holds style
  // letters, here B and U, and the last one is the palette index of the background, here 12.
  reg.WriteString("Reserved_word", "0,0,BU,1,0,3,12");
  reg.WriteString("Bad_index", "0,0,,0,0,16,1");
  reg.WriteString("Short", "0,0,I");
  TVpHighlighterAttributes a("Reserved word");
  ASSERT_TRUE(a.LoadFromIdeRegistry(HKEY_CURRENT_USER, "\\Ide\\Highlight", "Reserved_word", true));
  EXPECT_EQ(a.Background(), IdePalette[12]);
  EXPECT_EQ(a.Background(), clBlue);
  EXPECT_EQ(a.Foreground(), clWindowText);
  EXPECT_EQ(a.Style(), (TFontStyles{fsBold, fsUnderline}));

  TVpHighlighterAttributes b("B");
  // Four ways to fail: an index of 16, too few fields, a missing value and a missing key.
  EXPECT_FALSE(b.LoadFromIdeRegistry(HKEY_CURRENT_USER, "\\Ide\\Highlight", "Bad_index", true));
  EXPECT_FALSE(b.LoadFromIdeRegistry(HKEY_CURRENT_USER, "\\Ide\\Highlight", "Short", true));
  EXPECT_FALSE(b.LoadFromIdeRegistry(HKEY_CURRENT_USER, "\\Ide\\Highlight", "Missing", true));
  EXPECT_FALSE(b.LoadFromIdeRegistry(HKEY_CURRENT_USER, "\\Nowhere", "Reserved_word", true));
}

TEST_F(RegistryTest, ImportOfTheNewIdeFormat) {
  TVpRegistry reg(store, HKEY_CURRENT_USER);
  ASSERT_TRUE(reg.OpenKey("\\Ide\\Editor\\Highlight\\Comment", true));
  // The new format has one key per element with a named value for each property. Foreground index
  // 9 becomes clRed, while the background index 4 is overruled by its "Default Background" flag
  // and becomes clWindow.
  reg.WriteInteger("Foreground Color", 9);
  reg.WriteInteger("Background Color", 4);
  reg.WriteString("Bold", "False");
  reg.WriteString("Italic", "True");
  reg.WriteString("Underline", "0");
  reg.WriteString("Default Foreground", "False");
  reg.WriteString("Default Background", "True");
  TVpHighlighterAttributes a("Comment");
  ASSERT_TRUE(
      a.LoadFromIdeRegistry(HKEY_CURRENT_USER, "\\Ide\\Editor\\Highlight", "Comment", false));
  EXPECT_EQ(a.Foreground(), clRed);
  EXPECT_EQ(a.Background(), clWindow);
  EXPECT_EQ(a.Style(), TFontStyles{fsItalic});

  // All values are there except "Default Background". The import fails as a whole and leaves the
  // attribute as it was.
  ASSERT_TRUE(reg.OpenKey("\\Ide\\Editor\\Highlight\\String", true));
  reg.WriteInteger("Foreground Color", 9);
  reg.WriteInteger("Background Color", 4);
  for (const char* v : {"Bold", "Italic", "Underline", "Default Foreground"})
    reg.WriteString(v, "1");
  TVpHighlighterAttributes b("String");
  EXPECT_FALSE(
      b.LoadFromIdeRegistry(HKEY_CURRENT_USER, "\\Ide\\Editor\\Highlight", "String", false));
  EXPECT_EQ(b.Foreground(), clNone);  // nothing changed
  reg.WriteString("Default Background", "1");
  // The missing value has just been added, so the string in place of an integer is the only reason
  // left to fail.
  reg.WriteString("Foreground Color", "9");  // wrong type
  EXPECT_FALSE(
      b.LoadFromIdeRegistry(HKEY_CURRENT_USER, "\\Ide\\Editor\\Highlight", "String", false));
}

// --- plain text ----------------------------------------------------------------------------------

struct Tok {
  int start;
  int kind;
  std::string text;
  bool operator==(const Tok&) const = default;
};

std::vector<Tok> Scan(TVpCustomHighlighter& h, std::string_view line) {
  std::vector<Tok> out;
  // StartLine already stands on the first token, so each token is read before NextToken moves on.
  // The text is copied so that the result does not depend on the line.
  h.StartLine(line, 0);
  while (!h.AtLineEnd()) {
    out.push_back({h.TokenStart(), h.TokenKind(), std::string(h.TokenText())});
    h.NextToken();
  }
  return out;
}

TEST(TextHighlighter, EveryCharacterIsATextToken) {
  TTextHighlighter h;
  using K = TTextHighlighter;
  EXPECT_THAT(Scan(h, "ab c"), ElementsAre(Tok{0, K::tokText, "a"}, Tok{1, K::tokText, "b"},
                                           Tok{2, K::tokText, " "}, Tok{3, K::tokText, "c"}));
  // A CR LF pair is one token of two characters, which puts "y" at 3, while a lone CR is a token
  // of its own.
  EXPECT_THAT(Scan(h, "x\r\ny\rz"), ElementsAre(Tok{0, K::tokText, "x"}, Tok{1, K::tokText, "\r\n"},
                                                Tok{3, K::tokText, "y"}, Tok{4, K::tokText, "\r"},
                                                Tok{5, K::tokText, "z"}));
  // The explicit length carries the zero byte into the line, where it ends the scan before "b".
  EXPECT_THAT(Scan(h, std::string_view("a\0b", 3)), ElementsAre(Tok{0, K::tokText, "a"}));
  h.StartLine("", 0);
  EXPECT_TRUE(h.AtLineEnd());
  // At the end of a line there is no token and therefore no attribute.
  EXPECT_EQ(h.TokenAttribute(), nullptr);
  h.StartLine("q", 0);
  EXPECT_EQ(h.TokenAttribute(), h.TextAttri());
  EXPECT_EQ(h.DefaultAttribute(catWhitespace), h.TextAttri());
  EXPECT_EQ(h.CurrentRange(), 0);
  EXPECT_EQ(h.DefaultFilter(), "Text files (*.txt)|*.txt");
  EXPECT_EQ(h.PubLanguageName(), "Text file");
}

}  // namespace
}  // namespace vp

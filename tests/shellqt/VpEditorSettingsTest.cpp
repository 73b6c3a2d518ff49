// The editor settings every document follows: each change reaches the editors that follow them
// and the ones made afterwards without touching the other values, Assign reports only what it
// changes, and a follower may go first, or last.
#include <QSignalSpy>
#include <QtTest>
#include <functional>
#include <memory>

#include "VpEditWidget.h"
#include "VpEditorSettings.h"
#include "support/QtTestClass.h"

using namespace vp;

namespace {

// Everything of an editor that the settings give it, one value an entry.
QStringList Snapshot(TCustomVpEdit& e) {
  const TVpFont& f = e.Font();
  QStringList values;
  for (const auto n :
       {e.Color(), f.Color, e.SelectedColor().Background(), e.SelectedColor().Foreground()})
    values << QString::number(n);
  values << QString::fromStdString(f.Name);
  // The key bindings enter the snapshot as their count alone, so swapping one binding for another
  // would not show here. The "key bindings" row therefore changes the length of the list.
  for (const int n : {f.Size, f.Charset, static_cast<int>(e.Options().Bits()),
                      static_cast<int>(e.InsertCaret()), static_cast<int>(e.OverwriteCaret()),
                      e.RightEdge(), e.TabWidth(), e.IndentWidth(), e.Keystrokes().Count()})
    values << QString::number(n);
  return values;
}

// Compares the entries at equal positions. Entries past the end of the shorter list are not
// counted, which loses nothing here, since Snapshot gives 14 entries for whichever editor it is
// handed.
int Differences(const QStringList& a, const QStringList& b) {
  int n = 0;
  for (qsizetype i = 0; i < a.size() && i < b.size(); ++i)
    if (a[i] != b[i]) ++n;
  return n;
}

// The spy holds one argument list for each emission, in the order sent, so the result shows both
// which settings were reported and in what order.
QList<TVpEditorSetting> Reported(const QSignalSpy& spy) {
  QList<TVpEditorSetting> what;
  for (const QList<QVariant>& args : spy)
    what << args.at(0).value<TVpEditorSetting>();
  return what;
}

}  // namespace

class VpEditorSettingsTest : public QObject {
  Q_OBJECT

 private slots:
  void eachChangeReachesFollowersAndNewEditorsAlone_data();
  void eachChangeReachesFollowersAndNewEditorsAlone();
  void assignReportsOnlyWhatDiffersAndChecksLikeTheSetters();
  void keyBindingsAreCopiedIntoEachEditor();
  void followingEndsWithEitherSide();
};

// Each row brings its own setter and its own getter as functions, so one test body serves settings
// of different types. The expected value is text for the same reason, and it must differ from the
// default or the row proves nothing.
void VpEditorSettingsTest::eachChangeReachesFollowersAndNewEditorsAlone_data() {
  QTest::addColumn<std::function<void(TVpEditorSettings&)>>("change");
  QTest::addColumn<std::function<QString(TCustomVpEdit&)>>("read");
  QTest::addColumn<QString>("expected");

  using Change = std::function<void(TVpEditorSettings&)>;
  using Read = std::function<QString(TCustomVpEdit&)>;
  // Turns a getter that gives a number or an enum into a Read that gives decimal text: a
  // background of 0x123456 is expected as "1193046", and a caret of ctBlock as "3".
  const auto number = [](auto get) -> Read {
    return [get](TCustomVpEdit& e) { return QString::number(get(e)); };
  };
  QTest::newRow("background") << Change([](auto& s) { s.SetDefaultBackground(0x123456); })
                              << number([](auto& e) { return e.Color(); }) << "1193046";
  QTest::newRow("text colour") << Change([](auto& s) { s.SetDefaultTextColor(0x00FF00); })
                               << number([](auto& e) { return e.Font().Color; }) << "65280";
  QTest::newRow("selection background")
      << Change([](auto& s) { s.SetSelectBackground(0x0000FF); })
      << number([](auto& e) { return e.SelectedColor().Background(); }) << "255";
  QTest::newRow("selection text") << Change([](auto& s) { s.SetSelectTextColor(0xFF0000); })
                                  << number([](auto& e) { return e.SelectedColor().Foreground(); })
                                  << "16711680";
  QTest::newRow("font name") << Change([](auto& s) { s.SetDefaultFontName("Liberation Mono"); })
                             << Read([](auto& e) { return QString::fromStdString(e.Font().Name); })
                             << "Liberation Mono";
  QTest::newRow("font size") << Change([](auto& s) { s.SetDefaultFontSize(15); })
                             << number([](auto& e) { return e.Font().Size; }) << "15";
  QTest::newRow("font script") << Change([](auto& s) { s.SetDefaultFontScript(0); })
                               << number([](auto& e) { return e.Font().Charset; }) << "0";
  // The expected bits are computed from the same option set, so the row does not depend on which
  // bit an option has.
  QTest::newRow("options") << Change([](auto& s) { s.SetEditorOptions({eoAutoIndent}); })
                           << number([](auto& e) { return e.Options().Bits(); })
                           << QString::number(TVpEditorOptions{eoAutoIndent}.Bits());
  QTest::newRow("insert caret") << Change([](auto& s) { s.SetInsertCaret(ctBlock); })
                                << number([](auto& e) { return e.InsertCaret(); }) << "3";
  QTest::newRow("overwrite caret") << Change([](auto& s) { s.SetOverwriteCaret(ctVerticalLine); })
                                   << number([](auto& e) { return e.OverwriteCaret(); }) << "0";
  QTest::newRow("right edge") << Change([](auto& s) { s.SetRightEdge(132); })
                              << number([](auto& e) { return e.RightEdge(); }) << "132";
  QTest::newRow("tab width") << Change([](auto& s) { s.SetTabWidth(3); })
                             << number([](auto& e) { return e.TabWidth(); }) << "3";
  QTest::newRow("indent width") << Change([](auto& s) { s.SetIndentWidth(5); })
                                << number([](auto& e) { return e.IndentWidth(); }) << "5";
  // A fresh default list gives the expected count. That holds because new settings start with the
  // default bindings too.
  TVpEditKeyStrokes defaults;
  defaults.ResetDefaults();
  // The change works on a copy of the list in force and hands the copy back through the setter.
  // After the first Delete(0) the former second entry is at index 0, so the two calls drop the
  // first two bindings.
  QTest::newRow("key bindings") << Change([](auto& s) {
    TVpEditKeyStrokes keys;
    keys.Assign(s.Keystrokes());
    keys.Delete(0);
    keys.Delete(0);
    s.SetKeystrokes(keys);
  }) << number([](auto& e) { return e.Keystrokes().Count(); })
                                << QString::number(defaults.Count() - 2);
}

void VpEditorSettingsTest::eachChangeReachesFollowersAndNewEditorsAlone() {
  QFETCH(std::function<void(TVpEditorSettings&)>, change);
  QFETCH(std::function<QString(TCustomVpEdit&)>, read);
  QFETCH(QString, expected);

  TVpEditorSettings settings;
  TVpEdit first, second;
  settings.Follow(first);
  settings.Follow(second);
  // One snapshot serves as the "before" of both editors, since they follow the same settings and
  // nothing has changed yet.
  const QStringList before = Snapshot(first.Editor());
  // Guards the row itself: if the default already equalled the expected value, the check after the
  // change would pass without the change having reached the editor.
  QVERIFY(read(first.Editor()) != expected);

  change(settings);
  for (TVpEdit* editor : {&first, &second}) {
    QCOMPARE(read(editor->Editor()), expected);
    QCOMPARE(Differences(Snapshot(editor->Editor()), before), 1);  // nothing else moved
  }
  // This editor starts to follow after the change and sees no signal for it, so Follow itself has
  // to hand over the current values.
  TVpEdit later;
  settings.Follow(later);
  QCOMPARE(Snapshot(later.Editor()), Snapshot(first.Editor()));
  QCOMPARE(Snapshot(second.Editor()), Snapshot(first.Editor()));
}

void VpEditorSettingsTest::assignReportsOnlyWhatDiffersAndChecksLikeTheSetters() {
  TVpEditorSettings settings;
  QSignalSpy spy(&settings, &TVpEditorSettings::Changed);
  // A copy to edit. Assigning it back unchanged must emit nothing at all.
  TVpEditorSettingValues values = settings.Values();
  settings.Assign(values);
  QCOMPARE(spy.count(), 0);

  values.TabWidth = 4;
  values.DefaultFontSize = 12;
  // The list is tidied when it is taken: the blanks around the commas go, while the blank inside
  // the quotes stays, which gives log,"my ext",err below.
  values.AutoReloadExt = " log, \"my ext\" ,err";
  values.TabbedDocuments = true;
  settings.Assign(values);
  // The order is that of Assign, not of the lines above: TabWidth was edited before
  // DefaultFontSize, yet FontSize is reported first.
  QCOMPARE(Reported(spy), (QList<TVpEditorSetting>{
                              TVpEditorSetting::FontSize, TVpEditorSetting::TabWidth,
                              TVpEditorSetting::AutoReloadExt, TVpEditorSetting::TabbedDocuments}));
  QCOMPARE(settings.Values().TabWidth, 4);
  QCOMPARE(settings.Values().DefaultFontSize, 12);
  QCOMPARE(settings.Values().AutoReloadExt, std::string("log,\"my ext\",err"));
  QVERIFY(settings.Values().TabbedDocuments);

  // A code page the program does not know is refused, by Assign as by the setter.
  spy.clear();
  // Read afresh, so that the encoding is the one field that differs and the tidied extension list
  // does not count as a change.
  values = settings.Values();
  values.FallbackEncoding = "no-such-page";
  settings.Assign(values);
  // The setter turns "utf-8" down as a fallback: there is no signal, although a setter reports
  // even an unchanged value, and the default code page stays in force.
  settings.SetFallbackEncoding("utf-8");
  QCOMPARE(spy.count(), 0);
  QCOMPARE(settings.Values().FallbackEncoding, std::string(kDefaultFallbackCodePage));
  // The copy still matches the settings in its other fields, so exactly one report is due.
  values.FallbackEncoding = "windows-1251";
  settings.Assign(values);
  QCOMPARE(Reported(spy), QList<TVpEditorSetting>{TVpEditorSetting::FallbackEncoding});
  QCOMPARE(settings.Values().FallbackEncoding, std::string("windows-1251"));

  // A setter reports its value even when it is the one in force.
  spy.clear();
  settings.SetRightEdge(settings.Values().RightEdge);
  QCOMPARE(Reported(spy), QList<TVpEditorSetting>{TVpEditorSetting::RightEdge});
}

void VpEditorSettingsTest::keyBindingsAreCopiedIntoEachEditor() {
  TVpEditorSettings settings;
  TVpEdit a, b;
  settings.Follow(a);
  settings.Follow(b);
  // Different addresses show that each editor has a list of its own, apart from the other editor's
  // and from the one in the settings.
  QVERIFY(&a.Editor().Keystrokes() != &b.Editor().Keystrokes());
  QVERIFY(&a.Editor().Keystrokes() != &settings.Keystrokes());
  const int count = settings.Keystrokes().Count();
  // The steps below delete one binding, and with at least two to begin with, a shortened list
  // cannot be mistaken for an empty one.
  QVERIFY(count > 1);

  // The settings' own list handed back in: taken as it is.
  settings.SetKeystrokes(settings.Keystrokes());
  QCOMPARE(settings.Keystrokes().Count(), count);
  QCOMPARE(a.Editor().Keystrokes().Count(), count);

  // Built with Assign from the current list, then shortened by one, so the expected count is count
  // - 1 both in the settings and in an editor that follows them.
  TVpEditKeyStrokes fewer;
  fewer.Assign(settings.Keystrokes());
  fewer.Delete(0);
  settings.SetKeystrokes(fewer);
  fewer.Clear();  // the caller's list is the caller's
  QCOMPARE(settings.Keystrokes().Count(), count - 1);
  QCOMPARE(b.Editor().Keystrokes().Count(), count - 1);
}

// Both sides are held so that the test can end them in a chosen order: first one editor while the
// settings live on, then the settings while the other editor lives on.
void VpEditorSettingsTest::followingEndsWithEitherSide() {
  auto settings = std::make_unique<TVpEditorSettings>();
  auto gone = std::make_unique<TVpEdit>();
  TVpEdit stays;
  settings->Follow(*gone);
  settings->Follow(stays);
  // The editor goes without telling the settings first. If they still held on to it, the next
  // change would reach a destroyed object.
  gone.reset();
  settings->SetTabWidth(5);  // reaches only the editor still there
  QCOMPARE(stays.Editor().TabWidth(), 5);
  settings.reset();
  // The editor keeps what it had and goes on without the settings.
  QCOMPARE(stays.Editor().TabWidth(), 5);
  // The editor's own setter must still work once the settings it followed are gone.
  stays.Editor().SetTabWidth(6);
  QCOMPARE(stays.Editor().TabWidth(), 6);
}

VP_QTEST_CLASS(VpEditorSettingsTest)
#include "VpEditorSettingsTest.moc"

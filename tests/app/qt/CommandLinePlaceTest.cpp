// A caret place given on the command line reaches the document it names: the caret stands
// there, clamped to the text, and its line is in view once the window has its size.
#include <QMdiArea>
#include <QtTest>
#include <cstdint>
#include <string>
#include <utility>

#include "shellqt/MainWindowTestSupport.h"
#include "support/QtTestClass.h"

using namespace vp;
using vp::test::ShellTestEnv;

namespace {

std::string NumberedLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i)
    text += "line " + std::to_string(i) + "\n";
  return text;
}

TfrmEditor* DocumentNamed(TfrmMain& main, const std::string& path) {
  for (TfrmEditor* doc : main.Documents())
    if (doc->FileName() == path) return doc;
  return nullptr;
}

bool CaretLineInView(const TCustomVpEdit& e) {
  return e.VisibleLines() > 0 && e.TopLine() <= e.CaretLine() &&
         e.CaretLine() < e.TopLine() + e.VisibleLines();
}

}  // namespace

class CommandLinePlaceTest : public QObject {
  Q_OBJECT

 private slots:
  void caretGoesWhereTheCommandLineSays();
};

void CommandLinePlaceTest::caretGoesWhereTheCommandLineSays() {
  ShellTestEnv env;
  const std::string longFile = env.Path("long.txt");
  const std::string shortFile = env.Path("short.txt");
  const std::string plainFile = env.Path("plain.txt");
  ShellTestEnv::Write(longFile, NumberedLines(500));
  ShellTestEnv::Write(shortFile, "ab\ncd\n");
  ShellTestEnv::Write(plainFile, "one\ntwo\n");
  auto main = env.MakeMain();
  main->show();
  QVERIFY(QTest::qWaitForWindowExposed(main.get()));

  main->OpenCommandLineFiles({{longFile, 300, 4}, {shortFile, 99, 99}, {plainFile}});
  QCoreApplication::processEvents();
  QVERIFY(env.TakeMessages().isEmpty());
  QCOMPARE(main->Documents().size(), std::size_t{3});

  const TCustomVpEdit& longEditor = DocumentNamed(*main, longFile)->Editor();
  QCOMPARE(longEditor.CaretXY(), (TVpEditPosition{4, 300}));
  QVERIFY2(CaretLineInView(longEditor), qPrintable(QStringLiteral("top line %1, %2 lines visible")
                                                       .arg(longEditor.TopLine())
                                                       .arg(longEditor.VisibleLines())));

  // Past the end: the last line, just after its last character.
  const TCustomVpEdit& shortEditor = DocumentNamed(*main, shortFile)->Editor();
  QCOMPARE(shortEditor.LineCount(), 2);
  QCOMPARE(shortEditor.CaretXY(), (TVpEditPosition{3, 2}));

  // No place given: where opening puts the caret.
  QCOMPARE(DocumentNamed(*main, plainFile)->Editor().CaretXY(), (TVpEditPosition{1, 1}));

  // A file that is open already comes forward with its caret moved; "+LINE" gives no column.
  main->OpenCommandLineFiles({{longFile, 20, 0}});
  QCoreApplication::processEvents();
  QCOMPARE(main->Documents().size(), std::size_t{3});
  QCOMPARE(main->ActiveDocument(), DocumentNamed(*main, longFile));
  QCOMPARE(longEditor.CaretXY(), (TVpEditPosition{1, 20}));
  QVERIFY(CaretLineInView(longEditor));

  // A file big enough to come in slices gets its caret once the line is there.
  const std::int64_t slicedFrom = std::exchange(TfrmEditor::SlicedLoadBytes, 1000);
  const std::size_t slice = std::exchange(TfrmEditor::SliceBytes, 1024);
  const std::string bigFile = env.Path("big.txt");
  ShellTestEnv::Write(bigFile, NumberedLines(5000));
  main->OpenCommandLineFiles({{bigFile, 4000, 2}});
  TfrmEditor* big = DocumentNamed(*main, bigFile);
  QVERIFY(big->Loading());
  QTRY_VERIFY(!big->Loading());
  QCOMPARE(big->Editor().CaretXY(), (TVpEditPosition{2, 4000}));
  QVERIFY(CaretLineInView(big->Editor()));
  TfrmEditor::SlicedLoadBytes = slicedFrom;
  TfrmEditor::SliceBytes = slice;
}

VP_QTEST_CLASS(CommandLinePlaceTest)
#include "CommandLinePlaceTest.moc"

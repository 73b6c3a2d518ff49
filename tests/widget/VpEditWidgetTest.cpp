// The editor control driven as a user drives it: keys, pointer, wheel, clipboard, painting.
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

#include "VpEditWidget.h"
#include "support/QtTestClass.h"

using namespace vp;

namespace {

// Collects the regions the viewport repaints.
class PaintSpy : public QObject {
 public:
  explicit PaintSpy(QWidget* w) { w->installEventFilter(this); }
  QRegion painted;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(e)->region();
    return false;
  }
};

}  // namespace

class VpEditWidgetTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QWidget> window_;
  TVpEdit* edit_ = nullptr;
  QLineEdit* other_ = nullptr;

  TCustomVpEdit& core() { return edit_->Editor(); }
  // The pixel at the left edge of a cell (1-based column and line) and its middle row.
  QPoint cell(int column, int line) {
    int x, y;
    core().PositionToPixels(column, line, x, y);
    return QPoint(x + 1, y + core().LineHeight() / 2);
  }
  // Characters as a keyboard layout delivers them, whatever QTest can name.
  void typeChars(const QString& text) {
    for (const QChar ch : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(edit_, &press);
    }
  }
  void sendKey(QEvent::Type type, int key, Qt::KeyboardModifiers mods) {
    QKeyEvent e(type, key, mods);
    QApplication::sendEvent(edit_, &e);
  }
  // A drag arriving over the viewport and dropped at pos, as the window system delivers it.
  void dragAndDrop(const QMimeData* data, QPoint pos, Qt::KeyboardModifiers mods) {
    QWidget* vp = edit_->viewport();
    const Qt::DropActions actions = Qt::MoveAction | Qt::CopyAction;
    QDragEnterEvent enter(pos, actions, data, Qt::LeftButton, mods);
    QApplication::sendEvent(vp, &enter);
    QDragMoveEvent move(pos, actions, data, Qt::LeftButton, mods);
    QApplication::sendEvent(vp, &move);
    QDropEvent drop(QPointF(pos), actions, data, Qt::LeftButton, mods);
    QApplication::sendEvent(vp, &drop);
  }
  void setText(const char* text) {
    core().SetText(text);
    core().SetCaretPos({1, 1});
    QCoreApplication::processEvents();
  }

 private slots:
  void initTestCase() { QApplication::setCursorFlashTime(0); }

  void init() {
    window_ = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window_.get());
    edit_ = new TVpEdit;
    other_ = new QLineEdit;
    layout->addWidget(edit_);
    layout->addWidget(other_);
    TVpFont font;
    font.Name = "Liberation Mono";
    font.Size = 10;
    core().SetFont(font);
    window_->resize(640, 420);
    window_->show();
    QApplication::setActiveWindow(window_.get());
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    edit_->setFocus();
    QTRY_VERIFY(edit_->hasFocus());
    QApplication::clipboard()->clear();
  }

  void cleanup() {
    window_.reset();
    edit_ = nullptr;
  }

  void aFocusedEditorThatNobodyTouchesStopsPainting() {
    setText("int x;\n");
    QTest::qWait(50);
    PaintSpy spy(edit_->viewport());
    int paints = 0;
    for (int i = 0; i < 20; ++i) {
      spy.painted = QRegion();
      QTest::qWait(10);
      if (!spy.painted.isEmpty()) ++paints;
    }
    // Painting must not ask for the next paint (the caret does not blink in these tests).
    QVERIFY2(paints <= 1, qPrintable(QString("painted in %1 of 20 pauses").arg(paints)));
  }

  void typesTextAndMovesTheCaret() {
    QTest::keyClicks(edit_, "int x;");
    QTest::keyClick(edit_, Qt::Key_Return);
    QTest::keyClicks(edit_, "ab");
    QTest::keyClick(edit_, Qt::Key_Backspace);
    QCOMPARE(QString::fromStdString(core().Text()), QString("int x;\r\na\r\n"));
    QCOMPARE(core().CaretXY(), (TVpEditPosition{2, 2}));
    // Bindings with modifiers run commands and type nothing.
    QTest::keyClick(edit_, Qt::Key_Home, Qt::ShiftModifier);
    QVERIFY(core().HasSelection());
    QTest::keyClick(edit_, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(QString::fromStdString(core().SelectedText()), QString("int x;\r\na"));
    // Ctrl with an unbound letter types nothing either.
    QTest::keyClick(edit_, Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(QString::fromStdString(core().Text()), QString("int x;\r\na\r\n"));
  }

  void twoStrokeBindingNeedsBothStrokes() {
    TVpEditKeyStroke& k = core().Keystrokes().Add();
    k.SetShortCut(VpShortCut('K', TVpShiftState{ssCtrl}));
    k.SetShortCut2(VpShortCut('B', TVpShiftState{ssCtrl}));
    k.SetCommand(ecEditorBottom);
    setText("a\nb\nc\n");
    // Ctrl held throughout: the second stroke completes the binding.
    sendKey(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    sendKey(QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier);
    sendKey(QEvent::KeyPress, Qt::Key_B, Qt::ControlModifier);
    sendKey(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    QCOMPARE(core().CaretLine(), 3);
    // Ctrl released and pressed again between the strokes: no command.
    core().SetCaretPos({1, 1});
    QTest::keyClick(edit_, Qt::Key_K, Qt::ControlModifier);
    QTest::keyClick(edit_, Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(core().CaretLine(), 1);
  }

  void typesUtf8AndCodePageCharacters() {
    typeChars(QString::fromUtf8("é中x"));
    QCOMPARE(core().Text(), std::string("\xC3\xA9\xE4\xB8\xAD"
                                        "x\r\n"));
    QCOMPARE(core().CaretColumn(), 7);  // after 2 + 3 + 1 bytes

    // The document's code page decides, not the font's script.
    core().SetText("");
    core().Lines().SetFileEncoding(TVpFileEncoding::CodePageNamed("windows-1251"));
    TVpFont font = core().Font();
    font.Charset = 238;
    core().SetFont(font);
    typeChars(QString::fromUtf8("Жя中"));  // the code page has no 中
    QCOMPARE(core().Text(), std::string("\xC6\xFF\r\n"));
  }

  // A character the 8-bit code page lacks is never dropped silently: the document either turns
  // UTF-8 (and the character goes in) or stays as it was.
  void unencodableCharacterAsksAndConverts() {
    core().SetText("caf\xE9\tx");
    core().Lines().SetFileEncoding(TVpFileEncoding::CodePageNamed("windows-1252"));
    core().SetCaretPos({5, 1});  // after the é
    core().ClearUndo();
    core().SetModified(false);
    int asked = 0;
    edit_->OnUnencodable = [&] {
      ++asked;
      return false;
    };
    typeChars(QString::fromUtf8("Ж"));
    QCOMPARE(asked, 1);
    QCOMPARE(core().Lines().View(0), std::string_view("caf\xE9\tx"));
    QVERIFY(!core().Modified());

    typeChars(QString::fromUtf8("€"));  // windows-1252 has it: nothing to ask
    QCOMPARE(asked, 1);
    QCOMPARE(core().Lines().View(0), std::string_view("caf\xE9\x80\tx"));

    edit_->OnUnencodable = [&] {
      ++asked;
      return !edit_->Recode(TVpFileEncoding::Utf8());
    };
    typeChars(QString::fromUtf8("Ж"));
    QCOMPARE(asked, 2);
    QCOMPARE(core().Lines().View(0), std::string_view("caf\xC3\xA9\xE2\x82\xAC\xD0\x96\tx"));
    QCOMPARE(core().Lines().FileEncoding(), TVpFileEncoding::Utf8());
    QCOMPARE(core().CaretColumn(), 11);  // after the character typed last
    QVERIFY(core().Modified());
    // Undo would put bytes of the old encoding back: it has nothing left but the last letter.
    core().Undo();
    QCOMPARE(core().Lines().View(0), std::string_view("caf\xC3\xA9\xE2\x82\xAC\tx"));
    QVERIFY(!core().CanUndo());
  }

  void recodeKeepsTheCharactersOrChangesNothing() {
    const TVpFileEncoding utf8 = TVpFileEncoding::Utf8(), utf16 = TVpFileEncoding::Utf16(false),
                          west = TVpFileEncoding::CodePageNamed("windows-1252"),
                          cyrillic = TVpFileEncoding::CodePageNamed("windows-1251");
    struct Case {
      std::string text;
      TVpFileEncoding from, to;
      std::string expected;                  // the line afterwards
      std::optional<TVpEditPosition> unfit;  // where the target failed
    };
    const Case cases[] = {
        {"a\xC3\xA9\xE2\x82\xAC", utf8, cyrillic, "a\xC3\xA9\xE2\x82\xAC", TVpEditPosition{2, 1}},
        {"a\xC3\xA9\xE2\x82\xAC", utf8, west, "a\xE9\x80", std::nullopt},
        {"a\xE9\x81", west, utf16, "a\xC3\xA9\xC2\x81", std::nullopt},  // 0x81 is undefined
        {"\xC6\xFF", cyrillic, west, "\xC6\xFF", TVpEditPosition{1, 1}},
        {"\xE9t\xE9", west, TVpFileEncoding::CodePageNamed("windows-1250"), "\xE9t\xE9",
         std::nullopt},  // é is at the same byte
        {"x\xFFy", utf8, utf16, "x\xFFy", TVpEditPosition{2, 1}},
        {"x\xFFy", utf8, TVpFileEncoding::Utf8(true), "x\xFFy", std::nullopt},
    };
    for (const Case& c : cases) {
      core().SetText(c.text);
      core().Lines().SetFileEncoding(c.from);
      core().SetModified(false);
      const std::optional<TVpEditPosition> unfit = edit_->Recode(c.to);
      QCOMPARE(core().Lines().View(0), std::string_view(c.expected));
      QCOMPARE(unfit.has_value(), c.unfit.has_value());
      if (unfit) {
        QCOMPARE(unfit->Line, c.unfit->Line);
        QCOMPARE(unfit->Column, c.unfit->Column);
      }
      QCOMPARE(core().Lines().FileEncoding(), unfit ? c.from : c.to);
      QCOMPARE(core().Modified(), !unfit);
    }
  }

  void inputMethodCommitIsOneString() {
    QInputMethodEvent ev;
    ev.setCommitString(QString::fromUtf8("日本"));
    QApplication::sendEvent(edit_, &ev);
    QCOMPARE(core().Text(), std::string("\xE6\x97\xA5\xE6\x9C\xAC\r\n"));
    QVERIFY(core().CanUndo());
    core().Undo();
    QCOMPARE(core().Text(), std::string());
  }

  void tabGoesToTheEditorOnlyWithWantTabs() {
    QTest::keyClick(edit_, Qt::Key_Tab);
    QTRY_VERIFY(other_->hasFocus());
    QCOMPARE(core().Text(), std::string());
    edit_->setFocus();
    QTRY_VERIFY(edit_->hasFocus());
    core().SetWantTabs(true);
    QTest::keyClick(edit_, Qt::Key_Tab);
    QVERIFY(edit_->hasFocus());
    QVERIFY(!core().Text().empty());
  }

  void clickShiftClickAndDragSelect() {
    setText("alpha beta gamma\nsecond line here\nthird\n");
    QWidget* vp = edit_->viewport();
    QTest::mouseClick(vp, Qt::LeftButton, {}, cell(7, 1));
    QCOMPARE(core().CaretXY(), (TVpEditPosition{7, 1}));
    QVERIFY(!core().HasSelection());
    QTest::mouseClick(vp, Qt::LeftButton, Qt::ShiftModifier, cell(3, 2));
    QCOMPARE(QString::fromStdString(core().SelectedText()), QString("beta gamma\r\nse"));

    // A plain click elsewhere drops the selection; then a drag selects.
    QTest::mouseClick(vp, Qt::LeftButton, {}, cell(1, 3));
    QVERIFY(!core().HasSelection());
    QTest::mousePress(vp, Qt::LeftButton, {}, cell(1, 2));
    QMouseEvent move(QEvent::MouseMove, cell(7, 2), vp->mapToGlobal(cell(7, 2)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &move);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, cell(7, 2));
    QCOMPARE(QString::fromStdString(core().SelectedText()), QString("second"));
    QCOMPARE(core().CaretXY(), (TVpEditPosition{7, 2}));

    // A right click inside the selection keeps it.
    QTest::mouseClick(vp, Qt::RightButton, {}, cell(3, 2));
    QCOMPARE(QString::fromStdString(core().SelectedText()), QString("second"));
  }

  void altDragSelectsAColumn() {
    TVpEditorOptions o = core().Options();
    o.Include(eoAltSetsColumnMode);
    core().SetOptions(o);
    setText("abcdef\nghijkl\nmnopqr\n");
    QWidget* vp = edit_->viewport();
    QTest::mousePress(vp, Qt::LeftButton, Qt::AltModifier, cell(2, 1));
    QMouseEvent move(QEvent::MouseMove, cell(4, 3), vp->mapToGlobal(cell(4, 3)), Qt::NoButton,
                     Qt::LeftButton, Qt::AltModifier);
    QApplication::sendEvent(vp, &move);
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::AltModifier, cell(4, 3));
    QCOMPARE(core().SelectionMode(), smColumn);
    QCOMPARE(QString::fromStdString(core().SelectedText()), QString("bc\r\nhi\r\nno"));
  }

  void doubleClickSelectsTheWord() {
    setText("one two_three four\n");
    QWidget* vp = edit_->viewport();
    QTest::mouseClick(vp, Qt::LeftButton, {}, cell(7, 1));
    QTest::mouseDClick(vp, Qt::LeftButton, {}, cell(7, 1));
    QCOMPARE(QString::fromStdString(core().SelectedText()), QString("two_three"));
    // The release that ends the double click does not collapse it.
    QVERIFY(core().HasSelection());
  }

  void wheelScrollsWithoutMovingTheCaret() {
    std::string text;
    for (int i = 1; i <= 200; ++i)
      text += "line " + std::to_string(i) + "\n";
    setText(text.c_str());
    const int lines = QApplication::wheelScrollLines();
    QWheelEvent half(QPointF(50, 50), edit_->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(),
                     QPoint(0, -60), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(edit_->viewport(), &half);
    QCOMPARE(core().TopLine(), 1);  // half a notch is kept for later
    QApplication::sendEvent(edit_->viewport(), &half);
    QCOMPARE(core().TopLine(), 1 + lines);
    QCOMPARE(core().CaretXY(), (TVpEditPosition{1, 1}));
    QCOMPARE(edit_->verticalScrollBar()->value(), core().TopLine());
  }

  void scrollBarMovesTheTopLine() {
    std::string text;
    for (int i = 1; i <= 100; ++i)
      text += "x\n";
    setText(text.c_str());
    edit_->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(core().TopLine(), 2);
    edit_->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(core().TopLine(), 2 + core().VisibleLines());
    QCOMPARE(edit_->verticalScrollBar()->value(), core().TopLine());
  }

  void columnBlockSurvivesTheClipboard() {
    setText("abcd\nefgh\nijkl\n");
    core().SetSelectionMode(smColumn);
    core().SetCaretAndSelection({3, 2}, {2, 1}, {3, 2});
    QTest::keyClick(edit_, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* data = QApplication::clipboard()->mimeData();
    QVERIFY(data != nullptr);
    QVERIFY(data->hasFormat(TVpEdit::kBlockMimeType));
    QCOMPARE(data->text(), QString("b\r\nf"));
    QCOMPARE(data->data(TVpEdit::kBlockMimeType).at(0), char(smColumn));

    core().SetSelectionMode(smNormal);
    core().SetCaretAndSelection({5, 1}, {5, 1}, {5, 1});
    QTest::keyClick(edit_, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(QString::fromStdString(core().Text()), QString("abcdb\r\nefghf\r\nijkl\r\n"));

    // Plain text from elsewhere pastes as a stream, converted to the document's encoding.
    QApplication::clipboard()->setText(QString::fromUtf8("Ж"));
    core().SetCaretAndSelection({1, 3}, {1, 3}, {1, 3});
    QTest::keyClick(edit_, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(core().Lines().Get(2), std::string("\xD0\x96ijkl"));
  }

  void dropMovesTextBetweenEditors() {
    TVpEdit source;
    source.Editor().SetText("move me\n");
    source.Editor().SetCaretAndSelection({5, 1}, {1, 1}, {5, 1});
    setText("target\n");
    QMimeData data;
    data.setData(TVpEdit::kDragMimeType,
                 QByteArray::number(static_cast<qulonglong>(reinterpret_cast<quintptr>(&source))));
    dragAndDrop(&data, cell(7, 1), Qt::ShiftModifier);
    QCOMPARE(QString::fromStdString(core().Lines().Get(0)), QString("targetmove"));
    QCOMPARE(QString::fromStdString(source.Editor().Lines().Get(0)), QString(" me"));
  }

  void droppedFilesOnlyWithDropFiles() {
    std::vector<std::string> got;
    core().OnDropFiles = [&](TCustomVpEdit&, int, int, const std::vector<std::string>& f) {
      got = f;
    };
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/tmp/a.cpp")});
    auto dropAt = [&] { dragAndDrop(&data, QPoint(60, 20), Qt::NoModifier); };
    TVpEditorOptions o = core().Options();
    o.Exclude(eoDropFiles);
    core().SetOptions(o);
    dropAt();
    QVERIFY(got.empty());
    o.Include(eoDropFiles);
    core().SetOptions(o);
    dropAt();
    QCOMPARE(got, std::vector<std::string>{"/tmp/a.cpp"});
  }

  void paintsCellsSelectionGutterAndCaret() {
    core().Gutter().SetShowLineNumbers(true);
    setText("MMMM\nMMMM\n");
    core().SetCaretAndSelection({3, 2}, {3, 2}, {5, 2});
    core().SetCaretPos({2, 1});
    QCoreApplication::processEvents();
    const QImage img = edit_->viewport()->grab().toImage();
    const QColor window = VpColorToQColor(clWindow);
    const QColor selBack = VpColorToQColor(core().SelectedColor().Background());
    const QColor gutter = VpColorToQColor(core().Gutter().Color());
    const int cw = core().CharWidth(), lh = core().LineHeight();

    auto cellHasInk = [&](int column, int line, const QColor& background) {
      int x, y;
      core().PositionToPixels(column, line, x, y);
      for (int px = x; px < x + cw; ++px)
        for (int py = y; py < y + lh; ++py)
          if (img.pixelColor(px, py) != background) return true;
      return false;
    };
    auto cellBackground = [&](int column, int line) {
      int x, y;
      core().PositionToPixels(column, line, x, y);
      return img.pixelColor(x, y);  // the top-left pixel is above every glyph
    };
    // Text drawn in its cells, nothing past the line end.
    QVERIFY(cellHasInk(4, 2, cellBackground(4, 2)));
    QCOMPARE(cellBackground(6, 1), window);
    QVERIFY(!cellHasInk(6, 1, window));
    // Selection: cells 3 and 4 of line 2, not cell 2.
    QCOMPARE(cellBackground(3, 2), selBack);
    QCOMPARE(cellBackground(4, 2), selBack);
    QCOMPARE(cellBackground(2, 2), window);
    // Gutter: its colour at the left, a line number in it.
    QCOMPARE(img.pixelColor(1, 1), gutter);
    bool numberInk = false;
    for (int x = 0; x < core().GutterWidth() - 2; ++x)
      for (int y = 0; y < lh; ++y)
        numberInk = numberInk || img.pixelColor(x, y) != gutter;
    QVERIFY(numberInk);
    // The caret: an inverted bar at the left edge of column 2, line 1.
    const QRect caret = edit_->CaretRect();
    QVERIFY(edit_->CaretShown());
    int x, y;
    core().PositionToPixels(2, 1, x, y);
    QCOMPARE(caret.left(), x - 1);
    QCOMPARE(caret.width(), 2);
    QCOMPARE(caret.height(), lh - 2);
    const QColor under = img.pixelColor(caret.left(), caret.top() + 1);
    QVERIFY(under != window);
  }

  // Each line typed gets its number painted by the repaint the typing asks for, without a paint
  // of the whole window.
  void typedLinesGetTheirNumbersInTheGutter() {
    core().Gutter().SetDigitCount(2);
    core().Gutter().SetAutoSize(true);
    core().Gutter().SetShowLineNumbers(true);
    setText("");
    QTest::qWait(20);
    PaintSpy spy(edit_->viewport());
    const int lh = core().LineHeight();
    QTest::keyClicks(edit_, "one");
    QTest::qWait(20);
    for (int line = 2; line <= 7; ++line) {
      spy.painted = QRegion();
      QTest::keyClick(edit_, Qt::Key_Return);
      QTest::keyClicks(edit_, "x");
      QCoreApplication::processEvents();
      const QRect number(0, (line - 1) * lh, core().GutterWidth(), lh);
      QVERIFY2((spy.painted & number) == QRegion(number), qPrintable(QString("line %1").arg(line)));
      const QRect firstLine(0, 0, edit_->viewport()->width(), lh);
      QVERIFY2((spy.painted & firstLine) != QRegion(firstLine),
               qPrintable(QString("line %1 repainted everything").arg(line)));
    }
    QCOMPARE(core().LineCount(), 7);
  }

  // Shift+Ctrl+C, then Shift with the arrows: the block grows from where it began, in every
  // direction, also after a straight move down that leaves it zero columns wide.
  void keyboardColumnSelectionKeepsItsAnchor() {
    setText("0123456789\nabcdefghij\nABCDEFGHIJ\nklmnopqrst\n");
    core().SetCaretPos({5, 2});
    QTest::keyClick(edit_, Qt::Key_C, Qt::ShiftModifier | Qt::ControlModifier);
    QCOMPARE(core().SelectionMode(), smColumn);
    QTest::keyClick(edit_, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(edit_, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(edit_, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(core().SelAnchor(), (TVpEditPosition{5, 2}));
    QCOMPARE(QString::fromStdString(core().SelectedText()), QString("e\r\nE\r\no"));
    QTest::keyClick(edit_, Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(edit_, Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(edit_, Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(edit_, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(edit_, Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(core().SelAnchor(), (TVpEditPosition{5, 2}));
    QCOMPARE(QString::fromStdString(core().SelectedText()), QString("3\r\nd"));
  }

  // Return under a tab-indented line: the new line starts at the same place on the screen.
  void returnUnderATabIndentedLine() {
    core().SetTabWidth(4);
    setText("\tfoo\n");
    core().SetCaretPos({5, 1});
    QTest::keyClick(edit_, Qt::Key_Return);
    QTest::keyClicks(edit_, "bar");
    QCOMPARE(QString::fromStdString(core().Lines().Get(1)), QString("    bar"));
    TVpEditorOptions o = core().Options();
    o.Exclude(eoTabsToSpaces);
    core().SetOptions(o);
    QTest::keyClick(edit_, Qt::Key_Return);
    QTest::keyClicks(edit_, "baz");
    QCOMPARE(QString::fromStdString(core().Lines().Get(2)), QString("    baz"));
    core().SetCaretPos({5, 1});
    QTest::keyClick(edit_, Qt::Key_Return);
    QCOMPARE(QString::fromStdString(core().Lines().Get(1)), QString("\t"));
    int x, y, belowX, belowY;
    core().PositionToPixels(core().LogicalToDisplay(2, 1), 1, x, y);
    core().PositionToPixels(core().LogicalToDisplay(core().CaretColumn(), 2), 2, belowX, belowY);
    QCOMPARE(edit_->CaretRect().left(), belowX - 1);
    QCOMPARE(belowX, x);
  }

  void blinkingShowsTheCaretCellWithoutPaintingTheTextAgain() {
    std::string line;
    for (int i = 0; i < 30'000; ++i)
      line += i % 100 == 99 ? "\xC3\xA9" : "w";
    setText((line + "\n").c_str());
    const TVpEditPosition at{28'001, 1};
    core().SetCaretPos(at);
    QCoreApplication::processEvents();
    int corePaints = 0;
    core().OnPaint = [&](TCustomVpEdit&, TVpEditCanvas&) { ++corePaints; };
    QWidget* vp = edit_->viewport();
    const QRect caret = edit_->CaretRect();
    QVERIFY(edit_->CaretShown());
    QVERIFY(vp->rect().contains(caret));
    // A blink repaints the caret's rectangle only; it must show what a full paint shows there.
    auto blinkPaint = [&] {
      QImage img(caret.size(), QImage::Format_RGB32);
      img.fill(Qt::magenta);
      vp->render(&img, QPoint(), QRegion(caret));
      return img;
    };
    auto fullPaint = [&] {
      return vp->grab().toImage().copy(caret).convertToFormat(QImage::Format_RGB32);
    };
    const QImage full = fullPaint();
    const int afterFull = corePaints;
    for (int k = 0; k < 3; ++k)
      QCOMPARE(blinkPaint(), full);
    // The first blink paints what lies under the caret; the others show it again.
    QCOMPARE(corePaints, afterFull + 1);

    // The text under the caret changes (selected up to it, the caret stays): blinks follow.
    core().SetCaretAndSelection(at, {at.Column - 3, 1}, at);
    QCoreApplication::processEvents();
    QCOMPARE(edit_->CaretRect(), caret);
    const QImage selected = fullPaint();
    QVERIFY(selected != full);
    QCOMPARE(blinkPaint(), selected);
    QCOMPARE(blinkPaint(), selected);
    core().OnPaint = nullptr;
  }

  void scrollRepaintsOnlyTheUncoveredStrip() {
    std::string text;
    for (int i = 1; i <= 100; ++i)
      text += "line " + std::to_string(i) + "\n";
    setText(text.c_str());
    QTest::qWait(50);
    PaintSpy spy(edit_->viewport());
    const QRect caretBefore = edit_->CaretRect();
    core().SetTopLine(2);
    QCoreApplication::processEvents();
    const int lh = core().LineHeight();
    // Apart from the caret's own small rectangle, where it was hidden.
    const QRegion strip = spy.painted - caretBefore;
    const QRect bounds = strip.boundingRect();
    QVERIFY(!strip.isEmpty());
    QVERIFY2(bounds.top() >= edit_->viewport()->height() - 2 * lh,
             qPrintable(QString("painted from y=%1").arg(bounds.top())));

    spy.painted = QRegion();
    core().SetCaretPos({3, 5});
    QCoreApplication::processEvents();
    spy.painted = QRegion();
    QTest::keyClick(edit_, Qt::Key_X);
    QCoreApplication::processEvents();
    const QRect line(0, (5 - core().TopLine()) * lh, edit_->viewport()->width(), lh);
    QVERIFY(!spy.painted.isEmpty());
    QVERIFY(spy.painted.boundingRect().height() <= lh);
    QVERIFY2(line.contains(spy.painted.boundingRect()),
             qPrintable(QString("painted %1,%2 %3x%4")
                            .arg(spy.painted.boundingRect().x())
                            .arg(spy.painted.boundingRect().y())
                            .arg(spy.painted.boundingRect().width())
                            .arg(spy.painted.boundingRect().height())));
  }

  void fontStockSharesVariantsAndRejectsNoFont() {
    TheTextDrawer drawer;
    QVERIFY_THROWS_EXCEPTION(EheTextDrawerException, drawer.SetBaseFont(nullptr));
    TheFontStock stock;
    try {
      stock.SetBaseFont(nullptr);
      QFAIL("no exception");
    } catch (const EheFontStockException& e) {
      QCOMPARE(QString(e.what()), QString("SetBaseFont: 'Value' must be specified."));
    }
    TVpFont f;
    f.Name = "Liberation Mono";
    f.Size = 17;
    const int before = TheFontsInfoManager::Instance().InfoCount();
    {
      TheFontStock a, b;
      a.SetBaseFont(&f);
      TVpFont italic = f;
      italic.Style.Include(fsItalic);  // a style variant of the same base font
      b.SetBaseFont(&italic);
      QCOMPARE(a.Info(), b.Info());
      QCOMPARE(TheFontsInfoManager::Instance().InfoCount(), before + 1);
      b.SetStyle(TFontStyles{fsBold});
      QVERIFY(a.Info()->Variants[1].Created);  // made once, seen by both
    }
    QCOMPARE(TheFontsInfoManager::Instance().InfoCount(), before);
  }

  void cellsHoldWideBoldAndControlCharacters() {
    TheTextDrawer drawer;
    TVpFont f;
    f.Name = "Liberation Mono";
    f.Size = 12;
    drawer.SetBaseFont(&f);
    const int cw = drawer.CharWidth(), h = drawer.CharHeight();
    QImage img(cw * 8, h, QImage::Format_RGB32);
    auto inkColumns = [&](int from, int to) {
      for (int x = from; x < to; ++x)
        for (int y = 0; y < h; ++y)
          if (img.pixelColor(x, y) != Qt::white) return true;
      return false;
    };
    auto draw = [&](std::string_view text, TVpTextEncoding enc, TFontStyles style, int extra) {
      img.fill(Qt::white);
      QPainter p(&img);
      drawer.SetCharExtra(extra);
      drawer.BeginDrawing(&p);
      drawer.SetStyle(style);
      drawer.SetForeColor(Qt::black);
      drawer.SetBackColor(Qt::white);
      drawer.DrawTextCells(0, 0, QRect(0, 0, img.width(), h), text, enc);
      drawer.EndDrawing();
    };
    // A wide character takes two cells: the "M" after it starts in the third.
    draw(
        "\xE4\xB8\xAD"
        "M",
        teUtf8, {}, 0);
    QVERIFY(inkColumns(2 * cw, 3 * cw));
    QVERIFY(!inkColumns(3 * cw, img.width()));
    // Bold in cells narrower than its glyph stays inside its own cell.
    draw("W", teUtf8, TFontStyles{fsBold}, -2);
    QVERIFY(inkColumns(0, cw - 2));
    QVERIFY(!inkColumns(cw - 2, img.width()));
    // NUL and other control bytes show a mark in their one cell; so does a stray UTF-8 byte.
    draw(std::string_view("\0\x01\xFF", 3), teUtf8, {}, 0);
    QVERIFY(inkColumns(0, cw) && inkColumns(cw, 2 * cw) && inkColumns(2 * cw, 3 * cw));
    QVERIFY(!inkColumns(3 * cw, img.width()));
    // A code-page byte is its character there: 0xC6 is a Cyrillic letter, not a mark.
    f.Charset = 204;
    drawer.SetBaseFont(&f);
    draw("\xC6", teCodePage, {}, 0);
    QImage cyr = img.copy();
    draw("\x01", teCodePage, {}, 0);
    QVERIFY(cyr != img);
    QVERIFY(!inkColumns(cw, img.width()));
  }
};

VP_QTEST_CLASS(VpEditWidgetTest)
#include "VpEditWidgetTest.moc"

/*
 * Runs a platform-neutral editor core inside a Qt scroll area. Qt events are translated into calls
 * on editor_, and the core answers through two adapters: Platform for window, clipboard, timer and
 * caret services, Canvas for drawing. Painting is deferred: the core invalidates rectangles, Qt
 * later sends a paint event, and PaintEditor hands the dirty rectangles back to the core. The
 * caret is inverted over the finished pixels, with a cached image of what lies under it, so code
 * that changes those pixels must also clear caretUnder_. Text is QString on Qt's side and bytes in
 * the document's encoding on the core's side, converted by way of CodePage().
 */
#include "VpEditWidget.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QFocusEvent>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTimerEvent>
#include <QUrl>
#include <QWheelEvent>
#include <algorithm>
#include <set>

#include "VpCodePage.h"
#include "VpQtKeys.h"

namespace vp {

namespace {

// Holds the editors between the end of their construction and the start of their destruction, so
// that DragSource can check an address found in drag data against it.
std::set<TVpEdit*>& LiveEditors() {
  static std::set<TVpEdit*> editors;
  return editors;
}

// TVpRect's right and bottom edges are exclusive, so plain differences give the size: Left 10,
// Right 30 becomes a width of 20, whose QRect::right() is 29. PaintEditor adds that 1 back on the
// way to the core.
QRect ToQRect(const TVpRect& r) {
  return QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

TVpShiftState ShiftOf(Qt::KeyboardModifiers m) {
  return TVpShiftState::FromBits(VpShiftFromQt(m));
}

// The bookmark glyphs: ten 11 x 14 raised buttons with a digit, drawn here pixel by pixel so
// they look the same with every font and style.
const QImage& BookmarkStrip() {
  // Built on the first call and kept. Digit n takes the columns from n * 11 to n * 11 + 10, which
  // DrawBookmarkGlyph relies on for its source rectangle.
  static const QImage strip = [] {
    static constexpr const char* kDigits[10][7] = {
        {"01110", "10001", "10011", "10101", "11001", "10001", "01110"},
        {"00100", "01100", "00100", "00100", "00100", "00100", "01110"},
        {"01110", "10001", "00001", "00010", "00100", "01000", "11111"},
        {"11110", "00001", "00001", "01110", "00001", "00001", "11110"},
        {"00010", "00110", "01010", "10010", "11111", "00010", "00010"},
        {"11111", "10000", "11110", "00001", "00001", "10001", "01110"},
        {"00110", "01000", "10000", "11110", "10001", "10001", "01110"},
        {"11111", "00001", "00010", "00100", "01000", "01000", "01000"},
        {"01110", "10001", "10001", "01110", "10001", "10001", "01110"},
        {"01110", "10001", "10001", "01111", "00001", "00010", "01100"},
    };
    QImage img(110, 14, QImage::Format_RGB32);
    img.fill(QColor(0xC0, 0xC0, 0xC0));
    for (int n = 0; n < 10; ++n) {
      const int x0 = n * 11;
      for (int x = 0; x < 11; ++x)
        for (int y = 0; y < 14; ++y) {
          QColor c(0xC0, 0xC0, 0xC0);
          // The order of the tests decides the corners: the black frame wins over both bevels, and
          // the grey shadow over the white highlight, so pixel (9, 1) is grey.
          if (x == 0 || y == 0 || x == 10 || y == 13)
            c = Qt::black;
          else if (x == 9 || y == 12)
            c = QColor(0x80, 0x80, 0x80);
          else if (x == 1 || y == 1)
            c = Qt::white;
          img.setPixelColor(x0 + x, y, c);
        }
      // The 5 x 7 digit starts at (3, 3) in its button and fills columns 3 to 7 and rows 3 to 9,
      // clear of the frame and the bevel.
      for (int r = 0; r < 7; ++r)
        for (int col = 0; col < 5; ++col)
          if (kDigits[n][r][col] == '1') img.setPixelColor(x0 + 3 + col, 3 + r, Qt::black);
    }
    return img;
  }();
  return strip;
}

// All editors share one tooltip label. The QPointer turns null if the label is deleted, and the
// next call then makes a new one; its deletion is requested at aboutToQuit because a widget must
// not outlive the application object.
QLabel* HintLabel() {
  static QPointer<QLabel> label;
  if (label.isNull()) {
    label = new QLabel(nullptr, Qt::ToolTip);
    label->setForegroundRole(QPalette::ToolTipText);
    label->setBackgroundRole(QPalette::ToolTipBase);
    label->setAutoFillBackground(true);
    label->setMargin(2);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, label, &QObject::deleteLater);
  }
  return label.data();
}

}  // namespace

// ----- the platform --------------------------------------------------------------------------

class TVpEdit::Platform : public TVpEditPlatform {
 public:
  explicit Platform(TVpEdit& w) : w_(w) {}

  bool WindowExists() const override { return true; }
  bool Focused() const override { return w_.hasFocus(); }
  int ClientWidth() const override { return w_.viewport()->width(); }
  int ClientHeight() const override { return w_.viewport()->height(); }
  void InvalidateRect(const TVpRect& rect) override {
    if (rect.Empty()) return;
    // The cache is dropped even when the rectangle misses the caret. That costs one extra painting
    // of the caret's small area and saves an overlap test.
    w_.caretUnder_ = QImage();
    w_.viewport()->update(ToQRect(rect));
  }
  void ScrollWindow(int dx, int dy) override {
    w_.caretUnder_ = QImage();
    // The pixels on screen are moved and Qt asks for a repaint of the uncovered strip, so a scroll
    // does not redraw the whole text.
    w_.viewport()->scroll(dx, dy);
    // The caret's pixels moved with the contents; the core moves it back next, and that repaints
    // where they went.
    w_.caretRect_.translate(dx, dy);
  }
  void SetScrollBar(TVpScrollBar bar, const TVpScrollBarState& state) override {
    // editor_ is still null while the core's own constructor runs, so a call made from there falls
    // back to both bars.
    const TVpScrollStyle style = w_.editor_ ? w_.editor_->ScrollBars() : ssBoth;
    w_.setHorizontalScrollBarPolicy(
        style == ssHorizontal || style == ssBoth ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    w_.setVerticalScrollBarPolicy(style == ssVertical || style == ssBoth ? Qt::ScrollBarAlwaysOn
                                                                         : Qt::ScrollBarAlwaysOff);
    QScrollBar* sb = bar == sbVertical ? w_.verticalScrollBar() : w_.horizontalScrollBar();
    // The values set below come from the core, so the bar's signals are held back and do not
    // return as if the user had scrolled.
    const QSignalBlocker block(sb);
    // The state's Max is the last position a page can cover; Qt's is the last thumb position.
    const int page = std::max(1, state.Page);
    // With Min 1, Max 100 and a page of 20 the thumb ranges over 1 to 81, and at 81 the page
    // covers 81 to 100. If everything fits on one page the range shrinks to Min alone.
    sb->setRange(state.Min, std::max(state.Min, state.Max - page + 1));
    sb->setPageStep(page);
    sb->setSingleStep(1);
    // During a drag the thumb belongs to the mouse; writing the value then would pull it from
    // under the pointer. The range is still updated.
    if (!sb->isSliderDown()) sb->setValue(state.Pos);
    sb->setEnabled(state.Enabled);
  }

  void CreateCaret(int width, int height) override {
    // The old rectangle is repainted before caretRect_ takes the new size, or a part of a larger
    // old caret could stay on the screen.
    if (w_.caretCreated_ && w_.caretVisible_) w_.viewport()->update(w_.caretRect_);
    w_.caretUnder_ = QImage();
    w_.caretCreated_ = true;
    // A new caret starts hidden at the old position; ShowCaret(true) has to follow before it is
    // seen and blinks.
    w_.caretVisible_ = false;
    w_.caretSize_ = QSize(width, height);
    w_.caretRect_ = QRect(w_.caretRect_.topLeft(), w_.caretSize_);
  }
  void DestroyCaret() override {
    if (w_.CaretShown()) w_.viewport()->update(w_.caretRect_);
    w_.caretCreated_ = false;
    w_.caretVisible_ = false;
    w_.blinkTimer_.stop();
  }
  void MoveCaret(int x, int y) override { w_.SetCaretRect(QRect(QPoint(x, y), w_.caretSize_)); }
  void ShowCaret(bool visible) override {
    // The core hides the caret around each paint, as a screen caret drawn by inverting would
    // need; ours is drawn by the paint itself, and a repaint request from here would only start
    // the next paint.
    if (w_.painting_) return;
    // A call that changes nothing ends here, so it neither restarts the timer nor disturbs the
    // blink phase.
    if (!w_.caretCreated_ || visible == w_.caretVisible_) return;
    w_.caretVisible_ = visible;
    w_.blinkOn_ = true;
    w_.viewport()->update(w_.caretRect_);
    // The flash time is a full on and off period, so the timer runs at half of it: 1000 ms toggles
    // the caret every 500 ms. With zero or less there is no timer, and the caret stays lit because
    // blinkOn_ was just set.
    const int flash = QApplication::cursorFlashTime();
    if (visible && flash > 0)
      w_.blinkTimer_.start(flash / 2, &w_);
    else
      w_.blinkTimer_.stop();
  }

  bool SetClipboard(std::string_view text, std::string_view block) override {
    QClipboard* cb = QGuiApplication::clipboard();
    if (cb == nullptr) return false;
    auto data = std::make_unique<QMimeData>();
    data->setText(w_.FromDocument(text));
    // The block keeps its mode byte; its text travels as UTF-8 so that an editor with another
    // encoding reads it right.
    if (!block.empty()) {
      // The first byte is copied raw and kept out of the text conversion; ClipboardBlock splits it
      // off again in the same way.
      QByteArray payload(1, block[0]);
      payload += w_.FromDocument(block.substr(1)).toUtf8();
      data->setData(QString::fromLatin1(kBlockMimeType), payload);
    }
    // The clipboard takes ownership of the mime data, hence the release.
    cb->setMimeData(data.release());
    return true;
  }
  bool ClipboardHasText() const override {
    const QMimeData* d = Mime();
    return d != nullptr && d->hasText();
  }
  bool ClipboardHasBlock() const override {
    const QMimeData* d = Mime();
    return d != nullptr && d->hasFormat(QString::fromLatin1(kBlockMimeType));
  }
  std::optional<std::string> ClipboardText() const override {
    const QMimeData* d = Mime();
    if (d == nullptr || !d->hasText()) return std::nullopt;
    return w_.ToDocument(d->text());
  }
  std::optional<std::string> ClipboardBlock() const override {
    const QMimeData* d = Mime();
    if (d == nullptr) return std::nullopt;
    const QByteArray payload = d->data(QString::fromLatin1(kBlockMimeType));
    // A missing format and an empty payload both end here, so payload[0] below exists. A payload
    // of one byte is a mode with an empty text.
    if (payload.isEmpty()) return std::nullopt;
    std::string block(1, payload[0]);
    block += w_.ToDocument(QString::fromUtf8(payload.mid(1)));
    return block;
  }

  void StartTimer(int milliseconds) override { w_.autoScrollTimer_.start(milliseconds, &w_); }
  void StopTimer() override { w_.autoScrollTimer_.stop(); }
  bool RequestIdleWork() override {
    // A zero timer fires once the events waiting are handled, and again until the work is done.
    if (!w_.idleTimer_.isActive()) w_.idleTimer_.start(0, &w_);
    return true;
  }
  TVpFontMetrics MeasureFont(const TVpFont& font, TFontStyles style) override {
    // A stock of its own leaves the style selected in the widget's drawer alone. It also keeps the
    // shared font record alive while the numbers are read from v.
    TheFontStock stock;
    stock.SetBaseFont(&font);
    stock.SetStyle(style);
    const TheFontVariant& v = stock.Current();
    return {v.AverageWidth, v.MaxWidth, v.CellWidth, v.CellHeight};
  }
  void Beep() override { QApplication::beep(); }

  void SetFocus() override { w_.setFocus(Qt::MouseFocusReason); }
  int DragThreshold() const override { return QApplication::startDragDistance(); }
  void StartDrag() override { w_.StartDrag(); }
  // A policy of ActionsContextMenu with no actions would show nothing, so it does not count as a
  // menu.
  bool HasPopupMenu() const override {
    return w_.contextMenuPolicy() == Qt::CustomContextMenu ||
           (w_.contextMenuPolicy() == Qt::ActionsContextMenu && !w_.actions().isEmpty());
  }

 private:
  // The pointer belongs to the clipboard and may become invalid when the contents change, so each
  // query fetches it anew instead of keeping it.
  static const QMimeData* Mime() {
    QClipboard* cb = QGuiApplication::clipboard();
    return cb != nullptr ? cb->mimeData() : nullptr;
  }
  TVpEdit& w_;
};

// ----- the canvas ----------------------------------------------------------------------------

class TVpEdit::Canvas : public TVpEditCanvas {
 public:
  Canvas(QPainter& p, TheTextDrawer& drawer) : p_(p), drawer_(drawer) {}

  void FillRect(const TVpRect& rect, TColor color) override {
    if (!rect.Empty()) p_.fillRect(ToQRect(rect), VpColorToQColor(color));
  }
  // The end point is not drawn: a line from (5, 0) to (5, 10) covers rows 0 to 9. Straight lines
  // are filled as rectangles one pixel thick, which needs no pen and so no saved painter state.
  void DrawLine(int x1, int y1, int x2, int y2, TColor color) override {
    const QColor c = VpColorToQColor(color);
    if (x1 == x2) {
      p_.fillRect(QRect(x1, std::min(y1, y2), 1, std::abs(y2 - y1)), c);
    } else if (y1 == y2) {
      p_.fillRect(QRect(std::min(x1, x2), y1, std::abs(x2 - x1), 1), c);
    } else {
      p_.save();
      p_.setPen(QPen(c, 1));
      // QPainter::drawLine includes its end point, so the end is pulled back one pixel on both
      // axes: (0, 0) to (4, 4) is drawn as far as (3, 3).
      const int sx = x2 > x1 ? 1 : -1, sy = y2 > y1 ? 1 : -1;
      p_.drawLine(x1, y1, x2 - sx, y2 - sy);
      p_.restore();
    }
  }
  void DrawTextCells(int x, int y, const TVpRect& box, std::string_view text,
                     TVpTextEncoding encoding, TColor foreground, TColor background,
                     TFontStyles style) override {
    // The drawer keeps its style and colours from call to call, so all three are set before every
    // text.
    drawer_.SetStyle(style);
    drawer_.SetForeColor(VpColorToQColor(foreground));
    drawer_.SetBackColor(VpColorToQColor(background));
    drawer_.DrawTextCells(x, y, ToQRect(box), text, encoding);
  }
  void DrawBookmarkGlyph(int digit, int x, int y, int sourceTop, int height) override {
    if (digit < 0 || digit > 9) return;
    // sourceTop and height select a band of the 14 rows, so a glyph can be drawn in part. A digit
    // outside 0 to 9 would point the source rectangle outside the strip.
    p_.drawImage(QPoint(x, y), BookmarkStrip(), QRect(digit * 11, sourceTop, 11, height));
  }
  void DrawImage(const TVpImageList&, int, int, int) override {
    // The core's image lists carry no pixels; the shell draws its own images.
  }

 private:
  QPainter& p_;
  TheTextDrawer& drawer_;
};

// ----- the widget ----------------------------------------------------------------------------

TVpEdit::TVpEdit(QWidget* parent) : QAbstractScrollArea(parent) {
  // The platform has to exist first, because the core is handed a plain pointer to it and may use
  // it from its constructor on.
  platform_ = std::make_unique<Platform>(*this);
  editor_ = std::make_unique<TCustomVpEdit>(platform_.get());
  LiveEditors().insert(this);
  // Every pixel is painted by the editor, so Qt may move pixels when scrolling.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setAutoFillBackground(false);
  // Without tracking, moves with no button held would not arrive, and mouseMoveEvent could not
  // keep the cursor shape up to date.
  viewport()->setMouseTracking(true);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setAcceptDrops(true);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // actionTriggered comes from actions on the bar and not from setValue, and it is sent before the
  // new slider position becomes the bar's value. The handler can therefore replace the outcome.
  connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
          [this](int action) { ScrollBarAction(sbVertical, action); });
  connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
          [this](int action) { ScrollBarAction(sbHorizontal, action); });
  connect(verticalScrollBar(), &QAbstractSlider::sliderReleased, this, [this] {
    ShowScrollHint(false);
    editor_->ScrollBarAction(sbVertical, saEndScroll, 0);
  });
  drawer_.SetBaseFont(&editor_->Font());
  editor_->WindowCreated();
}

TVpEdit::~TVpEdit() {
  // The editor leaves the set first, so DragSource can no longer find it while it is being taken
  // apart. The core is then destroyed here, while the platform and the widget members it works on
  // still exist.
  LiveEditors().erase(this);
  editor_.reset();
}

// The number in the drag data is compared with the addresses of live editors and is not itself
// turned into a pointer. Data that is no number, or that matches no live editor, gives nullptr.
TVpEdit* TVpEdit::DragSource(const QMimeData* data) {
  if (data == nullptr || !data->hasFormat(QString::fromLatin1(kDragMimeType))) return nullptr;
  bool ok = false;
  const quintptr id = data->data(QString::fromLatin1(kDragMimeType)).toULongLong(&ok);
  if (!ok) return nullptr;
  for (TVpEdit* e : LiveEditors())
    if (reinterpret_cast<quintptr>(e) == id) return e;
  return nullptr;
}

QLabel* TVpEdit::ScrollHint() {
  return HintLabel();
}

std::string TVpEdit::ToDocument(const QString& text) const {
  return VpEncodeDocumentText(text, CodePage());
}

QString TVpEdit::FromDocument(std::string_view bytes) const {
  return VpDecodeDocumentText(bytes, CodePage());
}

// Empty stands for UTF-8 inside the editor; otherwise this is the file's code page, or the default
// one if the file names none. The result is a view and not a copy, so use it at once and do not
// keep it across a change of the file encoding.
std::string_view TVpEdit::CodePage() const {
  if (editor_->Encoding() == teUtf8) return {};
  const std::string& page = editor_->Lines().FileEncoding().CodePage;
  return page.empty() ? kDefaultFallbackCodePage : std::string_view(page);
}

bool TVpEdit::event(QEvent* e) {
  if (e->type() == QEvent::ShortcutOverride) {
    // A key the editor has a binding for belongs to the editor, not to a menu shortcut.
    auto* k = static_cast<QKeyEvent*>(e);
    // This is the same translation as in keyPressEvent, so both agree on the key. Accepting the
    // override makes Qt deliver the key as an ordinary key press, where the binding is then
    // carried out.
    const TVpKeyPress press = VpKeyFromQt(k->key(), k->modifiers());
    if (press.Key != 0 &&
        editor_->Keystrokes().FindKeycode(press.Key, TVpShiftState::FromBits(press.Shift)) >= 0) {
      e->accept();
      return true;
    }
  }
  return QAbstractScrollArea::event(e);
}

// When this returns false the focus stays, and Qt passes the Tab on to keyPressEvent.
bool TVpEdit::focusNextPrevChild(bool next) {
  // With WantTabs, Tab and Shift+Tab are keys of the editor.
  if (editor_->WantTabs()) return false;
  return QAbstractScrollArea::focusNextPrevChild(next);
}

void TVpEdit::paintEvent(QPaintEvent* e) {
  // The drawer gets the font again only if the core's font now has another key. Info() is tested
  // first because BaseFont() reads through the record.
  if (!(drawer_.FontStock().Info() != nullptr &&
        drawer_.FontStock().BaseFont() == TheFontsInfoManager::FontKey(editor_->Font())))
    drawer_.SetBaseFont(&editor_->Font());
  // CharWidth() includes the extra, so it is cleared before the difference is taken. With a base
  // width of 8 and a core width of 10 the extra is 2; without the reset the next paint would
  // compute 10 - 10 and lose it.
  drawer_.SetCharExtra(0);
  drawer_.SetCharExtra(editor_->CharWidth() - drawer_.CharWidth());
  QPainter p(viewport());
  // The cached path needs a region that is exactly the caret. If Qt has merged the blink with
  // another update, the other branch paints everything asked for.
  if (CaretShown() && e->region() == QRegion(caretRect_)) {
    // The caret blinks: what lies under it is painted once, and each blink shows it again, so a
    // blinking caret costs no painting of text, however long its line.
    if (caretUnder_.isNull()) {
      // The image is sized in device pixels so that it stays sharp: at a ratio of 2, a caret of 2
      // x 16 gets an image of 4 x 32. Setting the ratio on the image lets the painter go on in
      // widget units.
      const qreal ratio = viewport()->devicePixelRatioF();
      QImage under(caretRect_.size() * ratio, QImage::Format_ARGB32_Premultiplied);
      under.setDevicePixelRatio(ratio);
      QPainter ip(&under);
      // PaintEditor works in viewport coordinates; the shift puts the caret's corner at the
      // image's origin.
      ip.translate(-caretRect_.topLeft());
      PaintEditor(ip, QRegion(caretRect_));
      ip.end();
      caretUnder_ = std::move(under);
    }
    p.drawImage(caretRect_.topLeft(), caretUnder_);
  } else {
    caretUnder_ = QImage();
    PaintEditor(p, e->region());
  }
  if (CaretShown() && blinkOn_ && e->region().intersects(caretRect_)) {
    // Inverting shows the caret on any background.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // XOR with white turns a channel of 0x20 into 0xDF. A second inversion would undo the first,
    // so it must fall on freshly painted pixels. The painter is clipped to the event's region,
    // which guarantees that even when only part of the caret is repainted.
    p.fillRect(caretRect_, Qt::white);
  }
}

void TVpEdit::PaintEditor(QPainter& p, const QRegion& region) {
  Canvas canvas(p, drawer_);
  // Set for each painting, since Recode or a newly loaded file can change the encoding in between.
  drawer_.SetCodePage(CodePage());
  drawer_.BeginDrawing(&p);
  // While this is set, ShowCaret does nothing and SetCaretRect requests no repaint, so a paint
  // cannot trigger the next one.
  painting_ = true;
  for (const QRect& r : region)
    editor_->Paint({r.left(), r.top(), r.right() + 1, r.bottom() + 1}, canvas);
  painting_ = false;
  drawer_.EndDrawing();
}

void TVpEdit::resizeEvent(QResizeEvent* e) {
  caretUnder_ = QImage();
  QAbstractScrollArea::resizeEvent(e);
  editor_->SizeOrFontChanged(false);
}

// The inherited version would repaint the whole viewport.
void TVpEdit::scrollContentsBy(int, int) {
  // The editor scrolls its window itself when its top line or left column changes.
}

void TVpEdit::ScrollBarAction(TVpScrollBar bar, int action) {
  QScrollBar* sb = bar == sbVertical ? verticalScrollBar() : horizontalScrollBar();
  TVpScrollAction a;
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
      a = saLineForth;
      break;
    case QAbstractSlider::SliderSingleStepSub:
      a = saLineBack;
      break;
    case QAbstractSlider::SliderPageStepAdd:
      a = saPageForth;
      break;
    case QAbstractSlider::SliderPageStepSub:
      a = saPageBack;
      break;
    case QAbstractSlider::SliderToMinimum:
      a = saStart;
      break;
    case QAbstractSlider::SliderToMaximum:
      a = saEnd;
      break;
    case QAbstractSlider::SliderMove:
      a = saThumbTrack;
      break;
    default:
      return;
  }
  // sliderPosition() is where the action would lead, while value() still holds what SetScrollBar
  // last wrote. Once this handler returns, Qt copies the slider position into the value, which is
  // why the position is set back below.
  editor_->ScrollBarAction(bar, a, sb->sliderPosition());
  // A SliderMove can also come without a held thumb. The hint is then not shown, because no
  // release would follow to hide it.
  if (bar == sbVertical && a == saThumbTrack && sb->isSliderDown() &&
      editor_->Options().Contains(eoShowScrollHint))
    ShowScrollHint(true);
  // The bar shows where the editor went, not where Qt would have put it.
  if (a != saThumbTrack) sb->setSliderPosition(sb->value());
}

void TVpEdit::ShowScrollHint(bool show) {
  QLabel* hint = HintLabel();
  if (!show) {
    hint->hide();
    return;
  }
  hint->setText(QStringLiteral("Top Line: %1").arg(editor_->TopLine()));
  hint->setMaximumWidth(200);
  hint->adjustSize();
  // The size has to be settled first, as the right edge is placed 4 pixels inside the viewport: a
  // label of 80 in a viewport of 600 starts at x = 516.
  const QPoint at = viewport()->mapToGlobal(QPoint(viewport()->width() - 4 - hint->width(), 10));
  hint->move(at);
  hint->show();
}

void TVpEdit::SetCaretRect(const QRect& r) {
  // An unchanged rectangle keeps the cache and the blink phase. ScrollWindow shifts caretRect_
  // along with the pixels, so putting the caret back in its old place after a scroll still counts
  // as a move.
  if (r == caretRect_) return;
  caretUnder_ = QImage();
  if (CaretShown() && !painting_) {
    viewport()->update(caretRect_);
    viewport()->update(r);
  }
  caretRect_ = r;
  blinkOn_ = true;  // a moving caret stays visible
}

// ----- keyboard ------------------------------------------------------------------------------

void TVpEdit::keyPressEvent(QKeyEvent* e) {
  // A key is offered to the core's bindings first, then command combinations are left to the
  // parent, and what remains is typed as text.
  const TVpKeyPress press = VpKeyFromQt(e->key(), e->modifiers());
  const Qt::KeyboardModifiers m = e->modifiers();
  if (press.Key != 0 && editor_->KeyDown(press.Key, TVpShiftState::FromBits(press.Shift))) {
    e->accept();
    return;
  }
  // Ctrl or Alt alone make a key a command key, not a character; both together are AltGr.
  const bool ctrl = m & Qt::ControlModifier, alt = m & Qt::AltModifier;
  if (ctrl != alt) {
    e->ignore();
    return;
  }
  if (!e->text().isEmpty()) TypeText(e->text());
  e->accept();
}

bool TVpEdit::Fits(const QString& text) const {
  if (editor_->Encoding() == teUtf8) return true;
  // One character missing from the page is enough to refuse the whole text. Going through UCS-4
  // makes a surrogate pair count as one character.
  const TVpCodePage& page = TVpCodePage::ForName(CodePage());
  for (char32_t ch : text.toUcs4())
    if (!page.Encode(ch)) return false;
  return true;
}

// Text that does not fit is put to OnUnencodable, which may switch the document to UTF-8. Its
// answer alone is not enough: the encoding is read again afterwards, and if it is still a code
// page the text is refused with a beep.
bool TVpEdit::MakeRoomFor(const QString& text) {
  if (Fits(text) || (OnUnencodable && OnUnencodable() && editor_->Encoding() == teUtf8))
    return true;
  platform_->Beep();
  return false;
}

// Works in two passes, so a failure leaves the document as it was: the first checks the lines and
// returns the place of the first character that cannot be converted, the second rewrites them.
// nullopt means success.
std::optional<TVpEditPosition> TVpEdit::Recode(const TVpFileEncoding& to) {
  TVpEditStringList& lines = editor_->Lines();
  const TVpFileEncoding from = lines.FileEncoding();
  const TVpCodePage* fromPage =
      from.Kind == fekCodePage ? &TVpCodePage::ForName(CodePage()) : nullptr;
  const TVpCodePage* toPage = to.Kind == fekCodePage ? &TVpCodePage::ForName(to.CodePage) : nullptr;
  // The pages are compared by address. Two null pointers mean that the lines hold UTF-8 before and
  // after, whatever the file on disk uses.
  const bool sameBytes = fromPage == toPage;  // the same code page, or UTF-8 inside both times
  // One line in the new encoding; `bad` receives the byte offset of the first character the new
  // encoding cannot hold. ASCII is the same in every one of them.
  auto convert = [&](std::string_view line, std::string* out, std::size_t* bad) {
    // Each round decodes one character at i, encodes it, and advances by the n bytes it took in
    // the source. With out null this is a pure check.
    for (std::size_t i = 0; i < line.size();) {
      char32_t ch;
      std::size_t n = 1;
      if (fromPage) {
        ch = fromPage->Decode(static_cast<unsigned char>(line[i]));
      } else if (static_cast<unsigned char>(line[i]) < 0x80) {
        ch = static_cast<unsigned char>(line[i]);
      } else if (const int len = text::Utf8SequenceLength(line, i); len > 0) {
        ch = text::DecodeUtf8(line, i);
        n = static_cast<std::size_t>(len);
      } else {
        if (bad) *bad = i;  // no character at all
        return false;
      }
      if (toPage) {
        const std::optional<char> b = toPage->Encode(ch);
        if (!b) {
          if (bad) *bad = i;
          return false;
        }
        if (out) *out += *b;
      } else if (out) {
        text::AppendUtf8(*out, ch);
      }
      i += n;
    }
    return true;
  };
  // UTF-16 cannot hold bytes that are no UTF-8 even where the bytes inside stay.
  for (int i = 0; (!sameBytes || to.IsUtf16()) && i < lines.Count(); ++i) {
    const std::string_view line = lines.View(i);
    std::size_t bad = 0;
    if (text::FirstNonAscii(line) < line.size() && !convert(line, nullptr, &bad)) {
      const TVpTextEncoding enc = lines.Encoding();
      int column = 1;
      // `bad` is a byte offset, but the column returned counts characters from 1. In the UTF-8
      // line "aü€" with the euro sign at byte 3, k goes 0, 1, 3 and the column is 3.
      for (std::size_t k = 0; k < bad; k = text::NextCharStart(enc, line, k))
        ++column;
      return TVpEditPosition{column, i + 1};
    }
  }
  if (sameBytes) {
    // The bytes in memory stay, so caret and undo remain valid. The document still counts as
    // modified because saving it will write a different file.
    lines.SetFileEncoding(to);
    editor_->SetModified(true);
    return std::nullopt;
  }
  auto converted = [&](std::string_view line) {
    std::string out;
    out.reserve(line.size());
    // The result needs no test, because the first pass has shown that the lines can be converted.
    convert(line, &out, nullptr);
    return out;
  };
  // The caret's column is a byte position, so it must be worked out from the old lines before they
  // are rewritten.
  TVpEditPosition caret = editor_->CaretXY();
  {
    const std::string_view line = lines.View(caret.Line - 1);
    const auto before = static_cast<std::size_t>(caret.Column - 1);
    // A caret inside a multi-byte character is moved back to its first byte; otherwise the prefix
    // would end in a broken sequence and its conversion would stop there.
    const std::size_t start =
        text::CharStart(lines.Encoding(), line, std::min(before, line.size()));
    // Within the line, the converted prefix gives the new column: after "éü" in a code page the
    // caret is at 3, and the 4 bytes of UTF-8 make it 5. Past the end it moves by the line's
    // growth: if 4 bytes become 6, column 10 becomes 12.
    if (before <= line.size())
      caret.Column = static_cast<int>(converted(line.substr(0, start)).size()) + 1;
    else
      caret.Column += static_cast<int>(converted(line).size()) - static_cast<int>(line.size());
  }
  editor_->IncUpdateLock();
  lines.BeginUpdate();
  for (int i = 0; i < lines.Count(); ++i) {
    const std::string_view line = lines.View(i);
    if (text::FirstNonAscii(line) < line.size()) lines.Put(i, converted(line));
  }
  // The encoding changes inside the same update as the bytes, so by EndUpdate the two agree again.
  lines.SetFileEncoding(to);
  lines.EndUpdate();
  // Undo steps from before refer to bytes and columns of the old encoding and cannot be applied to
  // the new lines.
  editor_->ClearUndo();
  editor_->SetCaretAndSelection(caret, caret, caret);
  editor_->SetModified(true);
  editor_->DecUpdateLock();
  viewport()->update();
  return std::nullopt;
}

void TVpEdit::TypeText(const QString& text) {
  if (!MakeRoomFor(text)) return;
  // Read after MakeRoomFor, which may just have switched the document to UTF-8.
  const bool utf8 = editor_->Encoding() == teUtf8;
  for (char32_t ch : text.toUcs4()) {
    // Control characters and DEL are not typed as text; such keys take effect through KeyDown in
    // keyPressEvent.
    if (ch < 0x20 || ch == 0x7F) continue;
    if (utf8) {
      if (ch < 0x80) {
        editor_->KeyPress(static_cast<char>(ch));
      } else {
        // A character of several bytes goes over in one call, é as C3 A9: the first byte as the
        // key and the whole sequence as the string.
        std::string seq;
        text::AppendUtf8(seq, ch);
        editor_->KeyPress(seq[0], seq.c_str());
      }
    } else if (const auto byte = TVpCodePage::ForName(CodePage()).Encode(ch)) {
      editor_->KeyPress(*byte);
    }
  }
}

void TVpEdit::inputMethodEvent(QInputMethodEvent* e) {
  // An event that carries just a composition in progress has an empty commit string; that fits,
  // and nothing is inserted. A refused text is still accepted as an event, so it is not passed on
  // to the parent.
  if (!MakeRoomFor(e->commitString())) {
    e->accept();
    return;
  }
  // Converted after MakeRoomFor, because the encoding may have changed there.
  const std::string s = ToDocument(e->commitString());
  if (!s.empty()) editor_->CommandProcessor(ecImeStr, '\0', s.c_str());
  e->accept();
}

QVariant TVpEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
  switch (query) {
    case Qt::ImEnabled:
      return true;
    case Qt::ImCursorRectangle:
      return caretRect_;
    default:
      return QAbstractScrollArea::inputMethodQuery(query);
  }
}

// ----- pointer -------------------------------------------------------------------------------

namespace {
// `out` is written only when the result is true. The callers return on false, so further mouse
// buttons have no effect on the core.
bool ButtonOf(Qt::MouseButton b, TVpMouseButton& out) {
  switch (b) {
    case Qt::LeftButton:
      out = mbLeft;
      return true;
    case Qt::RightButton:
      out = mbRight;
      return true;
    case Qt::MiddleButton:
      out = mbMiddle;
      return true;
    default:
      return false;
  }
}
}  // namespace

void TVpEdit::mousePressEvent(QMouseEvent* e) {
  TVpMouseButton b;
  if (!ButtonOf(e->button(), b)) return;
  const QPoint p = e->position().toPoint();
  editor_->MouseDown(b, ShiftOf(e->modifiers()), p.x(), p.y());
}

void TVpEdit::mouseMoveEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  // A move event names no button of its own, so the held ones are read from buttons().
  editor_->MouseMove(ShiftOf(e->modifiers()), e->buttons() & Qt::LeftButton, p.x(), p.y());
  const TCursor c = editor_->CursorAt(p.x(), p.y());
  viewport()->setCursor(c == crIBeam ? Qt::IBeamCursor : Qt::ArrowCursor);
}

void TVpEdit::mouseReleaseEvent(QMouseEvent* e) {
  TVpMouseButton b;
  if (!ButtonOf(e->button(), b)) return;
  const QPoint p = e->position().toPoint();
  editor_->MouseUp(b, ShiftOf(e->modifiers()), p.x(), p.y());
}

// Qt sends this in place of the second press, so the core gets DblClick without another MouseDown;
// the release that follows still reaches MouseUp.
void TVpEdit::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  const QPoint p = e->position().toPoint();
  editor_->DblClick(p.x(), p.y());
}

void TVpEdit::wheelEvent(QWheelEvent* e) {
  // In eighths of a degree, so one notch of a common wheel is 120. A purely horizontal movement
  // gives 0 and is not forwarded.
  const int delta = e->angleDelta().y();
  if (delta == 0) return;
  editor_->WheelScroll(delta, e->modifiers() & Qt::ControlModifier,
                       QApplication::wheelScrollLines());
  e->accept();
}

void TVpEdit::timerEvent(QTimerEvent* e) {
  if (e->timerId() == autoScrollTimer_.timerId()) {
    // A timer event carries no modifiers, so the keyboard is asked for its present state.
    editor_->TimerTick(ShiftOf(QGuiApplication::queryKeyboardModifiers()));
  } else if (e->timerId() == blinkTimer_.timerId()) {
    blinkOn_ = !blinkOn_;
    // Requesting exactly the caret's rectangle lets paintEvent take the cached path.
    viewport()->update(caretRect_);
  } else if (e->timerId() == idleTimer_.timerId()) {
    // False means no work is left; RequestIdleWork starts the timer again when there is more.
    if (!editor_->IdleWork()) idleTimer_.stop();
  } else {
    QAbstractScrollArea::timerEvent(e);
  }
}

void TVpEdit::focusInEvent(QFocusEvent* e) {
  QAbstractScrollArea::focusInEvent(e);
  editor_->FocusChanged(true);
}

void TVpEdit::focusOutEvent(QFocusEvent* e) {
  QAbstractScrollArea::focusOutEvent(e);
  editor_->FocusChanged(false);
}

// ----- drag and drop -------------------------------------------------------------------------

void TVpEdit::StartDrag() {
  auto mime = std::make_unique<QMimeData>();
  mime->setText(FromDocument(editor_->SelectedText()));
  mime->setData(QString::fromLatin1(kDragMimeType),
                QByteArray::number(static_cast<qulonglong>(reinterpret_cast<quintptr>(this))));
  // Neither object is deleted here: the drag owns the mime data, and Qt disposes of the drag
  // itself.
  auto* drag = new QDrag(this);
  drag->setMimeData(mime.release());
  // The editor that receives the drop does the moving (with its undo); nothing is left to do here.
  drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
}

void TVpEdit::dragEnterEvent(QDragEnterEvent* e) {
  // A drag from an editor is tested before files. On a read-only editor it falls through to the
  // other cases and is normally refused, since StartDrag adds no URLs.
  if (DragSource(e->mimeData()) != nullptr && !editor_->ReadOnly()) {
    e->setDropAction(e->modifiers() & Qt::ControlModifier ? Qt::CopyAction : Qt::MoveAction);
    e->accept();
  } else if (e->mimeData()->hasUrls() && editor_->Options().Contains(eoDropFiles)) {
    e->setDropAction(Qt::CopyAction);
    e->accept();
  } else {
    e->ignore();
  }
}

void TVpEdit::dragMoveEvent(QDragMoveEvent* e) {
  if (DragSource(e->mimeData()) != nullptr && !editor_->ReadOnly()) {
    const QPoint p = e->position().toPoint();
    // Keeps the core informed of the pointer during the drag; dragLeaveEvent tells it when the
    // drag goes elsewhere.
    editor_->DragOver(p.x(), p.y());
    e->setDropAction(e->modifiers() & Qt::ControlModifier ? Qt::CopyAction : Qt::MoveAction);
    e->accept();
  } else if (e->mimeData()->hasUrls() && editor_->Options().Contains(eoDropFiles)) {
    e->setDropAction(Qt::CopyAction);
    e->accept();
  } else {
    e->ignore();
  }
}

void TVpEdit::dragLeaveEvent(QDragLeaveEvent*) {
  editor_->DragLeft();
}

void TVpEdit::dropEvent(QDropEvent* e) {
  const QPoint p = e->position().toPoint();
  if (TVpEdit* source = DragSource(e->mimeData())) {
    if (!editor_->ReadOnly()) {
      // The position has to be reported first, because the place of the drop is then read from
      // CaretXY().
      editor_->DragOver(p.x(), p.y());
      editor_->DropText(source->Editor(), editor_->CaretXY(), e->modifiers() & Qt::ControlModifier,
                        e->modifiers() & Qt::ShiftModifier);
      setFocus(Qt::OtherFocusReason);
    }
    // Reported as a copy even for a move: DropText was given the source editor and has dealt with
    // both sides, so the drag source has nothing to remove.
    e->setDropAction(Qt::CopyAction);
    e->accept();
    return;
  }
  if (e->mimeData()->hasUrls()) {
    std::vector<std::string> files;
    // URLs that are not local files are skipped. The list may end up empty, and DropFiles decides
    // whether the drop counts as handled.
    for (const QUrl& url : e->mimeData()->urls())
      if (url.isLocalFile()) files.push_back(url.toLocalFile().toStdString());
    if (editor_->DropFiles(p.x(), p.y(), files)) {
      e->setDropAction(Qt::CopyAction);
      e->accept();
      return;
    }
  }
  e->ignore();
}

}  // namespace vp

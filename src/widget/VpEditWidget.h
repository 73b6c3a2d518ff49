// TVpEdit: the editor control on Qt. It owns an editor core and is its window: it implements the
// core's platform interface (repaints, scrolling, scroll bars, caret, clipboard, timer, font
// measuring) and a painter-backed canvas, and forwards keys, pointer, wheel, scroll bars, focus
// and drag-and-drop to the core.
//
// The core is owned, not inherited: it takes its platform at construction, the widget is that
// platform, and keeping the two apart keeps Qt's object model (QObject names, events, properties)
// out of the core's interface.
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QImage>
#include <QRect>
#include <functional>
#include <memory>
#include <optional>

#include "VpEdit.h"
#include "VpEditTextDrawer.h"

class QLabel;
class QMimeData;

namespace vp {

class TVpEdit : public QAbstractScrollArea {
 public:
  // MIME types of the clipboard's block format and of text dragged from an editor.
  static constexpr const char* kBlockMimeType = "application/x-vellumpad-control-block";
  static constexpr const char* kBlockFormatName = "Vellumpad Control Block Type";
  static constexpr const char* kDragMimeType = "application/x-vellumpad-editor-drag";

  explicit TVpEdit(QWidget* parent = nullptr);
  ~TVpEdit() override;

  TCustomVpEdit& Editor() { return *editor_; }
  const TCustomVpEdit& Editor() const { return *editor_; }
  TheTextDrawer& TextDrawer() { return drawer_; }

  // ----- the document's encoding
  // The code page of an 8-bit document; empty for UTF-8.
  std::string_view CodePage() const;
  // Whether every character of text has a byte in the document's code page (always in UTF-8).
  bool Fits(const QString& text) const;
  // Text about to be typed or pasted: true when it can go in whole, the document perhaps turned
  // to UTF-8 by OnUnencodable on the way; else beeps and the caller leaves the text out.
  bool MakeRoomFor(const QString& text);
  // Holds the document's characters in encoding `to` from now on (and saves them so). Where the
  // bytes change, the undo lists go, since they hold bytes of the old encoding; the caret stays
  // on its character, and the document counts as modified. When `to` cannot hold a character (or
  // UTF-16 a byte that is no UTF-8), nothing changes and the result is where it stands: its line
  // and its character's number in the line, both from 1.
  std::optional<TVpEditPosition> Recode(const TVpFileEncoding& to);
  // Asked when typed or pasted text holds a character the code page lacks; true when it made the
  // document UTF-8 (say, by Recode after asking the user).
  std::function<bool()> OnUnencodable;

  // The caret as it stands: its rectangle in viewport pixels, and whether it is shown at all
  // (blinking aside).
  QRect CaretRect() const { return caretRect_; }
  bool CaretShown() const { return caretCreated_ && caretVisible_; }
  // The editor that started the drag with this payload, if it still exists.
  static TVpEdit* DragSource(const QMimeData* data);
  // The hint shown while the vertical thumb is dragged (shared by all editors; may be null).
  static QLabel* ScrollHint();

 protected:
  bool event(QEvent* e) override;
  bool focusNextPrevChild(bool next) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;
  void keyPressEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void timerEvent(QTimerEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dragLeaveEvent(QDragLeaveEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  class Platform;
  class Canvas;
  friend class Platform;

  void TypeText(const QString& text);
  std::string ToDocument(const QString& text) const;
  QString FromDocument(std::string_view bytes) const;
  void ScrollBarAction(TVpScrollBar bar, int action);
  void ShowScrollHint(bool show);
  void SetCaretRect(const QRect& r);
  // Paints the editor's text, gutter and all, inside region onto p.
  void PaintEditor(QPainter& p, const QRegion& region);
  void StartDrag();

  TheTextDrawer drawer_;
  std::unique_ptr<Platform> platform_;
  std::unique_ptr<TCustomVpEdit> editor_;  // after platform_: destroyed first

  QBasicTimer autoScrollTimer_;
  QBasicTimer blinkTimer_;
  // Runs the editor's idle work (scanner states below the window) in slices while events let it.
  QBasicTimer idleTimer_;
  bool caretCreated_ = false;
  bool caretVisible_ = false;
  bool blinkOn_ = true;
  bool painting_ = false;  // inside paintEvent
  QSize caretSize_;
  QRect caretRect_;
  // What lies under the caret, painted once for its blinking; null when it must be painted again
  // (any change of the text or the window, and any paint of more than the caret).
  QImage caretUnder_;
};

}  // namespace vp

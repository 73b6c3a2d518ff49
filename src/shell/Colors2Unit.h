// The colours and fonts dialog: the colours and styles of every highlighter attribute, the
// editor settings' default and selection colours and their default font, all edited live.
// Nothing waits for an OK: each pick goes straight to the shared highlighters or the editor
// settings, so every open document shows it at once. Only the recent colours are the dialog's
// own, kept in the settings file.
#pragma once

#include <QDialog>
#include <QImage>
#include <functional>
#include <string>
#include <vector>

#include "ShellSupport.h"
#include "VpEditTypes.h"

class QFontDialog;
class QFrame;
class QLabel;
class QListWidget;
class QPainter;
class QPushButton;
class QStackedLayout;
class QToolButton;

namespace vp {

class TVpCustomHighlighter;
class TVpEditorSettings;
class TVpHighlighterSet;
class TVpIniFile;

// A widget that paints through a function: the previews and the sample of the dialog.
class TVpPaintBox : public QWidget {
 public:
  explicit TVpPaintBox(QWidget* parent = nullptr) : QWidget(parent) {}
  std::function<void(QPainter&, const QRect&)> OnPaint;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The 16 x 9 colour grid. Cells are at most 20 pixels; when the grid is smaller than that its
// leftover pixels go one each to the first columns and rows, so the cells fill it exactly. The
// colours come from CellColor; the grid itself only measures, paints and reports the mouse.
class TVpColorGrid : public QWidget {
 public:
  static constexpr int kColumns = 16;
  static constexpr int kRows = 9;
  static constexpr int kMaxCellSize = 20;

  explicit TVpColorGrid(QWidget* parent = nullptr);

  int ColumnWidth(int column) const;
  int RowHeight(int row) const;
  QRect CellRect(int column, int row) const;
  // The cell under a point, or false when the point lies outside every cell.
  bool CellAt(const QPoint& point, int& column, int& row) const;

  std::function<TColor(int column, int row)> CellColor;
  std::function<void(int column, int row, Qt::MouseButton button)> OnCellPressed;
  std::function<void(int column, int row)> OnCellHovered;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
};

class TfrmSetColors : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kMruCapacity = 15;
  // The two entries of the language list that are no language. The blank in front sorts them
  // first, and the font entry before the colours entry.
  static constexpr const char* kFontEntry = " Default  font";
  static constexpr const char* kColorsEntry = " Default colors";

  enum class TEntryKind { Font, Colors, Highlighter };

  // Edits settings and the highlighters of the set; the recent colours live in settingsFile
  // (none: they are not kept).
  TfrmSetColors(TVpEditorSettings& settings, TVpHighlighterSet& highlighters,
                TVpIniFile* settingsFile, QWidget* parent = nullptr);
  ~TfrmSetColors() override;

  // Runs the font dialog; empty: its own exec().
  TVpDialogRunner ExecHandler;

  // ----- what the dialog shows and edits
  TEntryKind ActiveKind() const { return kind_; }
  TVpCustomHighlighter* ActiveHighlighter() const { return highlighter_; }
  TColor CurForeground() const { return curForeground_; }
  TColor CurBackground() const { return curBackground_; }
  TFontStyles CurStyle() const { return curStyle_; }
  // The colour of a grid cell: the palette in rows 0 to 7, "no colour" hatched at the start of
  // row 8, then the recent colours; clNone outside the grid and for unused recent cells.
  TColor CellColor(int column, int row) const;
  // Most recent first.
  const std::vector<TColor>& MruColors() const { return mruColors_; }
  // The colour under the mouse, as the two previews show it.
  TColor HoveredColor() const { return hovered_; }

  // The text lblColor shows for a colour.
  static QString ColorInfoText(TColor color);
  // The name the font area gives a character set.
  static QString CharsetName(int script);

  // ----- controls
  QListWidget* lbHighlighters = nullptr;
  QPushButton* btnClose = nullptr;
  QWidget* pnlParent = nullptr;
  QListWidget* lbProps = nullptr;
  TVpPaintBox* pnlPreview = nullptr;
  TVpPaintBox* pnlText = nullptr;
  QWidget* tbStyle = nullptr;
  QToolButton* btnBold = nullptr;
  QToolButton* btnItalic = nullptr;
  QToolButton* btnUnderline = nullptr;
  QToolButton* btnStrike = nullptr;
  QFrame* pnlGrid = nullptr;  // the hover-sensitive panel around the grid
  TVpColorGrid* ColorGrid = nullptr;
  QLabel* lblColor = nullptr;
  TVpPaintBox* pbSample = nullptr;
  QPushButton* btnReset = nullptr;
  QWidget* pnlFont = nullptr;
  QLabel* lblFontName = nullptr;
  QLabel* lblCharset = nullptr;
  QLabel* lblFontSize = nullptr;
  QPushButton* btnChange = nullptr;
  QPushButton* btnFontReset = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  struct TSavedAttribute {
    TColor Background, Foreground;
    TFontStyles Style;
  };

  void BuildControls();
  void ChooseLanguage();
  void ChooseAttribute();
  void PickColor(int column, int row, Qt::MouseButton button);
  void RememberColor(TColor color);
  void StyleClicked();
  void ShowColorInfo(TColor color);
  void SetHovering(bool hovering);
  void Reset();
  void ShowFontInfo();
  void ChangeFont();
  void ApplyFont(const QFont& font, const QString& shownFor, const std::string& name);
  void SetCurForeground(TColor value);
  void SetCurBackground(TColor value);
  void SetCurStyle(TFontStyles value);
  void PaintPreview(QPainter& p, const QRect& r, TColor back, TColor text) const;
  void PaintSample(QPainter& p, const QRect& r) const;
  QFont DefaultFont() const;

  TVpEditorSettings& settings_;
  TVpHighlighterSet& highlighters_;
  TVpIniFile* settingsFile_;
  QImage imgPal;
  QStackedLayout* areas_ = nullptr;

  TEntryKind kind_ = TEntryKind::Font;
  TVpCustomHighlighter* highlighter_ = nullptr;
  TColor curForeground_ = 0;
  TColor curBackground_ = 0;
  TFontStyles curStyle_;
  TColor hovered_ = clNone;
  std::vector<TColor> mruColors_;
  bool centred_ = false;

  // What "&Reset" restores: the values the entry had when it was last chosen.
  std::vector<TSavedAttribute> savedAttributes_;
  TColor savedColors_[4] = {};  // background, text, selection background, selection text
  std::string savedFontName_;
  int savedFontSize_ = 0;
  int savedFontScript_ = 0;
};

// What the main window's "Editor colors" command runs: the dialog over parent, through run (the
// font dialog too), for one showing.
void RunEditorColorsDialog(TVpEditorSettings& settings, TVpHighlighterSet& highlighters,
                           TVpIniFile* settingsFile, QWidget* parent, const TVpDialogRunner& run);

}  // namespace vp

// Text on a fixed grid of cells. TheFontsInfoManager shares every base font's sixteen style
// variants among all editors; TheFontStock picks and measures the variant of one base font;
// TheTextDrawer draws bytes of a document's encoding with exactly one cell per character (two for
// an East Asian wide one), whatever the variant's own advances are.
#pragma once

#include <QColor>
#include <QFont>
#include <QRawFont>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "VpEditPlatform.h"
#include "VpEditTypes.h"
#include "VpTextEncoding.h"

class QPainter;
class QRect;

namespace vp {

class TVpCodePage;

class EheTextDrawerException : public EVpError {
  using EVpError::EVpError;
};
class EheFontStockException : public EVpError {
  using EVpError::EVpError;
};

// Maps the editor's colours, system colours included, to Qt's.
QColor VpColorToQColor(TColor color);

// One style variant of a base font, made on first use.
struct TheFontVariant {
  bool Created = false;
  QFont Font;
  QRawFont Raw;
  int CellWidth = 0;  // advance of "M" plus the glyph's overhang
  int DBCellWidth = 0;
  int CellHeight = 0;
  int Ascent = 0;
  int AverageWidth = 0;
  int MaxWidth = 0;
};

// The shared record of one base font: its description and its variants, indexed by the style as
// a 4-bit number (bold 1, italic 2, underline 4, strike-out 8).
struct TheFontInfo {
  TVpFont BaseFont;  // italic, underline and strike-out cleared: the key
  std::array<TheFontVariant, 16> Variants;
};

class TheFontsInfoManager {
 public:
  static TheFontsInfoManager& Instance();
  // The record for a font, shared with every other user of an equal key; it goes when the last
  // user lets go of it.
  std::shared_ptr<TheFontInfo> AcquireFontInfo(const TVpFont& font);
  // Records alive now.
  int InfoCount();
  static TVpFont FontKey(const TVpFont& font);

 private:
  std::vector<std::weak_ptr<TheFontInfo>> infos_;
};

class TheFontStock {
 public:
  // Null: "SetBaseFont: 'Value' must be specified."
  void SetBaseFont(const TVpFont* font);
  void SetStyle(TFontStyles style);
  const TheFontVariant& Current() const { return *current_; }
  const QFont& CurrentFont() const { return current_->Font; }
  int CharAdvance() const { return current_ ? current_->CellWidth : 0; }
  int CharHeight() const { return current_ ? current_->CellHeight : 0; }
  const TVpFont& BaseFont() const { return info_->BaseFont; }
  const TheFontInfo* Info() const { return info_.get(); }

 private:
  static void CreateFontVariant(const TVpFont& base, TFontStyles style, TheFontVariant& v);
  std::shared_ptr<TheFontInfo> info_;
  TVpFont font_;
  TFontStyles style_;
  TheFontVariant* current_ = nullptr;
};

class TheTextDrawer {
 public:
  explicit TheTextDrawer(TFontStyles baseStyle = TFontStyles{fsBold}) : baseStyle_(baseStyle) {}

  // Null: "SetBaseFont: 'Value' must be specified."
  void SetBaseFont(const TVpFont* font);
  void SetBaseStyle(TFontStyles style);
  void SetStyle(TFontStyles style);
  int CharWidth() const { return baseWidth_ + charExtra_; }
  int CharHeight() const { return baseHeight_; }
  void SetCharExtra(int extra) { charExtra_ = extra; }
  void SetForeColor(QColor c) { fore_ = c; }
  void SetBackColor(QColor c) { back_ = c; }
  TheFontStock& FontStock() { return stock_; }
  // The code page bytes of 8-bit text are shown in (an empty name: the default one).
  void SetCodePage(std::string_view name);

  void BeginDrawing(QPainter* painter);
  void EndDrawing();
  // Fills box with the back colour, then draws text (bytes of encoding) from cell (x, y) on,
  // clipped to box. Control bytes and bytes that are no character show as a hollow box.
  void DrawTextCells(int x, int y, const QRect& box, std::string_view text,
                     TVpTextEncoding encoding);

 private:
  void DrawMark(int x, int y, int cells);
  TheFontStock stock_;
  TFontStyles baseStyle_;
  bool hasFont_ = false;
  int baseWidth_ = 0;
  int baseHeight_ = 0;
  int charExtra_ = 0;
  QColor fore_ = Qt::black;
  QColor back_ = Qt::white;
  QPainter* painter_ = nullptr;
  const TVpCodePage* codePage_ = nullptr;
  int nesting_ = 0;
  std::vector<quint32> glyphs_;
  std::vector<QPointF> positions_;
};

}  // namespace vp

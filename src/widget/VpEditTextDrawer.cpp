/*
 * Paints text on a fixed grid of cells through a QPainter, with fonts built once per style and
 * shared between drawers. The manager hands out one font description per distinct key, the stock
 * picks or builds the variant for a style in it, and the drawer takes its cell size from the base
 * style and paints with the current variant. A base font must be set before a style can be chosen,
 * and text appears only between BeginDrawing and EndDrawing. Glyphs are placed by cell position,
 * not by the font's own advances.
 */
#include "VpEditTextDrawer.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <algorithm>

#include "VpCodePage.h"

namespace vp {

namespace {

constexpr char kNoFont[] = "SetBaseFont: 'Value' must be specified.";

// Each style has its own bit, giving 0 to 15: bold with underline is 1 + 4 = 5. The result indexes
// Variants, which needs a slot for every combination.
int StyleIndex(TFontStyles style) {
  return (style.Contains(fsBold) ? 1 : 0) | (style.Contains(fsItalic) ? 2 : 0) |
         (style.Contains(fsUnderline) ? 4 : 0) | (style.Contains(fsStrikeOut) ? 8 : 0);
}

}  // namespace

QColor VpColorToQColor(TColor color) {
  if (!IsSystemColor(color)) {
    // Red sits in the lowest byte: 0xFF8000 becomes red 0, green 0x80, blue 0xFF.
    const auto c = static_cast<std::uint32_t>(color);
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
  }
  // Fetched on each call, so a changed application palette shows at the next conversion.
  const QPalette pal = QGuiApplication::palette();
  switch (static_cast<std::uint32_t>(color) & 0xFF) {
    case 5:
      return pal.color(QPalette::Base);  // window
    case 8:
      return pal.color(QPalette::Text);  // window text
    case 13:
      return pal.color(QPalette::Highlight);
    case 14:
      return pal.color(QPalette::HighlightedText);
    case 15:
      return pal.color(QPalette::Button);  // button face
    case 16:
      return pal.color(QPalette::Dark);  // button shadow
    case 17:
      return pal.color(QPalette::Disabled, QPalette::Text);  // grey text
    case 18:
      return pal.color(QPalette::ButtonText);
    case 20:
      return pal.color(QPalette::Light);  // button highlight
    case 23:
      return pal.color(QPalette::ToolTipText);
    case 24:
      return pal.color(QPalette::ToolTipBase);
    case 7:
      return pal.color(QPalette::WindowText);  // menu text
    case 9:
      return pal.color(QPalette::HighlightedText);  // caption text
    default:
      return pal.color(QPalette::Window);
  }
}

// ----- TheFontsInfoManager -----------------------------------------------------------------------

TheFontsInfoManager& TheFontsInfoManager::Instance() {
  static TheFontsInfoManager manager;
  return manager;
}

// Fonts that differ only in colour, italic, underline or strikeout share one key. Bold stays in
// it, so a bold base font gets an entry of its own.
TVpFont TheFontsInfoManager::FontKey(const TVpFont& font) {
  TVpFont key = font;
  key.Style.Exclude(fsItalic);
  key.Style.Exclude(fsUnderline);
  key.Style.Exclude(fsStrikeOut);
  key.Color = clNone;  // the colour is no part of a font's description
  return key;
}

// The list holds weak pointers only: an entry lives as long as some caller keeps the returned
// pointer, and expired ones are dropped here before the search.
std::shared_ptr<TheFontInfo> TheFontsInfoManager::AcquireFontInfo(const TVpFont& font) {
  const TVpFont key = FontKey(font);
  std::erase_if(infos_, [](const std::weak_ptr<TheFontInfo>& w) { return w.expired(); });
  for (const auto& weak : infos_)
    if (auto info = weak.lock(); info && info->BaseFont == key) return info;
  auto info = std::make_shared<TheFontInfo>();
  info->BaseFont = key;
  infos_.push_back(info);
  return info;
}

int TheFontsInfoManager::InfoCount() {
  std::erase_if(infos_, [](const std::weak_ptr<TheFontInfo>& w) { return w.expired(); });
  return static_cast<int>(infos_.size());
}

// ----- TheFontStock ------------------------------------------------------------------------------

void TheFontStock::SetBaseFont(const TVpFont* font) {
  if (font == nullptr) throw EheFontStockException(kNoFont);
  auto info = TheFontsInfoManager::Instance().AcquireFontInfo(*font);
  font_ = *font;
  // The key is unchanged, so the current variant stays valid. The style is not applied on this
  // path; a caller that needs it must call SetStyle.
  if (info == info_) return;
  info_ = std::move(info);
  // The old pointer led into the previous description, which the assignment above may have
  // destroyed.
  current_ = nullptr;
  SetStyle(font->Style);
}

// The style argument alone decides the look; base.Style is not consulted.
void TheFontStock::CreateFontVariant(const TVpFont& base, TFontStyles style, TheFontVariant& v) {
  QFont f(QString::fromStdString(base.Name));
  f.setPointSize(std::max(1, base.Size));
  f.setStyleHint(QFont::TypeWriter);
  // Kerning would make a glyph's place depend on its neighbour, which a grid cannot follow.
  f.setKerning(false);
  f.setWeight(style.Contains(fsBold) ? QFont::Bold : QFont::Normal);
  f.setItalic(style.Contains(fsItalic));
  f.setUnderline(style.Contains(fsUnderline));
  f.setStrikeOut(style.Contains(fsStrikeOut));
  v.Font = f;
  v.Raw = QRawFont::fromFont(f);
  const QFontMetrics fm(f);
  const QChar m(u'M');
  // A negative right bearing means the M reaches past its advance, so the overhang is added:
  // advance 8 and bearing -1 give a cell of 9.
  v.CellWidth = std::max(1, fm.horizontalAdvance(m) + std::max(0, -fm.rightBearing(m)));
  v.DBCellWidth = INT32_MAX;  // the grid gives wide characters two cells instead
  v.CellHeight = std::max(1, fm.height());
  v.Ascent = fm.ascent();
  if (QFontInfo(f).fixedPitch()) {
    v.AverageWidth = v.MaxWidth = v.CellWidth;
  } else {
    v.AverageWidth = fm.averageCharWidth();
    // Kept above the average, so equal widths occur only for a fixed-pitch font.
    v.MaxWidth = std::max(fm.maxWidth(), v.AverageWidth + 1);
  }
  v.Created = true;
}

void TheFontStock::SetStyle(TFontStyles style) {
  if (!info_) throw EheFontStockException(kNoFont);
  // The variants belong to the shared description, so one built here is ready for other stocks
  // with the same key.
  TheFontVariant& v = info_->Variants[static_cast<std::size_t>(StyleIndex(style))];
  style_ = style;
  if (&v == current_) return;
  if (!v.Created) {
    TVpFont base = info_->BaseFont;
    CreateFontVariant(base, style, v);
  }
  current_ = &v;
}

// ----- TheTextDrawer -----------------------------------------------------------------------------

void TheTextDrawer::SetBaseFont(const TVpFont* font) {
  if (font == nullptr) throw EheTextDrawerException(kNoFont);
  stock_.SetBaseFont(font);
  // The grid is measured in the base style, before the switch to the font's own style below;
  // otherwise the cell size would follow whatever style the font carries.
  stock_.SetStyle(baseStyle_);
  baseWidth_ = stock_.CharAdvance();
  baseHeight_ = stock_.CharHeight();
  hasFont_ = true;
  SetStyle(font->Style);
}

void TheTextDrawer::SetBaseStyle(TFontStyles style) {
  if (style == baseStyle_) return;
  baseStyle_ = style;
  // Without a font the style is only remembered; SetBaseFont measures with it later.
  if (!hasFont_) return;
  stock_.SetStyle(style);
  baseWidth_ = stock_.CharAdvance();
  baseHeight_ = stock_.CharHeight();
}

void TheTextDrawer::SetStyle(TFontStyles style) {
  if (!hasFont_) throw EheTextDrawerException(kNoFont);
  stock_.SetStyle(style);
  if (painter_ != nullptr) painter_->setFont(stock_.CurrentFont());
}

void TheTextDrawer::SetCodePage(std::string_view name) {
  // Only the address is kept, so the code page object must outlive its use here.
  codePage_ = &TVpCodePage::ForName(name);
}

// A nested call with the same painter only raises the count; the state is saved once and restored
// by the outermost EndDrawing.
void TheTextDrawer::BeginDrawing(QPainter* painter) {
  if (painter != painter_) {
    painter_ = painter;
    painter_->save();
    if (hasFont_) painter_->setFont(stock_.CurrentFont());
  }
  ++nesting_;
}

void TheTextDrawer::EndDrawing() {
  // A surplus call finds the count at 0 and does nothing.
  if (nesting_ > 0 && --nesting_ == 0 && painter_ != nullptr) {
    painter_->restore();
    painter_ = nullptr;
  }
}

void TheTextDrawer::DrawMark(int x, int y, int cells) {
  // A hollow box inside the cell: visible, and no glyph of any font can be mistaken for it.
  const int w = CharWidth() * cells;
  const int h = baseHeight_;
  // With a cell of 8 by 16 this is a 5 by 8 rectangle at x + 1, y + 4. The outline adds one pixel,
  // leaving a free column on both sides.
  const QRect r(x + 1, y + h / 4, std::max(1, w - 3), std::max(1, h / 2));
  painter_->setPen(fore_);
  painter_->setBrush(Qt::NoBrush);
  painter_->drawRect(r);
}

void TheTextDrawer::DrawTextCells(int x, int y, const QRect& box, std::string_view text,
                                  TVpTextEncoding encoding) {
  if (painter_ == nullptr) return;
  // Comes before the empty-text check, so a call without text still clears the box.
  painter_->fillRect(box, back_);
  if (text.empty() || !hasFont_) return;
  painter_->save();
  painter_->setClipRect(box, Qt::IntersectClip);
  painter_->setPen(fore_);
  const TheFontVariant& v = stock_.Current();
  const int cw = CharWidth();
  // A variant wider than the cell (bold of some fonts) would spill into its neighbour: such
  // glyphs are drawn one by one, each clipped to its own cells.
  const bool perCell = v.CellWidth > cw;
  const qreal baseline = y + v.Ascent;
  const TVpCodePage* page = nullptr;
  if (encoding == teCodePage) page = codePage_ ? codePage_ : &TVpCodePage::ForName({});
  glyphs_.clear();
  positions_.clear();

  // Draws the collected glyphs as one run. Positions are already in painter coordinates, hence the
  // zero origin. Underline and strikeout are passed on separately, as a raw font does not carry
  // them.
  auto flush = [&] {
    if (glyphs_.empty()) return;
    QGlyphRun run;
    run.setRawFont(v.Raw);
    run.setGlyphIndexes(QList<quint32>(glyphs_.begin(), glyphs_.end()));
    run.setPositions(QList<QPointF>(positions_.begin(), positions_.end()));
    run.setUnderline(v.Font.underline());
    run.setStrikeOut(v.Font.strikeOut());
    painter_->drawGlyphRun(QPointF(0, 0), run);
    glyphs_.clear();
    positions_.clear();
  };

  int cx = x;
  // QRect::right() is left + width - 1, so one is added to get an exclusive edge.
  const int right = box.right() + 1;
  std::size_t i = 0;
  while (i < text.size() && cx < right) {
    const auto b = static_cast<unsigned char>(text[i]);
    char32_t ch;
    std::size_t len = 1;
    int cells = 1;
    bool mark = false;
    if (page != nullptr) {
      ch = page->Decode(b);
    } else if (b < 0x80) {
      ch = b;
    } else {
      const int n = text::Utf8SequenceLength(text, i);
      if (n == 0) {
        mark = true;  // a byte that starts no character
        ch = 0xFFFD;
      } else {
        ch = text::DecodeUtf8(text, i);
        len = static_cast<std::size_t>(n);
        cells = text::IsWideCodePoint(ch) ? 2 : 1;
      }
    }
    // Control characters from either encoding become marks, judged after decoding.
    if (ch < 0x20 || ch == 0x7F || (ch >= 0x80 && ch < 0xA0)) mark = true;
    const int cellRight = cx + cw * cells;
    // Characters wholly left of the box are not drawn but still advance cx, so later ones keep
    // their cells.
    if (cellRight > box.left()) {
      if (mark) {
        flush();
        DrawMark(cx, y, cells);
      } else if (ch != U' ') {
        quint32 glyph = 0;
        // Passed in as room for one glyph and read back as the number found; anything but one
        // counts as missing, as does glyph 0.
        int count = 1;
        QString s = QString::fromUcs4(&ch, 1);
        if (!v.Raw.glyphIndexesForChars(s.constData(), static_cast<int>(s.size()), &glyph,
                                        &count) ||
            count != 1)
          glyph = 0;
        if (glyph != 0 && !perCell) {
          glyphs_.push_back(glyph);
          positions_.emplace_back(cx, baseline);
        } else {
          // Missing from the font (the toolkit falls back to another) or too wide: one cell,
          // clipped to it.
          flush();
          painter_->save();
          // setClipRect replaces the clip by default, so the box is intersected by hand. The
          // restore below brings back the clip for the whole box.
          painter_->setClipRect(QRect(cx, y, cw * cells, box.bottom() + 1 - y).intersected(box));
          painter_->setFont(v.Font);
          painter_->drawText(QPointF(cx, baseline), s);
          painter_->restore();
        }
      }
    }
    cx = cellRight;
    i += len;
  }
  // Must run before the restore, while the pen and clip set above still apply.
  flush();
  painter_->restore();
}

}  // namespace vp

// A canvas that records what the editor paints, and a pixel grid that replays it, so a test can
// ask both "which calls" and "what colour does this cell end up".
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "VpEditCanvas.h"
#include "VpEditMiscClasses.h"

namespace vp::test {

class RecordingCanvas : public TVpEditCanvas {
 public:
  struct Fill {
    TVpRect Rect;
    TColor Color;
  };
  struct Line {
    int X1, Y1, X2, Y2;
    TColor Color;
  };
  struct Text {
    int X, Y;
    TVpRect Box;
    std::string Bytes;
    TVpTextEncoding Encoding;
    TColor Fg, Bg;
    TFontStyles Style;
  };
  struct Glyph {
    int Index, X, Y, SourceTop, Height;
    bool Internal;
  };
  // One painted pixel: its background, and the text colour and byte when a character covers it.
  struct Pixel {
    TColor Bg = clNone;
    TColor Fg = clNone;
    TColor Line = clNone;
  };

  std::vector<Fill> fills;
  std::vector<Line> lines;
  std::vector<Text> texts;
  std::vector<Glyph> glyphs;
  // Rectangles every call touched, to check the clip is kept.
  std::vector<TVpRect> touched;

  void FillRect(const TVpRect& rect, TColor color) override {
    fills.push_back({rect, color});
    touched.push_back(rect);
    Paint(rect, color);
  }
  void DrawLine(int x1, int y1, int x2, int y2, TColor color) override {
    lines.push_back({x1, y1, x2, y2, color});
    touched.push_back({std::min(x1, x2), std::min(y1, y2), std::max(x1, x2) + 1,
                       std::max(y1, y2) + (y1 == y2 ? 1 : 0)});
    if (x1 == x2)
      for (int y = y1; y < y2; ++y)
        Cell(x1, y).Line = color;
  }
  void DrawTextCells(int x, int y, const TVpRect& box, std::string_view text, TVpTextEncoding enc,
                     TColor fg, TColor bg, TFontStyles style) override {
    texts.push_back({x, y, box, std::string(text), enc, fg, bg, style});
    touched.push_back(box);
    Paint(box, bg, fg);
  }
  void DrawBookmarkGlyph(int digit, int x, int y, int sourceTop, int height) override {
    glyphs.push_back({digit, x, y, sourceTop, height, true});
    touched.push_back({x, y, x + 11, y + height});
  }
  void DrawImage(const TVpImageList& images, int index, int x, int y) override {
    glyphs.push_back({index, x, y, 0, images.Height(), false});
    touched.push_back({x, y, x + images.Width(), y + images.Height()});
  }

  void Clear() { *this = RecordingCanvas(); }

  // The last colours painted at a pixel.
  Pixel At(int x, int y) const {
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return {};
    return grid_[static_cast<std::size_t>(y * kWidth + x)];
  }

  // The bytes of every text call, joined in call order.
  std::string AllText() const {
    std::string s;
    for (const Text& t : texts)
      s += t.Bytes;
    return s;
  }

 private:
  static constexpr int kWidth = 1024;
  static constexpr int kHeight = 512;
  Pixel& Cell(int x, int y) {
    static Pixel outside;
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return outside = {};
    return grid_[static_cast<std::size_t>(y * kWidth + x)];
  }
  void Paint(const TVpRect& r, TColor bg, TColor fg = clNone) {
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        Cell(x, y) = {bg, fg, clNone};
  }
  std::vector<Pixel> grid_ = std::vector<Pixel>(static_cast<std::size_t>(kWidth * kHeight));
};

}  // namespace vp::test

// A window for the editor core that records what the core asks of it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "VpEditPlatform.h"

namespace vp::test {

class FakePlatform : public TVpEditPlatform {
 public:
  bool windowExists = true;
  bool focused = true;
  int width = 802;   // 30 gutter + 2 + 96 columns of 8 pixels
  int height = 400;  // 25 lines of 16 pixels
  std::vector<TVpRect> invalidated;
  std::vector<int> scrolledBy;
  std::map<TVpScrollBar, TVpScrollBarState> bars;
  std::optional<std::string> clipText, clipBlock;
  bool refuseClipboard = false;
  int beeps = 0;
  bool idle = false;  // whether the editor may leave work for IdleWork()
  int idleRequests = 0;

  bool WindowExists() const override { return windowExists; }
  bool Focused() const override { return focused; }
  int ClientWidth() const override { return width; }
  int ClientHeight() const override { return height; }
  void InvalidateRect(const TVpRect& rect) override { invalidated.push_back(rect); }
  void ScrollWindow(int, int dy) override { scrolledBy.push_back(dy); }
  void SetScrollBar(TVpScrollBar bar, const TVpScrollBarState& state) override {
    bars[bar] = state;
  }
  void CreateCaret(int, int) override {}
  void DestroyCaret() override {}
  void MoveCaret(int, int) override {}
  void ShowCaret(bool) override {}
  bool SetClipboard(std::string_view text, std::string_view block) override {
    if (refuseClipboard) return false;
    clipText = std::string(text);
    clipBlock = std::string(block);
    return true;
  }
  bool ClipboardHasText() const override { return clipText.has_value(); }
  bool ClipboardHasBlock() const override { return clipBlock.has_value(); }
  std::optional<std::string> ClipboardText() const override { return clipText; }
  std::optional<std::string> ClipboardBlock() const override { return clipBlock; }
  void StartTimer(int) override {}
  void StopTimer() override {}
  // Every font is 8 × 16 in every style, except "Arial", which is proportional.
  TVpFontMetrics MeasureFont(const TVpFont& font, TFontStyles) override {
    if (font.Name == "Arial") return {7, 12, 7, 15};
    return {8, 8, 8, 16};
  }
  void Beep() override { ++beeps; }
  bool RequestIdleWork() override {
    ++idleRequests;
    return idle;
  }
};

}  // namespace vp::test

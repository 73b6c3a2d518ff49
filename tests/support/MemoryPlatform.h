// A window that exists, of a given client size, that measures every font as 8 × 16 pixels and
// keeps its clipboard in memory; it draws nothing. For benchmarks and fuzz targets, which need
// the editor core to behave as in a window without a window.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "VpEditPlatform.h"

namespace vp::test {

class MemoryPlatform : public TVpEditPlatform {
 public:
  MemoryPlatform(int clientWidth, int clientHeight)
      : clientWidth_(clientWidth), clientHeight_(clientHeight) {}

  bool WindowExists() const override { return true; }
  bool Focused() const override { return true; }
  int ClientWidth() const override { return clientWidth_; }
  int ClientHeight() const override { return clientHeight_; }
  void InvalidateRect(const TVpRect&) override {}
  void ScrollWindow(int, int) override {}
  void SetScrollBar(TVpScrollBar, const TVpScrollBarState&) override {}
  void CreateCaret(int, int) override {}
  void DestroyCaret() override {}
  void MoveCaret(int, int) override {}
  void ShowCaret(bool) override {}
  bool SetClipboard(std::string_view t, std::string_view b) override {
    text = t;
    block = b;
    return true;
  }
  bool ClipboardHasText() const override { return !text.empty(); }
  bool ClipboardHasBlock() const override { return !block.empty(); }
  std::optional<std::string> ClipboardText() const override { return text; }
  std::optional<std::string> ClipboardBlock() const override { return block; }
  void StartTimer(int) override {}
  void StopTimer() override {}
  TVpFontMetrics MeasureFont(const TVpFont&, TFontStyles) override { return {8, 8, 8, 16}; }
  void Beep() override {}
  // Whether the editor may leave work for idle time (a window does; the default does it at once).
  bool idle = false;
  bool RequestIdleWork() override { return idle; }

  std::string text, block;

 private:
  int clientWidth_;
  int clientHeight_;
};

}  // namespace vp::test

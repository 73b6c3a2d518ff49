#include "VpTokenDump.h"

#include <array>
#include <charconv>

#include "VpTextEncoding.h"

namespace vp {

namespace {

// Collects output and hands it on in blocks of about 64 KiB.
class TBlockWriter {
 public:
  explicit TBlockWriter(const TVpWriteProc& write) : write_(write) { buf_.reserve(kBlock + 4096); }
  ~TBlockWriter() { Flush(); }
  TBlockWriter(const TBlockWriter&) = delete;
  TBlockWriter& operator=(const TBlockWriter&) = delete;

  std::string& Buf() { return buf_; }
  void LineDone() {
    if (buf_.size() >= kBlock) Flush();
  }
  void Flush() {
    if (!buf_.empty()) write_(buf_);
    buf_.clear();
  }

 private:
  static constexpr std::size_t kBlock = 65536;
  const TVpWriteProc& write_;
  std::string buf_;
};

template <typename Int>
void AppendInt(std::string& out, Int value) {
  char tmp[24];
  const auto res = std::to_chars(tmp, tmp + sizeof tmp, value);
  out.append(tmp, res.ptr);
}

void AppendHex2(std::string& out, unsigned value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  out += kDigits[(value >> 4) & 15];
  out += kDigits[value & 15];
}

// Scans the document as the editor does; onToken(lineIndex, text) sees each token while it is
// the current one, onLineEnd(lineIndex, text, range) each line's end.
template <typename OnToken, typename OnLineEnd>
void ScanLines(TVpCustomHighlighter& hl, const TVpEditStringList& lines, OnToken&& onToken,
               OnLineEnd&& onLineEnd) {
  hl.ResetRangeState();
  std::int32_t range = hl.CurrentRange();
  for (int i = 0; i < lines.Count(); ++i) {
    const std::string_view text = lines.View(i);
    hl.SetRangeState(range);
    hl.StartLine(text, i);
    while (!hl.AtLineEnd()) {
      onToken(i, text);
      hl.NextToken();
    }
    range = hl.CurrentRange();
    onLineEnd(i, text, range);
  }
}

// How a stretch of text looks; equal looks are written as one run.
struct TLook {
  std::int32_t Fore = -1;
  std::int32_t Back = -1;
  std::uint32_t Style = 0;
  friend bool operator==(const TLook&, const TLook&) = default;
  bool Plain() const { return Fore < 0 && Back < 0 && Style == 0; }
};

TLook LookOf(const TVpHighlighterAttributes* attr) {
  if (attr == nullptr) return {};
  return {ColorToRgb(attr->Foreground()), ColorToRgb(attr->Background()), attr->Style().Bits()};
}

// Walks a line's tokens as runs of equal look over the line's own bytes. Bytes the tokens do not
// cover (those after a zero byte) come last, plain. A token outside the line or overlapping an
// earlier one is clipped rather than trusted.
template <typename Emit>
class TRunCollector {
 public:
  explicit TRunCollector(Emit& emit) : emit_(emit) {}

  void Token(std::string_view text, int start, int length, const TLook& look) {
    std::size_t from = start < 0 ? 0 : static_cast<std::size_t>(start);
    std::size_t to = from + (length < 0 ? 0 : static_cast<std::size_t>(length));
    if (to > text.size()) to = text.size();
    if (from < pos_) from = pos_;
    if (from >= to) return;
    if (from > pos_) Add(text, pos_, from, TLook{});
    Add(text, from, to, look);
    pos_ = to;
  }
  void LineEnd(std::string_view text) {
    if (pos_ < text.size()) Add(text, pos_, text.size(), TLook{});
    if (runEnd_ > runStart_) emit_(text.substr(runStart_, runEnd_ - runStart_), look_);
    pos_ = runStart_ = runEnd_ = 0;
    look_ = {};
  }

 private:
  void Add(std::string_view text, std::size_t from, std::size_t to, const TLook& look) {
    if (runEnd_ == from && look == look_) {
      runEnd_ = to;
      return;
    }
    if (runEnd_ > runStart_) emit_(text.substr(runStart_, runEnd_ - runStart_), look_);
    runStart_ = from;
    runEnd_ = to;
    look_ = look;
  }

  Emit& emit_;
  std::size_t pos_ = 0;
  std::size_t runStart_ = 0;
  std::size_t runEnd_ = 0;
  TLook look_;
};

template <typename Emit, typename OnLineDone>
void WriteRuns(TVpCustomHighlighter& hl, const TVpEditStringList& lines, Emit&& emit,
               OnLineDone&& onLineDone) {
  TRunCollector<Emit> runs(emit);
  ScanLines(
      hl, lines,
      [&](int, std::string_view text) {
        runs.Token(text, hl.TokenStart(), static_cast<int>(hl.TokenText().size()),
                   LookOf(hl.TokenAttribute()));
      },
      [&](int, std::string_view text, std::int32_t) {
        runs.LineEnd(text);
        onLineDone();
      });
}

bool IsControl(unsigned char c) {
  return c < 0x20 || c == 0x7F;
}

void AppendCaret(std::string& out, unsigned char c) {
  out += '^';
  out += c == 0x7F ? '?' : static_cast<char>(c + 0x40);
}

// Characters that steer a terminal or reorder the text around them: the C1 controls and the
// bidirectional formatting characters.
bool IsInvisibleControl(char32_t cp) {
  return (cp >= 0x80 && cp <= 0x9F) || cp == 0x061C || cp == 0x200E || cp == 0x200F ||
         (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

// Appends text with every control shown as visible characters: C0 controls other than tab and
// DEL as ^X, a byte 0x80-0x9F that is no part of a well-formed UTF-8 sequence as <HH> (an 8-bit
// terminal takes it for a control), and C1 and bidirectional controls written in UTF-8 as
// <U+HHHH>. copy(out, bytes) appends the rest, and the escapes too, in the output's own form.
// A run cut inside a UTF-8 sequence is safe: the output puts a sequence of its own (a colour, a
// tag) between the two parts, which no reader joins into one character.
template <typename Copy>
void AppendVisible(std::string& out, std::string_view text, Copy&& copy) {
  std::size_t plain = 0;
  std::size_t i = 0;
  std::string shown;
  const auto show = [&](std::size_t length) {
    copy(out, text.substr(plain, i - plain));
    copy(out, shown);
    shown.clear();
    i += length;
    plain = i;
  };
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      if (IsControl(c) && c != '\t') {
        AppendCaret(shown, c);
        show(1);
      } else {
        ++i;
      }
      continue;
    }
    const int length = text::Utf8SequenceLength(text, i);
    if (length == 0) {
      if (c <= 0x9F) {
        shown += '<';
        AppendHex2(shown, c);
        shown += '>';
        show(1);
      } else {
        ++i;
      }
      continue;
    }
    const char32_t cp = text::DecodeUtf8(text, i);
    if (IsInvisibleControl(cp)) {
      shown += "<U+";
      AppendHex2(shown, static_cast<unsigned>(cp >> 8));
      AppendHex2(shown, static_cast<unsigned>(cp & 0xFF));
      shown += '>';
      show(static_cast<std::size_t>(length));
    } else {
      i += static_cast<std::size_t>(length);
    }
  }
  copy(out, text.substr(plain));
}

void AppendAnsiText(std::string& out, std::string_view text) {
  AppendVisible(out, text, [](std::string& o, std::string_view bytes) { o += bytes; });
}

void AppendHtmlEscaped(std::string& out, std::string_view text) {
  for (const char ch : text) {
    switch (ch) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += ch;
    }
  }
}

void AppendHtmlText(std::string& out, std::string_view text) {
  AppendVisible(out, text, AppendHtmlEscaped);
}

void AppendRgb(std::string& out, std::int32_t rgb, char sep) {
  AppendInt(out, (rgb >> 16) & 0xFF);
  out += sep;
  AppendInt(out, (rgb >> 8) & 0xFF);
  out += sep;
  AppendInt(out, rgb & 0xFF);
}

void AppendCssColor(std::string& out, std::int32_t rgb) {
  out += '#';
  AppendHex2(out, static_cast<unsigned>((rgb >> 16) & 0xFF));
  AppendHex2(out, static_cast<unsigned>((rgb >> 8) & 0xFF));
  AppendHex2(out, static_cast<unsigned>(rgb & 0xFF));
}

bool Has(std::uint32_t style, TFontStyle s) {
  return (style >> s) & 1u;
}

void AppendSgr(std::string& out, const TLook& look) {
  out += "\x1b[0";
  if (Has(look.Style, fsBold)) out += ";1";
  if (Has(look.Style, fsItalic)) out += ";3";
  if (Has(look.Style, fsUnderline)) out += ";4";
  if (Has(look.Style, fsStrikeOut)) out += ";9";
  if (look.Fore >= 0) {
    out += ";38;2;";
    AppendRgb(out, look.Fore, ';');
  }
  if (look.Back >= 0) {
    out += ";48;2;";
    AppendRgb(out, look.Back, ';');
  }
  out += 'm';
}

void AppendCss(std::string& out, const TLook& look) {
  if (look.Fore >= 0) {
    out += "color:";
    AppendCssColor(out, look.Fore);
    out += ';';
  }
  if (look.Back >= 0) {
    out += "background-color:";
    AppendCssColor(out, look.Back);
    out += ';';
  }
  if (Has(look.Style, fsBold)) out += "font-weight:bold;";
  if (Has(look.Style, fsItalic)) out += "font-style:italic;";
  const bool under = Has(look.Style, fsUnderline), strike = Has(look.Style, fsStrikeOut);
  if (under || strike) {
    out += "text-decoration:";
    if (under) out += "underline";
    if (under && strike) out += ' ';
    if (strike) out += "line-through";
    out += ';';
  }
}

}  // namespace

std::int32_t ColorToRgb(TColor color) {
  // Typical values of the system colours, by index; -1 where the colour is the window's own.
  static constexpr std::array<std::int32_t, 31> kSystem{
      0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, -1,       0x646464, 0x000000,
      -1,       0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x0078D7, 0xFFFFFF, 0xF0F0F0,
      0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
      0xFFFFE1, -1,       0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF, 0xF0F0F0};
  const auto bits = static_cast<std::uint32_t>(color);
  if (IsSystemColor(color)) {
    const std::uint32_t index = bits & 0xFFFFFFu;
    return index < kSystem.size() ? kSystem[index] : -1;
  }
  if ((bits & 0xFF000000u) != 0) return -1;  // clNone, clDefault and the like
  return static_cast<std::int32_t>(((bits & 0xFF) << 16) | (bits & 0xFF00) | ((bits >> 16) & 0xFF));
}

void AppendEscapedTokenText(std::string& out, std::string_view text) {
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\t') {
      out += "\\t";
    } else if (IsControl(c)) {
      out += "\\x";
      AppendHex2(out, c);
    } else {
      out += ch;
    }
  }
}

void AppendVisibleText(std::string& out, std::string_view text) {
  AppendAnsiText(out, text);
}

std::int64_t ScanDocument(TVpCustomHighlighter& hl, const TVpEditStringList& lines) {
  std::int64_t tokens = 0;
  std::uintptr_t sink = 0;
  ScanLines(
      hl, lines,
      [&](int, std::string_view) {
        ++tokens;
        sink += static_cast<std::uintptr_t>(hl.TokenStart()) + hl.TokenText().size() +
                reinterpret_cast<std::uintptr_t>(hl.TokenAttribute());
      },
      [](int, std::string_view, std::int32_t) {});
  // Keeps the calls above from being judged useless.
  [[maybe_unused]] volatile std::uintptr_t keep = sink;
  return tokens;
}

void WriteTokenDump(TVpCustomHighlighter& hl, const TVpEditStringList& lines,
                    const TVpWriteProc& write) {
  TBlockWriter w(write);
  std::string& out = w.Buf();
  ScanLines(
      hl, lines,
      [&](int line, std::string_view) {
        AppendInt(out, line + 1);
        out += '\t';
        AppendInt(out, hl.TokenStart());
        out += '\t';
        AppendInt(out, hl.TokenKind());
        out += '\t';
        const TVpHighlighterAttributes* attr = hl.TokenAttribute();
        out += attr != nullptr ? std::string_view(attr->Name()) : std::string_view("-");
        out += '\t';
        AppendEscapedTokenText(out, hl.TokenText());
        out += '\n';
      },
      [&](int line, std::string_view, std::int32_t range) {
        AppendInt(out, line + 1);
        out += "\t$\t";
        AppendInt(out, range);
        out += '\n';
        w.LineDone();
      });
}

std::string TokenDump(TVpCustomHighlighter& hl, const TVpEditStringList& lines) {
  std::string result;
  WriteTokenDump(hl, lines, [&](std::string_view block) { result += block; });
  return result;
}

void WriteAnsi(TVpCustomHighlighter& hl, const TVpEditStringList& lines,
               const TVpWriteProc& write) {
  TBlockWriter w(write);
  std::string& out = w.Buf();
  bool styled = false;
  auto emit = [&](std::string_view text, const TLook& look) {
    if (!look.Plain()) {
      AppendSgr(out, look);
      styled = true;
    } else if (styled) {
      out += "\x1b[0m";
      styled = false;
    }
    AppendAnsiText(out, text);
  };
  WriteRuns(hl, lines, emit, [&] {
    if (styled) out += "\x1b[0m";
    styled = false;
    out += '\n';
    w.LineDone();
  });
}

void HtmlPageStart(std::string_view title, const TVpWriteProc& write) {
  std::string out =
      "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"generator\" content=\"vellumpad-highlight\">\n<title>";
  AppendHtmlText(out, title);
  out +=
      "</title>\n<style>\n"
      "body { background: #FFFFFF; color: #000000; }\n"
      "pre { font-family: \"Courier New\", \"Liberation Mono\", monospace; }\n"
      "</style>\n</head>\n<body>\n";
  write(out);
}

void WriteHtml(TVpCustomHighlighter& hl, const TVpEditStringList& lines, std::string_view heading,
               const TVpWriteProc& write) {
  TBlockWriter w(write);
  std::string& out = w.Buf();
  if (!heading.empty()) {
    out += "<h3>";
    AppendHtmlText(out, heading);
    out += "</h3>\n";
  }
  out += "<pre style=\"tab-size:";
  AppendInt(out, lines.TabWidth() > 0 ? lines.TabWidth() : 1);
  out += ';';
  // The editor paints the space behind the text in the whitespace attribute's background.
  if (const TVpHighlighterAttributes* ws = hl.DefaultAttribute(catWhitespace)) {
    const std::int32_t back = ColorToRgb(ws->Background());
    if (back >= 0) {
      out += "background-color:";
      AppendCssColor(out, back);
      out += ';';
    }
  }
  // A line break right after <pre> is dropped by the reader of the page, so an empty first line
  // needs one of its own.
  out += "\">\n";
  auto emit = [&](std::string_view text, const TLook& look) {
    if (look.Plain()) {
      AppendHtmlText(out, text);
      return;
    }
    out += "<span style=\"";
    AppendCss(out, look);
    out += "\">";
    AppendHtmlText(out, text);
    out += "</span>";
  };
  WriteRuns(hl, lines, emit, [&] {
    out += '\n';
    w.LineDone();
  });
  out += "</pre>\n";
}

void HtmlPageEnd(const TVpWriteProc& write) {
  write("</body>\n</html>\n");
}

}  // namespace vp

// What a highlighter makes of a document, written out: the exact token dump that the golden
// tests compare, and the same text coloured for a terminal or a web page.
//
// Every writer scans the document the way the editor does: ResetRangeState, the first line from
// CurrentRange, then each line from the range the previous one ended in.
//
// Token dump, one line per token and one per text line:
//   <line>\t<start>\t<kind>\t<attribute>\t<text>     (line 1-based, attribute "-" when none)
//   <line>\t$\t<range>                              (CurrentRange at the line's end, signed)
// In <text> a backslash is "\\", a tab "\t", and any other byte below 0x20 or 0x7F is "\xHH".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "VpEditHighlighter.h"
#include "VpEditTextBuffer.h"

namespace vp {

// Receives the output in blocks.
using TVpWriteProc = std::function<void(std::string_view)>;

// Appends text with the token dump's escapes.
void AppendEscapedTokenText(std::string& out, std::string_view text);

// Appends text with its controls shown as the coloured outputs show them (see WriteAnsi), for
// anything else that reaches a terminal, such as a file name in a message.
void AppendVisibleText(std::string& out, std::string_view text);

// Scans every line as the editor does while consuming each token's start, text and attribute,
// and returns the number of tokens. Nothing is written; this is what --stats times.
std::int64_t ScanDocument(TVpCustomHighlighter& hl, const TVpEditStringList& lines);

void WriteTokenDump(TVpCustomHighlighter& hl, const TVpEditStringList& lines,
                    const TVpWriteProc& write);
std::string TokenDump(TVpCustomHighlighter& hl, const TVpEditStringList& lines);

// The text with 24-bit colour and style escape sequences, one reset at the end of each styled
// line. Colours the editor takes from the window (clNone, clWindow, clWindowText) stay the
// terminal's own. So that a file cannot drive the terminal or reorder what it shows, control
// bytes other than tab are shown as ^X, bytes 0x80-0x9F outside UTF-8 sequences as <HH>, and the
// C1 and bidirectional control characters (U+0080-U+009F, U+061C, U+200E, U+200F,
// U+202A-U+202E, U+2066-U+2069) as <U+HHHH>. The HTML output shows them the same way.
void WriteAnsi(TVpCustomHighlighter& hl, const TVpEditStringList& lines, const TVpWriteProc& write);

// A standalone page: HtmlPageStart, then WriteHtml for each document (one <pre> each, headed by
// its name when a heading is given), then HtmlPageEnd.
void HtmlPageStart(std::string_view title, const TVpWriteProc& write);
void WriteHtml(TVpCustomHighlighter& hl, const TVpEditStringList& lines, std::string_view heading,
               const TVpWriteProc& write);
void HtmlPageEnd(const TVpWriteProc& write);

// 0xRRGGBB of a colour, or -1 for "no colour of its own" (clNone, clDefault, clWindow,
// clWindowText and values that are no colour). System colours take fixed typical values.
std::int32_t ColorToRgb(TColor color);

}  // namespace vp

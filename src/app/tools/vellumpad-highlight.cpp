// vellumpad-highlight: prints what a highlighter makes of files, as an exact token dump, as
// coloured terminal text or as a web page.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VpEditTextBuffer.h"
#include "VpHighlighterSet.h"
#include "VpTokenDump.h"

namespace {

constexpr const char* kProgram = "vellumpad-highlight";

enum class Format { Tokens, Ansi, Html };

// language stays empty unless --language gave a name, and main takes an empty one as leave to pick
// a highlighter for each file by itself. An option given twice keeps its last value.
struct Options {
  std::string language;
  std::string sqlDialect;
  // Kept apart from sqlDialect so that an empty name given on purpose still reaches SetSqlDialect
  // instead of passing for an option that was not used.
  bool hasSqlDialect = false;
  std::optional<vp::TVpFileEncoding> encoding;  // none: as the file's bytes show
  Format format = Format::Tokens;
  bool stats = false;
  std::vector<std::string> files;
};

// Every language name, built or not, alphabetically.
std::string ShortNames() {
  std::vector<std::string_view> sorted;
  for (const vp::TVpHighlighterEntry& e : vp::TVpHighlighterSet::Table())
    sorted.push_back(e.ShortName);
  std::sort(sorted.begin(), sorted.end());
  std::string names;
  for (const std::string_view name : sorted) {
    if (!names.empty()) names += ' ';
    names += name;
  }
  return names;
}

// Joins the names with single spaces in the order KnownCodePages lists them, without the sorting
// that ShortNames does.
std::string CodePageNames() {
  std::string names;
  for (const char* page : vp::KnownCodePages()) {
    if (!names.empty()) names += ' ';
    names += page;
  }
  return names;
}

void PrintUsage(std::FILE* to) {
  // The three %s take the program's name, the languages and the code pages, in that order. The
  // temporary strings behind c_str() live until the call has returned.
  std::fprintf(
      to,
      "Usage: %s [--language NAME] [--sql-dialect NAME] [--encoding NAME]\n"
      "       [--format tokens|ansi|html] [--stats] FILE...\n"
      "\n"
      "Scans each FILE line by line as the editor does and writes the result to standard output,\n"
      "the files one after another.\n"
      "\n"
      "  --language NAME     the highlighter to use, one of:\n"
      "                      %s\n"
      "                      Without it the file's extension chooses as when the editor opens\n"
      "                      the file; a file that no highlighter claims is read as plain text.\n"
      "  --sql-dialect NAME  the dialect of the SQL highlighter (ignored when --language names\n"
      "                      another language)\n"
      "  --encoding NAME     read the files in this encoding: UTF-8, \"UTF-8 with BOM\",\n"
      "                      \"UTF-16 LE\", \"UTF-16 BE\" or an 8-bit code page (%s).\n"
      "                      Without it a byte-order mark decides, then valid UTF-8, else\n"
      "                      windows-1252, as when the editor opens the file. UTF-16 is\n"
      "                      scanned and written as UTF-8; 8-bit text as its bytes.\n"
      "  --format tokens     (default) one line per token:\n"
      "                      LINE<tab>START<tab>KIND<tab>ATTRIBUTE<tab>TEXT, then after each line\n"
      "                      LINE<tab>$<tab>RANGE. In TEXT a backslash is \\\\, a tab \\t and\n"
      "                      any other control byte \\xHH; ATTRIBUTE is - when there is none.\n"
      "  --format ansi       the text with 24-bit colours and font styles for a terminal;\n"
      "                      control bytes other than tab are shown as ^X, bytes 80-9F that\n"
      "                      are no UTF-8 as <HH>, and C1 and bidirectional controls written\n"
      "                      in UTF-8 as <U+HHHH>\n"
      "  --format html       a standalone web page with the same colours, one <pre> per file,\n"
      "                      controls shown as in ansi\n"
      "  --stats             write to standard error, per file, the bytes of text scanned (line\n"
      "                      breaks not counted), lines, tokens, seconds and MB/s of the scan\n"
      "                      alone, without formatting the output\n"
      "  --help              show this text\n"
      "  --version           show the version of Vellumpad this program belongs to\n"
      "\n"
      "Exit status: 0 on success, 2 for a file that cannot be read or is no regular file\n"
      "(a FIFO, a device, a folder) or a bad command line (the other files are still\n"
      "written), 1 when the output cannot be written. Names in messages show their controls\n"
      "as the ansi format does.\n",
      kProgram, ShortNames().c_str(), CodePageNames().c_str());
}

// What a message shows of a name or an argument: its controls made visible as in the outputs, so
// that a name cannot drive the terminal the message reaches.
std::string Shown(std::string_view text) {
  std::string out;
  vp::AppendVisibleText(out, text);
  return out;
}

// Callers join raw argument text into the message, since it passes through Shown as a whole here.
// Parse and main count on this not returning: they have no error path of their own after a call.
[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", kProgram,
               Shown(message).c_str(), kProgram);
  std::exit(2);
}

// Arguments act in the order they stand, so "--help --bogus" prints the help and exits 0, while
// "--bogus --help" fails with 2. Files and options may be mixed: nothing is read before the whole
// line is parsed, so an option after a file applies to that file too.
Options Parse(int argc, char** argv) {
  Options o;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // A lone "-" and an empty argument are shorter than two characters and therefore count as file
    // names.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      o.files.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      PrintUsage(stdout);
      std::exit(0);
    }
    if (arg == "--version") {
      std::puts("Vellumpad " VP_VERSION);
      // puts may only have filled the buffer; the flush brings a failed write to light while the
      // exit status can still tell of it.
      std::exit(std::fflush(stdout) == 0 ? 0 : 1);
    }
    if (arg == "--stats") {
      o.stats = true;
      continue;
    }
    // Options with a value, as "--name VALUE" or "--name=VALUE".
    const std::size_t eq = arg.find('=');
    // With "--format=html" eq is 8, so the name is "--format" and the value "html". Without an
    // equals sign eq is npos and substr keeps the whole argument.
    const std::string_view name = arg.substr(0, eq);
    // Checked before a value is looked for, so an unknown option at the end of the line is
    // reported as unknown and not as lacking a value. "--stats=1" ends here too, because only the
    // bare form was matched above.
    if (name != "--language" && name != "--sql-dialect" && name != "--format" &&
        name != "--encoding")
      Fail("unknown option '" + std::string(arg) + "'");
    std::string value;
    if (eq != std::string_view::npos) {
      value = arg.substr(eq + 1);
    } else if (i + 1 < argc) {
      // The next argument is the value whatever it looks like: in "--format --stats" the format is
      // "--stats", which is then refused as unknown.
      value = argv[++i];
    } else {
      Fail("option '" + std::string(name) + "' needs a value");
    }
    if (name == "--language") {
      o.language = value;
    } else if (name == "--sql-dialect") {
      o.sqlDialect = value;
      o.hasSqlDialect = true;
    } else if (name == "--encoding") {
      o.encoding = vp::TVpFileEncoding::FromName(value);
      if (!o.encoding)
        Fail("unknown encoding '" + value +
             "' (known: UTF-8, \"UTF-8 with BOM\", \"UTF-16 LE\", \"UTF-16 BE\", " +
             CodePageNames() + ")");
    } else if (value == "tokens") {
      o.format = Format::Tokens;
    } else if (value == "ansi") {
      o.format = Format::Ansi;
    } else if (value == "html") {
      o.format = Format::Html;
    } else {
      Fail("unknown format '" + value + "' (use tokens, ansi or html)");
    }
  }
  if (o.files.empty()) Fail("no input file");
  return o;
}

// The sink main hands to the page and dump writers. It goes by the block's size, so a zero byte in
// the text does not cut the output short.
void WriteStdout(std::string_view block) {
  std::fwrite(block.data(), 1, block.size(), stdout);
}

std::string ReadFailure(const std::exception& e) {
  // The pointer form of dynamic_cast gives null for other exceptions instead of throwing. A
  // nonzero ErrorCode is read as an errno value; with zero the exception's own text is used.
  if (const auto* s = dynamic_cast<const vp::EVpStreamError*>(&e); s && s->ErrorCode != 0)
    return std::strerror(s->ErrorCode);
  return e.what();
}

// Why a name cannot be read as a file, before anything opens it: opening a FIFO waits for a
// writer that may never come, and a device may not be harmless to read. Empty when it can be.
std::string NotAFile(const std::string& file) {
  struct stat st {};
  // stat follows symbolic links, so a link to a regular file passes and a broken link gives the
  // system's text for a missing file.
  if (::stat(file.c_str(), &st) != 0) return std::strerror(errno);
  if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  // The language and the dialect are checked before HtmlPageStart, so a bad command line leaves
  // standard output empty.
  const Options o = Parse(argc, argv);
  vp::TVpHighlighterSet set;

  vp::TVpCustomHighlighter* chosen = nullptr;
  if (!o.language.empty()) {
    // The table also names languages without a highlighter, hence two messages: one for a name
    // that is not listed, one for a listed name that yields none.
    if (vp::TVpHighlighterSet::EntryByShortName(o.language) == nullptr)
      Fail("unknown language '" + o.language + "' (known: " + ShortNames() + ")");
    chosen = set.ByShortName(o.language);
    if (chosen == nullptr) Fail("language '" + o.language + "' is not available yet");
  }
  // The dialect matters whenever the SQL highlighter may be used: with --language sql, or when
  // the file names choose.
  if (o.hasSqlDialect && (o.language.empty() || o.language == "sql") &&
      !set.SetSqlDialect(o.sqlDialect))
    Fail("unknown SQL dialect '" + o.sqlDialect + "'");

  vp::TVpCustomHighlighter* fallback = set.ByShortName("text");
  // One file lends the page its name as title; several share the program's name, and WriteHtml
  // then receives each file's own name.
  if (o.format == Format::Html)
    vp::HtmlPageStart(o.files.size() == 1 ? o.files[0] : std::string("vellumpad-highlight"),
                      WriteStdout);

  int status = 0;
  for (const std::string& file : o.files) {
    vp::TVpEditStringList lines;
    std::string failure = NotAFile(file);
    if (failure.empty()) {
      try {
        lines.LoadFromFile(file, o.encoding);
      } catch (const std::exception& e) {
        failure = ReadFailure(e);
      }
    }
    if (!failure.empty()) {
      // Sends out what earlier files produced, so the message appears after their output when both
      // streams go to the same place.
      std::fflush(stdout);
      std::fprintf(stderr, "%s: %s: %s\n", kProgram, Shown(file).c_str(), Shown(failure).c_str());
      // Stays 2 even when later files succeed.
      status = 2;
      continue;
    }
    vp::TVpCustomHighlighter* hl = chosen;
    if (hl == nullptr) hl = set.FindHighlighter(file, lines.Count() > 0 ? lines.View(0) : "");
    if (hl == nullptr) hl = fallback;

    // A scan of its own, made before the output scans the text again, so formatting is not in the
    // time. The bytes are summed before the clock starts. A megabyte is 1e6 bytes: 5,000,000 bytes
    // in 0.05 s print as 100.0 MB/s.
    if (o.stats) {
      std::int64_t bytes = 0;
      for (int i = 0; i < lines.Count(); ++i)
        bytes += static_cast<std::int64_t>(lines.View(i).size());
      const auto t0 = std::chrono::steady_clock::now();
      const std::int64_t tokens = vp::ScanDocument(*hl, lines);
      const double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      const double mbps = seconds > 0 ? static_cast<double>(bytes) / 1e6 / seconds : 0.0;
      std::fprintf(stderr, "%s: %lld bytes, %d lines, %lld tokens, %.6f s, %.1f MB/s\n",
                   Shown(file).c_str(), static_cast<long long>(bytes), lines.Count(),
                   static_cast<long long>(tokens), seconds, mbps);
    }

    switch (o.format) {
      case Format::Tokens:
        vp::WriteTokenDump(*hl, lines, WriteStdout);
        break;
      case Format::Ansi:
        vp::WriteAnsi(*hl, lines, WriteStdout);
        break;
      case Format::Html:
        vp::WriteHtml(*hl, lines, o.files.size() > 1 ? file : std::string(), WriteStdout);
        break;
    }
  }
  // Written even when files failed, so that the page is closed.
  if (o.format == Format::Html) vp::HtmlPageEnd(WriteStdout);
  // A failed write outranks an unreadable file: the status is 1 even if it was 2 so far.
  if (std::fflush(stdout) != 0) {
    std::fprintf(stderr, "%s: cannot write the output: %s\n", kProgram, std::strerror(errno));
    return 1;
  }
  return status;
}

#include "VpCommandLine.h"

#include <algorithm>
#include <array>
#include <climits>
#include <filesystem>
#include <system_error>

namespace vp {

namespace {

// How a Qt option takes its value.
enum class TQtValue {
  None,              // -reverse
  Separate,          // -platform offscreen
  SeparateOrEquals,  // -style fusion, -style=fusion
  Equals             // -qmljsdebugger=port:1234
};

struct TQtOption {
  std::string_view Name;  // without its dashes
  TQtValue Value;
};

// The options QApplication and its X11 platform take out of argv themselves. Qt accepts each with
// one dash or two.
constexpr std::array<TQtOption, 21> kQtOptions = {{
    {"platform", TQtValue::Separate},
    {"platformpluginpath", TQtValue::Separate},
    {"platformtheme", TQtValue::Separate},
    {"plugin", TQtValue::Separate},
    {"qwindowgeometry", TQtValue::Separate},
    {"qwindowtitle", TQtValue::Separate},
    {"qwindowicon", TQtValue::Separate},
    {"geometry", TQtValue::Separate},
    {"title", TQtValue::Separate},
    {"icon", TQtValue::Separate},
    {"session", TQtValue::Separate},
    {"display", TQtValue::Separate},
    {"name", TQtValue::Separate},
    {"visual", TQtValue::Separate},
    {"style", TQtValue::SeparateOrEquals},
    {"stylesheet", TQtValue::SeparateOrEquals},
    {"qmljsdebugger", TQtValue::Equals},
    {"reverse", TQtValue::None},
    {"widgetcount", TQtValue::None},
    {"nograb", TQtValue::None},
    {"dograb", TQtValue::None},
}};

const TQtOption* FindQtOption(std::string_view name) {
  const auto at = std::find_if(kQtOptions.begin(), kQtOptions.end(),
                               [name](const TQtOption& o) { return o.Name == name; });
  return at == kQtOptions.end() ? nullptr : &*at;
}

// Whether the option may be written with "=VALUE" (hasEquals) or without.
bool Accepts(const TQtOption& option, bool hasEquals) {
  switch (option.Value) {
    case TQtValue::None:
    case TQtValue::Separate:
      return !hasEquals;
    case TQtValue::SeparateOrEquals:
      return true;
    case TQtValue::Equals:
      return hasEquals;
  }
  return false;
}

bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A line or column far past any text is clamped later; here it only must not overflow.
int ToNumber(std::string_view digits) {
  long long value = 0;
  for (const char c : digits) {
    value = value * 10 + (c - '0');
    if (value > INT_MAX) return INT_MAX;
  }
  return static_cast<int>(value);
}

// Takes a trailing ":DIGITS" off text. False when text has none or nothing stands before it.
bool SplitNumber(std::string_view text, std::string_view& head, int& number) {
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  const std::string_view digits = text.substr(colon + 1);
  if (!AllDigits(digits)) return false;
  head = text.substr(0, colon);
  number = ToNumber(digits);
  return true;
}

// "name", "name:LINE" or "name:LINE:COLUMN". A name that exists is always taken whole; else the
// reading with the most numbers whose file exists wins, and when no file exists the place is
// read off anyway, as compilers and grep print it, so the message names the missing file.
TVpFileArgument FileArgument(const std::string& arg, const TVpPathExists& exists) {
  if (exists(arg)) return {arg};
  std::string_view withLine;
  int last = 0;
  if (!SplitNumber(arg, withLine, last)) return {arg};
  std::string_view bare;
  int line = 0;
  const bool hasColumn = SplitNumber(withLine, bare, line);
  if (hasColumn && exists(std::string(bare))) return {std::string(bare), line, last};
  if (exists(std::string(withLine))) return {std::string(withLine), last};
  if (hasColumn) return {std::string(bare), line, last};
  return {std::string(withLine), last};
}

bool IsLineOption(std::string_view arg) {
  return arg.size() > 1 && arg[0] == '+' && AllDigits(arg.substr(1));
}

TVpCommandLine Failed(std::string message) {
  TVpCommandLine result;
  result.Action = TVpCommandLineAction::Error;
  result.Error = std::move(message);
  return result;
}

}  // namespace

bool PathExistsOnDisk(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

TVpCommandLine ParseCommandLine(const std::vector<std::string>& args, const TVpPathExists& exists) {
  TVpCommandLine result;
  bool optionsEnded = false;
  // The last "+LINE" not yet given to a file, and its text for the message when none follows.
  int pendingLine = -1;
  std::string pendingOption;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!optionsEnded) {
      if (arg == "--") {
        optionsEnded = true;
        continue;
      }
      if (arg == "-h" || arg == "--help") {
        result.Action = TVpCommandLineAction::Help;
        return result;
      }
      if (arg == "--version") {
        result.Action = TVpCommandLineAction::Version;
        return result;
      }
      if (IsLineOption(arg)) {
        pendingLine = ToNumber(std::string_view(arg).substr(1));
        pendingOption = arg;
        continue;
      }
      if (arg.size() > 1 && arg[0] == '-') {
        const std::string_view bare = std::string_view(arg).substr(arg[1] == '-' ? 2 : 1);
        const std::size_t eq = bare.find('=');
        const bool hasEquals = eq != std::string_view::npos;
        const TQtOption* qt = FindQtOption(bare.substr(0, eq));
        if (qt == nullptr || !Accepts(*qt, hasEquals))
          return Failed("unknown option '" + arg + "'");
        result.ToolkitArgs.push_back(arg);
        if (!hasEquals && qt->Value != TQtValue::None) {
          if (i + 1 == args.size()) return Failed("option '" + arg + "' needs a value");
          result.ToolkitArgs.push_back(args[++i]);
        }
        continue;
      }
    }
    TVpFileArgument file = FileArgument(arg, exists);
    if (pendingLine >= 0 && file.Line == 0) file.Line = pendingLine;
    pendingLine = -1;
    result.Files.push_back(std::move(file));
  }
  if (pendingLine >= 0) return Failed("'" + pendingOption + "' is not followed by a file");
  return result;
}

std::string CommandLineUsage(std::string_view program) {
  const std::string p(program);
  return "Usage: " + p +
         " [OPTIONS] [FILE...]\n"
         "\n"
         "Opens each FILE in a document window of its own, in the order given.\n"
         "\n"
         "  FILE:LINE, FILE:LINE:COLUMN\n"
         "                 put the caret on that line (and column) of FILE; read so only when\n"
         "                 no file has the whole name\n"
         "  +LINE FILE     put the caret on LINE of FILE\n"
         "  --             end of the options: the arguments after it are files, also when they\n"
         "                 begin with - or +\n"
         "  -h, --help     show this text and exit\n"
         "  --version      show the version and exit\n"
         "\n"
         "Qt's own options (-platform NAME, -style NAME, -reverse, ...) are passed on to Qt.\n"
         "\n"
         "The settings and the key bindings are kept in vellumpad.ini and vellumpad.kst beside\n"
         "the program when its folder is writable, else in $XDG_CONFIG_HOME/vellumpad/\n"
         "(~/.config/vellumpad/ when XDG_CONFIG_HOME is not set).\n"
         "\n"
         "Exit status: 0 when the editor closed normally or after --help and --version,\n"
         "2 for a bad command line.\n";
}

}  // namespace vp

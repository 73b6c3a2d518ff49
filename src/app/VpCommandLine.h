// The command line of `vellumpad`: its own options, the files to open with an optional caret
// place, and the options that belong to Qt. Kept apart from the window so that --help and
// --version work without a display and the rules can be tested without one.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vp {

// A file to open; Line and Column are 1-based, 0 when the command line gave none.
struct TVpFileArgument {
  std::string Path;
  int Line = 0;
  int Column = 0;

  friend bool operator==(const TVpFileArgument&, const TVpFileArgument&) = default;
};

enum class TVpCommandLineAction {
  Run,      // start the editor with Files
  Help,     // print the usage, exit 0
  Version,  // print the version, exit 0
  Error     // print Error and the usage to standard error, exit 2
};

struct TVpCommandLine {
  TVpCommandLineAction Action = TVpCommandLineAction::Run;
  std::string Error;  // one line, set with TVpCommandLineAction::Error
  std::vector<TVpFileArgument> Files;
  // Qt's own options, each followed by its value when it takes one, in their order, to hand to
  // QApplication instead of the whole argv: a file name that looks like one of them stays a file.
  std::vector<std::string> ToolkitArgs;
};

// Tells whether a path names something on disk; ParseCommandLine asks it before reading a
// trailing ":LINE" or ":LINE:COLUMN" as a caret place.
using TVpPathExists = std::function<bool(const std::string& path)>;
bool PathExistsOnDisk(const std::string& path);

// args are the arguments after the program's name. The first of --help, --version or a bad
// argument decides the action; what follows it is not looked at.
TVpCommandLine ParseCommandLine(const std::vector<std::string>& args,
                                const TVpPathExists& exists = PathExistsOnDisk);

// The text --help prints, ending in a line break.
std::string CommandLineUsage(std::string_view program);

}  // namespace vp

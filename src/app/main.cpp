// vellumpad [OPTIONS] [FILE...]: the editor. The files are opened once the window is shown.
#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "MainUnit.h"
#include "VpCommandLine.h"

namespace {

constexpr const char* kProgram = "vellumpad";

// What no command caught still reaches the user as a message, not as the end of the program.
class TVpApplication : public QApplication {
 public:
  using QApplication::QApplication;

  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
      vp::ShowMessage(activeWindow(), vp::TVpMessageKind::Error, QString::fromLocal8Bit(e.what()));
    }
    return false;
  }
};

// The program's own picture, drawn at every size the desktop asks for.
QIcon ApplicationIcon() {
  QIcon icon;
  for (const int size : {16, 32, 48, 64, 128, 256})
    icon.addFile(QStringLiteral(":/icons/%1x%1/vellumpad.png").arg(size), QSize(size, size));
  return icon;
}

}  // namespace

int main(int argc, char** argv) {
  // Before Qt starts: --help, --version and mistakes need no display.
  vp::TVpCommandLine commandLine =
      vp::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (commandLine.Action) {
    case vp::TVpCommandLineAction::Help:
      std::fputs(vp::CommandLineUsage(kProgram).c_str(), stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    case vp::TVpCommandLineAction::Version:
      std::puts("Vellumpad " VP_VERSION);
      return std::fflush(stdout) == 0 ? 0 : 1;
    case vp::TVpCommandLineAction::Error:
      std::fprintf(stderr, "%s: %s\n%s", kProgram, commandLine.Error.c_str(),
                   vp::CommandLineUsage(kProgram).c_str());
      return 2;
    case vp::TVpCommandLineAction::Run:
      break;
  }

  // Qt sees only its own options, so a file that happens to be called "-style" stays a file.
  // QApplication keeps argc and argv for its whole life.
  std::vector<char*> qtArgv{argv[0]};
  for (std::string& arg : commandLine.ToolkitArgs)
    qtArgv.push_back(arg.data());
  int qtArgc = static_cast<int>(qtArgv.size());
  qtArgv.push_back(nullptr);

  TVpApplication app(qtArgc, qtArgv.data());
  QApplication::setApplicationName(QStringLiteral("Vellumpad"));
  QApplication::setApplicationVersion(QStringLiteral(VP_VERSION));
  // Lets the desktop match the windows to vellumpad.desktop (its icon, its menu entry).
  QGuiApplication::setDesktopFileName(QStringLiteral("vellumpad"));
  // Also what a document window shows while its file type has no icon of its own.
  QApplication::setWindowIcon(ApplicationIcon());

  std::vector<vp::TVpCommandLineFile> files;
  for (vp::TVpFileArgument& file : commandLine.Files)
    files.push_back({std::move(file.Path), file.Line, file.Column});

  vp::TfrmMain frmMain;
  frmMain.SetCommandLineFiles(std::move(files));
  frmMain.ShowAsPlaced();
  return QApplication::exec();
}

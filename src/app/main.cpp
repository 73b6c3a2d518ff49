// vellumpad [FILE...]: the editor. Every argument is a file to open once the window is shown.
#include <QApplication>
#include <exception>
#include <string>
#include <vector>

#include "MainUnit.h"

namespace {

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

}  // namespace

int main(int argc, char** argv) {
  TVpApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Vellumpad"));

  // Qt has taken its own options out of argv; what is left names files.
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i)
    files.emplace_back(argv[i]);

  vp::TfrmMain frmMain;
  frmMain.SetCommandLineFiles(std::move(files));
  frmMain.ShowAsPlaced();
  return QApplication::exec();
}

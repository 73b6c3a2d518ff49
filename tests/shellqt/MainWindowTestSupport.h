// What the main-window and document-window tests share: a folder of their own for the settings,
// key-binding and document files, message boxes answered from a script and recorded, and file
// dialogs answered by the test.
#pragma once

#include <QAction>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "MainUnit.h"

namespace vp::test {

struct ShownMessage {
  TVpMessageKind Kind;
  QString Text;
  QMessageBox::StandardButton Default;  // what Enter would have pressed
};

class ShellTestEnv {
 public:
  ShellTestEnv() : dir_(BaseFolder() + QStringLiteral("/mainwin-XXXXXX")) {
    // The documents' recovery records go to this folder, never to the user's.
    if (const char* state = std::getenv("XDG_STATE_HOME")) previousState_ = state;
    ::setenv("XDG_STATE_HOME", (Dir() + "/state").c_str(), 1);
    previous_ = SetMessageBoxHandler([this](QWidget*, TVpMessageKind kind, const QString& text,
                                            QMessageBox::StandardButtons buttons,
                                            QMessageBox::StandardButton defaultButton) {
      messages.push_back({kind, text, defaultButton});
      if (!replies.empty()) {
        const QMessageBox::StandardButton reply = replies.front();
        replies.pop_front();
        return reply;
      }
      // Nobody there to answer: the box is closed.
      if (buttons & QMessageBox::Cancel) return QMessageBox::Cancel;
      if (buttons & QMessageBox::No) return QMessageBox::No;
      return QMessageBox::Ok;
    });
  }
  ~ShellTestEnv() {
    SetMessageBoxHandler(previous_);
    if (previousState_)
      ::setenv("XDG_STATE_HOME", previousState_->c_str(), 1);
    else
      ::unsetenv("XDG_STATE_HOME");
  }
  ShellTestEnv(const ShellTestEnv&) = delete;
  ShellTestEnv& operator=(const ShellTestEnv&) = delete;

  std::string Dir() const { return dir_.path().toStdString(); }
  std::string Path(const std::string& name) const { return Dir() + "/" + name; }
  TVpShellFiles Files() const { return {Path("vellumpad.ini"), Path("vellumpad.kst"), Dir()}; }
  // Every main window of this environment runs its dialogs through hooks, which a test may set
  // or change at any time.
  std::unique_ptr<TfrmMain> MakeMain() {
    auto main = std::make_unique<TfrmMain>(Files(), hooks);
    main->resize(1000, 700);
    return main;
  }

  static void Write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  static void Append(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << bytes;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Writes bytes to a file of this folder and opens it in main; the new document, or null when
  // it did not open. The commands follow it at the idle moment run here.
  TfrmEditor* Open(TfrmMain& main, const std::string& name, const std::string& bytes) {
    Write(Path(name), bytes);
    if (!main.OpenFile(Path(name))) return nullptr;
    main.IdleWork();
    return main.ActiveDocument();
  }

  // The texts shown since the last call, forgotten afterwards.
  QStringList TakeMessages() {
    QStringList texts;
    for (const ShownMessage& m : messages)
      texts << m.Text;
    messages.clear();
    return texts;
  }

  std::vector<ShownMessage> messages;
  std::deque<QMessageBox::StandardButton> replies;
  std::shared_ptr<TVpMainHooks> hooks = std::make_shared<TVpMainHooks>();

 private:
  static QString BaseFolder() {
    const QByteArray base = qgetenv("VP_TEST_TMPDIR");
    QString folder = base.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(base);
    QDir().mkpath(folder);
    return folder;
  }

  QTemporaryDir dir_;
  TVpMessageBoxHandler previous_;
  std::optional<std::string> previousState_;
};

// A command of the main window, found by the name its action bears.
inline QAction* Action(const TfrmMain& main, const char* name) {
  auto* action = main.findChild<QAction*>(QString::fromLatin1(name));
  if (action == nullptr) qFatal("The main window has no action %s", name);
  return action;
}

}  // namespace vp::test

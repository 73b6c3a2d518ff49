// Runs one of the Qt Test classes linked into this program, the one its first argument names,
// with the rest of the arguments going to Qt Test; without arguments it lists the classes.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "support/QtTestClass.h"

namespace vp::test {

namespace {

std::map<std::string, QtTestFactory>& Classes() {
  static std::map<std::string, QtTestFactory> classes;
  return classes;
}

}  // namespace

bool RegisterQtTestClass(const char* name, QtTestFactory make) {
  return Classes().emplace(name, std::move(make)).second;
}

}  // namespace vp::test

int main(int argc, char* argv[]) {
  const auto& classes = vp::test::Classes();
  const auto found = argc > 1 ? classes.find(argv[1]) : classes.end();
  if (found == classes.end()) {
    std::fprintf(stderr, "usage: %s CLASS [Qt Test options]\nclasses:\n", argv[0]);
    for (const auto& [name, make] : classes)
      std::fprintf(stderr, "  %s\n", name.c_str());
    return 2;
  }
  // Qt Test sees the program under the class's name, as when each class was a program.
  std::vector<char*> args{argv[1]};
  for (int i = 2; i < argc; ++i)
    args.push_back(argv[i]);
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  // Documents keep recovery records as they are edited: in a folder of this run, not the user's.
  const QByteArray base = qgetenv("VP_TEST_TMPDIR");
  const QString tmp = base.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(base);
  QDir().mkpath(tmp);
  QTemporaryDir state(tmp + QStringLiteral("/state-XXXXXX"));
  qputenv("XDG_STATE_HOME", state.path().toLocal8Bit());
  QApplication app(count, args.data());
  app.setAttribute(Qt::AA_Use96Dpi, true);
  const std::unique_ptr<QObject> test = found->second();
  return QTest::qExec(test.get(), count, args.data());
}

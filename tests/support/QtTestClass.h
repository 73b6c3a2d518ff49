// The window tests are Qt Test classes linked into one program; each names itself with
// VP_QTEST_CLASS(Class) where a program of its own would have had QTEST_MAIN(Class), and the
// program runs the class named by its first argument (tests/qtmain/QtTestMain.cpp), one process
// per class, as before.
#pragma once

#include <QObject>
#include <functional>
#include <memory>

namespace vp::test {

using QtTestFactory = std::function<std::unique_ptr<QObject>()>;

// Adds a class to the program's list; returns true so that it can initialise a static.
bool RegisterQtTestClass(const char* name, QtTestFactory make);

}  // namespace vp::test

#define VP_QTEST_CLASS(Class)                                                                    \
  namespace {                                                                                    \
  [[maybe_unused]] const bool registered##Class =                                                \
      vp::test::RegisterQtTestClass(#Class, [] { return std::unique_ptr<QObject>(new Class); }); \
  }

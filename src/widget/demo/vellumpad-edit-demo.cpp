// vellumpad-edit-demo [file]: one editor control showing a file, highlighted by its extension.
#include <QApplication>
#include <QFileInfo>
#include <cstdio>

#include "VpEditWidget.h"
#include "VpHighlighterSet.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Declared before the editor and therefore destroyed after it, so the highlighter taken from
  // this set and given to the core outlives the control.
  vp::TVpHighlighterSet highlighters;
  vp::TVpEdit edit;
  edit.resize(900, 640);
  vp::TCustomVpEdit& core = edit.Editor();
  core.Gutter().SetShowLineNumbers(true);
  if (argc > 1) {
    // A load that throws ends the program with status 1 before the window is shown.
    try {
      core.Lines().LoadFromFile(argv[1]);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "vellumpad-edit-demo: %s\n", e.what());
      return 1;
    }
    core.SetHighlighter(highlighters.FindHighlighter(argv[1]));
    edit.setWindowTitle(QFileInfo(QString::fromLocal8Bit(argv[1])).fileName());
  }
  edit.show();
  edit.setFocus();
  return app.exec();
}

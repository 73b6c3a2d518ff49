// The editor options dialog. Every control hands its value to the editor settings the moment it
// changes, so the open documents follow while the dialog is up; whoever runs it puts the old
// values back when the dialog is not closed with OK.
#pragma once

#include <QDialog>
#include <vector>

#include "ShellSupport.h"
#include "VpEdit.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace vp {

class TSQLHighlighter;
class TVpEditorSettings;
class TVpHighlighterSet;

class TfrmEditorOptions : public QDialog {
  Q_OBJECT

 public:
  // The name of the dynamic property that holds the option ordinal a check box switches.
  static constexpr const char* kTagProperty = "Tag";

  static constexpr int kMinTabWidth = 1;
  static constexpr int kMaxTabWidth = 256;
  static constexpr int kMinRightEdge = 10;
  static constexpr int kMaxRightEdge = 100000;

  // Shows settings and the SQL dialect of the set's SQL highlighter, and changes them.
  TfrmEditorOptions(TVpEditorSettings& settings, TVpHighlighterSet& highlighters,
                    QWidget* parent = nullptr);

  // The option check boxes, top to bottom.
  const std::vector<QCheckBox*>& OptionBoxes() const { return optionBoxes_; }
  // The option a check box switches (its tag).
  static TVpEditorOption OptionOf(const QCheckBox& box);

  QGroupBox* gbOptions = nullptr;
  QCheckBox* FlatCheckBox1 = nullptr;
  QCheckBox* FlatCheckBox2 = nullptr;
  QCheckBox* FlatCheckBox3 = nullptr;
  QCheckBox* FlatCheckBox4 = nullptr;
  QCheckBox* FlatCheckBox5 = nullptr;
  QCheckBox* FlatCheckBox6 = nullptr;
  QCheckBox* FlatCheckBox7 = nullptr;
  QCheckBox* FlatCheckBox8 = nullptr;
  QCheckBox* FlatCheckBox9 = nullptr;
  QCheckBox* FlatCheckBox10 = nullptr;
  QCheckBox* FlatCheckBox11 = nullptr;
  QComboBox* cbInsertCaret = nullptr;
  QComboBox* cbOverwriteCaret = nullptr;
  QComboBox* cbSQLDialect = nullptr;
  QSpinBox* eTabWidth = nullptr;
  QSpinBox* eIndentWidth = nullptr;
  QSpinBox* eRightEdge = nullptr;
  QLineEdit* eAutoReload = nullptr;
  QComboBox* cbFallbackEncoding = nullptr;
  QCheckBox* cbRestoreSession = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;

 private:
  QCheckBox* AddOptionBox(const char* name, const char* caption, TVpEditorOption option);
  void LoadFromSettings();
  void ConnectHandlers();
  void OptionToggled(const QCheckBox& box, bool checked);

  TVpEditorSettings& settings_;
  TSQLHighlighter* sql_ = nullptr;
  std::vector<QCheckBox*> optionBoxes_;
};

// What the main window's "&Editor options" hook calls: shows the dialog over parent through run
// and returns true when it was closed with OK.
bool RunEditorOptionsDialog(TVpEditorSettings& settings, TVpHighlighterSet& highlighters,
                            QWidget* parent, const TVpDialogRunner& run);

}  // namespace vp

// The key-binding dialogs: a list of every binding with add, edit, delete, clear and reset, and
// the dialog that edits one binding (a command and one or two keystrokes). The list dialog works
// on a copy of the bindings it is given, so Cancel leaves the caller's list untouched.
#pragma once

#include <QDialog>
#include <QKeySequenceEdit>
#include <QString>
#include <functional>

#include "ShellSupport.h"
#include "VpEditKeyCmds.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vp {

// A keystroke as the binding list shows it: "Shift+", "Ctrl+", "Alt+" in that order, then the
// key's name; number-pad digits read as plain digits. Empty for 0.
QString KeystrokeText(TVpShortCut shortCut);

// A hot-key field: records exactly one key combination (a key with the modifiers held) and holds
// it as a shortcut value, 0 when empty. Modifier keys alone record nothing; Backspace is recorded
// like any other key rather than erasing the field. Tab and Shift+Tab still move the focus.
class TVpHotKeyEdit : public QKeySequenceEdit {
  Q_OBJECT

 public:
  explicit TVpHotKeyEdit(QWidget* parent = nullptr);

  TVpShortCut HotKey() const { return hotKey_; }
  void SetHotKey(TVpShortCut value);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  void SequenceChanged(const QKeySequence& sequence);

  TVpShortCut hotKey_ = 0;
  bool updating_ = false;
};

// Edits one binding: the command, by name or by number, and its two keystrokes.
class TVpEditKeystrokeEditorForm : public QDialog {
  Q_OBJECT

 public:
  explicit TVpEditKeystrokeEditorForm(QWidget* parent = nullptr);

  // Reading gives the command the box names (any case), else the box's text as a decimal
  // number, else 0; the result is cut to 16 bits.
  TVpEditorCommand CommandValue() const;
  void SetCommandValue(TVpEditorCommand value);
  TVpShortCut FirstKey() const;
  void SetFirstKey(TVpShortCut value);
  TVpShortCut SecondKey() const;
  void SetSecondKey(TVpShortCut value);

  QLabel* lblCommand = nullptr;
  QComboBox* cmbCommand = nullptr;
  QLabel* lblKeystroke = nullptr;
  TVpHotKeyEdit* hkKeystroke = nullptr;
  QLabel* lblKeystroke2 = nullptr;
  TVpHotKeyEdit* hkKeystroke2 = nullptr;
  QPushButton* btnClearKey = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;
};

// The binding list. Every change goes to WorkingKeystrokes(); the caller copies that back when
// the dialog closes with OK.
class TVpEditKeystrokesEditorForm : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kMinWidth = 300;
  static constexpr int kMinHeight = 225;
  static inline const QString kKeyTaken =
      QStringLiteral("The keystroke \"%1\" is already assigned to another editor command.");
  static inline const QString kKeyTakenNotChanged = QStringLiteral(
      "The keystroke \"%1\" is already assigned to another editor command.\r\n"
      "The shortcut for this item has not been changed.");

  explicit TVpEditKeystrokesEditorForm(QWidget* parent = nullptr);
  ~TVpEditKeystrokesEditorForm() override;

  // Takes a copy of keys as the working list and shows it.
  void SetKeystrokes(const TVpEditKeyStrokes& keys);
  TVpEditKeyStrokes& WorkingKeystrokes() { return working_; }

  // The single-binding dialog runs through here (default: exec()), so a test can answer it.
  TVpDialogRunner ExecHandler;

  // The buttons' actions, also reachable without a click.
  void AddKeystroke();
  void EditKeystroke();
  void DeleteKeystroke();
  void ClearList();
  void ResetList();

  QTreeWidget* KeyCmdList = nullptr;
  QPushButton* btnAdd = nullptr;
  QPushButton* btnEdit = nullptr;
  QPushButton* btnDelete = nullptr;
  QPushButton* btnClear = nullptr;
  QPushButton* btnReset = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void FillList();
  void ShowRow(QTreeWidgetItem& row, const TVpEditKeyStroke& key);
  int SelectedIndex() const;
  int Exec(QDialog& dialog);

  TVpEditKeyStrokes working_;
  bool centred_ = false;
};

// Runs the binding list over parent on a copy of keys, through run (the single-binding dialog
// too); on OK the edited list replaces keys and the result is true, otherwise keys stay as they
// were.
bool RunEditorKeystrokesDialog(TVpEditKeyStrokes& keys, QWidget* parent,
                               const TVpDialogRunner& run);

}  // namespace vp

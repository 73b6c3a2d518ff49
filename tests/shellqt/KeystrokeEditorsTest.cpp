// The key-binding dialogs used as a user uses them: the binding list with its add, edit, delete,
// clear and reset buttons, the single-binding dialog with its command box and hot-key fields,
// and the list dialog run from the main window, where Cancel must leave every binding alone.
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <memory>
#include <optional>

#include "MainWindowTestSupport.h"
#include "VpEditKeyCmdsEditor.h"
#include "support/QtTestClass.h"

using namespace vp;
using vp::test::Action;
using vp::test::ShellTestEnv;

// Qt Test carries the typed columns of the _data functions to QFETCH as meta-types. The macro
// specialises a Qt template, so it has to stand at global scope, before the unnamed namespace
// opens.
Q_DECLARE_METATYPE(QKeyCombination)

namespace {

// A TVpShortCut packs modifier flags and a key code into one number. A letter's code is its
// capital, so Ctrl+A is scCtrl | 'A', with no Shift implied.
constexpr TVpShortCut kCtrlA = scCtrl | 'A';
constexpr TVpShortCut kCtrlQ = scCtrl | 'Q';
constexpr TVpShortCut kCtrlF = scCtrl | 'F';
constexpr TVpEditorCommand kExtraCommand = ecUserFirst;

constexpr QKeyCombination Ctrl(Qt::Key key) {
  return QKeyCombination(Qt::ControlModifier, key);
}
// Key 0 means "press nothing" to Press(), so the field keeps what it holds. It cannot be used to
// empty a field; EditorInput::ClearKeys does that.
constexpr QKeyCombination NoKey() {
  return QKeyCombination(Qt::NoModifier, Qt::Key(0));
}

// A binding list as text, so that a failed comparison shows both lists.
QStringList Dump(const TVpEditKeyStrokes& keys) {
  // Each line is "command first second" in plain numbers and in list order, so moving a binding
  // counts as a difference just like changing one. edit_data() builds its expected lines in this
  // same format.
  QStringList lines;
  for (int i = 0; i < keys.Count(); ++i)
    lines << QStringLiteral("%1 %2 %3")
                 .arg(keys[i].Command())
                 .arg(keys[i].ShortCut())
                 .arg(keys[i].ShortCut2());
  return lines;
}

QStringList Row(const QTreeWidget* list, int index) {
  // topLevelItem() gives null for an index outside the list. The empty result then makes the
  // caller's comparison fail with readable output instead of crashing the test.
  const QTreeWidgetItem* row = list->topLevelItem(index);
  if (row == nullptr) return {};
  return {row->text(0), row->text(1)};
}

QStringList Rows(const QTreeWidget* list) {
  QStringList rows;
  // The two columns are joined with '|'. edit() builds its expected row with the same separator,
  // so the two must change together.
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    rows << Row(list, i).join(QLatin1Char('|'));
  return rows;
}

// The defaults plus one two-stroke binding (Ctrl+Q, Ctrl+F) for an application command.
void SampleBindings(TVpEditKeyStrokes& keys) {
  // The defaults are 80 bindings, so the extra one becomes row 80 and row 0 stays ecUp on Up.
  // Several tests rely on both positions.
  keys.ResetDefaults();
  TVpEditKeyStroke& extra = keys.Add();
  extra.SetCommand(kExtraCommand);
  extra.SetShortCut(kCtrlQ);
  extra.SetShortCut2(kCtrlF);
}

void Press(QWidget* field, QKeyCombination key) {
  // The click goes straight to the given widget as a press and a release. With NoKey() no event is
  // sent at all.
  if (key.key() != Qt::Key(0)) QTest::keyClick(field, key.key(), key.keyboardModifiers());
}

// What a user does in the single-binding dialog: optionally "Clear Key", optionally types a
// command, presses a combination in each field, and leaves with OK or Cancel.
struct EditorInput {
  // Null and empty differ here: an empty string that is not null would still clear the box and
  // type nothing into it.
  QString Command;  // null: leave the box as it is
  QKeyCombination First = NoKey();
  QKeyCombination Second = NoKey();
  // The button is clicked before anything is typed, so keys given in First and Second survive it.
  bool ClearKeys = false;
  bool Accept = true;
};

// What the single-binding dialog showed when it opened.
struct EditorShown {
  // Counts how often the dialog was opened; 0 after a test shows that it never ran.
  int Count = 0;
  QString Command;
  TVpShortCut First = 0;
  TVpShortCut Second = 0;
};

std::function<int(QDialog&)> Answer(const EditorInput& input, EditorShown* shown = nullptr) {
  return [input, shown](QDialog& dialog) -> int {
    auto* editor = qobject_cast<TVpEditKeystrokeEditorForm*>(&dialog);
    // A different kind of dialog is turned away as if cancelled, so an unexpected one cannot block
    // the test.
    if (editor == nullptr) return QDialog::Rejected;
    // Taken before any input, so it holds what the dialog opened with and not what the answer
    // typed.
    if (shown != nullptr) {
      ++shown->Count;
      shown->Command = editor->cmbCommand->currentText();
      shown->First = editor->FirstKey();
      shown->Second = editor->SecondKey();
    }
    // This has to come before the presses below, or it would wipe the new keys as well as the old
    // ones.
    if (input.ClearKeys) editor->btnClearKey->click();
    if (!input.Command.isNull()) {
      // The box opens with a command already in it. Without the clear, the typed text would be
      // added to that name.
      editor->cmbCommand->lineEdit()->clear();
      QTest::keyClicks(editor->cmbCommand->lineEdit(), input.Command);
    }
    Press(editor->hkKeystroke, input.First);
    Press(editor->hkKeystroke2, input.Second);
    (input.Accept ? editor->btnOK : editor->btnCancel)->click();
    // The dialog was never run with exec(), so the outcome is read from what the click on OK or
    // Cancel left in it.
    return editor->result();
  };
}

}  // namespace

// The macro needs the complete struct and global scope, hence its place between the unnamed
// namespace and the test class. edit_data() uses the type as a column.
Q_DECLARE_METATYPE(EditorInput)

class KeystrokeEditorsTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<ShellTestEnv> env_;
  std::unique_ptr<TVpEditKeystrokesEditorForm> form_;

  // Rows stand in the same order as the bindings, so the row number is also the index into
  // WorkingKeystrokes().
  void Select(int row) { form_->KeyCmdList->setCurrentItem(form_->KeyCmdList->topLevelItem(row)); }

 private slots:
  void init();
  void cleanup();

  void rowTexts_data();
  void rowTexts();
  void add_data();
  void add();
  void edit_data();
  void edit();
  void editOpensOnTheSelectedBinding();
  void withoutSelectionNothingHappens();
  void deleteClearReset();
  void commandValue_data();
  void commandValue();
  void hotKeyField_data();
  void hotKeyField();
  void hotKeyFieldsAndClearKey();
  void tabLeavesTheHotKeyField();
  void layoutFollowsTheSize_data();
  void layoutFollowsTheSize();
  void cancelFromTheMainWindowKeepsBindings_data();
  void cancelFromTheMainWindowKeepsBindings();
  void okReachesEveryDocument();
  void screenshot();
};

// Qt Test calls this before each test function and again before each data row, so every case
// starts from the same 81 bindings and a new environment, whatever the case before it changed.
void KeystrokeEditorsTest::init() {
  env_ = std::make_unique<ShellTestEnv>();
  form_ = std::make_unique<TVpEditKeystrokesEditorForm>();
  TVpEditKeyStrokes keys;
  SampleBindings(keys);
  form_->SetKeystrokes(keys);
}

void KeystrokeEditorsTest::cleanup() {
  // The form goes first, while the environment it was created under still exists. init() builds
  // the two in the opposite order.
  form_.reset();
  env_.reset();
}

// ---------------------------------------------------------------------------------------------

void KeystrokeEditorsTest::rowTexts_data() {
  // Commands and shortcuts travel as int and are cast back in rowTexts(), so that numbers without
  // a command name, such as 600, fit the same column.
  QTest::addColumn<int>("command");
  QTest::addColumn<int>("first");
  QTest::addColumn<int>("second");
  QTest::addColumn<QString>("commandText");
  QTest::addColumn<QString>("keyText");

  QTest::newRow("named command") << int{ecUp} << int{VK_UP} << 0 << "ecUp"
                                 << "Up";
  // VK_F1 + 4 is F5. Combining flags with | keeps no order, so the order Shift, Ctrl, Alt in the
  // text comes from the formatting alone.
  QTest::newRow("modifiers in order")
      << int{ecRedo} << (scShift | scCtrl | scAlt | (VK_F1 + 4)) << 0 << "ecRedo"
      << "Shift+Ctrl+Alt+F5";
  QTest::newRow("two strokes") << int{ecMatchBracket} << int{scCtrl | 'K'} << int{scCtrl | 'B'}
                               << "ecMatchBracket"
                               << "Ctrl+K Ctrl+B";
  QTest::newRow("no keystroke") << int{ecCopy} << 0 << 0 << "ecCopy"
                                << "<none>";
  QTest::newRow("second stroke only") << int{ecCopy} << 0 << int{VK_F1 + 1} << "ecCopy"
                                      << "<none>";
  QTest::newRow("number without a name") << 600 << int{scAlt | VK_BACK} << 0 << "600"
                                         << "Alt+BkSp";
  // The number-pad digit has its own key code but is shown as a bare digit, so the text does not
  // tell the two kinds of digit key apart.
  QTest::newRow("number-pad digit")
      << int{ecGotoMarker5} << int{scCtrl | (VK_NUMPAD0 + 5)} << 0 << "ecGotoMarker5"
      << "Ctrl+5";
  QTest::newRow("named keys") << int{ecPageDown} << int{VK_NEXT} << int{scShift | VK_INSERT}
                              << "ecPageDown"
                              << "PgDn Shift+Ins";
}

void KeystrokeEditorsTest::rowTexts() {
  QFETCH(int, command);
  QFETCH(int, first);
  QFETCH(int, second);
  QFETCH(QString, commandText);
  QFETCH(QString, keyText);

  // The list given to the form holds this one binding only, so its row is row 0 and the sample
  // bindings from init() are gone.
  TVpEditKeyStrokes keys;
  TVpEditKeyStroke& key = keys.Add();
  key.SetCommand(static_cast<TVpEditorCommand>(command));
  key.SetShortCut(static_cast<TVpShortCut>(first));
  key.SetShortCut2(static_cast<TVpShortCut>(second));
  form_->SetKeystrokes(keys);
  QCOMPARE(Row(form_->KeyCmdList, 0), QStringList({commandText, keyText}));
}

// ---------------------------------------------------------------------------------------------

void KeystrokeEditorsTest::add_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<QKeyCombination>("first");
  QTest::addColumn<QKeyCombination>("second");
  QTest::addColumn<bool>("accept");
  QTest::addColumn<int>("commandValue");  // -1: nothing is added
  QTest::addColumn<QStringList>("row");
  QTest::addColumn<QString>("message");

  // The message text has a %1 slot for the shortcut. Rows with an empty message expect that no
  // message is shown.
  const QString taken = TVpEditKeystrokesEditorForm::kKeyTaken;
  // The name is looked up without regard to case, and the row then shows the command's own
  // spelling, not what was typed.
  QTest::newRow("name in any case")
      << "ecdeletebol" << QKeyCombination(Qt::AltModifier, Qt::Key_D) << NoKey() << true
      << int{ecDeleteBOL} << QStringList{"ecDeleteBOL", "Alt+D"} << QString();
  QTest::newRow("two strokes") << "ecDeleteEOL" << Ctrl(Qt::Key_K) << Ctrl(Qt::Key_E) << true
                               << int{ecDeleteEOL} << QStringList{"ecDeleteEOL", "Ctrl+K Ctrl+E"}
                               << QString();
  // The sample binding already starts with Ctrl+Q, but it goes on with Ctrl+F. Two-stroke bindings
  // may share a first stroke as long as the second differs.
  QTest::newRow("first stroke taken, other second")
      << "ecUndo" << Ctrl(Qt::Key_Q) << Ctrl(Qt::Key_G) << true << int{ecUndo}
      << QStringList{"ecUndo", "Ctrl+Q Ctrl+G"} << QString();
  QTest::newRow("number") << "600" << QKeyCombination(Qt::Key_F9) << NoKey() << true << 600
                          << QStringList{"600", "F9"} << QString();
  // Text that is neither a name nor a number is not refused: the binding is added with ecNone and
  // keeps its keystroke.
  QTest::newRow("neither name nor number")
      << "bogus" << QKeyCombination(Qt::ShiftModifier, Qt::Key_F9) << NoKey() << true << int{ecNone}
      << QStringList{"ecNone", "Shift+F9"} << QString();
  // An empty keystroke is never reported as taken, so a binding can be added now and given its
  // keys later.
  QTest::newRow("no keystroke") << "ecUndo" << NoKey() << NoKey() << true << int{ecUndo}
                                << QStringList{"ecUndo", "<none>"} << QString();
  QTest::newRow("backspace with modifiers")
      << "ecDeleteLine"
      << QKeyCombination(Qt::ShiftModifier | Qt::ControlModifier, Qt::Key_Backspace) << NoKey()
      << true << int{ecDeleteLine} << QStringList{"ecDeleteLine", "Shift+Ctrl+BkSp"} << QString();
  QTest::newRow("key bound alone") << "ecUndo" << Ctrl(Qt::Key_A) << NoKey() << true << -1
                                   << QStringList() << taken.arg("Ctrl+A");
  // Ctrl+A alone already runs a command, so it cannot also begin a pair: Ctrl+A Ctrl+B is refused
  // although that pair itself is unused.
  QTest::newRow("first stroke bound alone") << "ecUndo" << Ctrl(Qt::Key_A) << Ctrl(Qt::Key_B)
                                            << true << -1 << QStringList() << taken.arg("Ctrl+A");
  // Only the first stroke is named in the message, although it is the whole pair that is in use.
  QTest::newRow("both strokes bound together")
      << "ecUndo" << Ctrl(Qt::Key_Q) << Ctrl(Qt::Key_F) << true << -1 << QStringList()
      << taken.arg("Ctrl+Q");
  // F9 is free, as the "number" row shows, so Cancel alone is what keeps this binding out.
  QTest::newRow("cancelled") << "ecUndo" << QKeyCombination(Qt::Key_F9) << NoKey() << false << -1
                             << QStringList() << QString();
}

void KeystrokeEditorsTest::add() {
  QFETCH(QString, command);
  QFETCH(QKeyCombination, first);
  QFETCH(QKeyCombination, second);
  QFETCH(bool, accept);
  QFETCH(int, commandValue);
  QFETCH(QStringList, row);
  QFETCH(QString, message);

  const QStringList before = Dump(form_->WorkingKeystrokes());
  const QStringList rowsBefore = Rows(form_->KeyCmdList);
  EditorShown shown;
  // The handler must be in place before the click, because the dialog is opened and answered while
  // click() runs. The braces follow the field order of EditorInput: the false is ClearKeys and
  // accept comes last.
  form_->ExecHandler = Answer({command, first, second, false, accept}, &shown);
  form_->btnAdd->click();

  // A new binding starts from nothing.
  QCOMPARE(shown.Count, 1);
  QCOMPARE(shown.Command, QStringLiteral("ecNone"));
  QCOMPARE(shown.First, TVpShortCut{0});
  QCOMPARE(shown.Second, TVpShortCut{0});
  QCOMPARE(env_->TakeMessages(), message.isEmpty() ? QStringList() : QStringList{message});

  TVpEditKeyStrokes& keys = form_->WorkingKeystrokes();
  QTreeWidget* list = form_->KeyCmdList;
  // Refused or cancelled: the bindings and the rows must both be as before, with no half-made
  // entry left at the end.
  if (commandValue < 0) {
    QCOMPARE(Dump(keys), before);
    QCOMPARE(Rows(list), rowsBefore);
    return;
  }
  QCOMPARE(keys.Count(), int(before.size()) + 1);
  // The new binding goes to the end, so the first before.size() lines must be unchanged and in the
  // same order.
  QCOMPARE(Dump(keys).mid(0, before.size()), before);
  const TVpEditKeyStroke& added = keys[keys.Count() - 1];
  QCOMPARE(int{added.Command()}, commandValue);
  QCOMPARE(list->topLevelItemCount(), keys.Count());
  QCOMPARE(Row(list, keys.Count() - 1), row);
  // The added row becomes the current one, so a following Edit or Delete would act on it.
  QCOMPARE(list->currentItem(), list->topLevelItem(keys.Count() - 1));
}

// ---------------------------------------------------------------------------------------------

void KeystrokeEditorsTest::edit_data() {
  QTest::addColumn<EditorInput>("input");
  QTest::addColumn<QString>("binding");  // Dump() line of row 0 afterwards
  QTest::addColumn<QStringList>("row");
  QTest::addColumn<QString>("message");

  // Unlike adding, a refused edit does not drop everything: the command is still changed and only
  // the keystrokes stay. This second message goes with that case.
  const QString notChanged = TVpEditKeystrokesEditorForm::kKeyTakenNotChanged;
  // All rows edit row 0, which starts as ecUp on Up. The true is ClearKeys: the old key is cleared
  // first and Alt+Up is then pressed into the empty field.
  QTest::newRow("new command and keystroke")
      << EditorInput{"ecSelectAll", QKeyCombination(Qt::AltModifier, Qt::Key_Up), NoKey(), true}
      << QStringLiteral("%1 %2 0").arg(ecSelectAll).arg(scAlt | VK_UP)
      << QStringList{"ecSelectAll", "Alt+Up"} << QString();
  // No key is pressed, so the field still holds Up. The binding's own keystroke must not count as
  // taken by itself.
  QTest::newRow("new command, same keystroke")
      << EditorInput{"ecScrollUp"} << QStringLiteral("%1 %2 0").arg(ecScrollUp).arg(VK_UP)
      << QStringList{"ecScrollUp", "Up"} << QString();
  // The null command leaves ecUp in the box and NoKey() leaves Up in the first field, so the
  // second stroke is the only change.
  QTest::newRow("second stroke added")
      << EditorInput{QString(), NoKey(), Ctrl(Qt::Key_U)}
      << QStringLiteral("%1 %2 %3").arg(ecUp).arg(VK_UP).arg(scCtrl | 'U')
      << QStringList{"ecUp", "Up Ctrl+U"} << QString();
  QTest::newRow("keystrokes cleared")
      << EditorInput{QString(), NoKey(), NoKey(), true} << QStringLiteral("%1 0 0").arg(ecUp)
      << QStringList{"ecUp", "<none>"} << QString();
  // Ctrl+A belongs to another binding. The command becomes ecPageTop all the same, while the
  // stored key stays Up even though its field was cleared.
  QTest::newRow("taken keystroke: command changes, keys stay")
      << EditorInput{"ecPageTop", Ctrl(Qt::Key_A), NoKey(), true}
      << QStringLiteral("%1 %2 0").arg(ecPageTop).arg(VK_UP) << QStringList{"ecPageTop", "Up"}
      << notChanged.arg("Ctrl+A");
  // The first stroke alone is free and is set before the pair is refused: both go back.
  QTest::newRow("taken pair: both strokes go back")
      << EditorInput{QString(), Ctrl(Qt::Key_Q), Ctrl(Qt::Key_F), true}
      << QStringLiteral("%1 %2 0").arg(ecUp).arg(VK_UP) << QStringList{"ecUp", "Up"}
      << notChanged.arg("Ctrl+Q");
  QTest::newRow("cancelled") << EditorInput{"ecPageTop", Ctrl(Qt::Key_L), NoKey(), true, false}
                             << QStringLiteral("%1 %2 0").arg(ecUp).arg(VK_UP)
                             << QStringList{"ecUp", "Up"} << QString();
}

void KeystrokeEditorsTest::edit() {
  QFETCH(EditorInput, input);
  QFETCH(QString, binding);
  QFETCH(QStringList, row);
  QFETCH(QString, message);

  // The expected lists are copies of the current ones with entry 0 replaced. Comparing them whole
  // also catches an edit that touches another binding.
  QStringList expected = Dump(form_->WorkingKeystrokes());
  expected[0] = binding;
  QStringList rowsExpected = Rows(form_->KeyCmdList);
  rowsExpected[0] = row.join(QLatin1Char('|'));

  Select(0);
  form_->ExecHandler = Answer(input);
  form_->btnEdit->click();

  QCOMPARE(env_->TakeMessages(), message.isEmpty() ? QStringList() : QStringList{message});
  QCOMPARE(Dump(form_->WorkingKeystrokes()), expected);
  QCOMPARE(Rows(form_->KeyCmdList), rowsExpected);
}

void KeystrokeEditorsTest::editOpensOnTheSelectedBinding() {
  // The two-stroke binding at the end, opened by a double click on its row.
  const int last = form_->KeyCmdList->topLevelItemCount() - 1;
  Select(last);
  EditorShown shown;
  // Null command, no keys, no clearing and Cancel: the answer only records what the dialog opened
  // with.
  form_->ExecHandler = Answer({QString(), NoKey(), NoKey(), false, false}, &shown);
  QTreeWidget* list = form_->KeyCmdList;
  // Emitting the signal stands in for the mouse. It does not move the selection as a real double
  // click would, so the row is selected beforehand.
  emit list->itemDoubleClicked(list->topLevelItem(last), 0);

  QCOMPARE(shown.Count, 1);
  QCOMPARE(shown.Command, QStringLiteral("ecUserFirst"));
  QCOMPARE(shown.First, kCtrlQ);
  QCOMPARE(shown.Second, kCtrlF);
}

void KeystrokeEditorsTest::withoutSelectionNothingHappens() {
  // clearSelection() leaves the current item as it was, so this also covers a row that is current
  // but not selected.
  form_->KeyCmdList->clearSelection();
  const QStringList before = Dump(form_->WorkingKeystrokes());
  EditorShown shown;
  // The answer would make a visible change if the dialog were opened, so a count of 0 and an
  // unchanged list both carry weight.
  form_->ExecHandler = Answer({"ecUndo", Ctrl(Qt::Key_L)}, &shown);
  form_->btnEdit->click();
  form_->btnDelete->click();
  QCOMPARE(shown.Count, 0);
  QCOMPARE(Dump(form_->WorkingKeystrokes()), before);
  QCOMPARE(form_->KeyCmdList->topLevelItemCount(), int(before.size()));
  QVERIFY(env_->TakeMessages().isEmpty());
}

void KeystrokeEditorsTest::deleteClearReset() {
  // This reference looks at the form's own working list, so each Dump(keys) below sees the effect
  // of the latest button.
  TVpEditKeyStrokes& keys = form_->WorkingKeystrokes();
  QTreeWidget* list = form_->KeyCmdList;
  QStringList expected = Dump(keys);
  QStringList rows = Rows(list);

  // Delete takes the selected binding and its row, and the next row moves up into the selection.
  Select(2);
  form_->btnDelete->click();
  expected.removeAt(2);
  rows.removeAt(2);
  QCOMPARE(Dump(keys), expected);
  QCOMPARE(Rows(list), rows);
  QCOMPARE(list->selectedItems(), QList<QTreeWidgetItem*>{list->topLevelItem(2)});

  // Deleting the last row selects the one before it.
  Select(list->topLevelItemCount() - 1);
  form_->btnDelete->click();
  // expected still holds the 80 lines left after the first deletion and is not updated again. The
  // list is now at 79, hence the - 1, and row 78 is selected.
  QCOMPARE(keys.Count(), int(expected.size()) - 1);
  QCOMPARE(list->selectedItems(), QList<QTreeWidgetItem*>{list->topLevelItem(keys.Count() - 1)});

  form_->btnClear->click();
  QCOMPARE(keys.Count(), 0);
  QCOMPARE(list->topLevelItemCount(), 0);

  form_->btnReset->click();
  TVpEditKeyStrokes defaults;
  defaults.ResetDefaults();
  // Reset rebuilds the defaults even from an empty list. The sample's Ctrl+Q Ctrl+F binding does
  // not return, which is why 80 rows are expected and not 81.
  QCOMPARE(Dump(keys), Dump(defaults));
  QCOMPARE(list->topLevelItemCount(), 80);
  QCOMPARE(Row(list, 0), QStringList({"ecUp", "Up"}));
  QCOMPARE(Row(list, 79), QStringList({"ecMatchBracket", "Shift+Ctrl+B"}));
}

// ---------------------------------------------------------------------------------------------

void KeystrokeEditorsTest::commandValue_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("value");

  QTest::newRow("name") << "ecLineBreak" << int{ecLineBreak};
  QTest::newRow("name in other case") << "ECSELECTALL" << int{ecSelectAll};
  QTest::newRow("number") << "600" << 600;
  QTest::newRow("number with blanks") << " 42 " << 42;
  // Commands are 16 bits wide and a number is cut to its low 16 bits: -1 becomes 65535, and 70000
  // in the next row becomes 70000 - 65536 = 4464.
  QTest::newRow("negative number, 16 bits") << "-1" << 0xFFFF;
  QTest::newRow("large number, 16 bits") << "70000" << (70000 & 0xFFFF);
  QTest::newRow("neither") << "ecNoSuchCommand" << 0;
  // The number must fill the whole text apart from blanks around it. The leading 12 is not picked
  // out, and the value is 0, the same as for an unknown name.
  QTest::newRow("number with trailing text") << "12abc" << 0;
  QTest::newRow("empty") << "" << 0;
}

void KeystrokeEditorsTest::commandValue() {
  QFETCH(QString, text);
  QFETCH(int, value);

  TVpEditKeystrokeEditorForm editor;
  // Sets the text without key events, so only the reading of the value is tested here, not the
  // typing.
  editor.cmbCommand->setEditText(text);
  QCOMPARE(int{editor.CommandValue()}, value);

  // Written back, the value shows as its name or number and reads back unchanged.
  editor.SetCommandValue(static_cast<TVpEditorCommand>(value));
  QCOMPARE(editor.cmbCommand->currentText(),
           QString::fromStdString(EditorCommandToName(static_cast<TVpEditorCommand>(value))));
  QCOMPARE(int{editor.CommandValue()}, value);
}

// ---------------------------------------------------------------------------------------------

void KeystrokeEditorsTest::hotKeyField_data() {
  QTest::addColumn<int>("initial");
  QTest::addColumn<QKeyCombination>("press");
  QTest::addColumn<int>("value");
  QTest::addColumn<QString>("shown");

  QTest::newRow("letter with Ctrl") << 0 << Ctrl(Qt::Key_A) << int{kCtrlA} << "Ctrl+A";
  QTest::newRow("replaces the earlier key")
      << int{kCtrlA} << QKeyCombination(Qt::AltModifier, Qt::Key_PageDown) << int{scAlt | VK_NEXT}
      << "Alt+PgDn";
  QTest::newRow("backspace is recorded, not erasing")
      << int{kCtrlA} << QKeyCombination(Qt::Key_Backspace) << int{VK_BACK} << "BkSp";
  QTest::newRow("backspace with modifiers")
      << 0 << QKeyCombination(Qt::ShiftModifier | Qt::AltModifier, Qt::Key_Backspace)
      << int{scShift | scAlt | VK_BACK} << "Shift+Alt+BkSp";
  // Ctrl pressed by itself arrives as a key event of its own. It must not replace the Ctrl+A
  // already held, or every combination would be lost as its first modifier went down.
  QTest::newRow("modifier alone records nothing")
      << int{kCtrlA} << QKeyCombination(Qt::ControlModifier, Qt::Key_Control) << int{kCtrlA}
      << "Ctrl+A";
  // Qt reports this press as '!', the shifted symbol. The field stores the key below it, '1', and
  // keeps Shift as a flag.
  QTest::newRow("shifted symbol is its key with Shift")
      << 0 << QKeyCombination(Qt::ShiftModifier | Qt::ControlModifier, Qt::Key_Exclam)
      << int{scShift | scCtrl | '1'} << "Shift+Ctrl+1";
  // KeypadModifier is what separates this 7 from the one on the main keyboard. It selects the
  // VK_NUMPAD0 range and is not shown in the text.
  QTest::newRow("number pad") << 0 << QKeyCombination(Qt::KeypadModifier, Qt::Key_7)
                              << int{VK_NUMPAD0 + 7} << "7";
  QTest::newRow("Enter") << 0 << QKeyCombination(Qt::Key_Return) << int{VK_RETURN} << "Enter";
  // With Ctrl held, Tab is recorded like any other key. Plain Tab moves the focus instead, as
  // tabLeavesTheHotKeyField() shows.
  QTest::newRow("Ctrl+Tab") << 0 << Ctrl(Qt::Key_Tab) << int{scCtrl | VK_TAB} << "Ctrl+Tab";
}

void KeystrokeEditorsTest::hotKeyField() {
  QFETCH(int, initial);
  QFETCH(QKeyCombination, press);
  QFETCH(int, value);
  QFETCH(QString, shown);

  TVpHotKeyEdit field;
  field.SetHotKey(static_cast<TVpShortCut>(initial));
  QTest::keyClick(&field, press.key(), press.keyboardModifiers());
  QCOMPARE(int{field.HotKey()}, value);
  // The visible text is read from the inner line edit, because it is the field's own wording, for
  // example "BkSp" or "PgDn".
  QCOMPARE(field.findChild<QLineEdit*>()->text(), shown);
  // Exactly one combination, also after a second press.
  QCOMPARE(field.keySequence().count(), 1);
  // A QKeySequence can hold up to four combinations, so a second press could be appended to the
  // first. It has to replace it.
  QTest::keyClick(&field, Qt::Key_B, Qt::ControlModifier);
  QCOMPARE(field.keySequence(), QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key_B)));
  QCOMPARE(field.HotKey(), TVpShortCut{scCtrl | 'B'});
}

void KeystrokeEditorsTest::hotKeyFieldsAndClearKey() {
  TVpEditKeystrokeEditorForm editor;
  editor.SetFirstKey(scCtrl | 'K');
  editor.SetSecondKey(scCtrl | 'B');
  QCOMPARE(editor.hkKeystroke->keySequence(), QKeySequence(Ctrl(Qt::Key_K)));
  QCOMPARE(editor.hkKeystroke2->findChild<QLineEdit*>()->text(), QStringLiteral("Ctrl+B"));

  // A code that no Qt key stands for is kept and shown by number.
  editor.SetSecondKey(scShift | 255);
  QCOMPARE(editor.SecondKey(), TVpShortCut{scShift | 255});
  QCOMPARE(editor.hkKeystroke2->findChild<QLineEdit*>()->text(), QStringLiteral("Shift+255"));

  // One button empties both fields. The second holds a code without a Qt key at this point, so
  // both the stored number and the shown text have to go.
  editor.btnClearKey->click();
  QCOMPARE(editor.FirstKey(), TVpShortCut{0});
  QCOMPARE(editor.SecondKey(), TVpShortCut{0});
  QVERIFY(editor.hkKeystroke->keySequence().isEmpty());
  QVERIFY(editor.hkKeystroke2->findChild<QLineEdit*>()->text().isEmpty());
}

void KeystrokeEditorsTest::tabLeavesTheHotKeyField() {
  TVpEditKeystrokeEditorForm editor;
  editor.show();
  // Focus can only be checked in a window that is shown and active, so the test waits for each
  // before it sends Tab.
  QVERIFY(QTest::qWaitForWindowExposed(&editor));
  editor.activateWindow();
  editor.hkKeystroke->setFocus();
  QTRY_VERIFY(editor.hkKeystroke->hasFocus());
  // Gives the field a known value, so a Tab that was recorded by mistake would show as a change
  // from Ctrl+A.
  editor.SetFirstKey(kCtrlA);

  QTest::keyClick(editor.hkKeystroke, Qt::Key_Tab);
  QCOMPARE(editor.FirstKey(), kCtrlA);
  QVERIFY(editor.hkKeystroke2->hasFocus());
}

// ---------------------------------------------------------------------------------------------

void KeystrokeEditorsTest::layoutFollowsTheSize_data() {
  QTest::addColumn<QSize>("asked");
  QTest::addColumn<QSize>("size");

  QTest::newRow("larger") << QSize(640, 480) << QSize(640, 480);
  // The smallest size is 300 by 225, applied to width and height separately: in the next row 200
  // grows to 300 while 400 stays.
  QTest::newRow("below the minimum") << QSize(120, 90) << QSize(300, 225);
  QTest::newRow("narrow only") << QSize(200, 400) << QSize(300, 400);
}

void KeystrokeEditorsTest::layoutFollowsTheSize() {
  QFETCH(QSize, asked);
  QFETCH(QSize, size);

  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  form_->resize(asked);
  // The window system may apply a resize later, so the size is polled. The checks below depend on
  // it having settled.
  QTRY_COMPARE(form_->size(), size);

  // Positions are worked out from the expected size, not read from the form, so they check the
  // layout independently.
  const int w = size.width();
  const int h = size.height();
  // QRect::right() is the last pixel inside the rectangle, so + 1 gives the true edge. Every
  // button ends 7 pixels from the right side of the form.
  for (QPushButton* b : {form_->btnAdd, form_->btnEdit, form_->btnDelete, form_->btnClear,
                         form_->btnReset, form_->btnOK, form_->btnCancel})
    QCOMPARE(b->geometry().right() + 1, w - 7);
  const int bh = form_->btnOK->height();
  // Both buttons hang from the bottom edge. OK ends at h - bh - 10 and Cancel starts at h - bh -
  // 3, which leaves 7 pixels between them and 3 below Cancel.
  QCOMPARE(form_->btnOK->y(), h - 2 * bh - 10);
  QCOMPARE(form_->btnCancel->y(), h - bh - 3);
  // The list takes all but 96 pixels of the width and 8 of the height: at 300 by 225 it is 204 by
  // 217.
  QCOMPARE(form_->KeyCmdList->size(), QSize(w - 96, h - 8));
  // The list never runs under the buttons, and the top buttons stay clear of OK.
  QVERIFY(form_->KeyCmdList->geometry().right() < form_->btnAdd->x());
  QVERIFY(form_->btnReset->geometry().bottom() < form_->btnOK->y());
}

// ---------------------------------------------------------------------------------------------

// What the user does in the list dialog before leaving it with Cancel.
void KeystrokeEditorsTest::cancelFromTheMainWindowKeepsBindings_data() {
  QTest::addColumn<QString>("action");
  QTest::newRow("reset") << "reset";
  QTest::newRow("clear") << "clear";
  QTest::newRow("add") << "add";
  QTest::newRow("edit") << "edit";
  QTest::newRow("delete") << "delete";
}

void KeystrokeEditorsTest::cancelFromTheMainWindowKeepsBindings() {
  QFETCH(QString, action);

  auto main = env_->MakeMain();
  TfrmEditor* doc = main->NewDocument();
  // Bindings that differ from the defaults, so that a reset would show.
  TVpEditKeyStrokes keys;
  SampleBindings(keys);
  keys.Delete(0);
  main->EditorSettings().SetKeystrokes(keys);
  const QStringList before = Dump(keys);

  int shown = 0;
  QStringList atStart;
  QStringList afterAction;
  // The hook answers both dialogs. The action opens the list dialog, and its Add and Edit buttons
  // open the single-binding dialog, so the hook is entered again while button->click() is still
  // running.
  env_->hooks->ModalDialog = [&](QDialog& dialog) -> int {
    if (qobject_cast<TVpEditKeystrokeEditorForm*>(&dialog))
      return Answer({"ecUndo", QKeyCombination(Qt::Key_F11)})(dialog);
    auto* list = qobject_cast<TVpEditKeystrokesEditorForm*>(&dialog);
    if (list == nullptr) return QDialog::Rejected;
    ++shown;
    atStart = Dump(list->WorkingKeystrokes());
    // Edit and Delete do nothing without a selected row, so one is selected for every action.
    list->KeyCmdList->setCurrentItem(list->KeyCmdList->topLevelItem(0));
    QPushButton* button = action == "reset"   ? list->btnReset
                          : action == "clear" ? list->btnClear
                          : action == "add"   ? list->btnAdd
                          : action == "edit"  ? list->btnEdit
                                              : list->btnDelete;
    button->click();
    // Recorded before Cancel, to prove that the action really changed the working list. Without
    // that, finding the bindings unchanged at the end would show nothing.
    afterAction = Dump(list->WorkingKeystrokes());
    list->btnCancel->click();
    return list->result();
  };
  Action(*main, "aEditorKeystrokes")->trigger();

  QCOMPARE(shown, 1);
  QCOMPARE(atStart, before);
  QVERIFY(afterAction != before);
  // Cancel must leave both places alone: the stored settings and the bindings in use by the
  // document that was already open.
  QCOMPARE(Dump(main->EditorSettings().Keystrokes()), before);
  QCOMPARE(Dump(doc->Editor().Keystrokes()), before);
}

void KeystrokeEditorsTest::okReachesEveryDocument() {
  auto main = env_->MakeMain();
  TfrmEditor* doc = main->NewDocument();
  // Add opens the single-binding dialog inside the click, so the new binding is already in the
  // working list when OK is clicked.
  env_->hooks->ModalDialog = [](QDialog& dialog) -> int {
    if (qobject_cast<TVpEditKeystrokeEditorForm*>(&dialog))
      return Answer({"ecDeleteLine", Ctrl(Qt::Key_K), Ctrl(Qt::Key_D)})(dialog);
    auto* list = qobject_cast<TVpEditKeystrokesEditorForm*>(&dialog);
    if (list == nullptr) return QDialog::Rejected;
    list->btnAdd->click();
    list->btnOK->click();
    return list->result();
  };
  Action(*main, "aEditorKeystrokes")->trigger();
  QVERIFY(env_->TakeMessages().isEmpty());

  // The pair is looked up by both strokes; a negative index means that it was not found. The check
  // below comes before the index is used.
  const int added = main->EditorSettings().Keystrokes().FindShortcut2(scCtrl | 'K', scCtrl | 'D');
  QVERIFY(added >= 0);
  QCOMPARE(main->EditorSettings().Keystrokes()[added].Command(), ecDeleteLine);
  // The document was opened before the dialog ran, so equal lists show that OK also updates
  // editors that are already open.
  QCOMPARE(Dump(doc->Editor().Keystrokes()), Dump(main->EditorSettings().Keystrokes()));

  // The new two-stroke binding works in the document: Ctrl held from the first stroke on.
  QTest::keyClicks(doc->Memo1, QStringLiteral("gone"));
  QCOMPARE(doc->Editor().CurrentLineText(), std::string("gone"));
  // Ctrl+K is pressed and released, then Ctrl+D, with the Ctrl flag on all four events and no
  // event for the Ctrl key itself. QTest::keyClick() would also press and release Ctrl around each
  // stroke, which is not the same as holding it.
  for (Qt::Key key : {Qt::Key_K, Qt::Key_D}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier);
    QCoreApplication::sendEvent(doc->Memo1, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::ControlModifier);
    QCoreApplication::sendEvent(doc->Memo1, &release);
  }
  // An empty line shows that ecDeleteLine ran, and that neither stroke typed a character.
  QCOMPARE(doc->Editor().CurrentLineText(), std::string());
}

// ---------------------------------------------------------------------------------------------

void KeystrokeEditorsTest::screenshot() {
  const QByteArray dir = qgetenv("VP_SCREENSHOT_DIR");
  // Pictures are written only on request: without the variable the test is skipped, not failed,
  // and no file is made.
  if (dir.isEmpty()) QSKIP("VP_SCREENSHOT_DIR is not set");
  const QString folder = QString::fromLocal8Bit(dir);
  QDir().mkpath(folder);

  form_->resize(440, 330);
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  // Any row would do; a selected one makes the highlight visible in the picture.
  Select(9);
  QVERIFY(form_->grab().save(folder + QStringLiteral("/keystrokes-editor.png")));

  // This dialog is filled directly and shown without the list dialog, so the handler and the
  // bindings play no part in its picture.
  TVpEditKeystrokeEditorForm editor;
  editor.SetCommandValue(ecDeleteEOL);
  editor.SetFirstKey(scCtrl | 'K');
  editor.SetSecondKey(scCtrl | 'Y');
  editor.show();
  QVERIFY(QTest::qWaitForWindowExposed(&editor));
  QVERIFY(editor.grab().save(folder + QStringLiteral("/keystroke-editor.png")));
}

VP_QTEST_CLASS(KeystrokeEditorsTest)
#include "KeystrokeEditorsTest.moc"

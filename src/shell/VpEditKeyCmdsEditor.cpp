/*
 * Lets the user edit key bindings on a private copy and hands the result back only on OK.
 * RunEditorKeystrokesDialog copies the caller's bindings into the list dialog, whose buttons
 * change working_ and the tree together: row i of the tree shows entry i of working_, and a
 * selected row is turned into an entry by that index alone. Add and Edit open the single-binding
 * dialog, whose two hot-key fields hold shortcut values, and store those through SetShortCut and
 * SetShortCut2. An EVpKeyError from either means the keystroke was refused, and the entry is then
 * removed or put back as it was.
 */
#include "VpEditKeyCmdsEditor.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "ShellSupport.h"
#include "VpQtKeys.h"

namespace vp {

namespace {

// VpKeyText and VpKeyToQt are given the modifiers as a plain byte, so the set's bits are narrowed
// here in one place.
std::uint8_t ShiftByte(TVpShiftState shift) {
  return static_cast<std::uint8_t>(shift.Bits());
}

// The keystroke of a binding as the list shows it: one stroke, or both separated by a blank.
QString BindingText(const TVpEditKeyStroke& key) {
  if (key.ShortCut() == 0) return QStringLiteral("<none>");
  QString text = KeystrokeText(key.ShortCut());
  if (key.ShortCut2() != 0) text += QLatin1Char(' ') + KeystrokeText(key.ShortCut2());
  return text;
}

// Restores a binding's keystrokes without the duplicate test: they were valid before the edit.
void PutShortCuts(TVpEditKeyStroke& key, TVpShortCut first, TVpShortCut second) {
  TVpVirtualKey code = 0;
  TVpShiftState shift;
  // code and shift serve both strokes in turn, so the first pair has to be stored before the
  // second call overwrites them.
  VpShortCutToKey(first, code, shift);
  key.SetKey(code);
  key.SetShift(shift);
  VpShortCutToKey(second, code, shift);
  key.SetKey2(code);
  key.SetShift2(shift);
}

// Keys that make no combination by themselves. Key_unknown counts as one of them, so a press Qt
// cannot identify is dropped before it is translated.
bool IsModifierKey(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_unknown:
      return true;
    default:
      return false;
  }
}

// Button geometry of the list dialog: its buttons share one size and sit in a column at the
// right edge, the first five from the top, OK and Cancel at the bottom.
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonGap = 3;
constexpr int kRightMargin = 7;
constexpr int kListMargin = 4;
// The list starts at x 4 and is w - 96 wide, so it ends at w - 92; the buttons start at w - 7 - 75
// = w - 82, which leaves a gap of 10 pixels.
constexpr int kButtonColumn = 96;  // the client width that the list leaves to the buttons

}  // namespace

// Splits the shortcut into key and modifiers and asks the key table for the name. A number-pad
// digit is first moved to the digit row: VK_NUMPAD5 becomes VK_0 + 5. The text is therefore for
// display only, since it cannot tell those two keys apart.
QString KeystrokeText(TVpShortCut shortCut) {
  if (shortCut == 0) return {};
  TVpVirtualKey key = 0;
  TVpShiftState shift;
  VpShortCutToKey(shortCut, key, shift);
  // The list names number-pad digits like the digit keys; the key table calls them "Num n".
  if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9)
    return VpKeyText(static_cast<TVpVirtualKey>(VK_0 + (key - VK_NUMPAD0)), ShiftByte(shift));
  return VpKeyText(key, ShiftByte(shift));
}

// ---------------------------------------------------------------------------------------------
// TVpHotKeyEdit

TVpHotKeyEdit::TVpHotKeyEdit(QWidget* parent) : QKeySequenceEdit(parent) {
  // The signal also fires for changes SetHotKey makes itself; updating_ tells those apart from
  // changes made elsewhere.
  connect(this, &QKeySequenceEdit::keySequenceChanged, this, &TVpHotKeyEdit::SequenceChanged);
}

// hotKey_ is the field's real value, and the base class's sequence only follows it. updating_ has
// to be set around clear() and setKeySequence(), because both can emit keySequenceChanged. Without
// it SequenceChanged would translate the sequence back and store that, and a key Qt cannot
// express, shown as an empty sequence, could reset the value to 0.
void TVpHotKeyEdit::SetHotKey(TVpShortCut value) {
  hotKey_ = value;
  updating_ = true;
  if (value == 0) {
    clear();
  } else {
    TVpVirtualKey key = 0;
    TVpShiftState shift;
    VpShortCutToKey(value, key, shift);
    const QKeyCombination combination = VpKeyToQt(key, ShiftByte(shift));
    // A key without a Qt counterpart leaves the sequence empty while hotKey_ keeps it. The line
    // edit's text is set after this call, because the base class writes its own wording there.
    setKeySequence(combination.key() == Qt::Key_unknown ? QKeySequence()
                                                        : QKeySequence(combination));
    // Shown in the binding list's words, which also name keys Qt has no name for.
    if (auto* edit = findChild<QLineEdit*>()) edit->setText(KeystrokeText(value));
  }
  updating_ = false;
}

void TVpHotKeyEdit::SequenceChanged(const QKeySequence& sequence) {
  if (updating_) return;
  // A sequence set from outside the field: keep its first combination only.
  if (sequence.isEmpty()) {
    SetHotKey(0);
    return;
  }
  // Of "Ctrl+K, Ctrl+C" only Ctrl+K is kept. Passing it to SetHotKey also cuts the displayed
  // sequence down to that one combination.
  const QKeyCombination first = sequence[0];
  const TVpKeyPress press = VpKeyFromQt(first.key(), first.keyboardModifiers());
  SetHotKey(VpShortCut(press.Key, TVpShiftState::FromBits(press.Shift)));
}

// Records the combination at once and leaves the base class out, so each usable press replaces the
// previous value instead of adding to a sequence. The event is accepted before anything else, so a
// press that records nothing still does not travel on to the dialog, where Enter and Escape would
// act on it.
void TVpHotKeyEdit::keyPressEvent(QKeyEvent* event) {
  event->accept();
  // Ctrl+K arrives as Ctrl alone, which is skipped here, and then as K with the Ctrl modifier,
  // which is recorded.
  if (IsModifierKey(event->key())) return;
  const TVpKeyPress press = VpKeyFromQt(event->key(), event->modifiers());
  // A key without a virtual-key code cannot be bound: the field keeps what it had.
  if (press.Key == 0) return;
  SetHotKey(VpShortCut(press.Key, TVpShiftState::FromBits(press.Shift)));
}

void TVpHotKeyEdit::keyReleaseEvent(QKeyEvent* event) {
  // The base class would start collecting a further combination here.
  event->accept();
}

// ---------------------------------------------------------------------------------------------
// TVpEditKeystrokeEditorForm

TVpEditKeystrokeEditorForm::TVpEditKeystrokeEditorForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Edit Keystroke"));
  setObjectName(QStringLiteral("VpEditKeystrokeEditorForm"));

  lblCommand = new QLabel(QStringLiteral("Command:"), this);
  cmbCommand = new QComboBox(this);
  cmbCommand->setObjectName(QStringLiteral("cmbCommand"));
  cmbCommand->setEditable(true);
  // The box is editable so that a command can also be given as a number. Typed text stays in the
  // edit line, where CommandValue reads it, and is not added to the list of names.
  cmbCommand->setInsertPolicy(QComboBox::NoInsert);
  cmbCommand->setMaxVisibleItems(20);
  EnumEditorCommands([this](std::string_view name) { cmbCommand->addItem(ToQText(name)); });
  lblCommand->setBuddy(cmbCommand);

  lblKeystroke = new QLabel(QStringLiteral("Keystroke:"), this);
  hkKeystroke = new TVpHotKeyEdit(this);
  hkKeystroke->setObjectName(QStringLiteral("hkKeystroke"));
  lblKeystroke->setBuddy(hkKeystroke);
  lblKeystroke2 = new QLabel(QStringLiteral("Keystroke:"), this);
  hkKeystroke2 = new TVpHotKeyEdit(this);
  hkKeystroke2->setObjectName(QStringLiteral("hkKeystroke2"));
  lblKeystroke2->setBuddy(hkKeystroke2);

  btnClearKey = new QPushButton(QStringLiteral("Clear Key"), this);
  btnClearKey->setObjectName(QStringLiteral("btnClearKey"));
  // An auto-default button takes over Enter while it has the focus; with this off for Clear Key
  // and Cancel, Enter keeps meaning OK.
  btnClearKey->setAutoDefault(false);
  // The call creates both buttons and sets btnOK and btnCancel through its reference parameters,
  // so neither may be used before it.
  QHBoxLayout* buttons = AddOkCancelButtons(this, btnOK, btnCancel);
  btnCancel->setAutoDefault(false);
  buttons->insertWidget(0, btnClearKey);

  connect(btnClearKey, &QPushButton::clicked, this, [this] {
    hkKeystroke->SetHotKey(0);
    hkKeystroke2->SetHotKey(0);
  });

  auto* fields = new QGridLayout;
  fields->addWidget(lblCommand, 0, 0);
  fields->addWidget(cmbCommand, 0, 1);
  fields->addWidget(lblKeystroke, 1, 0);
  fields->addWidget(hkKeystroke, 1, 1);
  fields->addWidget(lblKeystroke2, 2, 0);
  fields->addWidget(hkKeystroke2, 2, 1);
  fields->setColumnMinimumWidth(1, 200);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addSpacing(6);
  layout->addLayout(buttons);
  // A dialog of fixed size.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

// The name is tried first, on the text as it stands; only the number is trimmed. " 42 " gives 42,
// while "0x10" is not a decimal number and gives ecNone unless it names a command.
TVpEditorCommand TVpEditKeystrokeEditorForm::CommandValue() const {
  const QString text = cmbCommand->currentText();
  if (const auto named = NameToEditorCommand(text.toStdString())) return *named;
  bool ok = false;
  const int number = text.trimmed().toInt(&ok, 10);
  return ok ? static_cast<TVpEditorCommand>(number) : ecNone;
}

// A name that is not in the list gives index -1, which selects nothing, but the name is still
// shown. The edit text must be set last, because changing the index rewrites it.
void TVpEditKeystrokeEditorForm::SetCommandValue(TVpEditorCommand value) {
  const QString name = ToQText(EditorCommandToName(value));
  const int index = cmbCommand->findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive);
  cmbCommand->setCurrentIndex(index);
  cmbCommand->setEditText(name);
}

TVpShortCut TVpEditKeystrokeEditorForm::FirstKey() const {
  return hkKeystroke->HotKey();
}
void TVpEditKeystrokeEditorForm::SetFirstKey(TVpShortCut value) {
  hkKeystroke->SetHotKey(value);
}
TVpShortCut TVpEditKeystrokeEditorForm::SecondKey() const {
  return hkKeystroke2->HotKey();
}
void TVpEditKeystrokeEditorForm::SetSecondKey(TVpShortCut value) {
  hkKeystroke2->SetHotKey(value);
}

// ---------------------------------------------------------------------------------------------
// TVpEditKeystrokesEditorForm

TVpEditKeystrokesEditorForm::TVpEditKeystrokesEditorForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint) {
  setWindowTitle(QStringLiteral("Keystrokes editor"));
  setObjectName(QStringLiteral("VpEditKeystrokesEditorForm"));
  setMinimumSize(kMinWidth, kMinHeight);

  KeyCmdList = new QTreeWidget(this);
  KeyCmdList->setObjectName(QStringLiteral("KeyCmdList"));
  KeyCmdList->setColumnCount(2);
  KeyCmdList->setHeaderLabels({QStringLiteral("Command"), QStringLiteral("Keystroke")});
  KeyCmdList->setRootIsDecorated(false);
  KeyCmdList->setItemsExpandable(false);
  KeyCmdList->setUniformRowHeights(true);
  KeyCmdList->setAllColumnsShowFocus(true);
  KeyCmdList->setSelectionMode(QAbstractItemView::SingleSelection);
  KeyCmdList->setSelectionBehavior(QAbstractItemView::SelectRows);
  KeyCmdList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  KeyCmdList->header()->setSectionsClickable(false);
  KeyCmdList->header()->setSectionsMovable(false);
  KeyCmdList->header()->setStretchLastSection(true);
  // Wide enough for the longest command name in this font, never narrower than 92 pixels.
  int commandWidth = 92;
  const QFontMetrics metrics = KeyCmdList->fontMetrics();
  // The 12 extra pixels are added to each measured name, so the floor of 92 holds until a name is
  // wider than 80; one of 150 pixels gives a column of 162.
  EnumEditorCommands([&](std::string_view name) {
    commandWidth = std::max(commandWidth, metrics.horizontalAdvance(ToQText(name)) + 12);
  });
  KeyCmdList->setColumnWidth(0, commandWidth);
  KeyCmdList->setColumnWidth(1, 142);

  auto button = [this](const char* caption, const char* name) {
    auto* b = new QPushButton(QString::fromLatin1(caption), this);
    b->setObjectName(QString::fromLatin1(name));
    // Keeps OK the default button wherever the focus is, so Enter does not press Add or Delete
    // just because it was clicked last.
    b->setAutoDefault(false);
    return b;
  };
  btnAdd = button("&Add", "btnAdd");
  btnEdit = button("&Edit", "btnEdit");
  btnDelete = button("&Delete", "btnDelete");
  btnClear = button("&Clear List", "btnClear");
  btnReset = button("&Reset List", "btnReset");
  btnOK = button("OK", "btnOK");
  btnOK->setDefault(true);
  btnCancel = button("Cancel", "btnCancel");

  connect(btnAdd, &QPushButton::clicked, this, &TVpEditKeystrokesEditorForm::AddKeystroke);
  connect(btnEdit, &QPushButton::clicked, this, &TVpEditKeystrokesEditorForm::EditKeystroke);
  connect(btnDelete, &QPushButton::clicked, this, &TVpEditKeystrokesEditorForm::DeleteKeystroke);
  connect(btnClear, &QPushButton::clicked, this, &TVpEditKeystrokesEditorForm::ClearList);
  connect(btnReset, &QPushButton::clicked, this, &TVpEditKeystrokesEditorForm::ResetList);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(KeyCmdList, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem*, int) { EditKeystroke(); });

  // Qt holds back the resize event of a hidden widget until it is shown. By then the list and the
  // buttons that resizeEvent places have been created.
  resize(440, 330);
}

TVpEditKeystrokesEditorForm::~TVpEditKeystrokesEditorForm() = default;

void TVpEditKeystrokesEditorForm::SetKeystrokes(const TVpEditKeyStrokes& keys) {
  working_.Assign(keys);
  FillList();
}

int TVpEditKeystrokesEditorForm::Exec(QDialog& dialog) {
  return RunDialog(ExecHandler, dialog);
}

void TVpEditKeystrokesEditorForm::ShowRow(QTreeWidgetItem& row, const TVpEditKeyStroke& key) {
  row.setText(0, ToQText(EditorCommandToName(key.Command())));
  row.setText(1, BindingText(key));
}

// Rebuilds all rows in the order of working_, which sets up the match of row and entry that
// SelectedIndex relies on. Painting is off between clear() and the refill so that the empty list
// does not flash. The tree owns the rows once they are added; the old selection is gone.
void TVpEditKeystrokesEditorForm::FillList() {
  KeyCmdList->setUpdatesEnabled(false);
  KeyCmdList->clear();
  QList<QTreeWidgetItem*> rows;
  rows.reserve(working_.Count());
  for (int i = 0; i < working_.Count(); ++i) {
    auto* row = new QTreeWidgetItem;
    ShowRow(*row, working_[i]);
    rows << row;
  }
  KeyCmdList->addTopLevelItems(rows);
  KeyCmdList->setUpdatesEnabled(true);
}

// Single selection means the first selected item is the only one. The result also serves as an
// index into working_; -1 means no selection and must be tested before use.
int TVpEditKeystrokesEditorForm::SelectedIndex() const {
  const QList<QTreeWidgetItem*> selected = KeyCmdList->selectedItems();
  if (selected.isEmpty()) return -1;
  return KeyCmdList->indexOfTopLevelItem(selected.front());
}

void TVpEditKeystrokesEditorForm::AddKeystroke() {
  TVpEditKeystrokeEditorForm editor(this);
  editor.SetCommandValue(ecNone);
  editor.SetFirstKey(0);
  editor.SetSecondKey(0);
  if (Exec(editor) != QDialog::Accepted) return;

  // The entry has to exist before its keystrokes can be set, so it is added first and taken out
  // again if one is refused. Its row is created only after both were accepted, so a refused
  // binding never shows in the list.
  TVpEditKeyStroke& key = working_.Add();
  key.SetCommand(editor.CommandValue());
  try {
    key.SetShortCut(editor.FirstKey());
    key.SetShortCut2(editor.SecondKey());
  } catch (const EVpKeyError&) {
    // key refers to the entry being deleted and must not be used after this; the message takes its
    // keystroke from the editor instead.
    working_.Delete(key.Index());
    ShowMessage(this, TVpMessageKind::Error, kKeyTaken.arg(KeystrokeText(editor.FirstKey())));
    return;
  }
  auto* row = new QTreeWidgetItem;
  ShowRow(*row, key);
  KeyCmdList->addTopLevelItem(row);
  // The new binding is where the user looks next.
  KeyCmdList->setCurrentItem(row);
  KeyCmdList->scrollToItem(row);
}

void TVpEditKeystrokesEditorForm::EditKeystroke() {
  const int index = SelectedIndex();
  if (index < 0) {
    QApplication::beep();
    return;
  }
  // A reference into working_ that stays in use after the dialog returns, so the list must not
  // gain or lose entries while the dialog runs.
  TVpEditKeyStroke& key = working_[index];
  TVpEditKeystrokeEditorForm editor(this);
  editor.SetCommandValue(key.Command());
  editor.SetFirstKey(key.ShortCut());
  editor.SetSecondKey(key.ShortCut2());
  if (Exec(editor) != QDialog::Accepted) return;

  key.SetCommand(editor.CommandValue());
  // Both are saved before either is set: the first may be accepted and the second refused, and
  // then the first has to be undone as well.
  const TVpShortCut oldFirst = key.ShortCut();
  const TVpShortCut oldSecond = key.ShortCut2();
  try {
    key.SetShortCut(editor.FirstKey());
    key.SetShortCut2(editor.SecondKey());
  } catch (const EVpKeyError&) {
    PutShortCuts(key, oldFirst, oldSecond);
    ShowMessage(this, TVpMessageKind::Error,
                kKeyTakenNotChanged.arg(KeystrokeText(editor.FirstKey())));
  }
  // The command is kept even when the keystrokes were refused.
  if (QTreeWidgetItem* row = KeyCmdList->topLevelItem(index)) ShowRow(*row, key);
}

void TVpEditKeystrokesEditorForm::DeleteKeystroke() {
  const int index = SelectedIndex();
  if (index < 0) {
    QApplication::beep();
    return;
  }
  working_.Delete(index);
  // takeTopLevelItem only detaches the row and passes its ownership to the caller, hence the
  // delete. The same index has to go from working_ and from the tree, or later rows would point at
  // the wrong bindings.
  delete KeyCmdList->takeTopLevelItem(index);
  // Keep a row selected at the same place, so that repeated deletes walk down the list.
  const int count = KeyCmdList->topLevelItemCount();
  // Deleting row 1 selects the row that moved up into place 1. Deleting the last of five, index 4,
  // leaves four rows, and min(4, 3) selects the new last one.
  if (count > 0) KeyCmdList->setCurrentItem(KeyCmdList->topLevelItem(std::min(index, count - 1)));
}

void TVpEditKeystrokesEditorForm::ClearList() {
  working_.Clear();
  KeyCmdList->clear();
}

void TVpEditKeystrokesEditorForm::ResetList() {
  // The defaults have nothing to do with the old rows, so the whole tree is refilled instead of
  // being patched.
  working_.ResetDefaults();
  FillList();
}

// Places everything by hand, as this dialog has no layout. At the initial width of 440 the list
// covers x 4 to 348 and the buttons start at 358.
void TVpEditKeystrokesEditorForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  const int w = width();
  const int h = height();
  KeyCmdList->setGeometry(kListMargin, kListMargin, w - kButtonColumn, h - 2 * kListMargin);
  const int x = w - kRightMargin - kButtonWidth;
  int y = kListMargin;
  for (QPushButton* b : {btnAdd, btnEdit, btnDelete, btnClear, btnReset}) {
    b->setGeometry(x, y, kButtonWidth, kButtonHeight);
    y += kButtonHeight + kButtonGap;
  }
  // OK and Cancel are measured from the bottom, the other five from the top. At the minimum height
  // of 225 the fifth button ends at 4 + 4 * 28 + 25 = 141 and OK starts at 225 - 50 - 10 = 165, so
  // the groups do not meet; a smaller kMinHeight or a sixth button needs this sum redone.
  btnOK->setGeometry(x, h - 2 * kButtonHeight - 10, kButtonWidth, kButtonHeight);
  btnCancel->setGeometry(x, h - kButtonHeight - 3, kButtonWidth, kButtonHeight);
}

void TVpEditKeystrokesEditorForm::showEvent(QShowEvent* event) {
  // Only the first showing centres the dialog; if it is hidden and shown again, it stays where the
  // user moved it.
  if (!centred_) {
    centred_ = true;
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen) {
      QRect frame = frameGeometry();
      frame.moveCenter(screen->availableGeometry().center());
      move(frame.topLeft());
    }
  }
  QDialog::showEvent(event);
}

// ---------------------------------------------------------------------------------------------

bool RunEditorKeystrokesDialog(TVpEditKeyStrokes& keys, QWidget* parent,
                               const TVpDialogRunner& run) {
  TVpEditKeystrokesEditorForm dialog(parent);
  // One runner serves both levels: it is called for the list here, and again from inside that call
  // when Add or Edit opens the single-binding dialog. It has to tell them apart by the dialog it
  // is given.
  dialog.ExecHandler = run;
  dialog.SetKeystrokes(keys);
  if (RunDialog(run, dialog) != QDialog::Accepted) return false;
  keys.Assign(dialog.WorkingKeystrokes());
  return true;
}

}  // namespace vp

/*
 * Builds the options dialog in code and binds its controls to the shared editor settings. The
 * constructor creates the controls, fills them from the settings, and only then connects the
 * handlers, so that filling them writes nothing back. From then on a change goes straight from the
 * control to settings_, except the SQL dialect, which goes to the highlighter. The dialog keeps no
 * copy of the old values, so closing it with Cancel undoes nothing by itself.
 */
#include "EditorOptionsUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

#include "VpEditorSettings.h"
#include "VpFileEncoding.h"
#include "VpHighlighterSQL.h"
#include "VpHighlighterSet.h"

namespace vp {

namespace {

// Item index = ordinal of TVpEditCaretType.
const char* const kCaretNames[] = {"Vertical line", "Horizontal line", "Half block", "Block"};
// Item index = ordinal of TSQLDialect.
const char* const kDialectNames[] = {"Standard SQL",  "Interbase 6", "MSSQL 7", "MySQL",
                                     "Oracle PL/SQL", "Sybase",      "Ingres"};

// The callers cast the item index to an enum and back, so the items must keep the enum's order and
// the list must not be sorted. The count has to match the array, whose length is lost in the
// pointer.
QComboBox* MakeList(QWidget* parent, const char* name, const char* const* items, int count) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  for (int i = 0; i < count; ++i)
    box->addItem(QString::fromLatin1(items[i]));
  return box;
}

// The range also limits what the program sets: QSpinBox::setValue moves a number outside it to the
// nearest bound, which the constructor relies on for stored values.
QSpinBox* MakeNumberField(QWidget* parent, const char* name, int minimum, int maximum) {
  auto* field = new QSpinBox(parent);
  field->setObjectName(QString::fromLatin1(name));
  field->setRange(minimum, maximum);
  // A field left empty or holding a number out of range settles on the nearest bound (the
  // minimum for an empty one) instead of silently going back to the old value.
  field->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
  return field;
}

// The size is settled first, because the centre is worked out from it. Without a parent the
// primary screen is used, and with no screen at all the widget stays where it is.
void CentreOnScreen(QWidget& widget) {
  widget.adjustSize();
  QScreen* screen = widget.parentWidget() != nullptr ? widget.parentWidget()->screen() : nullptr;
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  QRect frame = widget.frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  widget.move(frame.topLeft());
}

}  // namespace

TfrmEditorOptions::TfrmEditorOptions(TVpEditorSettings& settings, TVpHighlighterSet& highlighters,
                                     QWidget* parent)
    : QDialog(parent), settings_(settings) {
  setObjectName(QStringLiteral("frmEditorOptions"));
  setWindowTitle(QStringLiteral("Editor options"));
  // Null when the set gives no highlighter of that name or one of another type; the dialect list
  // is then disabled and its handler does nothing.
  sql_ = dynamic_cast<TSQLHighlighter*>(highlighters.ByName("SQLHighlighter1"));

  // Has to exist before the first AddOptionBox call, which makes the boxes its children.
  gbOptions = new QGroupBox(QStringLiteral("Editor options"), this);
  auto* optionsLayout = new QVBoxLayout(gbOptions);
  FlatCheckBox1 = AddOptionBox("FlatCheckBox1", "&Autoindent", eoAutoIndent);
  // A single ampersand marks the access key and a doubled one shows as itself: this reads
  // "Drag&Drop editing", with D as the key.
  FlatCheckBox2 = AddOptionBox("FlatCheckBox2", "&Drag&&Drop editing", eoDragDropEditing);
  FlatCheckBox3 = AddOptionBox("FlatCheckBox3", "Drop &Files", eoDropFiles);
  // The order of the calls is the order on screen, as AddOptionBox appends to optionBoxes_ and the
  // loop below lays that list out. So box 5 stands above box 4.
  FlatCheckBox5 = AddOptionBox("FlatCheckBox5", "Keep caret &X position", eoKeepCaretX);
  FlatCheckBox4 = AddOptionBox("FlatCheckBox4", "&Half page scroll", eoHalfPageScroll);
  FlatCheckBox6 = AddOptionBox("FlatCheckBox6", "Scroll by &One less", eoScrollByOneLess);
  FlatCheckBox7 = AddOptionBox("FlatCheckBox7", "Scroll &Past end of file", eoScrollPastEof);
  FlatCheckBox8 = AddOptionBox("FlatCheckBox8", "Scroll past end of &Line", eoScrollPastEol);
  FlatCheckBox9 = AddOptionBox("FlatCheckBox9", "Show scroll hint", eoShowScrollHint);
  FlatCheckBox10 = AddOptionBox("FlatCheckBox10", "&Smart tabs", eoSmartTabs);
  FlatCheckBox11 = AddOptionBox("FlatCheckBox11", "&Trim trailing spaces", eoTrimTrailingSpaces);
  for (QCheckBox* box : optionBoxes_)
    optionsLayout->addWidget(box);
  optionsLayout->addStretch();

  auto* gbCaret = new QGroupBox(QStringLiteral("Caret options"), this);
  cbInsertCaret = MakeList(gbCaret, "cbInsertCaret", kCaretNames, 4);
  cbOverwriteCaret = MakeList(gbCaret, "cbOverwriteCaret", kCaretNames, 4);
  auto* caretLayout = new QFormLayout(gbCaret);
  caretLayout->addRow(QStringLiteral("Insert caret:"), cbInsertCaret);
  caretLayout->addRow(QStringLiteral("Overwrite caret:"), cbOverwriteCaret);

  auto* gbSQL = new QGroupBox(QStringLiteral("SQL dialect"), this);
  cbSQLDialect = MakeList(gbSQL, "cbSQLDialect", kDialectNames, 7);
  auto* sqlLayout = new QVBoxLayout(gbSQL);
  sqlLayout->addWidget(cbSQLDialect);

  auto* gbTabs = new QGroupBox(QStringLiteral("Tabs"), this);
  eTabWidth = MakeNumberField(gbTabs, "eTabWidth", kMinTabWidth, kMaxTabWidth);
  eIndentWidth = MakeNumberField(gbTabs, "eIndentWidth", kMinTabWidth, kMaxTabWidth);
  eRightEdge = MakeNumberField(gbTabs, "eRightEdge", kMinRightEdge, kMaxRightEdge);
  auto* tabsLayout = new QFormLayout(gbTabs);
  tabsLayout->addRow(QStringLiteral("Tab width:"), eTabWidth);
  tabsLayout->addRow(QStringLiteral("Indent width:"), eIndentWidth);
  tabsLayout->addRow(QStringLiteral("Right edge:"), eRightEdge);

  auto* gbReload = new QGroupBox(QStringLiteral("Auto reload files:"), this);
  eAutoReload = new QLineEdit(gbReload);
  eAutoReload->setObjectName(QStringLiteral("eAutoReload"));
  auto* reloadLayout = new QVBoxLayout(gbReload);
  reloadLayout->addWidget(eAutoReload);

  // The code page of files that are neither marked nor valid UTF-8.
  auto* gbEncoding = new QGroupBox(QStringLiteral("Encoding"), this);
  // Not editable, so only a page from KnownCodePages can be picked.
  cbFallbackEncoding = new QComboBox(gbEncoding);
  cbFallbackEncoding->setObjectName(QStringLiteral("cbFallbackEncoding"));
  for (const char* page : KnownCodePages())
    cbFallbackEncoding->addItem(QString::fromLatin1(page));
  auto* encodingLayout = new QFormLayout(gbEncoding);
  encodingLayout->addRow(QStringLiteral("Other 8-bit files:"), cbFallbackEncoding);

  auto* gbSession = new QGroupBox(QStringLiteral("Session"), this);
  cbRestoreSession = new QCheckBox(QStringLiteral("Restore the last session"), gbSession);
  cbRestoreSession->setObjectName(QStringLiteral("cbRestoreSession"));
  auto* sessionLayout = new QVBoxLayout(gbSession);
  sessionLayout->addWidget(cbRestoreSession);

  auto* rightColumn = new QVBoxLayout;
  rightColumn->addWidget(gbCaret);
  rightColumn->addWidget(gbSQL);
  rightColumn->addWidget(gbTabs);
  rightColumn->addWidget(gbReload);
  rightColumn->addWidget(gbEncoding);
  rightColumn->addWidget(gbSession);
  rightColumn->addStretch();

  auto* groups = new QHBoxLayout;
  groups->addWidget(gbOptions);
  groups->addLayout(rightColumn);

  // Escape and the close box reject as well, so Cancel needs nothing of its own.
  QHBoxLayout* buttons = AddOkCancelButtons(this, btnOK, btnCancel);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(groups);
  layout->addLayout(buttons);
  // Ties the dialog to its layout's size hint, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // Filled before the handlers are connected: otherwise each setter here would fire its signal and
  // write to the settings while the other controls still held their initial values.
  LoadFromSettings();
  ConnectHandlers();

  // A stored number the fields cannot show becomes the nearest bound they do show, and that is
  // what the documents get, so what the dialog shows and what is in force never differ.
  const TVpEditorSettingValues& s = settings_.Values();
  // LoadFromSettings ran unconnected, so a number the field corrected has not reached the settings
  // yet. A stored tab width of 300 shows as 256 and is set to 256 here; a right edge of 5 becomes
  // 10. Values in range cause no call.
  if (eTabWidth->value() != s.TabWidth) settings_.SetTabWidth(eTabWidth->value());
  if (eIndentWidth->value() != s.IndentWidth) settings_.SetIndentWidth(eIndentWidth->value());
  if (eRightEdge->value() != s.RightEdge) settings_.SetRightEdge(eRightEdge->value());

  // Comes last, as the size depends on the finished layout and its contents.
  CentreOnScreen(*this);
}

// Stores the option's ordinal in the box itself, so that loading and toggling need no table from
// box to option. Being in optionBoxes_ is what gets a box laid out, filled and connected; a new
// option needs just a member and one call.
QCheckBox* TfrmEditorOptions::AddOptionBox(const char* name, const char* caption,
                                           TVpEditorOption option) {
  auto* box = new QCheckBox(QString::fromLatin1(caption), gbOptions);
  box->setObjectName(QString::fromLatin1(name));
  box->setProperty(kTagProperty, static_cast<int>(option));
  optionBoxes_.push_back(box);
  return box;
}

// Meant for boxes made by AddOptionBox: a box without the property reads as 0 and so passes for
// the option with ordinal 0.
TVpEditorOption TfrmEditorOptions::OptionOf(const QCheckBox& box) {
  return static_cast<TVpEditorOption>(box.property(kTagProperty).toInt());
}

// Runs once, from the constructor; later changes made to the settings elsewhere do not show in an
// open dialog.
void TfrmEditorOptions::LoadFromSettings() {
  const TVpEditorSettingValues& s = settings_.Values();
  for (QCheckBox* box : optionBoxes_)
    box->setChecked(s.EditorOptions.Contains(OptionOf(*box)));
  cbInsertCaret->setCurrentIndex(static_cast<int>(s.InsertCaret));
  cbOverwriteCaret->setCurrentIndex(static_cast<int>(s.OverwriteCaret));
  if (sql_ != nullptr)
    cbSQLDialect->setCurrentIndex(static_cast<int>(sql_->SQLDialect()));
  else
    cbSQLDialect->setEnabled(false);  // a build without the SQL language has nothing to switch
  eTabWidth->setValue(s.TabWidth);
  eIndentWidth->setValue(s.IndentWidth);
  eRightEdge->setValue(s.RightEdge);
  // The settings keep this text as UTF-8, and the textChanged handler converts it back the same
  // way.
  eAutoReload->setText(QString::fromUtf8(s.AutoReloadExt.c_str()));
  cbFallbackEncoding->setCurrentText(QString::fromStdString(s.FallbackEncoding));
  cbRestoreSession->setChecked(s.RestoreSession);
}

// To be called once, after LoadFromSettings; a second call would connect each handler twice. The
// lambdas may hold this and the box pointers, because the dialog is the connections' context and
// owns the boxes through gbOptions.
void TfrmEditorOptions::ConnectHandlers() {
  for (QCheckBox* box : optionBoxes_)
    connect(box, &QCheckBox::toggled, this,
            [this, box](bool checked) { OptionToggled(*box, checked); });
  connect(cbInsertCaret, &QComboBox::currentIndexChanged, this, [this](int index) {
    // Qt reports -1 when a list has no current item, and that is no ordinal of the enum.
    if (index >= 0) settings_.SetInsertCaret(static_cast<TVpEditCaretType>(index));
  });
  connect(cbOverwriteCaret, &QComboBox::currentIndexChanged, this, [this](int index) {
    if (index >= 0) settings_.SetOverwriteCaret(static_cast<TVpEditCaretType>(index));
  });
  connect(cbSQLDialect, &QComboBox::currentIndexChanged, this, [this](int index) {
    // The dialect lives in the shared highlighter and not in settings_, so undoing a cancelled
    // dialog means putting back both.
    if (index >= 0 && sql_ != nullptr) sql_->SetSQLDialect(static_cast<TSQLDialect>(index));
  });
  // Fires while the user types, as keyboard tracking is on by default in Qt: typing 12 over a
  // selected value sets a width of 1 and then 12.
  connect(eTabWidth, &QSpinBox::valueChanged, this, [this](int v) { settings_.SetTabWidth(v); });
  connect(eIndentWidth, &QSpinBox::valueChanged, this,
          [this](int v) { settings_.SetIndentWidth(v); });
  connect(eRightEdge, &QSpinBox::valueChanged, this, [this](int v) { settings_.SetRightEdge(v); });
  // Passed on at each keystroke, half-typed extensions included; the text is split into words only
  // where it is used.
  connect(eAutoReload, &QLineEdit::textChanged, this,
          [this](const QString& text) { settings_.SetAutoReloadExt(text.toUtf8().toStdString()); });
  connect(cbFallbackEncoding, &QComboBox::currentTextChanged, this,
          [this](const QString& text) { settings_.SetFallbackEncoding(text.toStdString()); });
  connect(cbRestoreSession, &QCheckBox::toggled, this,
          [this](bool checked) { settings_.SetRestoreSession(checked); });
}

// SetEditorOptions takes the whole set, so one toggle reads the set, changes a single member and
// writes it all back.
void TfrmEditorOptions::OptionToggled(const QCheckBox& box, bool checked) {
  // Start from what is in force, so options without a box here stay as they are.
  TVpEditorOptions options = settings_.Values().EditorOptions;
  if (checked)
    options.Include(OptionOf(box));
  else
    options.Exclude(OptionOf(box));
  settings_.SetEditorOptions(options);
}

// The changes are already in force when this returns, whatever the result; false tells the caller
// to put the old values back. The dialog lives only for this call, while settings and highlighters
// are held by reference or pointer and must outlast it.
bool RunEditorOptionsDialog(TVpEditorSettings& settings, TVpHighlighterSet& highlighters,
                            QWidget* parent, const TVpDialogRunner& run) {
  TfrmEditorOptions dialog(settings, highlighters, parent);
  return RunDialog(run, dialog) == QDialog::Accepted;
}

}  // namespace vp

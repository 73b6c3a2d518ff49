/*
 * Builds the search, replace and confirmation dialogs and translates between their widgets and the
 * values the editor and the settings file use. The widgets are the only store of a search dialog's
 * state: the constructor creates them and then loads the settings into them, accept() updates the
 * history held in the combo box's items, and the destructor reads everything back and saves it.
 * Options changed in a cancelled dialog are therefore saved too, while its search text does not
 * enter the history. The confirmation dialog is worded and placed by PlaceForMatch, and its result
 * code is turned into an editor action by ReplaceActionFor.
 */
#include "VpSearchDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <exception>

#include "ShellSupport.h"
#include "VpIniFile.h"
#include "VpSettingsFiles.h"

namespace vp {

namespace {

std::string FromQ(const QString& text) {
  return text.toUtf8().toStdString();
}

// Decides what counts as a repeat in the history. Qt folds case beyond ASCII, so "Ärger" and
// "ärger" are one entry.
bool SameText(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The result is null when there is no screen at all, so callers test it before use.
QScreen* ScreenOf(const QWidget* widget) {
  if (QScreen* s = widget->screen()) return s;
  return QGuiApplication::primaryScreen();
}

// n * 2 / 3 rounded to the nearest integer; with a divisor of 3 there is never a tie.
int TwoThirdsRounded(int n) {
  // Adding 1 before the truncating division rounds up only when the remainder is 2: n = 100 gives
  // 201 / 3 = 67, n = 200 gives 401 / 3 = 133. The wider type keeps the doubling from overflowing.
  const long long twice = 2LL * n;
  return static_cast<int>((twice >= 0 ? twice + 1 : twice - 1) / 3);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

TTextSearchDialog::TTextSearchDialog(QWidget* parent, TVpIniFile* settings)
    : TTextSearchDialog(parent, settings, false) {}

// Shared by both dialogs. Without withReplace, Label2 and cbReplaceText stay null. The settings
// object is not owned, and the destructor uses it again, so it must outlive the dialog.
TTextSearchDialog::TTextSearchDialog(QWidget* parent, TVpIniFile* settings, bool withReplace)
    : QDialog(parent), settings_(settings), replace_(withReplace) {
  setWindowTitle(withReplace ? QStringLiteral("Replace text") : QStringLiteral("Search Text"));

  Label1 = new QLabel(QStringLiteral("&Search for:"), this);
  cbSearchText = new QComboBox(this);
  cbSearchText->setEditable(true);
  // The history is kept by accept(), and what the user typed is searched as typed: an inline
  // completion from the history would turn "foo" + Enter into a search for "foobar".
  cbSearchText->setInsertPolicy(QComboBox::NoInsert);
  cbSearchText->setCompleter(nullptr);
  cbSearchText->setMinimumContentsLength(30);
  cbSearchText->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  Label1->setBuddy(cbSearchText);

  auto* fields = new QGridLayout;
  fields->addWidget(Label1, 0, 0);
  fields->addWidget(cbSearchText, 0, 1);
  if (withReplace) {
    Label2 = new QLabel(QStringLiteral("&Replace with:"), this);
    cbReplaceText = new QLineEdit(this);
    Label2->setBuddy(cbReplaceText);
    fields->addWidget(Label2, 1, 0);
    fields->addWidget(cbReplaceText, 1, 1);
  }

  gbSearchOptions = new QGroupBox(QStringLiteral("Options"), this);
  cbSearchCaseSensitive = new QCheckBox(QStringLiteral("C&ase sensitivity"), gbSearchOptions);
  cbSearchWholeWords = new QCheckBox(QStringLiteral("&Whole words only"), gbSearchOptions);
  cbSearchFromCursor = new QCheckBox(QStringLiteral("Search from &caret"), gbSearchOptions);
  cbSearchSelectedOnly = new QCheckBox(QStringLiteral("&Selected text only"), gbSearchOptions);
  auto* options = new QVBoxLayout(gbSearchOptions);
  options->addWidget(cbSearchCaseSensitive);
  options->addWidget(cbSearchWholeWords);
  options->addWidget(cbSearchFromCursor);
  options->addWidget(cbSearchSelectedOnly);

  rgSearchDirection = new QGroupBox(QStringLiteral(" Direction "), this);
  rbForward = new QRadioButton(QStringLiteral("&Forward"), rgSearchDirection);
  rbBackward = new QRadioButton(QStringLiteral("&Backward"), rgSearchDirection);
  // Both buttons have the same parent, so Qt makes them exclusive: checking one unchecks the
  // other. That is why LoadSettings only ever checks a button and Backward() needs to look at just
  // one.
  rbForward->setChecked(true);
  auto* direction = new QVBoxLayout(rgSearchDirection);
  direction->addWidget(rbForward);
  direction->addWidget(rbBackward);
  direction->addStretch();

  auto* groups = new QHBoxLayout;
  groups->addWidget(gbSearchOptions);
  groups->addWidget(rgSearchDirection);

  QHBoxLayout* buttons = AddOkCancelButtons(this, btnOK, btnCancel);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(groups);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  cbSearchText->setFocus();
  // Has to come after all the widgets exist, because it reads their initial state and then
  // overwrites it.
  LoadSettings();
}

TTextSearchDialog::~TTextSearchDialog() {
  // A destructor must not throw, yet a settings file that cannot be written must not pass
  // silently: the user sees the failure as any other error box. The owner may be half destroyed
  // by now, so the box has none.
  try {
    // The child widgets can still be read here: Qt deletes them in the base class destructor,
    // which runs after this body.
    SaveSettings();
  } catch (const std::exception& e) {
    ShowMessage(nullptr, TVpMessageKind::Error, QString::fromUtf8(e.what()));
  }
}

void TTextSearchDialog::LoadSettings() {
  if (settings_ == nullptr) return;
  TVpSearchSettings s;
  // The fresh widget state goes in first because ReadSearchSettings leaves a field alone when its
  // key is missing; such an option keeps the value a new dialog has.
  s.CaseSensitive = CaseSensitive();
  s.FromCursor = FromCaret();
  s.SelectedOnly = SelectedOnly();
  s.WholeWords = WholeWords();
  s.Direction = Backward() ? 1 : 0;
  ReadSearchSettings(*settings_, s);

  cbSearchCaseSensitive->setChecked(s.CaseSensitive);
  cbSearchFromCursor->setChecked(s.FromCursor);
  cbSearchSelectedOnly->setChecked(s.SelectedOnly);
  cbSearchWholeWords->setChecked(s.WholeWords);
  // Anything but backward (a hand-edited or damaged value) searches forward.
  (s.Direction == 1 ? rbBackward : rbForward)->setChecked(true);

  // A list edited by hand may hold blanks or repeats; the history never does.
  cbSearchText->clear();
  // The first of several equal texts wins, which is the most recent one: "foo", "", "FOO", "bar"
  // gives "foo", "bar".
  for (const std::string& item : s.History) {
    const QString text = ToQText(item);
    if (text.isEmpty()) continue;
    bool seen = false;
    for (int i = 0; i < cbSearchText->count() && !seen; ++i)
      seen = SameText(cbSearchText->itemText(i), text);
    if (!seen) cbSearchText->addItem(text);
  }
  // Adding the first item to an empty combo box selects it and shows its text; the search box is
  // to start empty, with the history only in its list.
  cbSearchText->setEditText(QString());
}

void TTextSearchDialog::SaveSettings() {
  if (settings_ == nullptr) return;
  TVpSearchSettings s;
  s.CaseSensitive = CaseSensitive();
  s.FromCursor = FromCaret();
  s.SelectedOnly = SelectedOnly();
  s.WholeWords = WholeWords();
  s.Direction = Backward() ? 1 : 0;
  s.History = History();

  // The store writes the dialog's placement too (it never restores it).
  TVpScreenInfo screenInfo;
  // With no screen, both structures keep their default numbers and the options and history are
  // still written.
  TVpWindowPlacement placement;
  if (QScreen* screen = ScreenOf(this)) {
    screenInfo.Width = screen->geometry().width();
    screenInfo.Height = screen->geometry().height();
    screenInfo.PixelsPerInch = static_cast<int>(std::lround(screen->logicalDotsPerInch()));
  }
  const QRect frame = frameGeometry();
  placement.PixelsPerInch = screenInfo.PixelsPerInch;
  placement.Left = frame.x();
  placement.Top = frame.y();
  // Adds the width instead of calling QRect::right(), which is one less: x = 100 and width 300
  // give 400 here, where right() gives 399. ReadPlacement and FitPlacementToScreens likewise treat
  // the right and bottom edges as lying outside.
  placement.Right = frame.x() + frame.width();
  placement.Bottom = frame.y() + frame.height();

  // One update, so another instance never reads the options of this use with an old history.
  TVpIniUpdate update(*settings_);
  WriteSearchSettings(*settings_, s, placement, screenInfo);
}

void TTextSearchDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only the first show centres the dialog; shown again, it stays where the user moved it.
  if (centred_) return;
  centred_ = true;
  if (QScreen* screen = ScreenOf(this)) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    // move() positions the window including its frame, so the corner must come from the frame's
    // rectangle, not from the client area.
    move(frame.topLeft());
  }
}

std::string TTextSearchDialog::SearchText() const {
  return FromQ(cbSearchText->currentText());
}

void TTextSearchDialog::SetSearchText(std::string_view text) {
  cbSearchText->setEditText(ToQText(text));
  cbSearchText->lineEdit()->selectAll();
}

bool TTextSearchDialog::CaseSensitive() const {
  return cbSearchCaseSensitive->isChecked();
}
bool TTextSearchDialog::WholeWords() const {
  return cbSearchWholeWords->isChecked();
}
bool TTextSearchDialog::FromCaret() const {
  return cbSearchFromCursor->isChecked();
}
bool TTextSearchDialog::SelectedOnly() const {
  return cbSearchSelectedOnly->isChecked();
}
bool TTextSearchDialog::Backward() const {
  return rbBackward->isChecked();
}

// Taken from the list items alone: a text that is typed but not yet accepted is not part of it.
std::vector<std::string> TTextSearchDialog::History() const {
  std::vector<std::string> items;
  items.reserve(static_cast<std::size_t>(cbSearchText->count()));
  for (int i = 0; i < cbSearchText->count(); ++i)
    items.push_back(FromQ(cbSearchText->itemText(i)));
  return items;
}

TVpSearchFlags TTextSearchDialog::SearchFlags() const {
  TVpSearchFlags flags;
  // The assignment replaces the whole set, so it has to precede the Include calls. A replace
  // dialog with only case sensitivity checked yields sfReplace, sfReplaceAll, sfPrompt and
  // sfMatchCase. FromCaret() is not reflected in the flags either; the caller has to ask for it
  // separately.
  if (replace_) flags = {sfReplace, sfReplaceAll, sfPrompt};
  if (CaseSensitive()) flags.Include(sfMatchCase);
  if (SelectedOnly()) flags.Include(sfSelectedOnly);
  if (WholeWords()) flags.Include(sfWholeWord);
  return flags;
}

// Moves the text to the top under its newest spelling: with "foo", "bar", "baz" in the list,
// accepting "BAR" leaves "BAR", "foo", "baz". An empty text leaves the history alone, but the
// dialog still closes as accepted.
void TTextSearchDialog::accept() {
  const QString text = cbSearchText->currentText();
  if (!text.isEmpty()) {
    // Runs from the end so that removing an item does not shift the ones still to be compared.
    for (int i = cbSearchText->count() - 1; i >= 0; --i)
      if (SameText(cbSearchText->itemText(i), text)) cbSearchText->removeItem(i);
    cbSearchText->insertItem(0, text);
    // Removing the selected entry may have changed the box's text; the spelling just typed is
    // the one searched and kept.
    cbSearchText->setCurrentIndex(0);
    cbSearchText->setEditText(text);
  }
  QDialog::accept();
}

// ---------------------------------------------------------------------------------------------

TTextReplaceDialog::TTextReplaceDialog(QWidget* parent, TVpIniFile* settings)
    : TTextSearchDialog(parent, settings, true) {}

// The replacement field exists here because this class's constructor passes true for withReplace;
// the same holds for the setter below.
std::string TTextReplaceDialog::ReplaceWith() const {
  return FromQ(cbReplaceText->text());
}

void TTextReplaceDialog::SetReplaceWith(std::string_view text) {
  cbReplaceText->setText(ToQText(text));
}

// ---------------------------------------------------------------------------------------------

TConfirmReplaceDialog::TConfirmReplaceDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Confirm replace"));

  Image1 = new QLabel(this);
  Image1->setFixedSize(32, 32);
  Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));

  lblConfirmation = new QLabel(this);
  // The search text is shown as typed, never interpreted as markup.
  lblConfirmation->setTextFormat(Qt::PlainText);
  lblConfirmation->setWordWrap(true);
  lblConfirmation->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The fixed size keeps the dialog's dimensions independent of the length of the search text.
  lblConfirmation->setFixedSize(300, 48);

  btnReplace = new QPushButton(QStringLiteral("&Yes"), this);
  btnReplace->setDefault(true);
  btnSkip = new QPushButton(QStringLiteral("&No"), this);
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  btnReplaceAll = new QPushButton(QStringLiteral("Yes to &all"), this);
  // Each button ends exec() with its own code. Escape and the close button go through reject(),
  // whose result equals crCancel, so they need no connection.
  connect(btnReplace, &QPushButton::clicked, this, [this] { done(crYes); });
  connect(btnSkip, &QPushButton::clicked, this, [this] { done(crNo); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(crCancel); });
  connect(btnReplaceAll, &QPushButton::clicked, this, [this] { done(crYesToAll); });

  auto* question = new QHBoxLayout;
  question->addWidget(Image1, 0, Qt::AlignTop);
  question->addWidget(lblConfirmation);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnReplace);
  buttons->addWidget(btnSkip);
  buttons->addWidget(btnCancel);
  buttons->addWidget(btnReplaceAll);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(question);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // Settles the size now, since PlaceForMatch calculates with it and may run before the dialog is
  // first shown.
  adjustSize();
}

void TConfirmReplaceDialog::PlaceForMatch(const QRect& windowRect, int x, int lineTop,
                                          int lineBottom, std::string_view searchText) {
  // No screen is found when the point lies outside all of them, for example when the match is
  // scrolled off the desktop; the dialog's own screen then sets the limits. Without that one too,
  // the empty rectangle passed on means no limit.
  QScreen* screen = QGuiApplication::screenAt(QPoint(x, lineTop));
  if (screen == nullptr) screen = ScreenOf(this);
  PlaceForMatch(windowRect, x, lineTop, lineBottom, searchText,
                screen != nullptr ? screen->availableGeometry() : QRect());
}

void TConfirmReplaceDialog::PlaceForMatch(const QRect& windowRect, int x, int lineTop,
                                          int lineBottom, std::string_view searchText,
                                          const QRect& availableArea) {
  lblConfirmation->setText(QStringLiteral("Replace this occurrence of \"") + ToQText(searchText) +
                           QStringLiteral("\"?"));

  // Edges as a window system rectangle has them: right and bottom lie just outside.
  const int rLeft = windowRect.x(), rTop = windowRect.y();
  const int rRight = rLeft + windowRect.width();
  const int W = windowRect.width(), H = windowRect.height();
  const QSize size = frameGeometry().size();
  const int w = size.width(), h = size.height();

  int left;
  // A window no wider than the dialog gets it centred across: rLeft = 100, W = 200 and w = 300
  // give left = 50, an overhang of 50 on each side.
  if (W <= w) {
    left = rLeft - (w - W) / 2;
  } else {
    // Otherwise the dialog starts at the match and is pulled back to end at the window's right
    // edge: x = 600, w = 350 and rRight = 800 give 450. As W > w here, this never goes past the
    // window's left edge.
    left = x;
    if (x + w > rRight) left = rRight - w;
  }

  // A match in the lower third gets the dialog above its line, any other below it.
  const bool above = lineBottom > rTop + TwoThirdsRounded(H);
  // Leaves a gap of 4 pixels to the line. With rTop = 100 and H = 600 the limit is 500: a line
  // from 500 to 516 puts a dialog 120 high at 376, a line ending at 300 puts it at 304.
  int top = above ? lineTop - h - 4 : lineBottom + 4;

  // Off the screen the dialog would be useless: take the other side of the line when that one
  // fits, then keep the whole dialog inside the available area.
  if (!availableArea.isEmpty()) {
    const int aTop = availableArea.y(), aBottom = aTop + availableArea.height();
    const int aLeft = availableArea.x(), aRight = aLeft + availableArea.width();
    // Changes sides only if the dialog fits there completely; otherwise the clamping below
    // decides, and staying on the screen then takes precedence over leaving the line visible.
    if (above && top < aTop && lineBottom + 4 + h <= aBottom) top = lineBottom + 4;
    if (!above && top + h > aBottom && lineTop - h - 4 >= aTop) top = lineTop - h - 4;
    // The minimum is applied before the maximum, so a dialog larger than the area keeps its left
    // and top edges visible and runs over at the right or bottom.
    left = std::max(aLeft, std::min(left, aRight - w));
    top = std::max(aTop, std::min(top, aBottom - h));
  }
  move(left, top);
}

// The default branch takes crCancel and every unknown code, so an unexpected result ends in
// rpaCancel and not in a replacement.
TVpReplaceAction ReplaceActionFor(int confirmResult) {
  switch (confirmResult) {
    case TConfirmReplaceDialog::crYes:
      return rpaReplace;
    case TConfirmReplaceDialog::crYesToAll:
      return rpaReplaceAll;
    case TConfirmReplaceDialog::crNo:
      return rpaSkip;
    default:
      return rpaCancel;
  }
}

}  // namespace vp

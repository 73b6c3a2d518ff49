// The modal dialogs of a document's search and replace: the search dialog, the replace dialog
// derived from it, and the question asked before each replacement. They only collect answers;
// the editor searches. Texts cross this interface as UTF-8.
#pragma once

#include <QDialog>
#include <QRect>
#include <string>
#include <string_view>
#include <vector>

#include "VpEditSearch.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vp {

class TVpIniFile;

// Search text, options, direction and history. With a settings file, the options, the direction
// and the history are read from its "SearchReplace" section when the dialog is created and
// written back when it is destroyed; with none, every dialog starts fresh.
class TTextSearchDialog : public QDialog {
  Q_OBJECT

 public:
  TTextSearchDialog(QWidget* parent, TVpIniFile* settings);
  ~TTextSearchDialog() override;

  std::string SearchText() const;
  // Prefills the search box (selected, so typing replaces it).
  void SetSearchText(std::string_view text);
  bool CaseSensitive() const;
  bool WholeWords() const;
  bool FromCaret() const;
  bool SelectedOnly() const;
  bool Backward() const;
  // Earlier search texts, most recent first.
  std::vector<std::string> History() const;

  // The options a search started from this dialog runs with: the replace dialog adds replace,
  // replace-all and prompt; the direction is not included (the caller adds it per search).
  TVpSearchFlags SearchFlags() const;

  // Accepting puts a non-empty search text at the top of the history.
  void accept() override;

  QLabel* Label1 = nullptr;
  QComboBox* cbSearchText = nullptr;
  QGroupBox* gbSearchOptions = nullptr;
  QCheckBox* cbSearchCaseSensitive = nullptr;
  QCheckBox* cbSearchWholeWords = nullptr;
  QCheckBox* cbSearchFromCursor = nullptr;
  QCheckBox* cbSearchSelectedOnly = nullptr;
  QGroupBox* rgSearchDirection = nullptr;
  QRadioButton* rbForward = nullptr;
  QRadioButton* rbBackward = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;

 protected:
  // withReplace adds the replacement row between the search box and the options.
  TTextSearchDialog(QWidget* parent, TVpIniFile* settings, bool withReplace);
  void showEvent(QShowEvent* event) override;

  QLabel* Label2 = nullptr;
  QLineEdit* cbReplaceText = nullptr;

 private:
  void LoadSettings();
  void SaveSettings();

  TVpIniFile* settings_ = nullptr;
  bool replace_ = false;
  bool centred_ = false;
};

// The search dialog with a replacement text, which keeps no history.
class TTextReplaceDialog : public TTextSearchDialog {
  Q_OBJECT

 public:
  TTextReplaceDialog(QWidget* parent, TVpIniFile* settings);

  std::string ReplaceWith() const;
  void SetReplaceWith(std::string_view text);

  using TTextSearchDialog::cbReplaceText;
  using TTextSearchDialog::Label2;
};

// Asks whether to replace one match; exec() returns one of the results below. Closing the
// dialog or pressing Escape counts as Cancel.
class TConfirmReplaceDialog : public QDialog {
  Q_OBJECT

 public:
  enum TResult : int { crCancel = QDialog::Rejected, crYes = 1, crNo = 2, crYesToAll = 3 };

  explicit TConfirmReplaceDialog(QWidget* parent = nullptr);

  // Words the question for searchText and moves the dialog next to the match without covering
  // it: windowRect is the document's client area on the screen, x the screen x of the match's
  // first character, lineTop and lineBottom the screen y of the top and bottom of its line.
  // The dialog stays on the screen that holds the match.
  void PlaceForMatch(const QRect& windowRect, int x, int lineTop, int lineBottom,
                     std::string_view searchText);
  // The same, kept inside the given available screen area (empty: no such limit).
  void PlaceForMatch(const QRect& windowRect, int x, int lineTop, int lineBottom,
                     std::string_view searchText, const QRect& availableArea);

  QLabel* Image1 = nullptr;
  QLabel* lblConfirmation = nullptr;
  QPushButton* btnReplace = nullptr;
  QPushButton* btnSkip = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnReplaceAll = nullptr;
};

// What the editor does with the match for a result of TConfirmReplaceDialog::exec().
TVpReplaceAction ReplaceActionFor(int confirmResult);

}  // namespace vp

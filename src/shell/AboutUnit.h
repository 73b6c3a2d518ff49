// The about box: the product name with its shadow, the version, credit lines that scroll by
// themselves while the box is up, and the licence.
#pragma once

#include <QDialog>
#include <QFrame>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "ShellSupport.h"

class QLabel;
class QPushButton;
class QTextBrowser;

namespace vp {

// A caption drawn twice: a grey copy, and over it a blue copy a few pixels up and to the left,
// so the grey one reads as its shadow.
class TVpShadowLabel : public QWidget {
  Q_OBJECT

 public:
  // Where the shadow lies relative to the caption.
  static constexpr int kShadowDx = 3;
  static constexpr int kShadowDy = 2;
  static constexpr QRgb kTextColor = 0xFF0000FF;    // blue
  static constexpr QRgb kShadowColor = 0xFFC0C0C0;  // silver

  TVpShadowLabel(const QString& text, QWidget* parent);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
};

// Lines of text centred in a bordered panel, moving up one pixel per tick; once the last line
// has gone past the top they come in again from the bottom.
class TVpCreditsPanel : public QFrame {
  Q_OBJECT

 public:
  static constexpr int kIntervalMs = 80;

  TVpCreditsPanel(QStringList lines, QWidget* parent);

  void Start();
  void Stop();
  bool Running() const { return timer_.isActive(); }
  const QTimer& Timer() const { return timer_; }
  // One tick: the lines move up by a pixel, or start over below the panel.
  void Step();
  // Where the first line's top stands, in pixels from the top of the panel's contents.
  int TextTop() const { return top_; }
  int TextHeight() const;
  const QStringList& Lines() const { return lines_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QStringList lines_;
  QTimer timer_;
  int top_ = 0;
};

class TfrmAbout : public QDialog {
  Q_OBJECT

 public:
  static constexpr QRgb kBackground = 0xFFA0D0FF;  // RGB(160, 208, 255)
  static constexpr QRgb kTealText = 0xFF008080;

  explicit TfrmAbout(QWidget* parent);

  // The licence as rich text, in the pieces it is kept in.
  static QStringList LicencePieces();
  static QStringList CreditLines();

  QFrame* pnlMain = nullptr;
  QLabel* imgIcon = nullptr;
  TVpShadowLabel* lblProduct = nullptr;
  QLabel* lblVersion = nullptr;
  QLabel* lblTagline = nullptr;
  TVpCreditsPanel* pnlCredits = nullptr;
  QTextBrowser* reLicence = nullptr;
  QPushButton* btnOK = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
};

// What the main window's "&About..." hook calls: shows the box over parent through run.
void RunAboutDialog(QWidget* parent, const TVpDialogRunner& run);

}  // namespace vp

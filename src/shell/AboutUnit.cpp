/*
 * Builds the about box in code and animates its credits. Showing the dialog starts the panel's
 * timer and hiding it stops the timer; each tick moves one offset, top_, and requests a repaint
 * that draws the lines from that offset. The measuring and painting methods of both custom widgets
 * read the widget's own font, so the font is set in their constructors. RunAboutDialog creates the
 * dialog as a local object and hands it to the runner.
 */
#include "AboutUnit.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace vp {

namespace {

// Sized in pixels, like the shadow's offsets, so that the two keep their proportion to each other.
QFont ProductFont() {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(24);
  font.setBold(true);
  return font;
}

// The palette entry alone would not show on a child widget, which lets its parent's background
// through until automatic filling is switched on.
void Fill(QWidget& widget, QRgb colour) {
  QPalette palette = widget.palette();
  palette.setColor(QPalette::Window, QColor::fromRgb(colour));
  widget.setPalette(palette);
  widget.setAutoFillBackground(true);
}

// The label belongs to parent, which deletes it, so the caller need not.
QLabel* BoldLabel(const QString& text, QRgb colour, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, QColor::fromRgb(colour));
  label->setPalette(palette);
  return label;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

TVpShadowLabel::TVpShadowLabel(const QString& text, QWidget* parent)
    : QWidget(parent), text_(text) {
  setFont(ProductFont());
}

QSize TVpShadowLabel::sizeHint() const {
  // Leaves room for the shadow beside and below the text, plus 2 spare pixels in width: a text 120
  // pixels wide asks for 120 + 3 + 2 = 125.
  const QFontMetrics metrics(font());
  return {metrics.horizontalAdvance(text_) + kShadowDx + 2, metrics.height() + kShadowDy};
}

void TVpShadowLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setFont(font());
  // drawText at a point takes the baseline, not the top edge; moving down by the ascent brings the
  // letters inside the widget.
  const int baseline = QFontMetrics(font()).ascent();
  // The shadow goes first so that the caption covers it where they overlap.
  painter.setPen(QColor::fromRgb(kShadowColor));
  painter.drawText(kShadowDx, baseline + kShadowDy, text_);
  painter.setPen(QColor::fromRgb(kTextColor));
  painter.drawText(0, baseline, text_);
}

// ---------------------------------------------------------------------------------------------

TVpCreditsPanel::TVpCreditsPanel(QStringList lines, QWidget* parent)
    : QFrame(parent), lines_(std::move(lines)) {
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
  Fill(*this, 0xFFFFFFFF);
  QFont bold = font();
  bold.setBold(true);
  // TextHeight, sizeHint and paintEvent all measure with font(), so the bold face must be in place
  // before any of them is used.
  setFont(bold);
  top_ = 2;  // the first lines are readable at once, before anything has moved
  timer_.setInterval(kIntervalMs);
  connect(&timer_, &QTimer::timeout, this, &TVpCreditsPanel::Step);
}

// The offset is left alone, so scrolling goes on from where Stop left it.
void TVpCreditsPanel::Start() {
  timer_.start();
}

void TVpCreditsPanel::Stop() {
  timer_.stop();
}

// Blank lines count in full: 14 lines with a spacing of 20 pixels make 280.
int TVpCreditsPanel::TextHeight() const {
  return static_cast<int>(lines_.size()) * QFontMetrics(font()).lineSpacing();
}

void TVpCreditsPanel::Step() {
  --top_;
  // With a text height of 280 the offset falls to -279; the step to -280 puts the last line wholly
  // above the panel, and the text restarts just below its bottom edge.
  if (top_ + TextHeight() <= 0) top_ = contentsRect().height();
  update();
}

QSize TVpCreditsPanel::sizeHint() const {
  const QFontMetrics metrics(font());
  // Starting from 0 gives an empty list a valid width: the margin and the frame.
  int widest = 0;
  for (const QString& line : lines_)
    widest = std::max(widest, metrics.horizontalAdvance(line));
  // Room for about four lines: enough to read, small enough to show that they move.
  return {widest + 16 + 2 * frameWidth(), 4 * metrics.lineSpacing() + 4 + 2 * frameWidth()};
}

void TVpCreditsPanel::paintEvent(QPaintEvent* event) {
  // Lets the base class draw the border; the text is then clipped to the area inside it.
  QFrame::paintEvent(event);
  QPainter painter(this);
  const QRect area = contentsRect();
  // Without the clip, a line that is half scrolled out would paint over the border.
  painter.setClipRect(area);
  painter.setFont(font());
  painter.setPen(QColor(0, 0, 255));
  // The same spacing as in TextHeight, so the text wraps exactly when its last line has left the
  // view.
  const int step = QFontMetrics(font()).lineSpacing();
  int y = area.top() + top_;
  for (const QString& line : lines_) {
    // Skips lines wholly out of view. With the area's top at 1 and a step of 20, a line at y = -19
    // ends at 1 and is skipped, while one at -18 still shows a pixel row.
    if (y + step > area.top() && y < area.bottom())
      painter.drawText(QRect(area.left(), y, area.width(), step), Qt::AlignHCenter | Qt::AlignTop,
                       line);
    // Moves on for skipped lines too, or those after them would be drawn too high.
    y += step;
  }
}

// ---------------------------------------------------------------------------------------------

QStringList TfrmAbout::CreditLines() {
  // Empty strings are blank rows between the groups. The widest line sets the panel's preferred
  // width.
  return {QStringLiteral("Vellumpad 1.0"),
          QString(),
          QStringLiteral("Written by"),
          QStringLiteral("the Vellumpad authors"),
          QString(),
          QStringLiteral("Editor control,"),
          QStringLiteral("highlighters and shell"),
          QStringLiteral("made from scratch"),
          QString(),
          QStringLiteral("Built on Qt 6"),
          QStringLiteral("and PCRE2"),
          QString(),
          QStringLiteral("Thanks to everyone"),
          QStringLiteral("who tried early builds")};
}

QStringList TfrmAbout::LicencePieces() {
  // The constructor joins the pieces with nothing between them, so a space needed at a seam has to
  // be inside a piece. The same goes for the adjoining literals within one piece.
  return {
      QStringLiteral("<html><body>"),
      QStringLiteral("<p><b>Vellumpad licence</b></p>"),
      QStringLiteral("<p>Copyright &copy; the Vellumpad authors.</p>"),
      QStringLiteral("<p>Anyone who obtains a copy of this program and of its documentation may "
                     "use, copy, change, merge, publish, distribute, sublicense and sell it, "
                     "free of charge and without restriction, and may allow the people they "
                     "give it to to do the same, on one condition: the copyright line above "
                     "and this notice stay in every copy and in every substantial part of "
                     "it.</p>"),
      QStringLiteral("<p><b>No warranty.</b> The program comes as it is, without warranty of "
                     "any kind, stated or implied, including but not limited to fitness for a "
                     "particular purpose, merchantability and non-infringement. The Vellumpad "
                     "authors are in no case liable for any claim, damage or other liability, "
                     "whether in contract, tort or otherwise, that arises from the program, "
                     "its use or any other dealings in it.</p>"),
      QStringLiteral("</body></html>"),
  };
}

TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmAbout"));
  setWindowTitle(QStringLiteral("About Vellumpad 1.0"));
  Fill(*this, kBackground);

  pnlMain = new QFrame(this);
  pnlMain->setObjectName(QStringLiteral("pnlMain"));
  pnlMain->setFrameStyle(QFrame::Box | QFrame::Plain);
  pnlMain->setLineWidth(1);
  Fill(*pnlMain, 0xFFFFFFFF);

  imgIcon = new QLabel(pnlMain);
  imgIcon->setObjectName(QStringLiteral("imgIcon"));
  QIcon icon = QApplication::windowIcon();
  // Without an application icon the desktop theme's editor icon is used, and the style's plain
  // file icon if the theme has none.
  if (icon.isNull())
    icon = QIcon::fromTheme(QStringLiteral("accessories-text-editor"),
                            style()->standardIcon(QStyle::SP_FileIcon));
  imgIcon->setPixmap(icon.pixmap(32, 32));
  // A pixmap can come out smaller than asked for; the fixed size keeps the layout the same.
  imgIcon->setFixedSize(32, 32);

  lblProduct = new TVpShadowLabel(QStringLiteral("Vellumpad"), pnlMain);
  lblProduct->setObjectName(QStringLiteral("lblProduct"));
  lblVersion = BoldLabel(QStringLiteral("Version: 1.0"), 0xFF000000, pnlMain);
  lblVersion->setObjectName(QStringLiteral("lblVersion"));
  lblTagline = BoldLabel(QStringLiteral("A text and source-code editor"), kTealText, pnlMain);
  lblTagline->setObjectName(QStringLiteral("lblTagline"));

  pnlCredits = new TVpCreditsPanel(CreditLines(), pnlMain);
  pnlCredits->setObjectName(QStringLiteral("pnlCredits"));

  reLicence = new QTextBrowser(pnlMain);
  reLicence->setObjectName(QStringLiteral("reLicence"));
  reLicence->setReadOnly(true);
  reLicence->setFrameStyle(QFrame::NoFrame);
  reLicence->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  reLicence->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The browser does not follow links, so a click cannot replace the licence with another page.
  reLicence->setOpenLinks(false);
  // The dialog takes its size from its contents, so this minimum decides how much of the licence
  // is visible.
  reLicence->setMinimumSize(400, 150);
  reLicence->setHtml(LicencePieces().join(QString()));

  auto* texts = new QVBoxLayout;
  texts->addWidget(lblProduct);
  texts->addWidget(lblVersion);
  texts->addWidget(lblTagline);
  texts->addStretch();

  auto* top = new QHBoxLayout;
  top->addWidget(imgIcon, 0, Qt::AlignTop);
  top->addLayout(texts);
  top->addStretch();
  top->addWidget(pnlCredits, 0, Qt::AlignTop);

  auto* panelLayout = new QVBoxLayout(pnlMain);
  panelLayout->addLayout(top);
  panelLayout->addWidget(reLicence, 1);

  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  // Enter then closes the box as a click on OK does.
  btnOK->setDefault(true);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pnlMain);
  layout->addWidget(btnOK, 0, Qt::AlignHCenter);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  // The centring below needs the final size, so the layout is applied first.
  adjustSize();
  // The box goes to the screen the parent is on; without a parent, or a screen for it, the primary
  // screen is used, and with no screen at all the box is not moved.
  QScreen* screen = parent != nullptr ? parent->screen() : nullptr;
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen != nullptr) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

void TfrmAbout::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  pnlCredits->Start();
}

void TfrmAbout::hideEvent(QHideEvent* event) {
  // Ends the repaints while the box is hidden; the next showEvent starts the timer again.
  pnlCredits->Stop();
  QDialog::hideEvent(event);
}

void RunAboutDialog(QWidget* parent, const TVpDialogRunner& run) {
  // A local object: the dialog and its child widgets are destroyed when this function returns.
  TfrmAbout about(parent);
  RunDialog(run, about);
}

}  // namespace vp

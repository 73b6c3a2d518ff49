/*
 * Edits the editor's colours, text styles and default font. Choosing an entry on the left takes a
 * snapshot of its values and fills the property list; choosing a property loads its colours and
 * style into the cur... fields, which the sample and the previews paint from. Picks in the grid,
 * style clicks and an applied font go straight into the settings or the highlighter's attributes,
 * so closing the dialog has nothing left to save but the recent colours. Reset writes the snapshot
 * back. The grid knows nothing of colours' meaning and works through the callbacks set in
 * BuildControls.
 */
#include "Colors2Unit.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "VpEditTextDrawer.h"
#include "VpEditorSettings.h"
#include "VpHighlighterMulti.h"
#include "VpHighlighterSet.h"
#include "VpSettingsFiles.h"

namespace vp {

namespace {

// The grid's first eight rows, 0xRRGGBB: red, orange, yellow, green, cyan, blue and magenta from
// dark through pure (column 7) to nearly white, then a grey ramp.
constexpr std::uint32_t kPalette[8][16] = {
    {0x200000, 0x400000, 0x600000, 0x800000, 0x9F0000, 0xBF0000, 0xDF0000, 0xFF0000, 0xFF1C1C,
     0xFF3838, 0xFF5555, 0xFF7171, 0xFF8E8E, 0xFFAAAA, 0xFFC7C7, 0xFFE3E3},
    {0x201000, 0x402000, 0x603000, 0x804000, 0x9F5000, 0xBF6000, 0xE07000, 0xFF8000, 0xFF8E1C,
     0xFF9C38, 0xFFAA55, 0xFFB871, 0xFFC68E, 0xFFD4AA, 0xFFE2C7, 0xFFF0E3},
    {0x202000, 0x404000, 0x606000, 0x808000, 0x9F9F00, 0xBFBF00, 0xDFDF00, 0xFFFF00, 0xFFFF1C,
     0xFFFF38, 0xFFFF55, 0xFFFF71, 0xFFFF8E, 0xFFFFAA, 0xFFFFC7, 0xFFFFE3},
    {0x002000, 0x004000, 0x006000, 0x008000, 0x009F00, 0x00BF00, 0x00DF00, 0x00FF00, 0x1CFF1C,
     0x38FF38, 0x55FF55, 0x71FF71, 0x8EFF8E, 0xAAFFAA, 0xC7FFC7, 0xE3FFE3},
    {0x002020, 0x004040, 0x006060, 0x008080, 0x009F9F, 0x00BFBF, 0x00DFDF, 0x00FFFF, 0x1CFFFF,
     0x38FFFF, 0x55FFFF, 0x71FFFF, 0x8EFFFF, 0xAAFFFF, 0xC7FFFF, 0xE3FFFF},
    {0x000020, 0x000040, 0x000060, 0x000080, 0x00009F, 0x0000BF, 0x0000DF, 0x0000FF, 0x1C1CFF,
     0x3838FF, 0x5555FF, 0x7171FF, 0x8E8EFF, 0xAAAAFF, 0xC7C7FF, 0xE3E3FF},
    {0x200020, 0x400040, 0x600060, 0x800080, 0x9F009F, 0xBF00BF, 0xDF00DF, 0xFF00FF, 0xFF1CFF,
     0xFF38FF, 0xFF55FF, 0xFF71FF, 0xFF8EFF, 0xFFAAFF, 0xFFC7FF, 0xFFE3FF},
    {0x000000, 0x121212, 0x252525, 0x373737, 0x494949, 0x5B5B5B, 0x6E6E6E, 0x808080, 0x909090,
     0xA0A0A0, 0xB0B0B0, 0xC0C0C0, 0xD0D0D0, 0xE0E0E0, 0xF0F0F0, 0xFFFFFF},
};

// One pixel per cell, so CellColor can read a cell's colour straight from the image by column and
// row.
QImage MakePalette() {
  QImage image(TVpColorGrid::kColumns, 8, QImage::Format_RGB32);
  // The bounds must stay within kPalette's 8 rows and 16 columns, so a change to kColumns calls
  // for a change to the table.
  for (int row = 0; row < 8; ++row)
    for (int col = 0; col < TVpColorGrid::kColumns; ++col)
      image.setPixel(col, row, 0xFF000000u | kPalette[row][col]);
  return image;
}

// TColor holds red in its lowest byte, the reverse of QRgb: orange 0xFF8000 becomes 0x0080FF.
// ColorInfoText takes the bytes apart in the same order.
TColor FromQRgb(QRgb rgb) {
  return static_cast<TColor>(static_cast<std::uint32_t>(qRed(rgb)) |
                             (static_cast<std::uint32_t>(qGreen(rgb)) << 8) |
                             (static_cast<std::uint32_t>(qBlue(rgb)) << 16));
}

// Diagonal hatch lines; the gaps show what was painted before.
void FillHatched(QPainter& p, const QRect& r, const QColor& lines) {
  p.fillRect(r, QBrush(lines, Qt::BDiagPattern));
}

TFontStyles StyleOf(bool bold, bool italic, bool underline, bool strike) {
  TFontStyles s;
  if (bold) s.Include(fsBold);
  if (italic) s.Include(fsItalic);
  if (underline) s.Include(fsUnderline);
  if (strike) s.Include(fsStrikeOut);
  return s;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void TVpPaintBox::paintEvent(QPaintEvent*) {
  // Without a callback nothing is drawn, so a box may exist before its painter is set.
  if (!OnPaint) return;
  QPainter p(this);
  OnPaint(p, rect());
}

// ---------------------------------------------------------------------------------------------
// the grid

TVpColorGrid::TVpColorGrid(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ColorGrid"));
  // A click on a colour leaves the keyboard focus in the lists.
  setFocusPolicy(Qt::NoFocus);
  // Move events then arrive with no button held, which the hover display depends on.
  setMouseTracking(true);
}

namespace {

// Cells of at most 20 pixels; below that, the remainder goes one pixel each to the first
// columns (rows) so that the last cell ends exactly at the grid's edge.
int CellSize(int index, int total, int count) {
  // For example 300 pixels over 16 columns: 300 / 16 is 18 with 12 left over, so the first 12
  // columns get 19 and the last 4 get 18, which adds up to 300.
  total = std::max(total, 0);
  const int size = std::min(total / count, TVpColorGrid::kMaxCellSize);
  // At the maximum size the remainder is not handed out; surplus space stays empty after the last
  // cell.
  return size < TVpColorGrid::kMaxCellSize && index < total % count ? size + 1 : size;
}

}  // namespace

int TVpColorGrid::ColumnWidth(int column) const {
  return CellSize(column, width(), kColumns);
}

int TVpColorGrid::RowHeight(int row) const {
  return CellSize(row, height(), kRows);
}

QRect TVpColorGrid::CellRect(int column, int row) const {
  // Cells can differ by a pixel in size, so the position is the sum of the cells before it and not
  // index times size.
  int x = 0, y = 0;
  for (int c = 0; c < column; ++c)
    x += ColumnWidth(c);
  for (int r = 0; r < row; ++r)
    y += RowHeight(r);
  return {x, y, ColumnWidth(column), RowHeight(row)};
}

bool TVpColorGrid::CellAt(const QPoint& point, int& column, int& row) const {
  // Both results are -1 unless the point hits a cell, so a caller that ignores the return value
  // still gets a defined pair.
  column = row = -1;
  if (point.x() < 0 || point.y() < 0) return false;
  // The width of column c is added before c moves on, which keeps x at the left edge of the column
  // under test.
  for (int x = 0, c = 0; c < kColumns; x += ColumnWidth(c), ++c)
    if (point.x() < x + ColumnWidth(c)) {
      column = c;
      break;
    }
  for (int y = 0, r = 0; r < kRows; y += RowHeight(r), ++r)
    if (point.y() < y + RowHeight(r)) {
      row = r;
      break;
    }
  // A point beyond the last column may still lie in a valid row; clearing both avoids half a cell.
  if (column < 0 || row < 0) {
    column = row = -1;
    return false;
  }
  return true;
}

void TVpColorGrid::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // A pen of width 0 is drawn one pixel wide whatever the scaling of the painter.
  const QPen outline(QColor(96, 96, 96), 0);
  for (int row = 0; row < kRows; ++row)
    for (int col = 0; col < kColumns; ++col) {
      QRect r = CellRect(col, row);
      // With fewer pixels than columns or rows, some cells have no size and are left out.
      if (r.isEmpty()) continue;
      // A stroked QRect covers one pixel more than its size: every cell but the last of its
      // row or column reaches into the next one, so neighbouring outlines share one line.
      if (col == kColumns - 1) r.setWidth(r.width() - 1);
      if (row == kRows - 1) r.setHeight(r.height() - 1);
      // Without a callback every cell counts as having no colour.
      const TColor color = CellColor ? CellColor(col, row) : clNone;
      // The first cell of the last row stands for "no colour" and is shown hatched, so that it
      // does not look like a real one.
      if (row == kRows - 1 && col == 0) {
        // Black lines on the grid's white cell ground.
        p.fillRect(r.adjusted(0, 0, 1, 1), Qt::white);
        FillHatched(p, r.adjusted(0, 0, 1, 1), Qt::black);
      } else {
        // One pixel wider and higher than r, to fill the whole area that the outline will enclose.
        p.fillRect(r.adjusted(0, 0, 1, 1), VpColorToQColor(color));
      }
      p.setPen(outline);
      // Without this, drawRect could fill the cell again with whatever brush the painter holds.
      p.setBrush(Qt::NoBrush);
      p.drawRect(r);
    }
}

void TVpColorGrid::mousePressEvent(QMouseEvent* event) {
  int col, row;
  // Outside the cells the callback gets -1, -1 and has to cope with it.
  CellAt(event->position().toPoint(), col, row);
  if (OnCellPressed) OnCellPressed(col, row, event->button());
}

void TVpColorGrid::mouseMoveEvent(QMouseEvent* event) {
  int col, row;
  // While a button is held, moves are reported outside the widget too; the callback then gets -1,
  // -1, which the dialog shows as "Default".
  CellAt(event->position().toPoint(), col, row);
  if (OnCellHovered) OnCellHovered(col, row);
}

// ---------------------------------------------------------------------------------------------
// the dialog

TfrmSetColors::TfrmSetColors(TVpEditorSettings& settings, TVpHighlighterSet& highlighters,
                             TVpIniFile* settingsFile, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      settings_(settings),
      highlighters_(highlighters),
      settingsFile_(settingsFile) {
  setObjectName(QStringLiteral("frmSetColors"));
  setWindowTitle(QStringLiteral("Editor colors"));
  // The grid's CellColor callback reads this image, so it is filled before the controls exist.
  imgPal = MakePalette();
  BuildControls();

  // Every highlighter of the set but the multi-highlighter, which only borrows the colours of the
  // HTML and CSS ones.
  lbHighlighters->addItem(QString::fromLatin1(kFontEntry));
  lbHighlighters->addItem(QString::fromLatin1(kColorsEntry));
  TVpHighlighterSet& set = highlighters_;
  for (int i = 0; i < set.Count(); ++i) {
    TVpCustomHighlighter& h = set.Item(i);
    if (dynamic_cast<TMultiHighlighter*>(&h) != nullptr) continue;
    auto* item = new QListWidgetItem(ToQText(h.PubLanguageName()));
    // The item holds a plain pointer and owns nothing: the highlighter set has to outlive the
    // dialog. ChooseLanguage casts the pointer back to this same type.
    item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(&h)));
    lbHighlighters->addItem(item);
  }
  // Alphabetical, ignoring case; the markers' leading blank keeps them on top.
  std::vector<QListWidgetItem*> items;
  // takeItem hands the item over to the caller; the loop after the sort gives it back to the list,
  // so none is lost or deleted on the way.
  while (lbHighlighters->count() > 0)
    items.push_back(lbHighlighters->takeItem(0));
  // Stable, so entries whose names differ in case alone keep the order they had in the set.
  std::stable_sort(items.begin(), items.end(), [](QListWidgetItem* a, QListWidgetItem* b) {
    return QString::compare(a->text(), b->text(), Qt::CaseInsensitive) < 0;
  });
  for (QListWidgetItem* item : items)
    lbHighlighters->addItem(item);

  // The signals are not connected yet, so the first entry has to be loaded by the explicit call
  // that follows.
  lbHighlighters->setCurrentRow(0);
  ChooseLanguage();
  lblColor->clear();

  // Without a settings file the recent colours start empty and last as long as the dialog.
  if (settingsFile_ != nullptr) mruColors_ = ReadMruColors(*settingsFile_, kMruCapacity);

  // A click on a different entry reaches ChooseLanguage through both connections; nothing is
  // edited in between, so the second snapshot equals the first.
  connect(lbHighlighters, &QListWidget::currentRowChanged, this, [this] { ChooseLanguage(); });
  // A click on the entry already chosen chooses it again, which takes a new snapshot for Reset.
  connect(lbHighlighters, &QListWidget::itemClicked, this, [this] { ChooseLanguage(); });
  connect(lbProps, &QListWidget::currentRowChanged, this, [this] { ChooseAttribute(); });
  connect(lbProps, &QListWidget::itemClicked, this, [this] { ChooseAttribute(); });
}

TfrmSetColors::~TfrmSetColors() {
  // A destructor must not throw, yet a settings file that cannot be written must not pass
  // silently. The window it belongs to may be on its way out too, so the box has no owner.
  try {
    // Runs however the dialog was closed, as the picks themselves have already been applied.
    if (settingsFile_ != nullptr) WriteMruColors(*settingsFile_, mruColors_);
  } catch (const std::exception& e) {
    ShowMessage(nullptr, TVpMessageKind::Error, QString::fromLocal8Bit(e.what()));
  }
}

void TfrmSetColors::BuildControls() {
  auto header = [this](const char* text) {
    auto* label = new QLabel(QString::fromLatin1(text), this);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
  };

  // ----- languages
  lbHighlighters = new QListWidget(this);
  lbHighlighters->setObjectName(QStringLiteral("lbHighlighters"));
  lbHighlighters->setFixedWidth(230);
  btnClose = new QPushButton(QStringLiteral("Close"), this);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  // Push buttons in a dialog are otherwise candidates for the Enter key, which would close the
  // window from within a list.
  btnClose->setAutoDefault(false);
  // The result code carries no meaning here, since there are no pending changes to accept or drop.
  connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

  auto* left = new QVBoxLayout;
  left->addWidget(header("Languages"));
  left->addWidget(lbHighlighters, 1);

  // ----- colours
  pnlParent = new QWidget(this);
  pnlParent->setObjectName(QStringLiteral("pnlParent"));
  lbProps = new QListWidget(pnlParent);
  lbProps->setObjectName(QStringLiteral("lbProps"));
  lbProps->setFixedWidth(190);

  tbStyle = new QWidget(pnlParent);
  tbStyle->setObjectName(QStringLiteral("tbStyle"));
  auto* styleRow = new QHBoxLayout(tbStyle);
  styleRow->setContentsMargins(0, 0, 0, 0);
  styleRow->setSpacing(2);
  // The setFont argument gives the button's letter the style it stands for, such as an underlined
  // U.
  auto styleButton = [this, styleRow](const char* name, const char* text, auto setFont) {
    auto* b = new QToolButton(tbStyle);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QString::fromLatin1(text));
    b->setCheckable(true);
    b->setAutoRaise(true);
    b->setFixedSize(26, 24);
    QFont f = b->font();
    setFont(f);
    b->setFont(f);
    // Must be clicked and not toggled: SetCurStyle checks the buttons from code, which emits
    // toggled, and loading an attribute would then write styles back.
    connect(b, &QToolButton::clicked, this, [this] { StyleClicked(); });
    styleRow->addWidget(b);
    return b;
  };
  btnBold = styleButton("btnBold", "B", [](QFont& f) { f.setBold(true); });
  btnItalic = styleButton("btnItalic", "I", [](QFont& f) { f.setItalic(true); });
  btnUnderline = styleButton("btnUnderline", "U", [](QFont& f) { f.setUnderline(true); });
  btnStrike = styleButton("btnStrike", "S", [](QFont& f) { f.setStrikeOut(true); });
  styleRow->addStretch();

  pnlGrid = new QFrame(pnlParent);
  pnlGrid->setObjectName(QStringLiteral("pnlGrid"));
  pnlGrid->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  pnlGrid->setLineWidth(1);
  // Watching the panel and not the grid keeps the previews up while the mouse crosses from the
  // panel's border to the grid, since moving into a child does not count as leaving the parent.
  pnlGrid->installEventFilter(this);
  ColorGrid = new TVpColorGrid(pnlGrid);
  // Exactly the maximum cell size in both directions, so in this dialog all cells are equal
  // squares.
  ColorGrid->setFixedSize(TVpColorGrid::kColumns * TVpColorGrid::kMaxCellSize,
                          TVpColorGrid::kRows * TVpColorGrid::kMaxCellSize);
  // The colours are asked for at paint time, so a changed list of recent colours needs no more
  // than an update of the grid.
  ColorGrid->CellColor = [this](int col, int row) { return CellColor(col, row); };
  ColorGrid->OnCellPressed = [this](int col, int row, Qt::MouseButton button) {
    PickColor(col, row, button);
  };
  ColorGrid->OnCellHovered = [this](int col, int row) { ShowColorInfo(CellColor(col, row)); };
  auto* gridLayout = new QVBoxLayout(pnlGrid);
  gridLayout->setContentsMargins(1, 1, 1, 1);
  gridLayout->addWidget(ColorGrid);

  lblColor = new QLabel(pnlParent);
  lblColor->setObjectName(QStringLiteral("lblColor"));
  // With a fixed-pitch font and the padded numbers of ColorInfoText, the readout does not jump
  // about as the mouse moves.
  lblColor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  lblColor->setMinimumWidth(200);

  // The paint callback reads the dialog's fields when the box is drawn, so changing a field and
  // calling update() is enough to refresh it.
  auto preview = [this](const char* name, auto paint) {
    auto* box = new TVpPaintBox(pnlParent);
    box->setObjectName(QString::fromLatin1(name));
    box->setFixedSize(56, 28);
    box->OnPaint = paint;
    // The previews appear only while the mouse is over the grid; the layout keeps their place.
    QSizePolicy policy = box->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    box->setSizePolicy(policy);
    box->hide();
    return box;
  };
  // The two previews split the roles: this one tries the hovered colour as background behind the
  // current text colour, the next one as text on the current background.
  pnlPreview = preview("pnlPreview", [this](QPainter& p, const QRect& r) {
    PaintPreview(p, r, hovered_, curForeground_);
  });
  pnlText = preview("pnlText", [this](QPainter& p, const QRect& r) {
    PaintPreview(p, r, curBackground_, hovered_);
  });

  pbSample = new TVpPaintBox(pnlParent);
  pbSample->setObjectName(QStringLiteral("pbSample"));
  pbSample->setFixedHeight(64);
  pbSample->OnPaint = [this](QPainter& p, const QRect& r) { PaintSample(p, r); };

  btnReset = new QPushButton(QStringLiteral("&Reset"), pnlParent);
  btnReset->setObjectName(QStringLiteral("btnReset"));
  btnReset->setAutoDefault(false);
  connect(btnReset, &QPushButton::clicked, this, [this] { Reset(); });

  auto* info = new QHBoxLayout;
  info->addWidget(lblColor, 1);
  info->addWidget(pnlPreview);
  info->addWidget(pnlText);
  auto* resetRow = new QHBoxLayout;
  resetRow->addStretch();
  resetRow->addWidget(btnReset);

  auto* colours = new QGridLayout(pnlParent);
  colours->setContentsMargins(0, 0, 0, 0);
  colours->addWidget(header("Properties"), 0, 0);
  // Covers grid rows 1 to 3, beside the colour grid, the readout and the sample.
  colours->addWidget(lbProps, 1, 0, 3, 1);
  colours->addWidget(tbStyle, 4, 0);
  colours->addWidget(pnlGrid, 1, 1);
  colours->addLayout(info, 2, 1);
  colours->addWidget(pbSample, 3, 1);
  colours->addLayout(resetRow, 4, 1);

  // ----- font
  pnlFont = new QWidget(this);
  pnlFont->setObjectName(QStringLiteral("pnlFont"));
  auto value = [this](const char* name) {
    auto* label = new QLabel(pnlFont);
    label->setObjectName(QString::fromLatin1(name));
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
  };
  lblFontName = value("lblFontName");
  lblCharset = value("lblCharset");
  lblFontSize = value("lblFontSize");
  btnChange = new QPushButton(QStringLiteral("&Change"), pnlFont);
  btnChange->setObjectName(QStringLiteral("btnChange"));
  btnChange->setAutoDefault(false);
  connect(btnChange, &QPushButton::clicked, this, [this] { ChangeFont(); });
  btnFontReset = new QPushButton(QStringLiteral("&Reset"), pnlFont);
  btnFontReset->setObjectName(QStringLiteral("btnFontReset"));
  btnFontReset->setAutoDefault(false);
  // Shares Reset with the button of the colours page; the kind of the chosen entry decides what is
  // restored.
  connect(btnFontReset, &QPushButton::clicked, this, [this] { Reset(); });

  auto* fontFields = new QGridLayout;
  fontFields->addWidget(new QLabel(QStringLiteral("Font name:"), pnlFont), 0, 0);
  fontFields->addWidget(lblFontName, 0, 1);
  fontFields->addWidget(new QLabel(QStringLiteral("Charset:"), pnlFont), 1, 0);
  fontFields->addWidget(lblCharset, 1, 1);
  fontFields->addWidget(new QLabel(QStringLiteral("Size:"), pnlFont), 2, 0);
  fontFields->addWidget(lblFontSize, 2, 1);
  fontFields->setColumnStretch(1, 1);
  auto* fontButtons = new QHBoxLayout;
  fontButtons->addWidget(btnChange);
  fontButtons->addWidget(btnFontReset);
  fontButtons->addStretch();
  auto* fontLayout = new QVBoxLayout(pnlFont);
  fontLayout->setContentsMargins(0, 0, 0, 0);
  fontLayout->addLayout(fontFields);
  fontLayout->addLayout(fontButtons);
  fontLayout->addStretch();

  // The two areas share one place; only the chosen entry's area is shown.
  auto* areaHost = new QWidget(this);
  // The stack takes its size from the larger page, so switching between the pages does not by
  // itself change the space they need. ChooseLanguage selects the page.
  areas_ = new QStackedLayout(areaHost);
  areas_->addWidget(pnlParent);
  areas_->addWidget(pnlFont);

  auto* body = new QHBoxLayout;
  body->addLayout(left);
  body->addWidget(areaHost, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(btnClose);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(body);
  layout->addLayout(bottom);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmSetColors::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Centring happens once; if the dialog is hidden and shown again, it stays where the user moved
  // it.
  if (centred_) return;
  centred_ = true;
  QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  QRect frame = frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  move(frame.topLeft());
}

// ----- choosing

void TfrmSetColors::ChooseLanguage() {
  // The list has no current item when it is empty; the earlier choice and its snapshot then stay.
  QListWidgetItem* item = lbHighlighters->currentItem();
  if (item == nullptr) return;
  const QString text = item->text();
  // Cleared first, so that the font and colour entries do not keep the pointer of the highlighter
  // chosen before.
  highlighter_ = nullptr;
  // The two fixed entries are told apart by their text and not by their row, because sorting
  // decides the rows.
  if (text == QLatin1String(kFontEntry)) {
    kind_ = TEntryKind::Font;
  } else if (text == QLatin1String(kColorsEntry)) {
    kind_ = TEntryKind::Colors;
  } else {
    kind_ = TEntryKind::Highlighter;
    highlighter_ = static_cast<TVpCustomHighlighter*>(item->data(Qt::UserRole).value<void*>());
  }

  // Clearing and filling the list would otherwise run ChooseAttribute on a half-filled list; it is
  // called once by hand below.
  const QSignalBlocker block(lbProps);
  lbProps->clear();
  const TVpEditorSettingValues& s = settings_.Values();
  switch (kind_) {
    case TEntryKind::Colors:
      lbProps->addItem(QStringLiteral("Normal text colors"));
      lbProps->addItem(QStringLiteral("Selection colors"));
      // The order is background, text, selected background, selected text, and Reset relies on the
      // same positions.
      savedColors_[0] = s.DefaultBackground;
      savedColors_[1] = s.DefaultTextColor;
      savedColors_[2] = s.SelectBackground;
      savedColors_[3] = s.SelectTextColor;
      break;
    case TEntryKind::Highlighter:
      // Emptied first, so that position i here matches attribute i of the highlighter now chosen.
      savedAttributes_.clear();
      for (int i = 0; i < highlighter_->AttrCount(); ++i) {
        const TVpHighlighterAttributes* a = highlighter_->AttrByIndex(i);
        lbProps->addItem(ToQText(a->Name()));
        savedAttributes_.push_back({a->Background(), a->Foreground(), a->Style()});
      }
      break;
    case TEntryKind::Font:
      savedFontName_ = s.DefaultFontName;
      savedFontSize_ = s.DefaultFontSize;
      savedFontScript_ = s.DefaultFontScript;
      ShowFontInfo();
      break;
  }
  // Choosing an entry again, as Reset also does, returns to its first property.
  if (lbProps->count() > 0) lbProps->setCurrentRow(0);
  ChooseAttribute();
  areas_->setCurrentWidget(kind_ == TEntryKind::Font ? pnlFont : pnlParent);
}

void TfrmSetColors::ChooseAttribute() {
  const int i = lbProps->currentRow();
  // The font entry leaves the list empty, so the current colours stay as they were behind the font
  // page.
  if (i < 0) return;
  const TVpEditorSettingValues& s = settings_.Values();
  if (kind_ == TEntryKind::Colors) {
    // Row 1 is the selection pair and row 0 the normal one, in the order ChooseLanguage added
    // them.
    SetCurForeground(i == 1 ? s.SelectTextColor : s.DefaultTextColor);
    SetCurBackground(i == 1 ? s.SelectBackground : s.DefaultBackground);
    // Editor colours have no text style, so the sample is set back to plain and the style buttons
    // are hidden.
    SetCurStyle({});
    tbStyle->hide();
  } else if (kind_ == TEntryKind::Highlighter) {
    const TVpHighlighterAttributes* a = highlighter_->AttrByIndex(i);
    if (a == nullptr) return;
    SetCurForeground(a->Foreground());
    SetCurBackground(a->Background());
    SetCurStyle(a->Style());
    tbStyle->show();
  }
}

// ----- the grid

TColor TfrmSetColors::CellColor(int column, int row) const {
  // Accepts the -1, -1 that the grid reports outside its cells.
  if (column < 0 || column >= TVpColorGrid::kColumns || row < 0 || row >= TVpColorGrid::kRows)
    return clNone;
  if (row < 8) return FromQRgb(imgPal.pixel(column, row));
  // Below the palette the first column means "no colour"; the recent colours follow from column 1,
  // newest first, so column 3 shows mruColors_[2].
  if (column == 0) return clNone;
  const auto recent = static_cast<std::size_t>(column - 1);
  // Places with no recent colour yet also count as "no colour".
  return recent < mruColors_.size() ? mruColors_[recent] : clNone;
}

void TfrmSetColors::PickColor(int column, int row, Qt::MouseButton button) {
  const TColor c = CellColor(column, row);
  const int i = lbProps->currentRow();
  // The left button sets the text colour and the right one the background; other buttons change
  // nothing.
  const bool text = button == Qt::LeftButton;
  if (text || button == Qt::RightButton) {
    if (text)
      SetCurForeground(c);
    else
      SetCurBackground(c);
    RememberColor(c);
    if (kind_ == TEntryKind::Highlighter) {
      // Without an attribute for the row, the pick still shows in the sample and joins the recent
      // colours but is stored nowhere.
      if (TVpHighlighterAttributes* a = highlighter_->AttrByIndex(i)) {
        if (text)
          a->SetForeground(c);
        else
          a->SetBackground(c);
        // Written along with the colour, so that the attribute agrees with the style buttons on
        // screen.
        a->SetStyle(curStyle_);
      }
    } else if (kind_ == TEntryKind::Colors) {
      // Row and button together select one of the four editor colours; a right click on row 1
      // changes the selection's background.
      if (i == 1 && text) settings_.SetSelectTextColor(c);
      if (i == 1 && !text) settings_.SetSelectBackground(c);
      if (i == 0 && text) settings_.SetDefaultTextColor(c);
      if (i == 0 && !text) settings_.SetDefaultBackground(c);
      // The previews and the sample fall back on the default colours.
      pnlPreview->update();
      pnlText->update();
      pbSample->update();
    }
  }
  // The row of recent colours may have changed order.
  ColorGrid->update();
}

void TfrmSetColors::RememberColor(TColor color) {
  // Removing the colour before inserting it moves it to the front without a duplicate: picking C
  // from A, B, C gives C, A, B. The oldest entry drops off once the capacity is exceeded.
  mruColors_.erase(std::remove(mruColors_.begin(), mruColors_.end(), color), mruColors_.end());
  mruColors_.insert(mruColors_.begin(), color);
  if (mruColors_.size() > static_cast<std::size_t>(kMruCapacity)) mruColors_.resize(kMruCapacity);
}

void TfrmSetColors::StyleClicked() {
  // By the time clicked arrives the button has already changed state, so the four buttons together
  // give the complete new style.
  SetCurStyle(StyleOf(btnBold->isChecked(), btnItalic->isChecked(), btnUnderline->isChecked(),
                      btnStrike->isChecked()));
  if (kind_ != TEntryKind::Highlighter) return;
  if (TVpHighlighterAttributes* a = highlighter_->AttrByIndex(lbProps->currentRow()))
    a->SetStyle(curStyle_);
}

// ----- hovering

bool TfrmSetColors::eventFilter(QObject* watched, QEvent* event) {
  // The event is just observed: the base class gets it afterwards and its answer is returned, so
  // the panel still handles it as usual.
  if (watched == pnlGrid) {
    if (event->type() == QEvent::Enter) SetHovering(true);
    if (event->type() == QEvent::Leave) SetHovering(false);
  }
  return QDialog::eventFilter(watched, event);
}

void TfrmSetColors::SetHovering(bool hovering) {
  pnlPreview->setVisible(hovering);
  pnlText->setVisible(hovering);
  // hovered_ keeps its last value, which does not show while the previews are hidden.
  if (!hovering) lblColor->clear();
}

QString TfrmSetColors::ColorInfoText(TColor color) {
  if (color == clNone) return QStringLiteral("Default");
  const auto c = static_cast<std::uint32_t>(color);
  // Takes red from the lowest byte: 0x0080FF gives 255, 128 and 0 and reads "RGB: 255,128,  0
  // <#FF8000>".
  const int r = static_cast<int>(c & 0xFF);
  const int g = static_cast<int>((c >> 8) & 0xFF);
  const int b = static_cast<int>((c >> 16) & 0xFF);
  return QString::asprintf("RGB: %3d,%3d,%3d <#%02X%02X%02X>", r, g, b, r, g, b);
}

void TfrmSetColors::ShowColorInfo(TColor color) {
  // Stored before the updates, because both previews paint from this field.
  hovered_ = color;
  pnlPreview->update();
  pnlText->update();
  lblColor->setText(ColorInfoText(color));
}

// ----- painting

QFont TfrmSetColors::DefaultFont() const {
  const TVpEditorSettingValues& s = settings_.Values();
  QFont f(ToQText(s.DefaultFontName));
  // A size of 0 or less is no valid point size; the font then keeps the one it was created with.
  if (s.DefaultFontSize > 0) f.setPointSize(s.DefaultFontSize);
  // Family and size come from the settings, but the style is that of the property being edited, so
  // the previews and the sample show both.
  f.setBold(curStyle_.Contains(fsBold));
  f.setItalic(curStyle_.Contains(fsItalic));
  f.setUnderline(curStyle_.Contains(fsUnderline));
  f.setStrikeOut(curStyle_.Contains(fsStrikeOut));
  return f;
}

void TfrmSetColors::PaintPreview(QPainter& p, const QRect& r, TColor back, TColor text) const {
  // "No colour" shows what the editor then uses: the default colours.
  const TVpEditorSettingValues& s = settings_.Values();
  p.fillRect(r, VpColorToQColor(back == clNone ? s.DefaultBackground : back));
  p.setFont(DefaultFont());
  p.setPen(VpColorToQColor(text == clNone ? s.DefaultTextColor : text));
  p.drawText(r, Qt::AlignCenter, QStringLiteral("Test"));
}

void TfrmSetColors::PaintSample(QPainter& p, const QRect& r) const {
  const TVpEditorSettingValues& s = settings_.Values();
  QRect inner = r;
  if (curBackground_ == clNone) {
    // A hatched frame around the default background: the entry has no background of its own.
    FillHatched(p, r, QColor(63, 63, 63));
    // Leaves a hatched border of 4 pixels on each side; at the box's height of 64 the plain part
    // is 56 high.
    inner = r.adjusted(4, 4, -4, -4);
    p.fillRect(inner, VpColorToQColor(s.DefaultBackground));
  } else {
    p.fillRect(r, VpColorToQColor(curBackground_));
  }
  p.setFont(DefaultFont());
  // The wording changes as well, since the default text colour by itself would look like a colour
  // that was picked.
  if (curForeground_ == clNone) {
    p.setPen(VpColorToQColor(s.DefaultTextColor));
    p.drawText(inner, Qt::AlignCenter, QStringLiteral("Default text color"));
  } else {
    p.setPen(VpColorToQColor(curForeground_));
    p.drawText(inner, Qt::AlignCenter, QStringLiteral("Test Test Test"));
  }
}

// Like the two setters after it, this changes the dialog's state and not the settings, so
// ChooseAttribute can load values without writing anything back.
void TfrmSetColors::SetCurForeground(TColor value) {
  curForeground_ = value;
  pbSample->update();
}

void TfrmSetColors::SetCurBackground(TColor value) {
  curBackground_ = value;
  pbSample->update();
}

void TfrmSetColors::SetCurStyle(TFontStyles value) {
  curStyle_ = value;
  // Checking a button from code does not emit clicked, so this does not lead back into
  // StyleClicked.
  btnBold->setChecked(value.Contains(fsBold));
  btnItalic->setChecked(value.Contains(fsItalic));
  btnUnderline->setChecked(value.Contains(fsUnderline));
  btnStrike->setChecked(value.Contains(fsStrikeOut));
  pbSample->update();
}

// ----- reset

void TfrmSetColors::Reset() {
  switch (kind_) {
    case TEntryKind::Colors:
      // Follows the order in which ChooseLanguage filled savedColors_.
      settings_.SetDefaultBackground(savedColors_[0]);
      settings_.SetDefaultTextColor(savedColors_[1]);
      settings_.SetSelectBackground(savedColors_[2]);
      settings_.SetSelectTextColor(savedColors_[3]);
      break;
    case TEntryKind::Font:
      settings_.SetDefaultFontName(savedFontName_);
      settings_.SetDefaultFontSize(savedFontSize_);
      settings_.SetDefaultFontScript(savedFontScript_);
      ShowFontInfo();
      break;
    case TEntryKind::Highlighter:
      // Bounded by both counts, so neither the attributes nor the snapshot is read past its end.
      for (int i = 0;
           i < highlighter_->AttrCount() && i < static_cast<int>(savedAttributes_.size()); ++i) {
        TVpHighlighterAttributes* a = highlighter_->AttrByIndex(i);
        const TSavedAttribute& saved = savedAttributes_[static_cast<std::size_t>(i)];
        a->SetBackground(saved.Background);
        a->SetForeground(saved.Foreground);
        a->SetStyle(saved.Style);
      }
      break;
  }
  // Loads the restored values into the controls. It also takes a new snapshot, which equals the
  // one just written back, so pressing Reset again restores the same state.
  ChooseLanguage();
}

// ----- font

QString TfrmSetColors::CharsetName(int script) {
  switch (script) {
    case 0:
      return QStringLiteral("Western");
    case 2:
      return QStringLiteral("Symbol");
    case 161:
      return QStringLiteral("Greek");
    case 162:
      return QStringLiteral("Turkish");
    case 186:
      return QStringLiteral("Baltic");
    case 204:
      return QStringLiteral("Cyrillic");
    case 238:
      return QStringLiteral("Central european");
    default:
      // Keeps a number without a name here visible: 77 reads "Charset #77".
      return QStringLiteral("Charset #%1").arg(script);
  }
}

void TfrmSetColors::ShowFontInfo() {
  // Shows what the settings hold and not the font that was picked, so a kept name for a missing
  // font appears under that name.
  const TVpEditorSettingValues& s = settings_.Values();
  lblFontName->setText(ToQText(s.DefaultFontName));
  lblFontSize->setText(QString::number(s.DefaultFontSize));
  lblCharset->setText(CharsetName(s.DefaultFontScript));
}

void TfrmSetColors::ApplyFont(const QFont& font, const QString& shownFor, const std::string& name) {
  const TVpEditorSettingValues& s = settings_.Values();
  // The stand-in shown for a missing font keeps the name the settings had, so that a file
  // written here still asks for the font itself wherever that exists.
  const QString family = font.family();
  // If the settings ask for "Courier New" and another family was shown for it, leaving that family
  // selected writes "Courier New" again; picking any other family writes the new name.
  settings_.SetDefaultFontName(
      family.compare(shownFor, Qt::CaseInsensitive) == 0 ? name : family.toStdString());
  // A font given in pixels has no point size; the size then stays as it was.
  const double points = font.pointSizeF();
  // Settings hold whole points, so the size is rounded: 10.5 becomes 11.
  settings_.SetDefaultFontSize(points > 0 ? static_cast<int>(std::lround(points))
                                          : s.DefaultFontSize);
  // Fonts here carry no character set of their own: the document script stays.
  settings_.SetDefaultFontScript(s.DefaultFontScript);
  ShowFontInfo();
}

void TfrmSetColors::ChangeFont() {
  const TVpEditorSettingValues& s = settings_.Values();
  const std::string name = s.DefaultFontName;
  QFont initial(ToQText(name));
  if (s.DefaultFontSize > 0) initial.setPointSize(s.DefaultFontSize);
  // A name this system lacks ("Courier New" on most) is shown as the font that stands in for it.
  if (!QFontDatabase::families().contains(initial.family(), Qt::CaseInsensitive))
    initial.setFamily(QFontInfo(initial).family());
  // Taken after the replacement, so it is the family the user sees selected; ApplyFont uses it to
  // tell an untouched family from a new choice.
  const QString shownFor = initial.family();

  QFontDialog FontDialog1(this);
  FontDialog1.setObjectName(QStringLiteral("FontDialog1"));
  // Our own dialog rather than the desktop's: it must offer fixed-pitch fonts only and carry
  // an Apply button.
  FontDialog1.setOptions(QFontDialog::MonospacedFonts | QFontDialog::DontUseNativeDialog);
  FontDialog1.setCurrentFont(initial);
  // Captures locals by reference. That holds because the Apply button, whose connection uses them,
  // is destroyed with FontDialog1 before name and shownFor go out of scope.
  auto apply = [&] { ApplyFont(FontDialog1.currentFont(), shownFor, name); };
  // If the dialog has no button box, it still works through OK, just without Apply.
  if (auto* buttons = FontDialog1.findChild<QDialogButtonBox*>()) {
    QPushButton* btnApply = buttons->addButton(QDialogButtonBox::Apply);
    btnApply->setObjectName(QStringLiteral("btnApply"));
    connect(btnApply, &QPushButton::clicked, this, apply);
  }
  // Cancel does not take back what Apply has already written; Reset in the colours dialog does,
  // from its snapshot.
  if (RunDialog(ExecHandler, FontDialog1) == QDialog::Accepted) apply();
}

// ---------------------------------------------------------------------------------------------

void RunEditorColorsDialog(TVpEditorSettings& settings, TVpHighlighterSet& highlighters,
                           TVpIniFile* settingsFile, QWidget* parent, const TVpDialogRunner& run) {
  // The dialog keeps references to the settings and highlighters and the pointer to the file, so
  // all of them must last until it is destroyed at the end of this function, when the recent
  // colours are written.
  TfrmSetColors dialog(settings, highlighters, settingsFile, parent);
  // The font dialog opened from here then runs through the same runner as this one.
  dialog.ExecHandler = run;
  RunDialog(run, dialog);
}

}  // namespace vp

/*
 * Implements token attributes with their registry import and export, the base that owns a
 * highlighter's attributes, and the line setup shared by the hand-written scanners. A
 * highlighter's constructor creates its attributes first and connects them afterwards, so defaults
 * are set without notifying anyone. From then on a setter that changes a value calls the
 * attribute's handler, which can pass the change on to hooked listeners. Scanning copies a line
 * into a buffer and reads the first token at once, so a caller tests for the line end before its
 * first advance.
 */
#include "VpEditHighlighter.h"

#include <strings.h>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <stdexcept>
#include <typeinfo>

namespace vp {

// The position is the index. The low byte is red, so entry 9, 0x0000FF, is pure red.
const TColor IdePalette[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                               0x808000, 0xC0C0C0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF,
                               0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

TVpCharSet MakeCharSet(std::string_view chars) {
  TVpCharSet set;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const auto c = static_cast<unsigned char>(chars[i]);
    // A dash makes a range only with a character on both sides of it. In "0-9A-Z_a-z" the steps
    // are 0-9, A-Z, the single "_" and a-z; in "+-" the dash has nothing after it and is added as
    // itself.
    if (i + 2 < chars.size() && chars[i + 1] == '-') {
      const auto last = static_cast<unsigned char>(chars[i + 2]);
      // The counter is wider than a byte, so a range ending at 255 still terminates. A range
      // written backwards adds nothing.
      for (unsigned v = c; v <= last; ++v)
        set.set(v);
      i += 2;
    } else {
      set.set(c);
    }
  }
  return set;
}

bool IsTrueFlag(std::string_view text) {
  if (text == "0") return false;
  // The length is tested first because a view need not end in a zero; the comparison then reads
  // exactly five characters.
  if (text.size() != 5) return true;
  return strncasecmp(text.data(), "FALSE", 5) != 0;
}

namespace {

// A decimal palette index, or -1 when the text is none.
int PaletteIndex(std::string_view text) {
  int value = -1;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must use up the whole text: "12" gives 12, while "12x", " 3", an overflowing number
  // and the empty text all give -1.
  if (ec != std::errc() || ptr != text.data() + text.size() || text.empty()) return -1;
  return value >= 0 && value < 16 ? value : -1;
}

// Takes the text before the next comma and shortens the rest past it. Without a comma it takes
// everything and leaves the rest empty, so further calls yield empty fields instead of failing.
std::string_view CutField(std::string_view& rest) {
  const std::size_t comma = rest.find(',');
  std::string_view field = rest.substr(0, comma);
  rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  return field;
}

// Thrown for an unusable palette index and turned into a false result inside LoadFromIdeRegistry,
// so it never reaches a caller.
class ImportFailed {};

TColor PaletteColor(std::string_view index) {
  const int i = PaletteIndex(index);
  if (i < 0) throw ImportFailed();
  return IdePalette[i];
}

TColor PaletteColor(std::int32_t index) {
  if (index < 0 || index > 15) throw ImportFailed();
  return IdePalette[index];
}

}  // namespace

// ---------------------------------------------------------------------------------------------

TVpHighlighterAttributes::TVpHighlighterAttributes(std::string name) : name_(std::move(name)) {}

void TVpHighlighterAttributes::Changed() {
  if (OnChange) OnChange(this);
}

// Writing the value already held notifies nobody, here and in the two setters below.
void TVpHighlighterAttributes::SetBackground(TColor value) {
  if (background_ == value) return;
  background_ = value;
  Changed();
}

void TVpHighlighterAttributes::SetForeground(TColor value) {
  if (foreground_ == value) return;
  foreground_ = value;
  Changed();
}

void TVpHighlighterAttributes::SetStyle(TFontStyles value) {
  if (style_ == value) return;
  style_ = value;
  Changed();
}

void TVpHighlighterAttributes::Assign(const TVpPersistent& source) {
  const auto* src = dynamic_cast<const TVpHighlighterAttributes*>(&source);
  if (src == nullptr) {
    TVpPersistent::Assign(source);
    return;
  }
  name_ = src->name_;
  // The comparison has to come before the copies. All three values are in place when the single
  // notification goes out, so a listener never sees a half-copied attribute.
  const bool changed =
      background_ != src->background_ || foreground_ != src->foreground_ || style_ != src->style_;
  background_ = src->background_;
  foreground_ = src->foreground_;
  style_ = src->style_;
  if (changed) Changed();
}

void TVpHighlighterAttributes::SaveDefaultValues() {
  backgroundDefault_ = background_;
  foregroundDefault_ = foreground_;
  styleDefault_ = style_;
}

// Builds the style step by step, and each step that changes it notifies. With 6 on an underlined
// attribute the style goes to empty, then italic, then italic and underline: three notifications.
// Bits above the fourth are ignored.
void TVpHighlighterAttributes::SetIntegerStyle(int value) {
  SetStyle(value & 1 ? TFontStyles{fsBold} : TFontStyles{});
  if (value & 2) SetStyle(TFontStyles(style_).Include(fsItalic));
  if (value & 4) SetStyle(TFontStyles(style_).Include(fsUnderline));
  if (value & 8) SetStyle(TFontStyles(style_).Include(fsStrikeOut));
}

bool TVpHighlighterAttributes::LoadFromRegistry(TVpRegistry& reg) {
  // The leading backslash makes the path absolute. Both exits after the subkey was opened go back
  // to it, because the caller's loop opens the next attribute's subkey relative to the same
  // parent.
  const std::string back = "\\" + reg.CurrentPath();
  if (!reg.OpenKeyReadOnly(name_)) return false;
  try {
    // A value that is absent leaves the current setting as it is.
    if (reg.ValueExists("Background")) SetBackground(reg.ReadInteger("Background"));
    if (reg.ValueExists("Foreground")) SetForeground(reg.ReadInteger("Foreground"));
    if (reg.ValueExists("Style")) SetIntegerStyle(reg.ReadInteger("Style"));
  } catch (const EVpRegistryError&) {
    reg.OpenKeyReadOnly(back);
    return false;
  }
  reg.OpenKeyReadOnly(back);
  return true;
}

bool TVpHighlighterAttributes::SaveToRegistry(TVpRegistry& reg) {
  const std::string back = "\\" + reg.CurrentPath();
  if (!reg.OpenKey(name_, true)) return false;
  reg.WriteInteger("Background", background_);
  reg.WriteInteger("Foreground", foreground_);
  reg.WriteInteger("Style", IntegerStyle());
  reg.OpenKey(back, false);
  return true;
}

bool TVpHighlighterAttributes::LoadFromIdeRegistry(TVpRegistryRoot root, const std::string& keyPath,
                                                   const std::string& name, bool oldFormat) {
  TVpRegistry reg(VpRegistryStore(), root);
  try {
    if (oldFormat) {
      if (!reg.OpenKeyReadOnly(keyPath) || !reg.ValueExists(name)) return false;
      const std::string text = reg.ReadString(name);
      std::string_view rest = text;
      std::string_view fields[7];
      for (auto& f : fields)
        f = CutField(rest);
      const std::string_view style = fields[2];
      // Fields count from 0: 2 holds the style letters, 3 and 4 the default flags for foreground
      // and background, 5 and 6 their palette indexes. "0,0,BI,1,0,11,4" gives bold italic, the
      // window text colour and background IdePalette[4], 0x800000. In a text with too few fields
      // the missing index is empty and fails the import, unless its default flag is "1".
      SetBackground(fields[4] == "1" ? clWindow : PaletteColor(fields[6]));
      SetForeground(fields[3] == "1" ? clWindowText : PaletteColor(fields[5]));
      TFontStyles s;
      if (style.find('B') != std::string_view::npos) s.Include(fsBold);
      if (style.find('I') != std::string_view::npos) s.Include(fsItalic);
      if (style.find('U') != std::string_view::npos) s.Include(fsUnderline);
      SetStyle(s);
      return true;
    }
    if (!reg.OpenKeyReadOnly(keyPath + "\\" + name)) return false;
    // All seven values must exist before the first one is read, so an incomplete key leaves the
    // attribute untouched.
    for (const char* value : {"Foreground Color", "Background Color", "Bold", "Italic", "Underline",
                              "Default Foreground", "Default Background"}) {
      if (!reg.ValueExists(value)) return false;
    }
    const std::int32_t fore = reg.ReadInteger("Foreground Color");
    const std::int32_t back = reg.ReadInteger("Background Color");
    // The index is looked up only when the default flag is false, so an out-of-range index beside
    // a true flag does no harm.
    SetBackground(IsTrueFlag(reg.ReadString("Default Background")) ? clWindow : PaletteColor(back));
    SetForeground(IsTrueFlag(reg.ReadString("Default Foreground")) ? clWindowText
                                                                   : PaletteColor(fore));
    TFontStyles s;
    if (IsTrueFlag(reg.ReadString("Bold"))) s.Include(fsBold);
    if (IsTrueFlag(reg.ReadString("Italic"))) s.Include(fsItalic);
    if (IsTrueFlag(reg.ReadString("Underline"))) s.Include(fsUnderline);
    SetStyle(s);
    return true;
  } catch (...) {
    // Any failure of the import, of the store or of a handler that heard a change.
    return false;
  }
}

// ---------------------------------------------------------------------------------------------

TVpCustomHighlighter::TVpCustomHighlighter() : notifier_(this) {}

TVpCustomHighlighter::~TVpCustomHighlighter() {
  // Removes from the back, so the attributes are destroyed in reverse order of their names.
  while (!attributes_.empty())
    attributes_.pop_back();
}

int TVpCustomHighlighter::AttrCount() const {
  return static_cast<int>(attributes_.size());
}

TVpHighlighterAttributes* TVpCustomHighlighter::AttrByIndex(int index) const {
  if (index < 0 || index >= AttrCount()) return nullptr;
  return attributes_[static_cast<std::size_t>(index)].get();
}

const TVpCharSet& TVpCustomHighlighter::IdentChars() const {
  return DefaultIdentChars();
}

const TVpCharSet& TVpCustomHighlighter::DefaultIdentChars() {
  static const TVpCharSet chars = [] {
    TVpCharSet s;
    // Starts after the blank, 32, so control characters and the blank separate words while every
    // byte from 128 up belongs to one.
    for (unsigned c = 33; c <= 255; ++c)
      s.set(c);
    return s;
  }();
  return chars;
}

bool TVpCustomHighlighter::UseUserSettings(int) {
  return false;
}

void TVpCustomHighlighter::EnumUserSettings(std::vector<std::string>& settings) {
  settings.clear();
}

bool TVpCustomHighlighter::LoadAttributesFromRegistry(TVpRegistryRoot root,
                                                      const std::string& key) {
  TVpRegistry reg(VpRegistryStore(), root);
  if (!reg.OpenKeyReadOnly(key)) return false;
  // Stops at the first attribute that fails; those before it in name order keep what they have
  // loaded.
  for (const auto& attr : attributes_)
    if (!attr->LoadFromRegistry(reg)) return false;
  return true;
}

bool TVpCustomHighlighter::SaveAttributesToRegistry(TVpRegistryRoot root, const std::string& key) {
  TVpRegistry reg(VpRegistryStore(), root);
  if (!reg.OpenKey(key, true)) return false;
  for (const auto& attr : attributes_)
    if (!attr->SaveToRegistry(reg)) return false;
  return true;
}

TVpHighlighterAttributes* TVpCustomHighlighter::AddAttribute(std::string name, TFontStyles style,
                                                             TColor foreground, TColor background) {
  TVpHighlighterAttributes* attribute =
      AddAttribute(std::make_unique<TVpHighlighterAttributes>(std::move(name)));
  // A new attribute has no handler yet, so these setters notify nobody.
  attribute->SetStyle(style);
  attribute->SetForeground(foreground);
  attribute->SetBackground(background);
  return attribute;
}

void TVpCustomHighlighter::MakeAttributes(std::span<const TVpAttributeDescription> rows,
                                          std::span<const int> kindRows) {
  for (const TVpAttributeDescription& row : rows) {
    TVpHighlighterAttributes* attribute =
        AddAttribute(std::string(row.Name), row.Style, row.Foreground, row.Background);
    // Rows are remembered in their own order because the owning list is sorted by name, and the
    // kind table refers to row numbers. If two rows name the same category, the later one wins.
    described_.push_back(attribute);
    if (row.Category >= 0 && row.Category < static_cast<int>(categoryAttri_.size()))
      categoryAttri_[static_cast<std::size_t>(row.Category)] = attribute;
  }
  // A row past the table, or more kinds than there is room for, raises here, once, rather than
  // when a token is drawn.
  for (const int row : kindRows) {
    // Kinds are appended in order, so the position in kindRows is the token kind. For plain text,
    // {attNone, 0} gives kind 0 no attribute and kind 1 the attribute of row 0.
    if (kindCount_ == kindAttri_.size()) throw EVpError("Too many token kinds");
    kindAttri_[kindCount_++] =
        row == attNone ? nullptr : described_.at(static_cast<std::size_t>(row));
  }
}

TVpHighlighterAttributes* TVpCustomHighlighter::DefaultAttribute(int category) const {
  return category >= 0 && category < static_cast<int>(categoryAttri_.size())
             ? categoryAttri_[static_cast<std::size_t>(category)]
             : nullptr;
}

TVpHighlighterAttributes* TVpCustomHighlighter::AddAttribute(
    std::unique_ptr<TVpHighlighterAttributes> attribute) {
  const std::string& name = attribute->Name();
  auto less = [](const std::unique_ptr<TVpHighlighterAttributes>& a, const std::string& n) {
    return strcasecmp(a->Name().c_str(), n.c_str()) < 0;
  };
  // Finds the first name not less than the new one, ignoring case. A duplicate can only stand
  // there, so one comparison is enough, and inserting there keeps the list sorted. Pointers handed
  // out earlier stay valid, since the vector moves only the owning pointers.
  auto it = std::lower_bound(attributes_.begin(), attributes_.end(), name, less);
  if (it != attributes_.end() && strcasecmp((*it)->Name().c_str(), name.c_str()) == 0)
    throw EVpStringListError("String list does not allow duplicates");
  return attributes_.insert(it, std::move(attribute))->get();
}

// Call this after the last attribute was added: it also records the current values as the
// defaults, and an attribute added later gets neither handler nor defaults.
void TVpCustomHighlighter::ConnectAttributes(TVpNotifyEvent handler) {
  for (auto it = attributes_.rbegin(); it != attributes_.rend(); ++it) {
    (*it)->OnChange = handler;
    (*it)->SaveDefaultValues();
  }
}

void TVpCustomHighlighter::NotifyAttributeChange(TVpObject*) {
  notifier_.Fire();
}

void TVpCustomHighlighter::StartLineAt(std::string_view piece, int lineIndex, int from, int at) {
  // Without a way in, the scan runs from the line's start to the first token at or after `at`.
  if (from != 0) throw std::logic_error("This language cannot start a scan inside a line");
  StartLine(piece, lineIndex);
  // If `at` falls inside a token, the scan ends up on the token after it.
  while (!AtLineEnd() && TokenStart() < at)
    NextToken();
}

// Runs out the rest of the line for its effect on the scanner state, after which CurrentRange
// gives the state for the next line.
void TVpCustomHighlighter::ScanToLineEnd() {
  while (!AtLineEnd())
    NextToken();
}

void TVpCustomHighlighter::Assign(const TVpPersistent& source) {
  const auto* src = dynamic_cast<const TVpCustomHighlighter*>(&source);
  if (src == nullptr) {
    TVpPersistent::Assign(source);
    return;
  }
  for (const auto& attr : attributes_) {
    for (int i = 0; i < src->AttrCount(); ++i) {
      TVpHighlighterAttributes* other = src->AttrByIndex(i);
      // The match is exact, case included, so copying the name changes nothing and the sorted
      // order holds. Attributes without a counterpart keep their values.
      if (other->Name() == attr->Name()) {
        attr->Assign(*other);
        break;
      }
    }
  }
  // Compares the dynamic types, so a source of a derived class does not count as the same
  // language.
  if (typeid(*src) == typeid(*this)) SetSampleSource(src->SampleSource());
}

// ---------------------------------------------------------------------------------------------

void TVpHighlighterList::Add(const TVpHighlighterClass* cls) {
  if (std::find(classes_.begin(), classes_.end(), cls) == classes_.end()) classes_.push_back(cls);
}

TVpHighlighterList& RegisteredHighlighters() {
  // Created on first use, so a registration during static initialisation finds the list ready.
  static TVpHighlighterList list;
  return list;
}

void RegisterHighlighterClass(const TVpHighlighterClass* cls) {
  RegisteredHighlighters().Add(cls);
}

// ---------------------------------------------------------------------------------------------

void TVpLineScanner::StartLine(std::string_view line, int lineIndex) {
  buffer_.assign(line);
  // The copy supplies the terminating zero on which the scan loops stop, and lets the caller's
  // text go away. The pointer must be taken again after each assignment, which may move the
  // buffer.
  line_ = buffer_.c_str();
  run_ = 0;
  base_ = 0;
  lineIndex_ = lineIndex;
  // Reads the first token, so every field it relies on, the range state included, must be set
  // before this point.
  NextToken();
}

void TVpLineScanner::StartLineAt(std::string_view piece, int lineIndex, int from, int at) {
  buffer_.assign(piece);
  line_ = buffer_.c_str();
  base_ = from;
  // Positions inside the buffer count from the piece. With from 100 and at 130, run_ is 30 and
  // TokenStart gives 130 again through base_. If the piece has only 20 bytes, run_ stops at 20, on
  // the terminating zero.
  run_ = std::min(at - from, static_cast<int>(piece.size()));
  lineIndex_ = lineIndex;
  NextToken();
}

}  // namespace vp

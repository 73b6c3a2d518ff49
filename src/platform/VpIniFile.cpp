#include "VpIniFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "VpEditFiler.h"
#include "VpInstanceLock.h"

namespace vp {

namespace {

// A settings file beyond this size is not one we wrote: reads ignore it and writes refuse to
// replace it rather than hold it all in memory.
constexpr std::size_t kMaxFileSize = 256u << 20;

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    c = LowerAscii(c);
  return out;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back()))
    text.remove_suffix(1);
  return text;
}

// Line breaks or NULs inside a name or value would split the line and plant keys of their own.
std::string OneLine(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == '\r' || c == '\n' || c == '\0') c = ' ';
  return out;
}

// Reads a whole regular file. Returns 0, kVpNotRegularFile, or the errno of the failure (ENOENT
// for a missing file, EFBIG for one too large).
int ReadWholeFile(const std::string& path, std::string& bytes) {
  bytes.clear();
  int fd = -1;
  if (const int error = VpOpenRegularFile(path, fd); error != 0) return error;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int error = errno;
    ::close(fd);
    return error;
  }
  if (static_cast<std::uint64_t>(st.st_size) > kMaxFileSize) {
    ::close(fd);
    return EFBIG;
  }
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      return error;
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
    if (bytes.size() > kMaxFileSize) {
      ::close(fd);
      return EFBIG;
    }
  }
  ::close(fd);
  return 0;
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::uint64_t FileSize(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)
             ? static_cast<std::uint64_t>(st.st_size)
             : 0;
}

}  // namespace

bool VpParseInteger(std::string_view text, int& value) {
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return false;
  std::uint64_t magnitude = 0;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    for (char c : text) {
      int digit;
      if (c >= '0' && c <= '9') {
        digit = c - '0';
      } else if (c >= 'a' && c <= 'f') {
        digit = c - 'a' + 10;
      } else if (c >= 'A' && c <= 'F') {
        digit = c - 'A' + 10;
      } else {
        return false;
      }
      magnitude = magnitude * 16 + static_cast<std::uint64_t>(digit);
      if (magnitude > 0xFFFFFFFFu) return false;
    }
    // Hexadecimal spells the 32 bits, so 0xFFFFFFFF is -1 (a colour with its high bit set).
    const auto bits = static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
    value = negative ? static_cast<int>(0u - static_cast<std::uint32_t>(bits)) : bits;
    return true;
  }
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
    if (magnitude > 0x80000000u) return false;
  }
  if (!negative && magnitude > 0x7FFFFFFFu) return false;
  value = negative ? static_cast<int>(-static_cast<std::int64_t>(magnitude))
                   : static_cast<int>(magnitude);
  return true;
}

int VpOpenRegularFile(const std::string& path, int& fd) {
  fd = -1;
  // Looking before opening keeps devices closed; opening without blocking covers a FIFO that
  // takes the name in between.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return errno;
  if (!S_ISREG(st.st_mode)) return kVpNotRegularFile;
  const int opened = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (opened < 0) return errno;
  if (::fstat(opened, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(opened);
    return kVpNotRegularFile;
  }
  if (const int flags = ::fcntl(opened, F_GETFL); flags >= 0)
    ::fcntl(opened, F_SETFL, flags & ~O_NONBLOCK);
  fd = opened;
  return 0;
}

std::string VpFileErrorText(std::string_view verb, const std::string& path, int error) {
  const std::string reason =
      error == kVpNotRegularFile ? "it is not a regular file" : std::strerror(error);
  return "Cannot " + std::string(verb) + " \"" + path + "\": " + reason;
}

void VpReplaceFile(const std::string& path, std::string_view bytes) {
  // A FIFO, device or folder under the name is somebody else's: never put a file in its place.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    throw EVpIniError(VpFileErrorText("write", path, kVpNotRegularFile));
  try {
    TVpEditFileWriter writer(path);
    writer.Write(bytes);
    writer.Commit();
  } catch (const EVpStreamError& e) {
    throw EVpIniError(VpFileErrorText("write", path, e.ErrorCode));
  }
}

// ---------------------------------------------------------------------------------------------
// The parsed file. Lines are kept as they were read, so text the program does not know (comments,
// other programs' keys, garbage) survives a rewrite; only blank lines at the end of a section are
// normalised to one blank line between sections.

struct TVpIniFile::Document {
  struct Line {
    std::string text;
    std::string key;  // lower-case key name; empty when the line holds no key
  };
  struct Section {
    std::string header;  // the header line exactly as read, e.g. "[Default font]"
    std::string name;    // lower-case name
    std::vector<Line> lines;
    std::unordered_map<std::string, std::size_t> keys;  // first line of each key
  };

  // The UTF-8 byte-order marks the file starts with. Every one of them is a mark, not text: an
  // editor that adds one in front of another must not turn the first section into loose lines,
  // and a rewrite puts them all back.
  std::string marks;
  std::vector<std::string> preamble;  // lines before the first section
  std::vector<Section> sections;
  std::unordered_map<std::string, std::size_t> index;  // first section of each name

  // A line without the carriage return of a CR LF break. The line itself keeps it, so that a
  // rewrite gives back exactly the bytes it read.
  static std::string_view Content(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
  }

  static std::string_view ValueOf(const Line& line) {
    const std::string_view text = Content(line.text);
    return Trim(text.substr(text.find('=') + 1));
  }

  void Parse(std::string_view bytes) {
    marks.clear();
    preamble.clear();
    sections.clear();
    index.clear();
    while (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
      marks += bytes.substr(0, 3);
      bytes.remove_prefix(3);
    }
    std::size_t pos = 0;
    while (pos < bytes.size()) {
      std::size_t end = bytes.find('\n', pos);
      if (end == std::string_view::npos) end = bytes.size();
      const std::string_view line = bytes.substr(pos, end - pos);
      pos = end + 1;
      const std::string_view trimmed = Trim(Content(line));
      if (!trimmed.empty() && trimmed.front() == '[') {
        CloseSection();
        std::string_view name = trimmed.substr(1);
        name = Trim(name.substr(0, name.find(']')));
        Section section;
        section.header = std::string(line);
        section.name = Lower(name);
        index.emplace(section.name, sections.size());
        sections.push_back(std::move(section));
        continue;
      }
      if (sections.empty()) {
        preamble.emplace_back(line);
        continue;
      }
      Section& section = sections.back();
      Line entry{std::string(line), {}};
      const auto eq = trimmed.find('=');
      if (eq != std::string_view::npos) {
        entry.key = Lower(Trim(trimmed.substr(0, eq)));
        if (!entry.key.empty()) section.keys.emplace(entry.key, section.lines.size());
      }
      section.lines.push_back(std::move(entry));
    }
    CloseSection();
    while (!preamble.empty() && Trim(Content(preamble.back())).empty())
      preamble.pop_back();
  }

  // Drops the blank lines a section ends with, so that keys appended later follow its last line.
  void CloseSection() {
    if (sections.empty()) return;
    auto& lines = sections.back().lines;
    while (!lines.empty() && lines.back().key.empty() && Trim(Content(lines.back().text)).empty())
      lines.pop_back();
  }

  std::string Serialize() const {
    std::string out;
    for (const auto& line : preamble) {
      out += line;
      out += '\n';
    }
    for (const auto& section : sections) {
      if (!out.empty()) out += '\n';
      out += section.header;
      out += '\n';
      for (const auto& line : section.lines) {
        out += line.text;
        out += '\n';
      }
    }
    return marks + out;
  }

  const Section* Find(const std::string& lowerName) const {
    const auto it = index.find(lowerName);
    return it == index.end() ? nullptr : &sections[it->second];
  }

  const Line* FindKey(const std::string& lowerSection, const std::string& lowerKey) const {
    const Section* section = Find(lowerSection);
    if (section == nullptr) return nullptr;
    const auto it = section->keys.find(lowerKey);
    return it == section->keys.end() ? nullptr : &section->lines[it->second];
  }

  void Reindex() {
    index.clear();
    for (std::size_t i = 0; i < sections.size(); ++i)
      index.emplace(sections[i].name, i);
  }

  static void ReindexKeys(Section& section) {
    section.keys.clear();
    for (std::size_t i = 0; i < section.lines.size(); ++i)
      if (!section.lines[i].key.empty()) section.keys.emplace(section.lines[i].key, i);
  }

  void Apply(const Op& op) {
    const std::string sectionName = Lower(op.section);
    switch (op.kind) {
      case Op::kWrite: {
        auto it = index.find(sectionName);
        if (it == index.end()) {
          Section section;
          section.header = "[" + op.section + "]";
          section.name = sectionName;
          it = index.emplace(sectionName, sections.size()).first;
          sections.push_back(std::move(section));
        }
        Section& section = sections[it->second];
        const std::string keyName = Lower(op.key);
        std::string text = op.key + "=" + op.value;
        const auto key = section.keys.find(keyName);
        if (key != section.keys.end()) {
          section.lines[key->second].text = std::move(text);
        } else {
          section.keys.emplace(keyName, section.lines.size());
          section.lines.push_back({std::move(text), keyName});
        }
        break;
      }
      case Op::kEraseSection: {
        std::erase_if(sections, [&](const Section& s) { return s.name == sectionName; });
        Reindex();
        break;
      }
      case Op::kDeleteKey: {
        const auto it = index.find(sectionName);
        if (it == index.end()) break;
        Section& section = sections[it->second];
        const std::string keyName = Lower(op.key);
        if (!section.keys.contains(keyName)) break;
        std::erase_if(section.lines, [&](const Line& l) { return l.key == keyName; });
        ReindexKeys(section);
        break;
      }
    }
  }
};

// ---------------------------------------------------------------------------------------------

namespace {

// What tells one version of the file from another: device, inode, size, modification time.
// All zero for a missing file.
void StampOf(const std::string& path, std::uint64_t (&stamp)[4]) {
  struct stat st {};
  std::fill(std::begin(stamp), std::end(stamp), 0);
  if (::stat(path.c_str(), &st) != 0) return;
  stamp[0] = static_cast<std::uint64_t>(st.st_dev);
  stamp[1] = static_cast<std::uint64_t>(st.st_ino);
  stamp[2] = static_cast<std::uint64_t>(st.st_size);
  stamp[3] = static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 1000000000u +
             static_cast<std::uint64_t>(st.st_mtim.tv_nsec);
}

}  // namespace

TVpIniFile::TVpIniFile(std::string fileName)
    : fileName_(std::move(fileName)), cache_(std::make_unique<Document>()) {}

TVpIniFile::~TVpIniFile() = default;

void TVpIniFile::Refresh() const {
  if (updateCount_ > 0 && cacheValid_) return;  // an open update reads its own snapshot
  std::uint64_t stamp[4];
  StampOf(fileName_, stamp);
  if (cacheValid_ && std::equal(std::begin(stamp), std::end(stamp), std::begin(cacheStamp_)))
    return;
  std::string bytes;
  // An unreadable file reads like a missing one: every key gives its default.
  const int error = ReadWholeFile(fileName_, bytes);
  if (error != 0) bytes.clear();
  readProblem_ =
      error == 0 || error == ENOENT ? std::string() : VpFileErrorText("read", fileName_, error);
  cache_->Parse(bytes);
  std::copy(std::begin(stamp), std::end(stamp), std::begin(cacheStamp_));
  cacheValid_ = true;
}

std::string TVpIniFile::ReadString(std::string_view section, std::string_view key,
                                   std::string_view def) const {
  Refresh();
  const Document::Line* line = cache_->FindKey(Lower(section), Lower(key));
  if (line == nullptr) return std::string(def);
  std::string_view value = Document::ValueOf(*line);
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value.substr(0, kMaxValueLength));
}

int TVpIniFile::ReadInteger(std::string_view section, std::string_view key, int def) const {
  if (!ValueExists(section, key)) return def;
  int value;
  return VpParseInteger(Trim(ReadString(section, key, "")), value) ? value : def;
}

bool TVpIniFile::SectionExists(std::string_view section) const {
  Refresh();
  return cache_->Find(Lower(section)) != nullptr;
}

bool TVpIniFile::ValueExists(std::string_view section, std::string_view key) const {
  Refresh();
  return cache_->FindKey(Lower(section), Lower(key)) != nullptr;
}

int TVpIniFile::KeyCount(std::string_view section) const {
  Refresh();
  const Document::Section* found = cache_->Find(Lower(section));
  return found ? static_cast<int>(found->keys.size()) : 0;
}

void TVpIniFile::WriteString(std::string_view section, std::string_view key,
                             std::string_view value) {
  Apply({Op::kWrite, OneLine(section), OneLine(key), OneLine(value)});
}

void TVpIniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  WriteString(section, key, std::to_string(value));
}

void TVpIniFile::EraseSection(std::string_view section) {
  Apply({Op::kEraseSection, OneLine(section), {}, {}});
}

void TVpIniFile::DeleteKey(std::string_view section, std::string_view key) {
  Apply({Op::kDeleteKey, OneLine(section), OneLine(key), {}});
}

void TVpIniFile::BeginUpdate() {
  if (updateCount_++ == 0) {
    cacheValid_ = false;
    Refresh();
  }
}

void TVpIniFile::EndUpdate() {
  if (updateCount_ == 0) return;
  if (--updateCount_ > 0) return;
  std::vector<Op> ops = std::move(pending_);
  pending_.clear();
  if (cancelled_) {
    cancelled_ = false;
    cacheValid_ = false;  // forget the writes the snapshot holds
    return;
  }
  if (ops.empty()) return;
  try {
    Commit(ops);
  } catch (...) {
    cacheValid_ = false;  // the snapshot holds writes that never reached the file
    throw;
  }
}

void TVpIniFile::CancelUpdate() {
  if (updateCount_ == 0) return;
  cancelled_ = true;
  EndUpdate();
}

void TVpIniFile::Apply(Op op) {
  if (updateCount_ > 0) {
    cache_->Apply(op);  // later reads of this update see it
    pending_.push_back(std::move(op));
    return;
  }
  Commit({std::move(op)});
}

void TVpIniFile::Commit(const std::vector<Op>& ops) {
  // Another instance's read-change-replace must end before ours starts, or one of the two
  // updates is lost. Its time grows with the size of the file it rewrites.
  TVpFolderLock lock(FolderOf(fileName_), [this] {
    const std::uint64_t size = std::min<std::uint64_t>(FileSize(fileName_), kMaxFileSize);
    const std::uint64_t rate = std::max<std::uint64_t>(lockWait_.BytesPerSecond, 1);
    return TVpFolderLock::Clock::duration(lockWait_.Base) +
           std::chrono::milliseconds(size * 1000 / rate);
  });
  if (!lock.Held()) {
    cacheValid_ = false;
    if (lock.Error() == EWOULDBLOCK)
      throw EVpIniError("Cannot write \"" + fileName_ +
                        "\": another instance kept it locked; nothing was written");
    throw EVpIniError(VpFileErrorText("lock the folder of", fileName_, lock.Error()));
  }
  // Start from what is on disk now, so sections another instance wrote since we read survive.
  std::string bytes;
  const int error = ReadWholeFile(fileName_, bytes);
  if (error != 0 && error != ENOENT) {
    // Replacing a file we cannot read would lose everything in it.
    cacheValid_ = false;
    throw EVpIniError(
        VpFileErrorText(error == kVpNotRegularFile ? "write" : "update", fileName_, error));
  }
  Document doc;
  doc.Parse(bytes);
  for (const Op& op : ops)
    doc.Apply(op);
  try {
    VpReplaceFile(fileName_, doc.Serialize());
  } catch (...) {
    cacheValid_ = false;
    throw;
  }
  *cache_ = std::move(doc);
  StampOf(fileName_, cacheStamp_);
  cacheValid_ = true;
}

}  // namespace vp

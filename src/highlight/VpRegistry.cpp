/*
 * Keeps a tree of keys and typed values in memory, converts it to and from a line-based text, and
 * gives access to it through a current key. Names are looked up by a lower-cased copy, while the
 * spelling given by the caller is stored beside it for listing and saving. An accessor points
 * straight into the store's tree, so the store must outlive it, and a key must be open before
 * values are read or written. Loading replaces the whole tree, so no accessor may keep a key open
 * across it.
 */
#include "VpRegistry.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>

#include "VpEditFiler.h"

namespace vp {

namespace {

// Indexed by TVpRegistryRoot, and FromText turns a position here back into that enum, so the order
// must match the enum's values.
const char* const kRootNames[2] = {"HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE"};

std::string Lower(std::string s) {
  // The unsigned char parameter matters: std::tolower is undefined for the negative values a plain
  // char can hold.
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Empty parts are dropped, so leading, trailing and doubled backslashes make no difference:
// "\A\\B\" gives "A" and "B". An empty path gives no parts, which Find and FindOrCreate take as
// the root itself.
std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  std::string cur;
  for (char c : path) {
    if (c == '\\') {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) parts.push_back(cur);
  return parts;
}

std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '\\' || c == '"') out += '\\';
    // A line feed is written as backslash and n because FromText reads line by line; a raw one
    // would cut the quoted text in two.
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

// Reads a quoted text starting at s[i] (the opening quote); i ends behind the closing quote.
std::string Unquote(const std::string& s, std::size_t& i) {
  if (i >= s.size() || s[i] != '"') throw EVpRegistryError("Malformed registry text");
  std::string out;
  for (++i; i < s.size(); ++i) {
    if (s[i] == '"') {
      ++i;
      return out;
    }
    // Taking the escaped character together with its backslash keeps a real backslash before an n
    // apart from a line feed: Quote doubles that backslash, so the pair is consumed here and the n
    // follows as an ordinary letter.
    if (s[i] == '\\' && i + 1 < s.size()) {
      ++i;
      out += s[i] == 'n' ? '\n' : s[i];
    } else {
      out += s[i];
    }
  }
  throw EVpRegistryError("Malformed registry text");
}

TVpRegistryStore* g_store = nullptr;

}  // namespace

TVpRegistryStore::TVpRegistryStore() {
  roots_[0].Name = kRootNames[0];
  roots_[1].Name = kRootNames[1];
}

TVpRegistryStore::TKey* TVpRegistryStore::Find(TVpRegistryRoot root, const std::string& path) {
  TKey* key = &roots_[root];
  for (const std::string& part : SplitPath(path)) {
    auto it = key->SubKeys.find(Lower(part));
    if (it == key->SubKeys.end()) return nullptr;
    key = it->second.get();
  }
  return key;
}

TVpRegistryStore::TKey* TVpRegistryStore::FindOrCreate(TVpRegistryRoot root,
                                                       const std::string& path) {
  TKey* key = &roots_[root];
  for (const std::string& part : SplitPath(path)) {
    // The subscript inserts an empty slot for an unknown name, filled at once below. A key that
    // exists keeps the spelling it was created with.
    auto& slot = key->SubKeys[Lower(part)];
    if (!slot) {
      slot = std::make_unique<TKey>();
      slot->Name = part;
    }
    key = slot.get();
  }
  return key;
}

std::string TVpRegistryStore::ToText() const {
  std::ostringstream out;
  struct Walker {
    std::ostringstream& out;
    void Walk(const TKey& key, const std::string& path) {
      // A key without values gets no line of its own. If a key below it has values, that key's
      // full path recreates it on loading; otherwise it is absent after a save and load.
      if (!key.Values.empty()) {
        out << '[' << path << "]\n";
        for (const auto& [lower, named] : key.Values) {
          out << Quote(named.first) << '=';
          if (const auto* n = std::get_if<std::int32_t>(&named.second))
            out << "dword:" << *n << '\n';
          else
            out << Quote(std::get<std::string>(named.second)) << '\n';
        }
      }
      for (const auto& [lower, sub] : key.SubKeys)
        Walk(*sub, path + "\\" + sub->Name);
    }
  } walker{out};
  for (const TKey& root : roots_)
    walker.Walk(root, root.Name);
  return out.str();
}

void TVpRegistryStore::FromText(const std::string& text) {
  // The old content goes first, so when a malformed line raises an error the store holds just what
  // the lines before it gave.
  for (TKey& root : roots_) {
    root.Values.clear();
    root.SubKeys.clear();
  }
  std::istringstream in(text);
  std::string line;
  TKey* key = nullptr;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      if (line.back() != ']') throw EVpRegistryError("Malformed registry text");
      // The bracket check also rejects a lone "[", so the line has at least two characters and the
      // subtraction cannot wrap.
      const std::string full = line.substr(1, line.size() - 2);
      const std::size_t slash = full.find('\\');
      const std::string rootName = full.substr(0, slash);
      const auto* found = std::find(std::begin(kRootNames), std::end(kRootNames), rootName);
      if (found == std::end(kRootNames)) throw EVpRegistryError("Malformed registry text");
      key = FindOrCreate(static_cast<TVpRegistryRoot>(found - std::begin(kRootNames)),
                         slash == std::string::npos ? "" : full.substr(slash + 1));
      continue;
    }
    if (key == nullptr) throw EVpRegistryError("Malformed registry text");
    std::size_t i = 0;
    const std::string name = Unquote(line, i);
    if (i >= line.size() || line[i] != '=') throw EVpRegistryError("Malformed registry text");
    ++i;
    TValue value;
    if (line.compare(i, 6, "dword:") == 0) {
      std::int32_t n = 0;
      const char* first = line.data() + i + 6;
      const char* last = line.data() + line.size();
      auto [ptr, ec] = std::from_chars(first, last, n);
      // The number is signed decimal, as ToText writes it, and must fill the rest of the line:
      // "dword:12x" and values beyond 32 bits are rejected.
      if (ec != std::errc() || ptr != last) throw EVpRegistryError("Malformed registry text");
      value = n;
    } else {
      value = Unquote(line, i);
    }
    // A name repeated under one key, in whatever case, replaces the earlier value.
    key->Values[Lower(name)] = {name, std::move(value)};
  }
}

void TVpRegistryStore::LoadFromFile(const std::string& fileName) {
  // Binary mode leaves carriage returns in the text; FromText strips one from the end of each
  // line.
  std::ifstream in(fileName, std::ios::binary);
  if (!in) {
    FromText("");
    return;
  }
  std::ostringstream text;
  text << in.rdbuf();
  FromText(text.str());
}

void TVpRegistryStore::SaveToFile(const std::string& fileName) const {
  TVpEditFileWriter writer(fileName);
  const std::string text = ToText();
  std::size_t start = 0;
  while (start < text.size()) {
    // ToText ends each line with a line feed, so the search finds one while text remains. The line
    // is passed on without it.
    const std::size_t end = text.find('\n', start);
    writer.WriteLine(std::string_view(text).substr(start, end - start));
    start = end + 1;
  }
  writer.Commit();
}

TVpRegistryStore& VpRegistryStore() {
  // The fallback lives until the program ends and keeps what was written to it; setting a null
  // store brings it back into use.
  static TVpRegistryStore fallback;
  return g_store ? *g_store : fallback;
}

void SetVpRegistryStore(TVpRegistryStore* store) {
  g_store = store;
}

// ---------------------------------------------------------------------------------------------

bool TVpRegistry::Open(const std::string& path, bool canCreate, bool readOnly) {
  std::vector<std::string> parts = SplitPath(path);
  std::string full;
  // With "A\B" current, "C" leads to "A\B\C" and "\C" to "C". An empty path reopens the current
  // key, and a lone backslash opens the root.
  if (path.empty() || path[0] != '\\') full = currentPath_;
  for (const std::string& p : parts)
    full += (full.empty() ? "" : "\\") + p;
  TVpRegistryStore::TKey* key =
      canCreate ? store_.FindOrCreate(root_, full) : store_.Find(root_, full);
  // A failed opening leaves the previous key, path and write permission in force.
  if (key == nullptr) return false;
  current_ = key;
  currentPath_ = full;
  readOnly_ = readOnly;
  return true;
}

bool TVpRegistry::OpenKey(const std::string& path, bool canCreate) {
  // The key is writable even when canCreate is false; that flag only decides whether missing keys
  // are made.
  return Open(path, canCreate, false);
}

bool TVpRegistry::OpenKeyReadOnly(const std::string& path) {
  return Open(path, false, true);
}

void TVpRegistry::CloseKey() {
  current_ = nullptr;
  // Clearing the path makes the next relative path start at the root again.
  currentPath_.clear();
  readOnly_ = true;
}

bool TVpRegistry::ValueExists(const std::string& name) const {
  return current_ && current_->Values.count(Lower(name)) > 0;
}

// The reference points into the tree and lasts only while that value stays there. A missing value
// gives the same message as one of the wrong type.
const TVpRegistryStore::TValue& TVpRegistry::Value(const std::string& name) const {
  if (!current_) throw EVpRegistryError("No key is open");
  auto it = current_->Values.find(Lower(name));
  if (it == current_->Values.end())
    throw EVpRegistryError(VpFormat("Invalid data type for '%s'", name.c_str()));
  return it->second.second;
}

std::int32_t TVpRegistry::ReadInteger(const std::string& name) const {
  const auto* n = std::get_if<std::int32_t>(&Value(name));
  if (!n) throw EVpRegistryError(VpFormat("Invalid data type for '%s'", name.c_str()));
  return *n;
}

std::string TVpRegistry::ReadString(const std::string& name) const {
  const auto* s = std::get_if<std::string>(&Value(name));
  if (!s) throw EVpRegistryError(VpFormat("Invalid data type for '%s'", name.c_str()));
  return *s;
}

void TVpRegistry::Write(const std::string& name, TVpRegistryStore::TValue value) {
  if (!current_ || readOnly_)
    throw EVpRegistryError(VpFormat("Failed to set data for '%s'", name.c_str()));
  // Replaces value, type and stored spelling together, so a value takes its latest spelling
  // whereas a key keeps its first.
  current_->Values[Lower(name)] = {name, std::move(value)};
}

void TVpRegistry::WriteInteger(const std::string& name, std::int32_t value) {
  Write(name, value);
}

void TVpRegistry::WriteString(const std::string& name, const std::string& value) {
  Write(name, value);
}

// Names come in the order of their lower-cased forms; with no key open the list is empty.
std::vector<std::string> TVpRegistry::GetKeyNames() const {
  std::vector<std::string> names;
  if (current_)
    for (const auto& [lower, key] : current_->SubKeys)
      names.push_back(key->Name);
  return names;
}

}  // namespace vp

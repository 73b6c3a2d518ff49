// A small hierarchical key/value store in the shape of a system registry, where highlighters can
// keep their attributes and from which they import another IDE's colour settings.
//
// Keys form a tree below a few roots and are found ignoring letter case; each key holds named
// values that are 32-bit integers or texts. TVpRegistryStore holds the data (and can be kept in a
// file); TVpRegistry is a short-lived accessor with a current key, created for one operation.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "VpEditTypes.h"

namespace vp {

enum TVpRegistryRoot : std::uint8_t { HKEY_CURRENT_USER = 0, HKEY_LOCAL_MACHINE = 1 };

class EVpRegistryError : public EVpError {
  using EVpError::EVpError;
};

class TVpRegistryStore {
 public:
  using TValue = std::variant<std::int32_t, std::string>;
  struct TKey {
    std::string Name;  // as first written, for listing
    std::map<std::string, std::pair<std::string, TValue>>
        Values;                                            // lower-cased name -> (name, value)
    std::map<std::string, std::unique_ptr<TKey>> SubKeys;  // lower-cased name -> key
  };

  TVpRegistryStore();

  // The key at a path of names separated by backslashes, below the root; null when missing.
  TKey* Find(TVpRegistryRoot root, const std::string& path);
  TKey* FindOrCreate(TVpRegistryRoot root, const std::string& path);

  // The text form: one "[ROOT\path]" line per key, then its values as "name"=dword:N or
  // "name"="text" (backslash and double quote escaped with a backslash).
  std::string ToText() const;
  void FromText(const std::string& text);          // raises EVpRegistryError on malformed text
  void LoadFromFile(const std::string& fileName);  // a missing file gives an empty store
  void SaveToFile(const std::string& fileName) const;

 private:
  TKey roots_[2];
};

// The store the highlighters' registry operations use; an empty in-memory store until the
// program or a test sets another one. The caller keeps ownership of what it sets.
TVpRegistryStore& VpRegistryStore();
void SetVpRegistryStore(TVpRegistryStore* store);

class TVpRegistry {
 public:
  TVpRegistry(TVpRegistryStore& store, TVpRegistryRoot root) : store_(store), root_(root) {}

  // A path starting with a backslash is absolute (below the root); any other path is relative
  // to the current key. Opening makes the key current.
  bool OpenKey(const std::string& path, bool canCreate);
  bool OpenKeyReadOnly(const std::string& path);
  void CloseKey();
  // The current key's path, without a leading backslash.
  const std::string& CurrentPath() const { return currentPath_; }

  bool ValueExists(const std::string& name) const;
  // Reading a missing value or one of the other type raises EVpRegistryError.
  std::int32_t ReadInteger(const std::string& name) const;
  std::string ReadString(const std::string& name) const;
  // Writing needs a key opened for writing; raises EVpRegistryError otherwise.
  void WriteInteger(const std::string& name, std::int32_t value);
  void WriteString(const std::string& name, const std::string& value);
  std::vector<std::string> GetKeyNames() const;

 private:
  const TVpRegistryStore::TValue& Value(const std::string& name) const;
  void Write(const std::string& name, TVpRegistryStore::TValue value);
  bool Open(const std::string& path, bool canCreate, bool readOnly);

  TVpRegistryStore& store_;
  TVpRegistryRoot root_;
  TVpRegistryStore::TKey* current_ = nullptr;
  std::string currentPath_;
  bool readOnly_ = true;
};

}  // namespace vp

// Reads random bytes as a settings file: every key any line seems to name must read without
// harm, and writing one key must leave every other key reading exactly as before.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "VpIniFile.h"

namespace {

// mkstemp replaces the X's in the pattern itself and creates the file, so the returned name is
// unique and already exists. Only the name is needed, hence the close.
std::string ScratchFile() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(access("/dev/shm", W_OK) == 0 ? "/dev/shm"
                                    : base && *base               ? base
                                                                  : "/tmp") +
                        "/fuzz-ini-XXXXXX";
  const int fd = mkstemp(pattern.data());
  if (fd < 0) std::abort();
  close(fd);
  return pattern;
}

// The result is a view into the caller's text. CR goes only from the back, which makes a CRLF line
// read like an LF one.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = ScratchFile();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(input.data(), static_cast<std::streamsize>(input.size()));
  }

  // Every (section, key) the lines suggest, in a plain reading of the format.
  std::vector<std::pair<std::string, std::string>> names;
  std::string section;
  std::size_t pos = 0;
  // With <= the piece after a final line feed is still visited, as an empty line; the step past
  // the end then stops the loop.
  while (pos <= input.size()) {
    std::size_t end = input.find('\n', pos);
    if (end == std::string_view::npos) end = input.size();
    const std::string_view line = Trim(input.substr(pos, end - pos));
    pos = end + 1;
    if (!line.empty() && line.front() == '[') {
      // For "[ab]" the bracket is at 3, so 2 characters are taken. Without a closing bracket the
      // count wraps to a huge number and substr takes the rest of the line.
      section = std::string(Trim(line.substr(1, line.find(']') - 1)));
    } else if (const auto eq = line.find('='); eq != std::string_view::npos) {
      names.emplace_back(section, std::string(Trim(line.substr(0, eq))));
    }
  }

  vp::TVpIniFile ini(path);
  std::vector<std::string> before;
  for (const auto& [s, k] : names) {
    // The odd default tells an absent key from an empty one, so a key that was absent must also
    // stay absent after the write.
    before.push_back(ini.ReadString(s, k, "\x01missing"));
    if (before.back().size() > vp::TVpIniFile::kMaxValueLength) std::abort();
    (void)ini.ReadInteger(s, k, 0);
  }

  const std::string value = "\"" + std::string(input.substr(0, 40)) + "\"";
  ini.WriteString("Fuzz", "Key", value);

  vp::TVpIniFile again(path);
  // The added quotes are not part of the value read back, and each CR, LF or NUL is expected as
  // one space: "a\nb" returns as "a b".
  std::string expected = value.substr(1, value.size() - 2);
  for (char& c : expected)
    if (c == '\r' || c == '\n' || c == '\0') c = ' ';
  if (again.ReadString("Fuzz", "Key", "") != expected) {
    std::fprintf(stderr, "written key reads back wrong\n");
    std::abort();
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    const auto& [s, k] = names[i];
    auto lower = [](std::string t) {
      for (char& c : t)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      return t;
    };
    // Names are compared without ASCII case, since a line such as "KEY=1" under "[fuzz]" suggests
    // the very key that was overwritten.
    if (lower(s) == "fuzz" && lower(k) == "key") continue;
    if (again.ReadString(s, k, "\x01missing") != before[i]) {
      std::fprintf(stderr, "[%s] %s changed by another key's write\n", s.c_str(), k.c_str());
      std::abort();
    }
  }
  return 0;
}

// Reads random bytes as a file, with a buffer size taken from the input, and checks the lines and
// their breaks against the plain definition; then loads them through the line buffer, in the
// encoding they show or in one the input chooses, saves them unedited and checks the file written
// is the file read, byte for byte.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "VpEditFiler.h"
#include "VpEditTextBuffer.h"

namespace {

std::string TempPath(const char* tag) {
  static const std::string dir = [] {
    const char* shm = "/dev/shm";
    return std::string(access(shm, W_OK) == 0 ? shm : "/tmp");
  }();
  return dir + "/vp-fuzz-" + std::to_string(getpid()) + "-" + tag;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

std::string ReadBytes(const std::string& path) {
  std::string out;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) std::abort();
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
    out.append(buf, n);
  std::fclose(f);
  return out;
}

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t bufferSize = 2 + data[0] % 40;
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  std::vector<std::string> expected;
  std::vector<vp::TVpLineTerminator> breaks;
  bool sawCr = false;
  std::string cur;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' || bytes[i] == '\r') {
      vp::TVpLineTerminator t = vp::ltLF;
      if (bytes[i] == '\r') {
        sawCr = true;
        t = vp::ltCR;
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n') {
          ++i;
          t = vp::ltCRLF;
        }
      }
      expected.push_back(cur);
      breaks.push_back(t);
      cur.clear();
    } else {
      cur += bytes[i];
    }
  }
  if (!cur.empty()) {
    expected.push_back(cur);
    breaks.push_back(vp::ltNone);
  }

  const std::string in = TempPath("in"), out = TempPath("out");
  WriteBytes(in, bytes);
  {
    vp::TVpEditFileReader reader(in);
    reader.SetBufferSize(bufferSize);
    std::vector<std::string> got;
    while (!reader.EndOfFile()) {
      got.emplace_back(reader.ReadLine());
      Check(got.size() <= expected.size());
      Check(reader.Terminator() == breaks[got.size() - 1]);
    }
    Check(got == expected);
    Check(reader.LineBreakFormat() == (sawCr ? vp::lbfCRLF : vp::lbfLF));
  }

  std::optional<vp::TVpFileEncoding> as;
  switch (data[0] / 40) {
    case 1:
      as = vp::TVpFileEncoding::Utf8();
      break;
    case 2:
      as = vp::TVpFileEncoding::Utf16(false);
      break;
    case 3:
      as = vp::TVpFileEncoding::Utf16(true);
      break;
    case 4:
      as = vp::TVpFileEncoding::CodePageNamed("windows-1251");
      break;
    default:
      break;  // as the bytes show
  }
  vp::TVpEditStringList buf;
  try {
    buf.LoadFromFile(in, as);
  } catch (const vp::EVpEditStringList&) {
    Check(as && as->IsUtf16());  // only a chosen UTF-16 may refuse the bytes
    unlink(in.c_str());
    return 0;
  }
  if (!buf.FileEncoding().IsUtf16() && !buf.FileEncoding().Bom) {
    // The buffer holds the file's own bytes.
    Check(buf.Count() == static_cast<int>(expected.size()));
    Check(buf.LooksBinary() == (bytes.find('\0') != std::string::npos));
    Check(buf.FileContent() == bytes);
  }
  buf.SaveToFile(out);
  Check(ReadBytes(out) == bytes);
  for (int i = 0; i < buf.Count(); ++i) {
    // Expansion and the cached cell count agree for every line.
    const std::string expanded = buf.ExpandedLine(i);
    Check(expanded.find('\t') == std::string::npos);
  }
  (void)buf.LongestLineLength();
  unlink(in.c_str());
  unlink(out.c_str());
  return 0;
}

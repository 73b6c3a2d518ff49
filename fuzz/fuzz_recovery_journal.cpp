// Journals edits taken from the first half of the input, then cuts and damages the record with the
// second half and replays it: the replay never crashes, and the text it rebuilds is always the text
// after some prefix of the edits (never more than was written, never anything else).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "VpRecoveryJournal.h"
#include "support/JournalStates.h"
#include "support/TempDir.h"

namespace {

using namespace vp;
using test::Fingerprint;
using test::TStates;

// Declared ahead because the two functions need each other: TempDir registers this one, which asks
// TempDir for the name.
void RemoveTemp();

std::string TempDir() {
  static const std::string dir = [] {
    const char* shm = "/dev/shm";
    return std::string(access(shm, W_OK) == 0 ? shm : "/tmp") + "/vp-fuzz-" +
           std::to_string(getpid());
  }();
  // Registered after the name is made, so it runs before the name goes.
  [[maybe_unused]] static const bool removed = std::atexit(RemoveTemp) == 0;
  return dir;
}

// The base file lies beside the folder, not in it, so it is removed separately. The error_code
// overloads keep a missing path from throwing during exit.
void RemoveTemp() {
  std::error_code ec;
  std::filesystem::remove_all(TempDir(), ec);
  std::filesystem::remove(TempDir() + "-base.txt", ec);
}

void Check(bool ok) {
  if (!ok) std::abort();
}

// Decodes choices from a shrinking view of the input. Once the bytes run out every draw gives 0 or
// an empty string, so an input of any length decodes to something.
class TInput {
 public:
  explicit TInput(std::string_view bytes) : bytes_(bytes) {}
  bool Empty() const { return bytes_.empty(); }
  unsigned Byte() {
    if (bytes_.empty()) return 0;
    const auto b = static_cast<unsigned char>(bytes_[0]);
    bytes_.remove_prefix(1);
    return b;
  }
  // Gives 0 to n - 1. When n is not positive it returns 0 and consumes no byte.
  int Below(int n) { return n > 0 ? static_cast<int>(Byte() % static_cast<unsigned>(n)) : 0; }
  std::string Text() {
    const std::size_t n = std::min<std::size_t>(Byte() % 12, bytes_.size());
    std::string s(bytes_.substr(0, n));
    bytes_.remove_prefix(n);
    return s;
  }

 private:
  std::string_view bytes_;
};

// Makes one edit chosen by the next byte. Indexes are drawn from the current line count, so the
// same bytes can mean another edit after an earlier one changed the list. Exceptions are left to
// the caller.
void Edit(TVpEditStringList& l, TInput& in) {
  const int n = l.Count();
  const auto t = [&] { return static_cast<TVpLineTerminator>(1 + in.Below(3)); };
  switch (in.Below(16)) {
    case 0:
    case 1:
      if (n > 0) {
        const int i = in.Below(n);
        // The offset may be one past the end of the line: a line of 3 bytes gives 0 to 4.
        const int at = in.Below(static_cast<int>(l.View(i).size()) + 2);
        const int remove = in.Below(4);
        l.Splice(i, static_cast<std::size_t>(at), static_cast<std::size_t>(remove), in.Text());
      }
      break;
    case 2:
      if (n > 0) l.Put(in.Below(n), in.Text());
      break;
    case 3:
      // The extra position n inserts behind the last line, and also makes the draw valid for an
      // empty list.
      l.Insert(in.Below(n + 1), in.Text());
      break;
    case 4:
      l.Add(in.Text());
      break;
    case 5:
      // Up to 3 lines are asked for from any start, so the range can run past the last line.
      if (n > 0) l.DeleteLines(in.Below(n), 1 + in.Below(3));
      break;
    case 6:
      l.InsertLines(in.Below(n + 1), 1 + in.Below(3));
      break;
    case 7:
      if (n > 0) l.Exchange(in.Below(n), in.Below(n));
      break;
    case 8:
      if (n > 0) l.SetLineTerminator(in.Below(n), t());
      break;
    case 9:
      l.SetDefaultTerminator(t());
      break;
    case 10:
      l.SetFinalLineBreak(in.Below(2) == 0);
      break;
    case 11: {
      const int k = in.Below(4);
      l.SetFileEncoding(k == 0   ? TVpFileEncoding::Utf8(in.Below(2) == 0)
                        : k == 1 ? TVpFileEncoding::Utf16(in.Below(2) == 0, in.Below(2) == 0)
                        : k == 2 ? TVpFileEncoding::CodePageNamed("windows-1252")
                                 : TVpFileEncoding::CodePageNamed("koi8-r"));
      break;
    }
    case 12:
      l.SetLineBreakFormat(in.Below(2) ? lbfCRLF : lbfLF);
      break;
    case 13:
      l.SetText(in.Text() + "\r\n" + in.Text() + "\r" + in.Text());
      break;
    case 14:
      l.Clear();
      break;
    default:
      // Unlike the cases guarded by n > 0, this one also tries index 0 on an empty list.
      l.Delete(n > 0 ? in.Below(n) : 0);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  TInput edits(all.substr(0, size / 2));
  // The damage half gets the odd byte: 5 bytes split into 2 for edits and 3 for damage.
  TInput damage(all.substr(size / 2));
  const std::string folder = TempDir() + "/recovery";
  const std::string file = TempDir() + "-base.txt";

  const int base = edits.Below(3);  // 0: untitled, 1: small file (snapshot first), 2: file needed
  TVpEditStringList lines;
  if (base > 0) {
    FILE* f = std::fopen(file.c_str(), "wb");
    Check(f != nullptr);
    const std::string text = edits.Text() + "\n" + edits.Text() + "\r\n" + edits.Text();
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    lines.LoadFromFile(file);
  }
  TVpJournalOptions options;
  options.FlushDelayMs = 0;
  options.SnapshotBaseBytes = base == 1 ? 1 << 20 : -1;
  std::string bytes;
  std::set<std::string> states;
  {
    // The base is loaded before the journal is attached, so the edits below start from the text in
    // the file.
    TVpRecoveryJournal journal(lines, folder, base > 0 ? file : "", true, options);
    {
      TStates tee(lines, journal);
      for (int k = 0; k < 64 && !edits.Empty(); ++k) {
        try {
          Edit(lines, edits);
        } catch (const EVpError&) {
          // A change the list refuses changes nothing.
        }
        // Happens on about one edit in eight, and also when the edit bytes have just run out, as
        // the draw is then 0.
        if (edits.Below(8) == 0) journal.Flush();
      }
      // Copied out because the set is needed after the replay, when the tee is gone.
      states = tee.States();
    }
    // The last flush has to succeed before the record is read. From here the test works on the
    // copy in memory, so the journal file can be removed.
    Check(journal.Flush());
    bytes = test::ReadFile(journal.Path());
    journal.Remove();
  }

  // Cut, then damaged byte by byte, then garbage behind.
  if (!damage.Empty()) {
    // The modulus is size + 1, so a cut can leave anything from nothing to the whole record: 258
    // with 99 bytes gives 58. A further byte's low bit decides whether it is applied.
    const std::size_t cut = (damage.Byte() << 8 | damage.Byte()) % (bytes.size() + 1);
    if (damage.Byte() & 1) bytes.resize(cut);
  }
  // Up to three bytes are altered. The test for empty matters after a cut to 0, where the modulus
  // below would divide by zero.
  for (int k = damage.Below(4); k > 0 && !bytes.empty(); --k) {
    const std::size_t at = (damage.Byte() << 8 | damage.Byte()) % bytes.size();
    bytes[at] = static_cast<char>(bytes[at] ^ damage.Byte());
  }
  bytes += damage.Text();

  // Reloads the base in the encoding the header names and reports whether its hash still matches
  // the one recorded.
  const auto loadBase = [](TVpEditStringList& into, const TVpReplay& header) {
    into.LoadFromFile(header.FileName, header.Encoding);
    return VpTextHash(into) == header.BaseHash;
  };
  TVpEditStringList into;
  TVpReplay r;
  try {
    r = VpReplayJournal(bytes, &into, loadBase);
  } catch (const EVpError&) {
    // The header's file name can only be damaged past its check by chance: no such file.
    return 0;
  }
  // Damage may leave nothing to rebuild, which is accepted. A replay that does claim a rebuilt
  // text must match one of the states collected while editing.
  if (r.HeaderRead && r.Rebuilt) Check(states.contains(Fingerprint(into)));
  // Without a target list the replay only scans, and it must agree with the full replay on whether
  // the header could be read.
  const TVpReplay scanned = VpReplayJournal(bytes, nullptr);
  Check(scanned.HeaderRead == r.HeaderRead);
  return 0;
}

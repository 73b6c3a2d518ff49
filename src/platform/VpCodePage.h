// An 8-bit code page a document's bytes are shown and typed in, decoded through the toolkit's
// converters once into a 256-entry table, so drawing and typing never call a converter per
// character.
#pragma once

#include <QString>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vp {

class TVpCodePage {
 public:
  // One shared table per code page, built on first use; an empty name stands for the default
  // fallback code page.
  static const TVpCodePage& ForName(std::string_view name);

  explicit TVpCodePage(std::string name);

  const std::string& Name() const { return name_; }
  char32_t Decode(unsigned char byte) const { return table_[byte]; }
  QString Decode(std::string_view bytes) const;
  // The byte of one character; none when the code page lacks it.
  std::optional<char> Encode(char32_t ch) const;
  // Every character the code page has, in order; the others are left out.
  std::string Encode(const QString& text) const;

 private:
  std::string name_;
  std::array<char32_t, 256> table_{};
  std::unordered_map<char32_t, char> reverse_;
};

// Text of a document to and from Qt: UTF-8 when codePage is empty, else bytes of that code page.
QString VpDecodeDocumentText(std::string_view bytes, std::string_view codePage);
std::string VpEncodeDocumentText(const QString& text, std::string_view codePage);

}  // namespace vp

// The 8-bit code page a document uses when its bytes are not UTF-8: chosen by the script
// (character set number) of the editor font, decoded through the toolkit's converters once into a
// 256-entry table, so drawing and typing never call a converter per character.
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
  // The converter name for a font character set: 204 windows-1251, 238 windows-1250, 161 1253,
  // 162 1254, 186 1257, 177 1255, 178 1256, 222 874; Western (0), default (1) and anything else
  // windows-1252.
  static const char* NameForCharset(int charset);
  // One shared table per code page, built on first use.
  static const TVpCodePage& ForCharset(int charset);

  explicit TVpCodePage(const char* name);

  const char* Name() const { return name_; }
  char32_t Decode(unsigned char byte) const { return table_[byte]; }
  QString Decode(std::string_view bytes) const;
  // The byte of one character; none when the code page lacks it.
  std::optional<char> Encode(char32_t ch) const;
  // Every character the code page has, in order; the others are left out.
  std::string Encode(const QString& text) const;

 private:
  const char* name_;
  std::array<char32_t, 256> table_{};
  std::unordered_map<char32_t, char> reverse_;
};

// Text of a document in its encoding (UTF-8, or the code page of charset) to and from Qt.
QString VpDecodeDocumentText(std::string_view bytes, bool utf8, int charset);
std::string VpEncodeDocumentText(const QString& text, bool utf8, int charset);

}  // namespace vp

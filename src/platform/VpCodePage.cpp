#include "VpCodePage.h"

#include <QList>
#include <QStringDecoder>
#include <map>
#include <memory>
#include <mutex>

namespace vp {

const char* TVpCodePage::NameForCharset(int charset) {
  switch (charset) {
    case 204:
      return "windows-1251";
    case 238:
      return "windows-1250";
    case 161:
      return "windows-1253";
    case 162:
      return "windows-1254";
    case 186:
      return "windows-1257";
    case 177:
      return "windows-1255";
    case 178:
      return "windows-1256";
    case 222:
      return "windows-874";
    default:
      return "windows-1252";
  }
}

const TVpCodePage& TVpCodePage::ForCharset(int charset) {
  static std::mutex mutex;
  static std::map<std::string_view, std::unique_ptr<TVpCodePage>> pages;
  const char* name = NameForCharset(charset);
  std::lock_guard lock(mutex);
  auto& page = pages[name];
  if (!page) page = std::make_unique<TVpCodePage>(name);
  return *page;
}

TVpCodePage::TVpCodePage(const char* name) : name_(name) {
  QStringDecoder decoder(name);
  for (int b = 0; b < 256; ++b) {
    char32_t ch = static_cast<char32_t>(b);  // without a converter: Latin-1
    if (decoder.isValid()) {
      const char byte = static_cast<char>(b);
      const QString s = decoder.decode(QByteArrayView(&byte, 1));
      decoder.resetState();
      if (!s.isEmpty()) ch = s.toUcs4().value(0, 0xFFFD);
    }
    // A byte the code page leaves undefined still stands for a character of its own (its C1
    // control, or one of the private use area), so text taken to Qt and back keeps every byte.
    if (ch == 0xFFFD) ch = b < 0xA0 ? static_cast<char32_t>(b) : 0xF700 + static_cast<char32_t>(b);
    table_[static_cast<std::size_t>(b)] = ch;
    // The first byte wins, so a character maps back to the byte that decodes to it.
    reverse_.emplace(ch, static_cast<char>(b));
  }
}

QString TVpCodePage::Decode(std::string_view bytes) const {
  QString out;
  out.reserve(static_cast<qsizetype>(bytes.size()));
  for (unsigned char b : bytes) {
    const char32_t ch = table_[b];
    if (ch > 0xFFFF)
      out += QString::fromUcs4(&ch, 1);
    else
      out += QChar(static_cast<char16_t>(ch));
  }
  return out;
}

std::optional<char> TVpCodePage::Encode(char32_t ch) const {
  const auto it = reverse_.find(ch);
  if (it == reverse_.end()) return std::nullopt;
  return it->second;
}

std::string TVpCodePage::Encode(const QString& text) const {
  std::string out;
  for (char32_t ch : text.toUcs4())
    if (const auto b = Encode(ch)) out += *b;
  return out;
}

QString VpDecodeDocumentText(std::string_view bytes, bool utf8, int charset) {
  if (utf8) return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
  return TVpCodePage::ForCharset(charset).Decode(bytes);
}

std::string VpEncodeDocumentText(const QString& text, bool utf8, int charset) {
  if (utf8) return text.toUtf8().toStdString();
  return TVpCodePage::ForCharset(charset).Encode(text);
}

}  // namespace vp

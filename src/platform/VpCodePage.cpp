#include "VpCodePage.h"

#include <QList>
#include <QStringDecoder>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "VpFileEncoding.h"

namespace vp {

const TVpCodePage& TVpCodePage::ForName(std::string_view name) {
  static std::mutex mutex;
  static std::map<std::string, std::unique_ptr<TVpCodePage>, std::less<>> pages;
  if (name.empty()) name = kDefaultFallbackCodePage;
  std::lock_guard lock(mutex);
  auto it = pages.find(name);
  if (it == pages.end())
    it = pages.emplace(std::string(name), std::make_unique<TVpCodePage>(std::string(name))).first;
  return *it->second;
}

TVpCodePage::TVpCodePage(std::string name) : name_(std::move(name)) {
  QStringDecoder decoder(name_.c_str());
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

QString VpDecodeDocumentText(std::string_view bytes, std::string_view codePage) {
  if (codePage.empty())
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
  return TVpCodePage::ForName(codePage).Decode(bytes);
}

std::string VpEncodeDocumentText(const QString& text, std::string_view codePage) {
  if (codePage.empty()) return text.toUtf8().toStdString();
  return TVpCodePage::ForName(codePage).Encode(text);
}

}  // namespace vp

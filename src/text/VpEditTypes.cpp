/*
 * Formats messages by measuring first and writing second, and lets an assignment's source copy
 * itself into the target or raise EVpConvertError.
 */
#include "VpEditTypes.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace vp {

std::string VpFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // Measuring uses up a va_list, so the writing pass needs one of its own.
  va_list copy;
  va_copy(copy, args);
  const int needed = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string result;
  if (needed > 0) {
    result.resize(static_cast<std::size_t>(needed));
    // Without the + 1 for the closing NUL, the last character would be cut off.
    std::vsnprintf(result.data(), result.size() + 1, format, args);
  }
  va_end(args);
  return result;
}

void TVpPersistent::Assign(const TVpPersistent& source) {
  source.AssignTo(*this);
}

void TVpPersistent::AssignTo(TVpPersistent& dest) const {
  throw EVpConvertError(
      VpFormat("Cannot assign a %s to a %s", ClassName().c_str(), dest.ClassName().c_str()));
}

}  // namespace vp

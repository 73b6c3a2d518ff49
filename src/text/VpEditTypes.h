// Small types shared by every layer of the editor: colours, positions, selection modes,
// line-break formats, the exception hierarchy, the object base and method references.
#pragma once

#include <compare>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vp {

// ---------------------------------------------------------------------------------------------
// Colours: 0x00BBGGRR, clNone means "no colour of its own", the high bit marks a system colour.

using TColor = std::int32_t;

inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;

// System colours: the low byte selects the system colour.
inline constexpr TColor SystemColor(int index) {
  return static_cast<TColor>(0x80000000u | static_cast<std::uint32_t>(index));
}
inline constexpr TColor clScrollBar = SystemColor(0);
inline constexpr TColor clBackground = SystemColor(1);
inline constexpr TColor clActiveCaption = SystemColor(2);
inline constexpr TColor clInactiveCaption = SystemColor(3);
inline constexpr TColor clMenu = SystemColor(4);
inline constexpr TColor clWindow = SystemColor(5);
inline constexpr TColor clWindowFrame = SystemColor(6);
inline constexpr TColor clMenuText = SystemColor(7);
inline constexpr TColor clWindowText = SystemColor(8);
inline constexpr TColor clCaptionText = SystemColor(9);
inline constexpr TColor clActiveBorder = SystemColor(10);
inline constexpr TColor clInactiveBorder = SystemColor(11);
inline constexpr TColor clAppWorkSpace = SystemColor(12);
inline constexpr TColor clHighlight = SystemColor(13);
inline constexpr TColor clHighlightText = SystemColor(14);
inline constexpr TColor clBtnFace = SystemColor(15);
inline constexpr TColor clBtnShadow = SystemColor(16);
inline constexpr TColor clGrayText = SystemColor(17);
inline constexpr TColor clBtnText = SystemColor(18);
inline constexpr TColor clInactiveCaptionText = SystemColor(19);
inline constexpr TColor clBtnHighlight = SystemColor(20);
inline constexpr TColor clInfoText = SystemColor(23);
inline constexpr TColor clInfoBk = SystemColor(24);

inline constexpr bool IsSystemColor(TColor c) {
  return c < 0;
}

// Mouse pointer shapes (only the values the editor names).
using TCursor = std::int16_t;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crArrow = -2;
inline constexpr TCursor crIBeam = -4;

// ---------------------------------------------------------------------------------------------
// A set of the members of a small enumeration (at most 32), one bit per member.

template <typename E>
class TVpSet {
 public:
  constexpr TVpSet() = default;
  constexpr TVpSet(std::initializer_list<E> members) {
    for (E m : members)
      bits_ |= Bit(m);
  }
  static constexpr TVpSet FromBits(std::uint32_t bits) {
    TVpSet s;
    s.bits_ = bits;
    return s;
  }
  constexpr std::uint32_t Bits() const { return bits_; }
  constexpr bool Contains(E m) const { return (bits_ & Bit(m)) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr TVpSet& Include(E m) {
    bits_ |= Bit(m);
    return *this;
  }
  constexpr TVpSet& Exclude(E m) {
    bits_ &= ~Bit(m);
    return *this;
  }
  friend constexpr TVpSet operator|(TVpSet a, TVpSet b) { return FromBits(a.bits_ | b.bits_); }
  friend constexpr TVpSet operator&(TVpSet a, TVpSet b) { return FromBits(a.bits_ & b.bits_); }
  friend constexpr TVpSet operator-(TVpSet a, TVpSet b) { return FromBits(a.bits_ & ~b.bits_); }
  friend constexpr bool operator==(TVpSet, TVpSet) = default;

 private:
  static constexpr std::uint32_t Bit(E m) { return std::uint32_t{1} << static_cast<unsigned>(m); }
  std::uint32_t bits_ = 0;
};

enum TFontStyle : std::uint8_t { fsBold = 0, fsItalic = 1, fsUnderline = 2, fsStrikeOut = 3 };
using TFontStyles = TVpSet<TFontStyle>;

// ---------------------------------------------------------------------------------------------

enum TVpLineBreakFormat : std::uint8_t { lbfLF = 0, lbfCRLF = 1 };

// The bytes that end one line of a file. ltNone is the end of a last line without a break.
enum TVpLineTerminator : std::uint8_t { ltNone = 0, ltLF = 1, ltCRLF = 2, ltCR = 3 };

constexpr std::string_view TerminatorBytes(TVpLineTerminator t) {
  switch (t) {
    case ltLF:
      return "\n";
    case ltCRLF:
      return "\r\n";
    case ltCR:
      return "\r";
    default:
      return "";
  }
}

enum TVpSelectionMode : std::uint8_t { smNormal = 0, smLine = 1, smColumn = 2 };

// A position in the text: 1-based logical column (a byte index) and 1-based line.
struct TVpEditPosition {
  int Column = 1;
  int Line = 1;

  friend constexpr bool operator==(const TVpEditPosition&, const TVpEditPosition&) = default;
  // Positions order by line first, then by column.
  friend constexpr std::strong_ordering operator<=>(const TVpEditPosition& a,
                                                    const TVpEditPosition& b) {
    if (auto c = a.Line <=> b.Line; c != 0) return c;
    return a.Column <=> b.Column;
  }
};

// ---------------------------------------------------------------------------------------------
// Exceptions. Every failure the editor raises derives from EVpError and carries its message.

class EVpError : public std::runtime_error {
 public:
  explicit EVpError(const std::string& message) : std::runtime_error(message) {}
};

class EVpEditStringList : public EVpError {
  using EVpError::EVpError;
};
class EVpMethodChain : public EVpError {
  using EVpError::EVpError;
};
class EVpConvertError : public EVpError {
  using EVpError::EVpError;
};

// File and stream errors; ErrorCode is the system's error number when one is known.
class EVpStreamError : public EVpError {
 public:
  EVpStreamError(const std::string& message, int errorCode)
      : EVpError(message), ErrorCode(errorCode) {}
  int ErrorCode;
};
class EVpFOpenError : public EVpStreamError {
  using EVpStreamError::EVpStreamError;
};
class EVpFCreateError : public EVpStreamError {
  using EVpStreamError::EVpStreamError;
};
class EVpReadError : public EVpStreamError {
  using EVpStreamError::EVpStreamError;
};
class EVpWriteError : public EVpStreamError {
  using EVpStreamError::EVpStreamError;
};
// A load the user stopped; nothing of the text changed.
class EVpLoadCancelled : public EVpError {
  using EVpError::EVpError;
};

// printf-style formatting into a std::string.
std::string VpFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---------------------------------------------------------------------------------------------
// Object base: a class name for messages, and assignment between persistent objects.

class TVpObject {
 public:
  virtual ~TVpObject() = default;
  virtual std::string ClassName() const { return "TVpObject"; }
};

class TVpPersistent : public TVpObject {
 public:
  std::string ClassName() const override { return "TVpPersistent"; }
  // Copies the state of source. The base knows no source and raises EVpConvertError.
  virtual void Assign(const TVpPersistent& source);

 protected:
  // Called by Assign when this object does not know the source; gives the source a chance.
  virtual void AssignTo(TVpPersistent& dest) const;
};

// ---------------------------------------------------------------------------------------------
// A reference to a routine of an object ("object plus routine"). Two references are equal when
// they name the same object and the same routine, so a handler can be found again and removed.
//
//   auto m = TVpMethod<TVpObject*>::Of<&TEditor::HighlighterChanged>(editor);
//   m(sender);

template <typename... Args>
class TVpMethod {
 public:
  TVpMethod() = default;

  template <auto Routine, typename Class>
  static TVpMethod Of(Class* object) {
    TVpMethod m;
    m.object_ = object;
    m.thunk_ = [](void* o, Args... args) { (static_cast<Class*>(o)->*Routine)(args...); };
    return m;
  }

  explicit operator bool() const { return thunk_ != nullptr; }
  void operator()(Args... args) const {
    if (thunk_) thunk_(object_, args...);
  }
  const void* Object() const { return object_; }

  friend bool operator==(const TVpMethod&, const TVpMethod&) = default;

 private:
  using Thunk = void (*)(void*, Args...);
  void* object_ = nullptr;
  Thunk thunk_ = nullptr;
};

// The common event: a handler taking the object that sends it.
using TVpNotifyEvent = TVpMethod<TVpObject*>;

}  // namespace vp

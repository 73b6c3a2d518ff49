// A small program touching most of what a C++ scanner meets.
#include <cstdio>
#include "local.h"  /* quoted include */
#define SQUARE(x) ((x) * (x))  // macro
#define LONG_MACRO(a, b) \
  do {                   \
    /* inside */ a += b; \
  } while (0)
#  pragma once
#if defined(_WIN32) && !defined(NDEBUG) /* comment
   spanning lines inside a directive */
#endif

/* block comment
 * with a star line
 */
namespace demo {

template <typename T>
class Box final : public Base<T> {
 public:
  explicit Box(T v) : v_{v} {}
  T get() const noexcept { return v_; }
  __property int Count = {read = GetCount};
  __published:
  bool operator<=(const Box& o) const { return v_ <= o.v_; }

 private:
  T v_;
};

const char* s = "tab\there \"quoted\" \\ backslash";
const char* cont = "string with \
continuation";
wchar_t w = L'x';
char c1 = '\'', c2 = '\\', c3 = '\x7f', c4 = 'ab';
int n[] = {0, 42, 0x1F, 0XABCDEFul, 017, 1e10, 3.14f, .5, 6.02e-23L, 1'000'000, 0b1010};
auto r = R"(raw string)";
int x = a ? b : c; x <<= 2; x->y; x.*p; ::global; a && b || !c; ~d ^ e | f & g % h;
@ $ ` # illegal-ish characters
asm { mov eax, 1 }
_asm mov ebx, 2
__asm { int 3 }
}  // namespace demo

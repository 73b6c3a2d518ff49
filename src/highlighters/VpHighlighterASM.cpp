/*
 * Cuts a line of x86 assembly into tokens and gives each a kind, from which its attribute is
 * found. NextToken marks the token's start and jumps through a table indexed by the current
 * character; the handler found there sets tokenKind_ and moves run_ past the token. Words are
 * hashed and looked up in a mnemonic list that is built once, with the same tables and hash
 * constants, and shared by the instances. The constructor fills the handler table from the general
 * case to the special ones, so the order of its calls matters.
 */
#include "VpHighlighterASM.h"

#include <cstddef>
#include <memory>
#include <string_view>

namespace vp {

namespace {

// Binary and hexadecimal digits and the suffix all belong to a number: 1010b, 0FFh, 1.5.
constexpr TVpCharClass kNumber(".0-9A-FHa-fh");

// The same set splits the mnemonic list and answers IdentChars, so a listed word is also a whole
// word to callers.
const TVpCharSet& WordChars() {
  static const TVpCharSet chars = MakeCharSet("0-9A-Z_a-z");
  return chars;
}

// Buckets are computed from this text when the list is built, so a new mnemonic needs no other
// change. It must consist of word characters, as anything else separates words.
constexpr std::string_view kMnemonics =
    "aaa, aad, aam, adc, add, and, arpl, bound, bsf, bsr, bswap, bt, btc, btr, bts, call, "
    "cbw, cdq, clc, cld, cli, clts, cmc, cmp, cmps, cmpsb, cmpsd, cmpsw, cmpxchg, cwd, cwde, "
    "daa, das, dec, div, emms, enter, f2xm1, fabs, fadd, faddp, fbld, fbstp, fchs, fclex, "
    "fcmovb, fcmovbe, fcmove, fcmovnb, fcmovnbe, fcmovne, fcmovnu, fcmovu, fcom, fcomi, "
    "fcomip, fcomp, fcompp, fcos, fdecstp, fdiv, fdivp, fdivr, fdivrp, femms, ffree, fiadd, "
    "ficom, ficomp, fidiv, fidivr, fild, fimul, fincstp, finit, fist, fistp, fisub, fisubr, "
    "fld, fld1, fldcw, fldenv, fldl2e, fldl2t, fldlg2, fldln2, fldpi, fldz, fmul, fmulp, "
    "fnclex, fninit, fnop, fnsave, fnstcw, fnstenv, fnstsw, fpatan, fprem1, fptan, frndint, "
    "frstor, fsave, fscale, fsin, fsincos, fsqrt, fst, fstcw, fstenv, fstp, fstsw, fsub, "
    "fsubp, fsubr, fsubrp, ftst, fucom, fucomi, fucomip, fucomp, fucompp, fwait, fxch, "
    "fxtract, fyl2xp1, hlt, idiv, imul, in, inc, ins, insb, insd, insw, int, into, invd, "
    "invlpg, iret, iretd, iretw, ja, jae, jb, jbe, jc, jcxz, je, jecxz, jg, jge, jl, jle, "
    "jmp, jna, jnae, jnb, jnbe, jnc, jne, jng, jnge, jnl, jnle, jno, jnp, jns, jnz, jo, jp, "
    "jpe, jpo, js, jz, lahf, lar, lds, lea, leave, les, lfs, lgdt, lgs, lidt, lldt, lmsw, "
    "lock, lods, lodsb, lodsd, lodsw, loop, loope, loopne, loopnz, loopz, lsl, lss, ltr, mov, "
    "movd, movq, movs, movsb, movsd, movsw, movsx, movzx, mul, neg, nop, not, or, out, outs, "
    "outsb, outsd, outsw, packssdw, packsswb, packuswb, paddb, paddd, paddsb, paddsw, "
    "paddusb, paddusw, paddw, pand, pandn, pavgusb, pcmpeqb, pcmpeqd, pcmpeqw, pcmpgtb, "
    "pcmpgtd, pcmpgtw, pf2id, pfacc, pfadd, pfcmpeq, pfcmpge, pfcmpgt, pfmax, pfmin, pfmul, "
    "pfrcp, pfrcpit1, pfrcpit2, pfrsqit1, pfrsqrt, pfsub, pfsubr, pi2fd, pmaddwd, pmulhrw, "
    "pmulhw, pmullw, pop, popad, popaw, popf, popfd, popfw, por, prefetch, prefetchw, pslld, "
    "psllq, psllw, psrad, psraw, psrld, psrlq, psrlw, psubb, psubd, psubsb, psubsw, psubusb, "
    "psubusw, psubw, punpckhbw, punpckhdq, punpckhwd, punpcklbw, punpckldq, punpcklwd, push, "
    "pusha, pushad, pushaw, pushf, pushfd, pushfw, pxor, rcl, rcr, rep, repe, repne, repnz, "
    "repz, ret, rol, ror, sahf, sal, sar, sbb, scas, scasb, scasd, scasw, seta, setae, setb, "
    "setbe, setc, sete, setg, setge, setl, setle, setna, setnae, setnb, setnbe, setnc, setne, "
    "setng, setnge, setnl, setnle, setno, setnp, setns, setnz, seto, setp, setpo, sets, setz, "
    "sgdt, shl, shld, shr, shrd, sidt, sldt, smsw, stc, std, sti, stos, stosb, stosd, stosw, "
    "str, sub, test, verr, verw, wait, wbinvd, xadd, xchg, xlat, xlatb, xor";

// The attributes, in the order they are made.
enum : std::size_t { attComment, attIdentifier, attKey, attNumber, attSpace, attString, attSymbol };

// The rows must stay in the order of the enum above: the constructor and kKindAttributes both pick
// attributes by these indices.
constexpr TVpAttributeDescription kAttributes[] = {
    {.Name = "Comment", .Style = {fsItalic}, .Category = catComment},
    {.Name = "Identifier", .Category = catIdentifier},
    {.Name = "Reserved word", .Style = {fsBold}, .Category = catKeyword, .StoredKey = "KeyAttri"},
    {.Name = "Number"},
    {.Name = "Space", .Category = catWhitespace},
    {.Name = "String", .Category = catString},
    {.Name = "Symbol"},
};

// The row of each token kind's attribute; the end of line has none.
constexpr int kKindAttributes[] = {attComment, attIdentifier, attKey,    attNone,      attNumber,
                                   attSpace,   attString,     attSymbol, attIdentifier};

}  // namespace

const TVpHighlighterClass TAsmHighlighter::kClass{"TAsmHighlighter"};

const TVpLanguageDescription TAsmHighlighter::kDescription{
    .ComponentName = "AsmHighlighter1",
    .ShortName = "asm",
    .DisplayName = "x86 Assembly Language",
    .Filter = "x86 Assembly Files (*.asm)|*.ASM",
    .LineComment = ";",
    .Attributes = kAttributes,
    .KindAttributes = kKindAttributes,
    .MainSectionPlace = 1,
};

// Instances keep a reference to this table, so it is a static that is built on the first call and
// constant from then on. "1" weighs 49 - 48 + 27 = 28, for example.
const TVpCharTables& TAsmHighlighter::CharTables() {
  static const TVpCharTables tables = [] {
    TVpCharTables t = TVpCharTables::Make("0-9A-Z_a-z", TVpWeightScheme::Folded);
    // Digits weigh 27 to 36 so that "fld1" and "fldz" stay apart; "_" weighs nothing.
    for (unsigned c = '0'; c <= '9'; ++c)
      t.CharWeight[c] = static_cast<std::int32_t>(c - '0' + 27);
    t.CharWeight['_'] = 0;
    return t;
  }();
  return tables;
}

const TVpHashEntryList& TAsmHighlighter::Keywords() {
  // The wrapper lets a constructor fill the list while the static is being initialized; afterwards
  // it is reached only as const.
  struct TStore {
    TVpHashEntryList list;
    TStore() {
      const TVpCharTables& t = CharTables();
      ForEachKeyword(tokKey, kMnemonics, WordChars(), [this, &t](std::string_view word, int kind) {
        const std::string w(word);  // the hash reads up to the first non-word character
        int len = 0;
        // Tables, multiplier and mask must match those in IdentProc, or a lookup would search
        // another bucket than the one filled here. The mask 0x3FF keeps buckets within 0 to 1023.
        // The length is not needed here.
        const int bucket = ChainHash(t, w.c_str(), kHashMultiplier, kHashMask, len);
        list.AddEntry(bucket, std::make_unique<TVpHashEntry>(w, kind));
      });
    }
  };
  static const TStore store;
  return store.list;
}

TAsmHighlighter::TAsmHighlighter()
    : TVpLineScanner(tokNull), tables_(CharTables()), keywords_(Keywords()) {
  RegisterHighlighterClass(&kClass);
  // Nothing scanned yet: the kind starts at zero like every other field.
  tokenKind_ = tokComment;

  // The attributes have to be made before DescribedAttribute can hand them out by row.
  MakeAttributes(kDescription);
  commentAttri_ = DescribedAttribute(attComment);
  identifierAttri_ = DescribedAttribute(attIdentifier);
  keyAttri_ = DescribedAttribute(attKey);
  numberAttri_ = DescribedAttribute(attNumber);
  spaceAttri_ = DescribedAttribute(attSpace);
  stringAttri_ = DescribedAttribute(attString);
  symbolAttri_ = DescribedAttribute(attSymbol);

  using H = TAsmHighlighter;
  // The default goes in first, because each later call overwrites entries of the table. Moved
  // further down, it would wipe out the handlers set before it.
  handlers_.fill(
      &H::OneCharProc<tokIdentifier>);  // ",", "[", "]", "$", "@", 127 to 255 among others
  SetLineHandlers<tokNull, tokSpace>(handlers_);
  SetHandler(handlers_, TVpCharClass("A-Z_a-z"), &H::IdentProc);
  // Only a digit starts a number, so "0FFh" is one token while "FFh" is a word. "x" is not in
  // kNumber: "0x1F" gives the number "0" and then the word "x1F".
  SetHandler(handlers_, kVpDigits, &H::RunProc<tokNumber, kNumber>);
  SetHandler(handlers_, "\"", &H::StringProc);
  SetHandler(handlers_, ";#", &H::RunProc<tokComment, kVpNotLineEnds>);
  SetHandler(handlers_, "/", &H::SlashProc);
  // "<=" and "<>" are single tokens, and so is ">=" on the next line; "<" or ">" before anything
  // else stands alone.
  SetHandler(handlers_, "<", &H::OneOrTwoProc<tokSymbol, "=>">);
  SetHandler(handlers_, ">", &H::OneOrTwoProc<tokSymbol, "=">);
  // The single quote is a symbol: character constants are not strings.
  SetHandler(handlers_, "&'()*+-.:=^{}", &H::OneCharProc<tokSymbol>);

  ConnectAttributes(TVpNotifyEvent::Of<&TAsmHighlighter::NotifyAttributeChange>(this));
  Describe(kDescription);
}

const TVpCharSet& TAsmHighlighter::IdentChars() const {
  return WordChars();
}

// ---------------------------------------------------------------------------------------------
// Scanning

void TAsmHighlighter::NextToken() {
  // Must precede the dispatch: the handler moves run_, and the token is what lies between the two
  // positions.
  tokenPos_ = run_;
  Dispatch(handlers_);
}

// ChainHash measures the word while hashing it, so one pass gives both bucket and length. Folded
// weights put "MOV" in the bucket of "mov". A word not found there becomes tokIdentifier. The
// table sends only letters and "_" here, all of them word characters, so the length is at least
// one and the scan moves on.
void TAsmHighlighter::IdentProc() {
  const char* const p = At();
  int len = 0;
  const int bucket = ChainHash(tables_, p, kHashMultiplier, kHashMask, len);
  tokenKind_ = LookupKeyword(keywords_, tables_, bucket, p, len, tokIdentifier);
  run_ += len;
}

// For an empty string, "" and then a blank, the search starts after the first quote and ends at
// the second. For """abc" it starts after the third, so all seven characters are one token. Ch(2)
// is read only when Ch(1) is a quote, hence never beyond the terminating zero.
void TAsmHighlighter::StringProc() {
  // Two more quotes right after the opening one belong to the string at once; the search for the
  // closing quote starts after them.
  tokenKind_ = tokString;
  ForwardThroughQuote(At(Ch(1) == '"' && Ch(2) == '"' ? 2 : 0), '"');
}

void TAsmHighlighter::SlashProc() {
  if (Ch(1) == '/') {
    tokenKind_ = tokComment;
    ForwardToLineEnd(1);
  } else {
    // A single slash is an operator, so what follows it is scanned as usual.
    Take(tokSymbol, 1);
  }
}

}  // namespace vp

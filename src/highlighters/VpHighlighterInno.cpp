/*
 * Splits a line of an installer script into coloured tokens. NextToken records the start and
 * dispatches on the character there through handlers_; the handler sets tokenKind_ and advances
 * run_. Words go through IdentProc, which hashes them and looks them up in a list built once from
 * the two word constants and shared by all instances. That lookup works only because list building
 * and scanning use the same character tables, multiplier and mask. Section headers and comments
 * also depend on run_ being 0, the start of the line.
 */
#include "VpHighlighterInno.h"

#include <cstddef>
#include <memory>
#include <string_view>

namespace vp {

namespace {

// Splits the word constants into keywords and also answers IdentChars. It has to name the same
// characters as the tables made in CharTables, or a listed word could be hashed over a different
// length than the same word in a script.
const TVpCharSet& WordChars() {
  static const TVpCharSet chars = MakeCharSet("0-9A-Z_a-z");
  return chars;
}

// Directive and parameter names of every section.
constexpr std::string_view kReservedWords =
    "AdminPrivilegesRequired, AllowNoIcons, AllowRootDirectory, AlwaysCreateUninstallIcon, "
    "AlwaysRestart, AlwaysUsePersonalGroup, AppCopyright, AppId, AppMutex, AppName, "
    "AppPublisher, AppPublisherURL, AppSupportURL, AppUpdatesURL, AppVerName, AppVersion, "
    "Attribs, BackColor, BackColor2, BackColorDirection, BackSolid, Bits, "
    "ChangesAssociations, Components, CompressLevel, CopyMode, CreateAppDir, "
    "CreateUninstallRegKey, DefaultDirName, DefaultGroupName, Description, DestDir, DestName, "
    "DirExistsWarning, DisableAppendDir, DisableDirExistsWarning, DisableDirPage, "
    "DisableFinishedPage, DisableProgramGroupPage, DisableReadyMemo, DisableStartupPrompt, "
    "DiskClusterSize, DiskSize, DiskSpaceMBLabel, DiskSpanning, DontMergeDuplicateFiles, "
    "EnableDirDoesntExistWarning, ExtraDiskSpaceRequired, Filename, Flags, "
    "FlatComponentsList, FontInstall, GroupDescription, IconFilename, IconIndex, "
    "InfoAfterFile, InfoBeforeFile, InstallMode, Key, LicenseFile, MessagesFile, MinVersion, "
    "Name, OnlyBelowVersion, OutputBaseFilename, OutputDir, OverwriteUninstRegEntries, "
    "Parameters, Password, ReserveBytes, Root, RunOnceId, Section, ShowComponentSizes, "
    "Source, SourceDir, Subkey, Tasks, Type, Types, UninstallDisplayIcon, "
    "UninstallDisplayName, UninstallFilesDir, UninstallIconName, UninstallLogMode, "
    "UninstallStyle, Uninstallable, UsePreviousAppDir, UsePreviousGroup, UsePreviousTasks, "
    "UsePreviousSetupType, UseSetupLdr, ValueData, ValueName, ValueType, WindowResizable, "
    "WindowShowCaption, WindowStartMaximized, WindowVisible, WizardImageBackColor, "
    "WizardImageFile, WizardSmallImageFile, WizardStyle, WorkingDir";

// Flag values, value types and registry roots.
constexpr std::string_view kParameters =
    "HKCC, HKCR, HKCU, HKLM, HKU, alwaysoverwrite, alwaysskipifsameorolder, append, binary, "
    "classic, closeonexit, comparetimestampalso, confirmoverwrite, createkeyifdoesntexist, "
    "createonlyiffileexists, createvalueifdoesntexist, deleteafterinstall, deletekey, "
    "deletevalue, dirifempty, dontcloseonexit, dontcreatekey, dword, exclusive, expandsz, "
    "external, files, filesandordirs, fixed, fontisnttruetype, iscustom, isreadme, modern, "
    "multisz, new, noerror, none, normal, nowait, onlyifdoesntexist, overwrite, "
    "overwritereadonly, postinstall, preservestringtype, regserver, regtypelib, restart, "
    "restartreplace, runminimized, sharedfile, shellexec, showcheckbox, skipifnotsilent, "
    "skipifsilent, silent, skipifdoesntexist, skipifsourcedoesntexist, string, unchecked, "
    "uninsalwaysuninstall, uninsclearvalue, uninsdeleteentry, uninsdeletekey, "
    "uninsdeletekeyifempty, uninsdeletesection, uninsdeletesectionifempty, uninsdeletevalue, "
    "uninsneveruninstall, useapppaths, verysilent, waituntilidle";

// The attributes, in the order they are made.
enum : std::size_t {
  attComment,
  attIdentifier,
  attInvalid,
  attKey,
  attNumber,
  attSpace,
  attString,
  attConstant,
  attSymbol,
  attParameter,
  attSection
};

// Rows follow the enum above, which the constructor and kKindAttributes use as indices. The shown
// names differ from the enumerators in places: brace constants use the row named "Directive", and
// the words of kParameters use "Preprocessor".
constexpr TVpAttributeDescription kAttributes[] = {
    {.Name = "Comment", .Style = {fsItalic}, .Foreground = 0x808080, .Category = catComment},
    {.Name = "Identifier", .Category = catIdentifier},
    {.Name = "Illegal char", .StoredKey = "InvalidAttri"},
    {.Name = "Reserved word",
     .Style = {fsBold},
     .Foreground = 0x800000,
     .Category = catKeyword,
     .StoredKey = "KeyAttri"},
    {.Name = "Number", .Foreground = 0x000080},
    {.Name = "Space", .Category = catWhitespace},
    {.Name = "String", .Foreground = 0xFF0000, .Category = catString},
    {.Name = "Directive",
     .Style = {fsBold, fsItalic},
     .Foreground = 0x808000,
     .StoredKey = "ConstantAttri"},
    {.Name = "Symbol"},
    {.Name = "Preprocessor",
     .Style = {fsBold},
     .Foreground = 0x008080,
     .StoredKey = "ParameterAttri"},
    {.Name = "Section", .Style = {fsBold}, .Foreground = 0x0000FF},
};

// The row of each token kind's attribute; the end of line has none, and the illegal-character
// attribute is only there to be shown and stored.
constexpr int kKindAttributes[] = {attComment, attConstant, attIdentifier, attKey,
                                   attNone,    attNumber,   attParameter,  attSection,
                                   attSpace,   attString,   attSymbol,     attIdentifier};

}  // namespace

const TVpHighlighterClass TInnoHighlighter::kClass{"TInnoHighlighter"};

const TVpLanguageDescription TInnoHighlighter::kDescription{
    .ComponentName = "InnoHighlighter1",
    .ShortName = "inno",
    .DisplayName = "Inno Setup scripts",
    .Filter = "Inno Setup Script files (*.iss)|*.iss",
    .LineComment = ";",
    .Attributes = kAttributes,
    .KindAttributes = kKindAttributes,
    .MainSectionPlace = 8,
};

const TVpCharTables& TInnoHighlighter::CharTables() {
  static const TVpCharTables tables = [] {
    // Make is called for the word-character set; the weights it fills in are replaced below.
    TVpCharTables t = TVpCharTables::Make("0-9A-Z_a-z", TVpWeightScheme::Folded);
    // Letters weigh 2 to 27 whatever their case and "_" 1, so no letter weighs what "_" does;
    // digits weigh 0 and so match each other in a keyword.
    t.CharWeight.fill(0);
    for (unsigned c = 'A'; c <= 'Z'; ++c)
      t.CharWeight[c] = t.CharWeight[c - 'A' + 'a'] = static_cast<std::int32_t>(c - 'A' + 2);
    t.CharWeight['_'] = 1;
    return t;
  }();
  return tables;
}

const TVpHashEntryList& TInnoHighlighter::Keywords() {
  // The constructor fills the list, so the function-local static below is complete before anyone
  // sees it and is built once, on the first call. The list takes ownership of its entries and
  // lives until the program ends.
  struct TStore {
    TVpHashEntryList list;
    TStore() {
      const TVpCharTables& t = CharTables();
      auto add = [this, &t](std::string_view word, int kind) {
        const std::string w(word);  // the hash reads up to the first non-word character
        int len = 0;
        // Worked example: "Key" has the weights 12, 6 and 26, so h goes 12, then 12 * 7 + 6 = 90,
        // then 90 * 7 + 26 = 656, which the mask 0x1FF brings to bucket 144. "KEY" lands there
        // too, since both cases weigh the same. The length is not needed here.
        const int bucket = ChainHash(t, w.c_str(), kHashMultiplier, kHashMask, len);
        list.AddEntry(bucket, std::make_unique<TVpHashEntry>(w, kind));
      };
      ForEachKeyword(tokKey, kReservedWords, WordChars(), add);
      ForEachKeyword(tokParameter, kParameters, WordChars(), add);
    }
  };
  static const TStore store;
  return store.list;
}

// Both references bind to function-local statics, so they stay valid for the life of the
// highlighter, and the first instance made pays for building the tables and the list.
TInnoHighlighter::TInnoHighlighter()
    : TVpLineScanner(tokNull), tables_(CharTables()), keywords_(Keywords()) {
  RegisterHighlighterClass(&kClass);
  // Nothing scanned yet: the kind starts at zero like every other field.
  tokenKind_ = tokComment;

  MakeAttributes(kDescription);
  commentAttri_ = DescribedAttribute(attComment);
  identifierAttri_ = DescribedAttribute(attIdentifier);
  invalidAttri_ = DescribedAttribute(attInvalid);
  keyAttri_ = DescribedAttribute(attKey);
  numberAttri_ = DescribedAttribute(attNumber);
  spaceAttri_ = DescribedAttribute(attSpace);
  stringAttri_ = DescribedAttribute(attString);
  constantAttri_ = DescribedAttribute(attConstant);
  symbolAttri_ = DescribedAttribute(attSymbol);
  parameterAttri_ = DescribedAttribute(attParameter);
  sectionAttri_ = DescribedAttribute(attSection);
  ConnectAttributes(TVpNotifyEvent::Of<&TInnoHighlighter::NotifyAttributeChange>(this));

  using H = TInnoHighlighter;
  // The fill has to precede the other handlers, which overwrite their own entries. In
  // kKindAttributes tokUnknown maps to the identifier attribute, so these characters are coloured
  // like ordinary names.
  handlers_.fill(&H::OneCharProc<tokUnknown>);  // "\", "]", "}", "!", 127 to 255 among others
  SetLineHandlers<tokNull, tokSpace>(handlers_);
  // Digits may continue a word but not start one: "2nd" gives the number "2" and then the word
  // "nd".
  SetHandler(handlers_, TVpCharClass("A-Z_a-z"), &H::IdentProc);
  // A number is digits alone, so "1.5" gives "1", an unknown "." and "5".
  SetHandler(handlers_, kVpDigits, &H::RunProc<tokNumber, kVpDigits>);
  SetHandler(handlers_, "[", &H::SectionProc);
  SetHandler(handlers_, ";", &H::CommentProc);
  // Words, digits and quotes inside the braces belong to this one token and are not looked up. The
  // same holds for a value after "=", whose token includes the "=" itself.
  SetHandler(handlers_, "{", &H::ThroughCharProc<tokConstant, '}'>);
  // A value runs to the ";" that ends it, which belongs to the value.
  SetHandler(handlers_, "=", &H::ThroughCharProc<tokString, ';'>);
  SetHandler(handlers_, "\"", &H::StringProc);
  SetHandler(handlers_, "#(),:", &H::OneCharProc<tokSymbol>);

  Describe(kDescription);
}

const TVpCharSet& TInnoHighlighter::IdentChars() const {
  return WordChars();
}

// ---------------------------------------------------------------------------------------------
// Scanning

void TInnoHighlighter::NextToken() {
  // Must be stored before the dispatch, because the handlers move run_.
  tokenPos_ = run_;
  Dispatch(handlers_);
}

void TInnoHighlighter::IdentProc() {
  const char* const p = At();
  int len = 0;
  // One pass yields both the bucket and the length of the whole word, so "Keys" is hashed as four
  // letters (bucket 4) and is not taken for "Key" plus a rest.
  const int bucket = ChainHash(tables_, p, kHashMultiplier, kHashMask, len);
  // A word found in neither list falls back to tokIdentifier.
  tokenKind_ = LookupKeyword(keywords_, tables_, bucket, p, len, tokIdentifier);
  // The first character is a letter or "_", so len is at least 1 and the scan moves on.
  run_ += len;
}

void TInnoHighlighter::SectionProc() {
  // A header only where a line starts; an indented "[" is not one.
  if (run_ == 0) {
    ThroughCharProc<tokSection, ']'>();
  } else {
    // Only the bracket is taken, and what follows is scanned as usual: in an indented "[Files]"
    // the word still matches "files" in kParameters and becomes a parameter.
    Take(tokUnknown, 1);
  }
}

void TInnoHighlighter::CommentProc() {
  if (run_ != 0) {
    // Taking one character lets the next parameter be scanned afresh, so its name and flags are
    // still looked up as keywords.
    Take(tokUnknown, 1);  // ";" separates the parameters of an entry
    return;
  }
  tokenKind_ = tokComment;
  // The search for the line end starts past the ";", so a lone ";" is a comment of one character.
  ForwardToLineEnd(1);
}

void TInnoHighlighter::StringProc() {
  // Two more quotes right after the opening one belong to the string at once; the search for the
  // closing quote starts after them.
  tokenKind_ = tokString;
  // For an empty string the third character is no quote, so the offset is 0 and the second quote
  // closes it. For three quotes, an "a" and a quote, the offset is 2 and the token covers all five
  // characters. Ch(2) is read only after Ch(1) proved to be a quote, which keeps the look within
  // the line.
  ForwardThroughQuote(At(Ch(1) == '"' && Ch(2) == '"' ? 2 : 0), '"');
}

}  // namespace vp

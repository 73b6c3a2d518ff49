#include "VpHighlighterSet.h"

#include <algorithm>
#include <array>
#include <utility>

#include "PlainText.h"
#include "VpHighlighterASM.h"
#include "VpHighlighterBat.h"
#include "VpHighlighterCMake.h"
#include "VpHighlighterCpp.h"
#include "VpHighlighterCss.h"
#include "VpHighlighterDfm.h"
#include "VpHighlighterDiff.h"
#include "VpHighlighterHTML.h"
#include "VpHighlighterIni.h"
#include "VpHighlighterInno.h"
#include "VpHighlighterJSON.h"
#include "VpHighlighterJScript.h"
#include "VpHighlighterJava.h"
#include "VpHighlighterMakefile.h"
#include "VpHighlighterMarkdown.h"
#include "VpHighlighterMulti.h"
#include "VpHighlighterPHP.h"
#include "VpHighlighterPas.h"
#include "VpHighlighterPerl.h"
#include "VpHighlighterPython.h"
#include "VpHighlighterSQL.h"
#include "VpHighlighterShell.h"
#include "VpHighlighterVB.h"
#include "VpHighlighterVBScript.h"
#include "VpHighlighterXML.h"
#include "VpHighlighterYAML.h"

namespace vp {

namespace {

template <typename T>
std::unique_ptr<TVpCustomHighlighter> Make() {
  return std::make_unique<T>();
}

// JSON with comments: the JSON class with its comments switched on.
std::unique_ptr<TVpCustomHighlighter> MakeJsonWithComments() {
  return std::make_unique<TJSONHighlighter>(true);
}

// The multi-highlighter's class is no language of its own: the set makes it the highlighter of
// HTML documents (HTML with CSS between "<style>" and "</style>"), described here.
const TVpLanguageDescription kHtmlDocument{
    .ComponentName = "MultiHighlighter1",
    .ShortName = "multi",
    .DisplayName = "HTML document",
    .Filter = "HTML Document (*.htm,*.html)|*.htm;*.html",
    .BlockCommentOpen = "<!--",
    .BlockCommentClose = "-->",
    .ResumesInLine = false,
};

template <typename T>
TVpHighlighterEntry Row() {
  return TVpHighlighterEntry::Of(T::kDescription, &Make<T>);
}

// Creation order. New languages go at the end (see TVpHighlighterSet).
const auto& Rows() {
  static const std::array table{
      Row<TDfmHighlighter>(),
      Row<THTMLHighlighter>(),
      Row<TIniHighlighter>(),
      Row<TInnoHighlighter>(),
      Row<TJavaHighlighter>(),
      Row<TJScriptHighlighter>(),
      Row<TVBScriptHighlighter>(),
      Row<TBatHighlighter>(),
      Row<TPasHighlighter>(),
      Row<TPerlHighlighter>(),
      Row<TPHPHighlighter>(),
      Row<TSQLHighlighter>(),
      Row<TAsmHighlighter>(),
      Row<TCssHighlighter>(),
      Row<TCppHighlighter>(),
      Row<TVBHighlighter>(),
      TVpHighlighterEntry::Of(kHtmlDocument, &Make<TMultiHighlighter>),
      Row<TTextHighlighter>(),
      Row<TShellHighlighter>(),
      Row<TPythonHighlighter>(),
      Row<TJSONHighlighter>(),
      TVpHighlighterEntry::Of(TJSONHighlighter::kCommentsDescription, &MakeJsonWithComments),
      Row<TXMLHighlighter>(),
      Row<TMarkdownHighlighter>(),
      Row<TYAMLHighlighter>(),
      Row<TMakefileHighlighter>(),
      Row<TCMakeHighlighter>(),
      Row<TDiffHighlighter>(),
  };
  return table;
}

// File names were compared without regard to case where the filters come from; masks are
// ASCII, so folding ASCII letters is enough.
bool SameTextAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const auto lower = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

// Calls take(mask) for each ";"-separated mask after the "|" of filter ("description|masks"),
// blanks around it removed, until take returns true; returns whether one did.
template <typename Take>
bool AnyMask(std::string_view filter, Take take) {
  const std::size_t bar = filter.find('|');
  if (bar == std::string_view::npos) return false;
  // Only the masks count: a word of the description ("(*.cpp,*.h)") is no mask.
  std::string_view masks = filter.substr(bar + 1);
  masks = masks.substr(0, masks.find('|'));
  while (!masks.empty()) {
    const std::size_t semicolon = masks.find(';');
    std::string_view mask = masks.substr(0, semicolon);
    masks = semicolon == std::string_view::npos ? std::string_view() : masks.substr(semicolon + 1);
    while (!mask.empty() && mask.front() == ' ')
      mask.remove_prefix(1);
    while (!mask.empty() && mask.back() == ' ')
      mask.remove_suffix(1);
    if (take(mask)) return true;
  }
  return false;
}

// Whether one of filter's masks is exactly "*" + extension (extension with its dot).
bool FilterHasExtension(std::string_view filter, std::string_view extension) {
  if (extension.empty()) return false;
  return AnyMask(filter, [extension](std::string_view mask) {
    return mask.size() == extension.size() + 1 && mask.front() == '*' &&
           SameTextAscii(mask.substr(1), extension);
  });
}

// Whether one of filter's masks is a whole file name (no wildcard) equal to name.
bool FilterHasName(std::string_view filter, std::string_view name) {
  return AnyMask(filter, [name](std::string_view mask) {
    return mask.find_first_of("*?") == std::string_view::npos && SameTextAscii(mask, name);
  });
}

// The program a "#!" line names: the last part of its path, or for "env" the first argument that
// is no option, without a version ("python3.11" is "python").
std::string_view InterpreterName(std::string_view firstLine) {
  if (!firstLine.starts_with("#!")) return {};
  std::string_view rest = firstLine.substr(2);
  const auto word = [&rest]() {
    const std::size_t start = rest.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
      rest = {};
      return std::string_view();
    }
    rest.remove_prefix(start);
    const std::size_t end = std::min(rest.find_first_of(" \t\r\n"), rest.size());
    const std::string_view w = rest.substr(0, end);
    rest.remove_prefix(end);
    return w;
  };
  std::string_view program = word();
  program = program.substr(program.find_last_of('/') + 1);
  if (program == "env") do
      program = word();
    while (program.starts_with('-'));
  program = program.substr(program.find_last_of('/') + 1);
  const std::size_t version = program.find_first_of("0123456789.-");
  return program.substr(0, version);
}

}  // namespace

std::string_view InterpreterShortName(std::string_view firstLine) {
  const std::string_view name = InterpreterName(firstLine);
  if (name.empty()) return {};
  for (const TVpHighlighterEntry& entry : Rows())
    for (const std::string_view program : entry.Description->Interpreters)
      if (name == program) return entry.ShortName;
  return {};
}

TVpHighlighterSet::TVpHighlighterSet() {
  for (const TVpHighlighterEntry& entry : Rows()) {
    if (entry.Create == nullptr) continue;
    std::unique_ptr<TVpCustomHighlighter> hl = entry.Create();
    hl->SetName(std::string(entry.ComponentName));
    members_.push_back({&entry, std::move(hl)});
  }
  // The plain HTML highlighter leaves the file-type choice: the multi-highlighter, with the same
  // filter, stands for HTML (HTML with embedded CSS).
  if (TVpCustomHighlighter* html = ByName("HTMLHighlighter1")) html->SetDefaultFilter("");
  // The application's SQL highlighter starts in the Interbase dialect until the settings choose.
  if (auto* sql = dynamic_cast<TSQLHighlighter*>(ByName("SQLHighlighter1")))
    sql->SetSQLDialect(sqlInterbase6);
  // HTML documents: HTML with CSS between "<style>" and "</style>", the tags drawn teal and bold.
  if (auto* multi = dynamic_cast<TMultiHighlighter*>(ByName("MultiHighlighter1"))) {
    TVpCustomHighlighter* html = ByName("HTMLHighlighter1");
    TVpCustomHighlighter* css = ByName("CssHighlighter1");
    multi->SetPubLanguageName(std::string(kHtmlDocument.DisplayName));
    multi->SetDefaultFilter(std::string(kHtmlDocument.Filter));
    multi->SetDefaultHighlighter(html);
    if (css) {
      TgmScheme& scheme = multi->Schemes().Add("CSS", "<style>", "</style>", css);
      scheme.MarkerAttri().SetBackground(clTeal);
      scheme.MarkerAttri().SetForeground(clNone);
      scheme.MarkerAttri().SetStyle({fsBold});
    }
  }
}

// Later members use earlier ones (the multi-highlighter listens to the HTML and CSS highlighters),
// so they go first.
TVpHighlighterSet::~TVpHighlighterSet() {
  while (!members_.empty())
    members_.pop_back();
}

std::span<const TVpHighlighterEntry> TVpHighlighterSet::Table() {
  return Rows();
}

const TVpHighlighterEntry* TVpHighlighterSet::EntryByShortName(std::string_view shortName) {
  for (const TVpHighlighterEntry& entry : Rows())
    if (entry.ShortName == shortName) return &entry;
  return nullptr;
}

TVpCustomHighlighter& TVpHighlighterSet::Item(int index) const {
  return *members_.at(static_cast<std::size_t>(index)).Highlighter;
}

const TVpHighlighterEntry& TVpHighlighterSet::Entry(int index) const {
  return *members_.at(static_cast<std::size_t>(index)).Entry;
}

TVpCustomHighlighter* TVpHighlighterSet::ByShortName(std::string_view shortName) const {
  for (const Member& m : members_)
    if (m.Entry->ShortName == shortName) return m.Highlighter.get();
  return nullptr;
}

TVpCustomHighlighter* TVpHighlighterSet::ByName(std::string_view componentName) const {
  for (const Member& m : members_)
    if (m.Highlighter->Name() == componentName) return m.Highlighter.get();
  return nullptr;
}

TVpCustomHighlighter* TVpHighlighterSet::FindHighlighter(std::string_view fileName,
                                                         std::string_view firstLine) const {
  const std::size_t slash = fileName.find_last_of('/');
  const std::string_view base =
      slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
  if (base.empty()) return nullptr;
  // A whole name ("Makefile", "CMakeLists.txt") before any extension ("*.txt").
  for (const Member& m : members_)
    if (FilterHasName(m.Highlighter->DefaultFilter(), base)) return m.Highlighter.get();
  const std::size_t dot = base.find_last_of('.');
  if (dot != std::string_view::npos && dot + 1 < base.size()) {
    const std::string_view ext = base.substr(dot);
    for (const Member& m : members_)
      if (FilterHasExtension(m.Highlighter->DefaultFilter(), ext)) return m.Highlighter.get();
    if (dot > 0) return nullptr;
  }
  // No extension ("README", or ".profile" when no mask claims it): a script says in its first
  // line what reads it.
  const std::string_view shortName = InterpreterShortName(firstLine);
  return shortName.empty() ? nullptr : ByShortName(shortName);
}

bool TVpHighlighterSet::SetSqlDialect(std::string_view name) {
  return SetStoredOption("SQLHighlighter1", "SQLDialect", name);
}

TVpHighlighterAttributes* TVpHighlighterSet::AttributeByName(std::string_view componentName,
                                                             std::string_view attributeName) const {
  const TVpCustomHighlighter* highlighter = ByName(componentName);
  if (highlighter == nullptr) return nullptr;
  for (int i = 0; i < highlighter->AttrCount(); ++i)
    if (highlighter->AttrByIndex(i)->Name() == attributeName) return highlighter->AttrByIndex(i);
  return nullptr;
}

std::optional<std::string> TVpHighlighterSet::StoredOption(std::string_view componentName,
                                                           std::string_view name) const {
  TVpCustomHighlighter* highlighter = ByName(componentName);
  if (name == "D4syntax")
    if (const auto* pas = dynamic_cast<const TPasHighlighter*>(highlighter))
      return pas->D4syntax() ? "True" : "False";
  if (name == "SQLDialect")
    if (const auto* sql = dynamic_cast<const TSQLHighlighter*>(highlighter))
      return std::string(TSQLHighlighter::DialectName(sql->SQLDialect()));
  return std::nullopt;
}

bool TVpHighlighterSet::SetStoredOption(std::string_view componentName, std::string_view name,
                                        std::string_view text) {
  TVpCustomHighlighter* highlighter = ByName(componentName);
  if (name == "D4syntax") {
    auto* pas = dynamic_cast<TPasHighlighter*>(highlighter);
    const bool on = SameTextAscii(text, "True");
    if (pas == nullptr || !(on || SameTextAscii(text, "False"))) return false;
    pas->SetD4syntax(on);
    return true;
  }
  if (name == "SQLDialect") {
    auto* sql = dynamic_cast<TSQLHighlighter*>(highlighter);
    const std::optional<TSQLDialect> dialect = TSQLHighlighter::DialectByName(text);
    if (sql == nullptr || !dialect) return false;
    sql->SetSQLDialect(*dialect);
    return true;
  }
  return false;
}

}  // namespace vp

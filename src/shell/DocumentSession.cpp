/*
 * Moves the set of open documents between the main window and an ini file, with a plain TVpSession
 * value in between. CaptureSession and RestoreSession deal with the window, WriteSession and
 * ReadSession only with the file, so a value read back can be checked before a document is opened.
 * In the file a "Session" section holds the count and the active document, and sections
 * "Document1", "Document2" and so on hold one document apiece. Damaged entries fall back to
 * defaults or are dropped, and a document that fails to open does not stop the others.
 */
#include "DocumentSession.h"

#include <sys/stat.h>

#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>

#include "DocumentRecovery.h"
#include "EncodingCommands.h"
#include "MainUnit.h"
#include "ShellSupport.h"
#include "VpIniFile.h"

namespace vp {

namespace {

constexpr std::string_view kSessionSection = "Session";

// Indexes count from 0 in memory and from 1 in the file: index 0 is "Document1".
std::string DocumentSection(int index) {
  return "Document" + std::to_string(index + 1);
}

std::string PositionText(TVpEditPosition p) {
  return std::to_string(p.Line) + "," + std::to_string(p.Column);
}

// "line,column"; the default for anything else.
TVpEditPosition ParsePosition(const std::string& text, TVpEditPosition def = {}) {
  int line = 0, column = 0;
  char rest = 0;
  // The extra %c catches trailing text: "12,5" converts two items and passes, "12" converts one
  // and "12,5x" three, so both are refused.
  if (std::sscanf(text.c_str(), "%d,%d%c", &line, &column, &rest) != 2 || line < 1 || column < 1)
    return def;
  return {column, line};
}

// Compares addresses, so h has to be the set's own object; null or a stranger gives "", which
// RestoreSession takes as no highlighter.
std::string ShortNameOf(const TVpHighlighterSet& set, const TVpCustomHighlighter* h) {
  for (int i = 0; i < set.Count(); ++i)
    if (&set.Item(i) == h) return std::string(set.Entry(i).ShortName);
  return {};
}

}  // namespace

std::string VpSessionFileName() {
  return std::filesystem::path(VpRecoveryFolder()).parent_path().string() + "/session.ini";
}

TVpSession CaptureSession(const TfrmMain& main) {
  TVpSession session;
  const TfrmEditor* active = main.ActiveDocument();
  for (const TfrmEditor* doc : main.Documents()) {
    if (doc->FileName().empty()) continue;
    const TCustomVpEdit& ed = doc->Editor();
    TVpSessionDocument d;
    d.FileName = doc->FileName();
    d.Caret = ed.CaretXY();
    d.Anchor = ed.SelAnchor();
    d.Head = ed.SelHead();
    d.TopLine = ed.TopLine();
    if (doc->ChosenEncoding()) d.Encoding = doc->ChosenEncoding()->Name();
    d.Highlighter = ShortNameOf(main.HighlighterSet(), ed.Highlighter());
    for (int n = 0; n < 10; ++n)
      if (const TVpEditMark* mark = ed.Bookmark(n))
        d.Bookmarks.push_back({n, {mark->Char(), mark->Line()}});
    // Taken before the push, so the size is the index this document is about to get. With an
    // untitled document first and the active one second, Active is 0; it stays -1 when the active
    // document is untitled.
    if (doc == active) session.Active = static_cast<int>(session.Documents.size());
    session.Documents.push_back(std::move(d));
  }
  return session;
}

void WriteSession(const std::string& fileName, const TVpSession& session) {
  const std::filesystem::path folder = std::filesystem::path(fileName).parent_path();
  std::error_code error;
  if (std::filesystem::create_directories(folder, error))
    ::chmod(folder.c_str(), S_IRWXU);  // only a folder made here; the user's own stays as it is
  TVpIniFile ini(fileName);
  // Spans the reading of the old count and the writes below; being declared after ini, it is
  // destroyed before it.
  TVpIniUpdate update(ini);
  // Sections of a longer session written before must not come back as documents.
  const int before = ini.ReadInteger(kSessionSection, "Count", 0);
  // Needs the old count, so it runs before Count is overwritten: going from five documents to
  // three erases Document4 and Document5.
  for (int i = static_cast<int>(session.Documents.size()); i < before; ++i)
    ini.EraseSection(DocumentSection(i));
  ini.WriteInteger(kSessionSection, "Count", static_cast<int>(session.Documents.size()));
  // Stored from 1, so that 0 means none; ReadSession takes the 1 off again.
  ini.WriteInteger(kSessionSection, "Active", session.Active + 1);
  for (int i = 0; i < static_cast<int>(session.Documents.size()); ++i) {
    const TVpSessionDocument& d = session.Documents[static_cast<std::size_t>(i)];
    const std::string section = DocumentSection(i);
    // Encoding, Highlighter and Bookmarks are written only when set; without the erase, those of
    // the section's previous document would survive.
    ini.EraseSection(section);
    ini.WriteString(section, "FileName", d.FileName);
    ini.WriteString(section, "Caret", PositionText(d.Caret));
    ini.WriteString(section, "Anchor", PositionText(d.Anchor));
    ini.WriteString(section, "Head", PositionText(d.Head));
    ini.WriteInteger(section, "TopLine", d.TopLine);
    if (!d.Encoding.empty()) ini.WriteString(section, "Encoding", d.Encoding);
    // An empty name is written too: ReadSession tells "no highlighter" from "not stored" by
    // whether the key exists.
    if (d.Highlighter) ini.WriteString(section, "Highlighter", *d.Highlighter);
    std::string marks;
    for (const TVpSessionBookmark& b : d.Bookmarks)
      marks += (marks.empty() ? "" : ";") + std::to_string(b.Number) + ":" + PositionText(b.Place);
    if (!marks.empty()) ini.WriteString(section, "Bookmarks", marks);
  }
}

TVpSession ReadSession(const std::string& fileName) {
  TVpSession session;
  const TVpIniFile ini(fileName);
  // A damaged count ends at the first section that is not there.
  const int count = ini.ReadInteger(kSessionSection, "Count", 0);
  for (int i = 0; i < count; ++i) {
    const std::string section = DocumentSection(i);
    TVpSessionDocument d;
    d.FileName = ini.ReadString(section, "FileName", "");
    if (d.FileName.empty()) break;
    d.Caret = ParsePosition(ini.ReadString(section, "Caret", ""));
    // A missing or damaged end of the selection falls back to the caret.
    d.Anchor = ParsePosition(ini.ReadString(section, "Anchor", ""), d.Caret);
    d.Head = ParsePosition(ini.ReadString(section, "Head", ""), d.Caret);
    d.TopLine = std::max(1, ini.ReadInteger(section, "TopLine", 1));
    d.Encoding = ini.ReadString(section, "Encoding", "");
    if (ini.ValueExists(section, "Highlighter"))
      d.Highlighter = ini.ReadString(section, "Highlighter", "");
    const std::string marks = ini.ReadString(section, "Bookmarks", "");
    for (std::size_t from = 0; from < marks.size();) {
      std::size_t end = marks.find(';', from);
      if (end == std::string::npos) end = marks.size();
      const std::string item = marks.substr(from, end - from);
      if (const std::size_t colon = item.find(':'); colon != std::string::npos) {
        const int number = std::atoi(item.substr(0, colon).c_str());
        const TVpEditPosition place = ParsePosition(item.substr(colon + 1), {0, 0});
        if (number >= 0 && number <= 9 && place.Line > 0) d.Bookmarks.push_back({number, place});
      }
      from = end + 1;
    }
    session.Documents.push_back(std::move(d));
  }
  const int active = ini.ReadInteger(kSessionSection, "Active", 0) - 1;
  // Checked against the documents really read: an Active of 3 with two documents becomes index 2,
  // which is out of range and leaves -1.
  if (active >= 0 && active < static_cast<int>(session.Documents.size())) session.Active = active;
  return session;
}

void RestoreSession(TfrmMain& main, const TVpSession& session) {
  TfrmEditor* activate = nullptr;
  QString gone;
  for (int i = 0; i < static_cast<int>(session.Documents.size()); ++i) {
    const TVpSessionDocument& d = session.Documents[static_cast<std::size_t>(i)];
    bool open = false;
    for (const TfrmEditor* doc : main.Documents())
      open = open || doc->FileName() == d.FileName;
    if (open) continue;
    if (!FileExists(d.FileName)) {
      gone += (gone.isEmpty() ? "" : ", ") + ToQPath(d.FileName);
      continue;
    }
    const std::size_t before = main.Documents().size();
    try {
      // A document must have been added, or back() below would be one opened earlier and get this
      // one's state.
      if (!main.OpenFile(d.FileName) || main.Documents().size() == before) continue;
    } catch (const std::exception& e) {
      ShowMessage(main.MessageParent(), TVpMessageKind::Error, FileErrorText(e, d.FileName));
      continue;
    }
    TfrmEditor& doc = *main.Documents().back();
    if (d.Highlighter)
      doc.SetDocHighlighter(
          d.Highlighter->empty() ? nullptr : main.Highlighters().ByShortName(*d.Highlighter));
    if (const auto encoding = TVpFileEncoding::FromName(d.Encoding))
      ReopenWithEncoding(main, doc, *encoding);
    if (doc.Loading()) {
      // The rest of the file is still to come: only the caret waits for it.
      doc.PlaceCaret(d.Caret);
    } else {
      TCustomVpEdit& ed = doc.Editor();
      for (const TVpSessionBookmark& b : d.Bookmarks)
        ed.SetBookMark(b.Number, b.Place.Column, b.Place.Line);
      // The top line is set last, so that scrolling caused by placing the caret cannot override
      // it.
      ed.SetCaretAndSelection(d.Caret, d.Anchor, d.Head);
      ed.SetTopLine(d.TopLine);
    }
    if (i == session.Active) activate = &doc;
  }
  // Waits until the loop is done, so that no document opened later can take the front again.
  if (activate != nullptr) main.ActivateDocument(activate);
  if (!gone.isEmpty()) main.ShowStatusNotice(QStringLiteral("Not found, not reopened: ") + gone);
}

}  // namespace vp

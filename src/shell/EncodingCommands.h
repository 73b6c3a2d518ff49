// The encoding of a document as users handle it: the "Reopen with encoding" and "Save with
// encoding" menus, and the question asked when typed or pasted text does not fit a document's
// 8-bit code page.
#pragma once

#include <QString>
#include <vector>

#include "VpFileEncoding.h"

class QMenu;

namespace vp {

class TfrmEditor;
class TVpDocumentHost;
class TVpFileFrame;

// Every encoding a document can be read or saved in, in menu order: UTF-8, UTF-8 with BOM,
// UTF-16 LE and BE, then the 8-bit code pages.
std::vector<TVpFileEncoding> SelectableEncodings();

// Fills the two submenus; their entries act on the frame's active document and are greyed out
// without one (the reopen entries also for a document without a file).
void FillEncodingMenus(TVpFileFrame& frame, QMenu& reopen, QMenu& save);

// Reads the document's file again in `encoding`, which later reloads keep; asks first when the
// document holds unsaved edits. False when it did not (refused, or the file is not in that
// encoding: the message says so and the text stays).
bool ReopenWithEncoding(TVpDocumentHost& host, TfrmEditor& doc, const TVpFileEncoding& encoding);

// Saves the document in `encoding` from now on. A character the encoding cannot hold stops it
// before anything is written, with a message naming its line and column.
bool SaveWithEncoding(TVpDocumentHost& host, TfrmEditor& doc, const TVpFileEncoding& encoding);

// Lets the document's editor ask, once per document, whether to turn the document into UTF-8
// when typed or pasted text holds a character its code page lacks.
void WatchForUnfitText(TVpDocumentHost& host, TfrmEditor& doc);

// The notice for a file with a UTF-16 byte-order mark that is no UTF-16.
QString Utf16FallbackNotice(const std::string& fileName, const TVpFileEncoding& readAs);

}  // namespace vp

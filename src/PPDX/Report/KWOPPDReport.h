// Readable views of a parsed document for tools and tests: the whole document
// as JSON, the option tree as a user reads it, and the error list as lines.
#pragma once

#include <functional>
#include <string>
#include <string_view>

class KWOPPD;
class PPDXErrorObj;

// The document as JSON, with display options 3 while it is written. Names
// (display names, value strings) are UTF-8; keywords, PostScript and other
// file bytes are written with each byte as one code point (Latin-1), so any
// byte survives.
std::string DumpDocumentJson(KWOPPD& document);

// Receives the JSON text piece by piece.
using JsonSink = std::function<void(std::string_view)>;
// The same text as DumpDocumentJson, handed to sink as it is made: the whole
// text is never held (a dump of a million options would take gigabytes).
void WriteDocumentJson(KWOPPD& document, JsonSink const& sink);

// Page, pane, roll-down and control lines of the visible tree, each control as
// "Keyword/Name: choice *default choice" (the style of `lpoptions -l`), then
// the visible controls that have no place in the tree.
std::string FormatOptionsTree(KWOPPD& document);

// "error 33 PPDErr_NoDefaultValueFlag *OptA (not fatal)".
std::string FormatErrorLine(PPDXErrorObj const& error);

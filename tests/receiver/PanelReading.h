// Reading reply files the way the panel reads them: wide files raw as
// host-order wchar_t text, line files with fgetws, pieces split with empty
// pieces skipped, counts read with atoi.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vexta::testing {

// The whole file as wide text; nothing when missing or not a whole number of characters.
std::optional<std::wstring> ReadWide(const std::string& path);
// The file's lines through fgetws (UTF-8 locale), new-lines removed; nothing when missing.
std::optional<std::vector<std::wstring>> ReadLines(const std::string& path);
// Non-empty pieces of `text` between `separator`s.
std::vector<std::wstring> Split(const std::wstring& text, wchar_t separator);
// The panel's count: the decimal number a text begins with, else 0.
int Count(const std::wstring& text);
std::wstring Wide(const std::string& utf8);
// The file's bytes; nothing when missing.
std::optional<std::string> ReadBytes(const std::string& path);

} // namespace vexta::testing

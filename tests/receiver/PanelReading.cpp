/*
 * Reads reply files as the panel does, in three layers: ReadBytes loads raw bytes, ReadWide
 * reinterprets them as host-order wchar_t, and ReadLines decodes UTF-8 line by line with fgetws.
 * Split and Count then take the decoded text apart. ReadLines and Wide set the process-wide
 * LC_CTYPE to C.UTF-8, and that setting stays in force after they return.
 */
#include "receiver/PanelReading.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <sstream>

namespace vexta::testing {

std::optional<std::string> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::optional<std::wstring> ReadWide(const std::string& path) {
    std::optional<std::string> bytes = ReadBytes(path);
    // A size that does not divide evenly gives nothing rather than a cut character; for example,
    // 10 bytes with a 4-byte wchar_t are refused.
    if (!bytes || bytes->size() % sizeof(wchar_t) != 0)
        return std::nullopt;
    std::wstring text(bytes->size() / sizeof(wchar_t), L'\0');
    std::copy(bytes->begin(), bytes->end(), reinterpret_cast<char*>(text.data()));
    return text;
}

std::optional<std::vector<std::wstring>> ReadLines(const std::string& path) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file)
        return std::nullopt;
    std::vector<std::wstring> lines;
    wchar_t buffer[8192];
    // fgetws reads at most 8191 characters per call, so a longer line comes back as several
    // entries.
    while (std::fgetws(buffer, 8192, file)) {
        std::wstring line = buffer;
        if (!line.empty() && line.back() == L'\n')
            line.pop_back();
        lines.push_back(line);
    }
    std::fclose(file);
    return lines;
}

std::vector<std::wstring> Split(const std::wstring& text, wchar_t separator) {
    std::vector<std::wstring> pieces;
    std::wstring piece;
    std::wistringstream in(text);
    while (std::getline(in, piece, separator))
        if (!piece.empty())
            pieces.push_back(piece);
    return pieces;
}

int Count(const std::wstring& text) {
    std::string narrow;
    for (wchar_t c : text)
        narrow += c < 128 ? static_cast<char>(c) : '?';
    return std::atoi(narrow.c_str());
}

std::wstring Wide(const std::string& utf8) {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    std::wstring out(utf8.size() + 1, L'\0');
    // A UTF-8 string never decodes to more characters than it has bytes, so size+1 always leaves
    // room; on invalid UTF-8, mbstowcs returns (size_t)-1 and the result is empty.
    size_t length = std::mbstowcs(out.data(), utf8.c_str(), out.size());
    out.resize(length == static_cast<size_t>(-1) ? 0 : length);
    return out;
}

} // namespace vexta::testing

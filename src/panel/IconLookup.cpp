/*
 * Loads a comma-separated icon lookup file into a table of fixed-size keyword, value and icon-path
 * entries, and finds the icon path for a keyword and selection. ParseIconLookupFile reads the file
 * from the resource folder and passes its text to ParseLookupText, which rebuilds mIconTable and
 * skips malformed lines. GetIconPath then scans that table in order.
 */
#include "panel/IconLookup.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/Log.h"

namespace {

// Copies the text into a fixed char array and ends it with a NUL. Returns false when the text is N
// characters or longer, since the text and its NUL would not fit.
template <size_t N> bool CopyField(char (&field)[N], std::string_view text) {
    if (text.size() >= N)
        return false;
    text.copy(field, text.size());
    field[text.size()] = '\0';
    return true;
}

// Splits at every comma and keeps empty fields, so "a,,b" gives three fields and a line with no
// comma gives one.
std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        size_t comma = line.find(',', start);
        if (comma == std::string_view::npos) {
            fields.push_back(line.substr(start));
            return fields;
        }
        fields.push_back(line.substr(start, comma - start));
        start = comma + 1;
    }
}

} // namespace

bool IconLookup::ParseIconLookupFile(const std::string& resourceFolderPath) {
    // Cleared first, so a file that cannot be opened leaves an empty table rather than the
    // previous one.
    mIconTable.clear();
    std::string path = resourceFolderPath;
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += kLookupFileName;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ParseLookupText(text);
    return true;
}

void IconLookup::ParseLookupText(std::string_view text) {
    mIconTable.clear();
    size_t lineNumber = 0;
    // Parsing stops once kMaxEntries entries are kept; any later lines are ignored without a log
    // message.
    while (!text.empty() && mIconTable.size() < kMaxEntries) {
        ++lineNumber;
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // The path field ends the line: its line end is not part of it (a
        // last line without one keeps all its characters).
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.size() > kMaxLineLength) {
            platform::Log("Icon lookup line %zu is too long and is ignored", lineNumber);
            continue;
        }
        if (line.find('\0') != std::string_view::npos)
            continue; // the slots hold C texts: a NUL would cut a field short
        std::vector<std::string_view> fields = SplitFields(line);
        if (fields.size() < 3)
            continue;
        // The first field is never used. "x,*InputSlot,Tray1,icons/tray.png" keeps keyword
        // InputSlot, value Tray1 and that path. In "x,*Logo,icons/logo.png" the third field
        // contains "icons", so it is taken as the path and the value stays empty.
        std::string_view keyword = fields[1];
        if (!keyword.empty() && keyword.front() == '*')
            keyword.remove_prefix(1);
        std::string_view value;
        std::string_view iconPath;
        if (fields[2].find("icons") != std::string_view::npos) {
            iconPath = fields[2];
        } else {
            if (fields.size() < 4)
                continue;
            value = fields[2];
            iconPath = fields[3];
        }
        if (keyword.empty() || iconPath.find("png") == std::string_view::npos)
            continue;
        IconEntry entry{};
        if (!CopyField(entry.keyword, keyword) || !CopyField(entry.value, value) ||
            !CopyField(entry.iconPath, iconPath)) {
            platform::Log("Icon lookup line %zu has a field too long and is ignored", lineNumber);
            continue;
        }
        mIconTable.push_back(entry);
    }
}

// The first entry matching both texts wins. An entry without a value matches only an empty
// selection, and no match gives an empty path.
std::string IconLookup::GetIconPath(std::string_view keyword, std::string_view selection) const {
    for (IconEntry const& entry : mIconTable)
        if (keyword == entry.keyword && selection == entry.value)
            return entry.iconPath;
    return {};
}

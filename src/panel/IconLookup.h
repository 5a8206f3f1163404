// The icon table of the controls view, read from "icons/lookup.csv" in the
// bundle's resources. One entry per line, fields separated by ",": field 1 is
// not used, field 2 is the keyword; when field 3 contains "icons" it is the
// icon path (the value is empty), otherwise field 3 is the value and field 4
// the path. Only paths containing "png" make an entry; entries keep file order
// and the table holds at most 999.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct IconEntry {
    char keyword[64];   // without the leading "*"
    char value[64];     // option keyword; empty for the keyword's own icon
    char iconPath[128]; // relative to the resources folder
};

class IconLookup {
public:
    static constexpr size_t kMaxEntries = 999;
    static constexpr size_t kMaxLineLength = 1023;
    static constexpr const char* kLookupFileName = "icons/lookup.csv";

    // Reads the lookup file under `resourceFolderPath`, replacing the table;
    // false (table empty) when the file cannot be read.
    bool ParseIconLookupFile(const std::string& resourceFolderPath);
    // Replaces the table with the entries of a lookup file's text.
    void ParseLookupText(std::string_view text);

    // The icon path of the first entry whose keyword (without "*") and value
    // both match exactly; empty when none does.
    std::string GetIconPath(std::string_view keyword, std::string_view selection) const;

    const std::vector<IconEntry>& Entries() const { return mIconTable; }

private:
    std::vector<IconEntry> mIconTable;
};

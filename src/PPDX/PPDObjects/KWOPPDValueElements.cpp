// KWOPPD value elements: integer and decimal ranges, job notes, special
// options and the custom page size. Their lines are recognised here and
// their values read past, so that a multi-line code value does not reach the
// driver as lines of its own; no control is made from them yet.
#include "PPDX/PPDObjects/KWOPPD.h"

#include "PPDX/Utilities/PPDStream.h"

#include <cstring>

namespace {

// The job note's code line: for the option *Notes1 a main keyword *%Notes1.
bool IsJobNoteCodeKeyword(char const* keyword, char const* optionName) {
    return std::strncmp(keyword, "*%Default", 9) != 0 && std::strlen(keyword) >= 2 &&
           optionName[0] != '\0' && std::strcmp(keyword + 2, optionName + 1) == 0;
}

} // namespace

PPDXErrorObj* KWOPPD::ParseRange(PPDStream& line, char const*, PointerList&, PPDXGroup*) {
    unsigned char code[kQuotesStringSizeLimit];
    GetPostscriptString(line, code, sizeof code);
    return nullptr;
}

PPDXErrorObj* KWOPPD::ParseFloatRange(PPDStream& line, char const*, PointerList&, PPDXGroup*) {
    unsigned char code[kQuotesStringSizeLimit];
    GetPostscriptString(line, code, sizeof code);
    return nullptr;
}

PPDXErrorObj* KWOPPD::ParseJobNote(PPDStream&) {
    // The top-level form leaves the line after it to the driver.
    return nullptr;
}

PPDXErrorObj* KWOPPD::ParseJobNote(PPDStream&, char const* optionName, PointerList&, PPDXGroup*) {
    // The group form owns exactly one further line: its code or its default.
    char next[kLineSizeLimit];
    if (!ReadNextLine(next))
        return nullptr;
    PPDStream nextLine(next, static_cast<int64_t>(std::strlen(next)));
    char keyword[kLineSizeLimit];
    if (!NextToken(nextLine, keyword, kMainKeywordDelimiters, true))
        return nullptr;
    if (IsJobNoteCodeKeyword(keyword, optionName)) {
        unsigned char code[kQuotesStringSizeLimit];
        GetPostscriptString(nextLine, code, sizeof code);
    } else if (std::strncmp(keyword, "*%Default", 9) == 0) {
        char text[kLineSizeLimit];
        GetQuotedString(nextLine, text, sizeof text);
    }
    return nullptr;
}

PPDXErrorObj* KWOPPD::ParseSpecialOption(PPDStream&) { return nullptr; }

PPDXErrorObj* KWOPPD::ParseCustomPageSize(PPDStream&, char const*) { return nullptr; }

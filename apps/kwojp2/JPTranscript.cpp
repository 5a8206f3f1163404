/*
 * Writes transcript records to the named file, one escaped line each.
 */
#include "JPTranscript.h"

#include <cstdio>

std::string JPTranscript::Escape(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\\':
            escaped += "\\\\";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\t':
            escaped += "\\t";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

void JPTranscript::Record(std::string_view name, int result, std::string_view payload) {
    if (mPath.empty())
        return;
    // The file is opened in append mode and closed for every record, so each line is written out
    // per call; an open failure drops the record.
    std::FILE* file = std::fopen(mPath.c_str(), "a");
    if (!file)
        return;
    std::string line =
        std::string(name) + "\t" + std::to_string(result) + "\t" + Escape(payload) + "\n";
    std::fwrite(line.data(), 1, line.size(), file);
    std::fclose(file);
}

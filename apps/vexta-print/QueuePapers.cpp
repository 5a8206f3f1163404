/*
 * Reads a queue's PPD line by line into a list of papers and its default. "*PageSize" lines add
 * each paper once by case-insensitive name, "*PaperDimension" lines then fill in its width and
 * height, and papers still without a size take one of the known sizes by name. Find and Default
 * look papers up in that list. The two PaperInfo builders turn a listed paper or a custom size
 * into the page format's paper, with the rectangle holding height before width.
 */
#include "QueuePapers.h"

#include "platform/TrimBlanks.h"

#include <strings.h>

#include <cstdlib>
#include <fstream>

namespace {

// Sizes of common papers, for PPDs that give no "*PaperDimension".
struct KnownSize {
    const char* name;
    double width, height;
};
// Widths and heights in points, e.g. A4 is 595 x 842.
constexpr KnownSize kKnownSizes[] = {
    {"Letter", 612, 792},    {"Legal", 612, 1008}, {"Tabloid", 792, 1224}, {"Ledger", 1224, 792},
    {"Executive", 522, 756}, {"A3", 842, 1191},    {"A4", 595, 842},       {"A5", 420, 595},
    {"B4", 729, 1032},       {"B5", 516, 729},
};

// The length check is needed because strncasecmp compares only a.size() bytes, so "A4" would
// otherwise match "A4X".
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// "*Keyword Option/Text: value" → option, text and value.
bool SplitMainLine(std::string_view line, std::string_view keyword, std::string_view& option,
                   std::string_view& text, std::string_view& value) {
    // The keyword must be followed by a blank, so a line whose keyword merely starts with
    // "*PageSize" is not taken as a page size.
    if (!line.starts_with(keyword) || line.size() <= keyword.size() ||
        (line[keyword.size()] != ' ' && line[keyword.size()] != '\t'))
        return false;
    std::string_view rest = line.substr(keyword.size());
    size_t colon = rest.find(':');
    if (colon == std::string_view::npos)
        return false;
    std::string_view head = platform::TrimBlanks(rest.substr(0, colon));
    value = platform::TrimBlanks(rest.substr(colon + 1));
    // For "*PageSize A4/A4 210 x 297 mm: ..." the option is "A4" and the text "A4 210 x 297 mm";
    // without a slash the text is the option itself.
    size_t slash = head.find('/');
    option = platform::TrimBlanks(head.substr(0, slash));
    text = slash == std::string_view::npos ? option : platform::TrimBlanks(head.substr(slash + 1));
    return !option.empty();
}

} // namespace

QueuePapers QueuePapers::Read(const std::string& ppdPath) {
    QueuePapers papers;
    std::ifstream in(ppdPath);
    std::string line;
    while (std::getline(in, line)) {
        std::string_view option, text, value;
        if (line.starts_with("*DefaultPageSize:")) {
            // 17 is the length of "*DefaultPageSize:"; the rest of the line, trimmed, is the
            // default's name.
            papers.mDefault = std::string(platform::TrimBlanks(std::string_view(line).substr(17)));
        } else if (SplitMainLine(line, "*PageSize", option, text, value)) {
            // A repeated page size keeps its first entry and text.
            if (!papers.Find(option))
                papers.mPapers.push_back({std::string(option), std::string(text), 0, 0});
        } else if (SplitMainLine(line, "*PaperDimension", option, text, value)) {
            // Only papers already listed, matched by exact name, take a dimension; the quoted
            // value "595 842" gives width 595 and height 842.
            for (Paper& paper : papers.mPapers)
                if (paper.name == option && value.size() > 2 && value.front() == '"') {
                    std::string numbers(value.substr(1));
                    char* end = nullptr;
                    paper.width = std::strtod(numbers.c_str(), &end);
                    paper.height = std::strtod(end, nullptr);
                }
        }
    }
    // Any paper whose size is missing or not positive falls back to a common paper of the same
    // name, if there is one.
    for (Paper& paper : papers.mPapers)
        if (paper.width <= 0 || paper.height <= 0)
            for (const KnownSize& known : kKnownSizes)
                if (SameName(paper.name, known.name)) {
                    paper.width = known.width;
                    paper.height = known.height;
                }
    return papers;
}

std::optional<QueuePapers::Paper> QueuePapers::Find(std::string_view name) const {
    for (const Paper& paper : mPapers)
        if (SameName(paper.name, name))
            return paper;
    return std::nullopt;
}

std::optional<QueuePapers::Paper> QueuePapers::Default() const {
    // An unset or unknown default name falls through to the first listed paper.
    if (auto paper = Find(mDefault))
        return paper;
    if (mPapers.empty())
        return std::nullopt;
    return mPapers.front();
}

platform::printing::PaperInfo QueuePapers::PaperInfoFor(const Paper& paper) {
    platform::printing::PaperInfo info;
    info.ppdPaperName = paper.name;
    if (SameName(paper.name, "Letter"))
        info.paperName = "US Letter";
    else if (SameName(paper.name, "Legal"))
        info.paperName = "US Legal";
    else
        info.paperName = paper.text;
    info.customPaper = false;
    info.unadjustedPaperRect = {0, 0, paper.height, paper.width};
    return info;
}

platform::printing::PaperInfo QueuePapers::CustomPaperInfo(const std::string& name, double width,
                                                           double height) {
    platform::printing::PaperInfo info;
    info.ppdPaperName = name;
    info.paperName = name;
    info.customPaper = true;
    info.unadjustedPaperRect = {0, 0, height, width};
    return info;
}

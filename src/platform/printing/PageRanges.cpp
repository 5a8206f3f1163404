/*
 * Parses comma-separated page lists into spans, writes them back as text, tests pages against
 * them, and uses them to cut and reorder the pages of a PostScript document. Parse splits the text
 * at commas, splits each part at its first dash, and turns each side into a page number with Page.
 * The spans keep the order they were written in, without sorting or merging, and both Text and
 * Contains read them in that order. SelectPostScriptPages scans the lines once to find where pages
 * and the trailer start, then joins the prologue, the chosen page slices and the trailer.
 */
#include "platform/printing/PageRanges.h"

#include <algorithm>

namespace platform::printing {

namespace {

void SetError(std::string* error, std::string text) {
    if (error)
        *error = std::move(text);
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

std::optional<int> Page(std::string_view text) {
    text = Trim(text);
    // Six digits at most keeps a page at or below kMaxPage (999999), so the int cannot overflow;
    // "1234567" is refused.
    if (text.empty() || text.size() > 6)
        return std::nullopt;
    int page = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        page = page * 10 + (c - '0');
    }
    // Digits that add up to zero, such as "0" or "000", are refused.
    if (page < 1)
        return std::nullopt;
    return page;
}

} // namespace

std::optional<PageRanges> PageRanges::Parse(std::string_view text, std::string* error) {
    PageRanges ranges;
    if (Trim(text).empty()) {
        SetError(error, "no pages given");
        return std::nullopt;
    }
    while (true) {
        // For "1-3,5" the first part is "1-3", then "5". An empty part, as in "1,,2" or a trailing
        // "1,", reaches Page as "" and fails.
        size_t comma = text.find(',');
        std::string_view part = text.substr(0, comma);
        size_t dash = part.find('-');
        // A second dash, as in "1-2-3", leaves "2-3" for Page, which refuses the '-'.
        std::optional<int> first = Page(part.substr(0, dash));
        std::optional<int> last =
            dash == std::string_view::npos ? first : Page(part.substr(dash + 1));
        if (!first || !last) {
            SetError(error, "\"" + std::string(Trim(part)) +
                                "\" is no page or span of pages (pages count from 1)");
            return std::nullopt;
        }
        if (*last < *first) {
            SetError(error, "the span \"" + std::string(Trim(part)) + "\" ends before it starts");
            return std::nullopt;
        }
        // Repeats and overlaps are kept as given: "1,1" yields two spans.
        ranges.mRanges.push_back({*first, *last});
        if (comma == std::string_view::npos)
            break;
        text.remove_prefix(comma + 1);
    }
    return ranges;
}

std::string PageRanges::Text() const {
    std::string text;
    for (const Range& range : mRanges) {
        if (!text.empty())
            text += ',';
        text += std::to_string(range.first);
        // A parsed "3-3" is written back as "3".
        if (range.last != range.first)
            text += '-' + std::to_string(range.last);
    }
    return text;
}

bool PageRanges::Contains(int page) const {
    return std::any_of(mRanges.begin(), mRanges.end(),
                       [page](const Range& r) { return page >= r.first && page <= r.last; });
}

std::string SelectPostScriptPages(const std::string& document, const PageRanges* ranges,
                                  bool reverse) {
    // Line starts of the page comments and of the trailer.
    std::vector<size_t> pages;
    size_t trailer = std::string::npos;
    for (size_t at = 0; at < document.size();) {
        size_t end = document.find('\n', at);
        std::string_view line(document.data() + at,
                              (end == std::string::npos ? document.size() : end) - at);
        if (line.starts_with("%%Page:"))
            pages.push_back(at);
        else if (!pages.empty() && (line.starts_with("%%Trailer") || line.starts_with("%%EOF")) &&
                 trailer == std::string::npos)
            trailer = at;
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    if (pages.empty())
        return document;
    if (trailer == std::string::npos)
        trailer = document.size();
    std::vector<std::string_view> chosen;
    for (size_t i = 0; i < pages.size(); ++i) {
        // Pages are numbered by the order of their %%Page: comments, from 1, whatever number a
        // comment itself carries.
        if (ranges && !ranges->Contains(static_cast<int>(i) + 1))
            continue;
        // Each page runs up to the next page comment, or to the trailer for the last page.
        size_t end = i + 1 < pages.size() ? pages[i + 1] : trailer;
        chosen.emplace_back(document.data() + pages[i], end - pages[i]);
    }
    if (reverse)
        std::reverse(chosen.begin(), chosen.end());
    // With pages starting at 100 and 300 and the trailer at 500, asking for page 2 gives bytes
    // 0-99, then 300-499, then 500 to the end.
    std::string out = document.substr(0, pages.front());
    for (std::string_view page : chosen)
        out += page;
    out += document.substr(trailer);
    return out;
}

} // namespace platform::printing

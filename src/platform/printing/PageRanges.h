// PageRanges: the pages a user asks for, as "1-3,5": single pages and spans,
// in the form the print system's "page-ranges" job option takes. Pages count
// from 1; a span's end is not before its start.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::printing {

class PageRanges {
public:
    struct Range {
        int first = 1, last = 1;
    };
    static constexpr int kMaxPage = 999999;

    // Blanks around numbers are allowed; nothing, with `error` set, for an
    // empty text, a page 0, a reversed span or anything but digits, "-" and ",".
    static std::optional<PageRanges> Parse(std::string_view text, std::string* error);

    // "1-3,5" (a span of one page written as the page).
    std::string Text() const;
    bool Contains(int page) const;
    const std::vector<Range>& Ranges() const { return mRanges; }

private:
    std::vector<Range> mRanges;
};

// The pages of a PostScript document with DSC page comments ("%%Page:"),
// `ranges` selected (all when null) and in reverse order when asked: the
// prologue and setup, the pages, then the trailer. A document without page
// comments is returned as it is (its pages cannot be told apart).
std::string SelectPostScriptPages(const std::string& document, const PageRanges* ranges,
                                  bool reverse);

} // namespace platform::printing

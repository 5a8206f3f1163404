// Page ranges as the dialog takes them, the job options they become, and the
// local print system's selection of PostScript pages.
#include <gtest/gtest.h>

#include "platform/printing/JobOptions.h"
#include "platform/printing/PageRanges.h"
#include "platform/printing/PrintSettings.h"

namespace printing = platform::printing;

namespace {

// The table pairs each input with the text Parse must give back. Accepted input comes back
// normalised: spaces around numbers, dashes and commas vanish, and a one-page span such as 3-3
// becomes 3.
TEST(PageRangesTest, ParsesPagesAndSpansAndRefusesWhatIsNoPage) {
    struct Case {
        const char* text;
        const char* canonical; // null: refused
    };
    // The refused inputs are empty text, page zero, a backwards span, an empty item between
    // commas, a span missing either end, a letter, and an upper page too large to accept.
    const Case cases[] = {
        {"1-3,5", "1-3,5"}, {" 2 - 4 , 7 ", "2-4,7"}, {"6", "6"},       {"3-3", "3"},
        {"", nullptr},      {"0", nullptr},           {"4-2", nullptr}, {"1,,2", nullptr},
        {"-3", nullptr},    {"2-", nullptr},          {"a", nullptr},   {"1-9999999", nullptr},
    };
    for (const Case& c : cases) {
        std::string error;
        auto ranges = printing::PageRanges::Parse(c.text, &error);
        if (!c.canonical) {
            EXPECT_FALSE(ranges) << c.text;
            EXPECT_FALSE(error.empty()) << c.text;
            continue;
        }
        ASSERT_TRUE(ranges) << c.text << ": " << error;
        EXPECT_EQ(ranges->Text(), c.canonical);
    }
    // With 1-3,5, Contains finds 2 inside the first span and 5 as the single page, while 4 falls
    // in the gap and 6 lies past the end.
    auto ranges = printing::PageRanges::Parse("1-3,5", nullptr);
    EXPECT_TRUE(ranges->Contains(2) && ranges->Contains(5));
    EXPECT_FALSE(ranges->Contains(4) || ranges->Contains(6));
}

// JobOptionsFromSettings emits page-ranges and outputorder only for values it accepts; an unusable
// value yields no option at all rather than being passed on.
TEST(PageRangesTest, BecomeJobOptionsOnlyWhenUsable) {
    printing::PrintSettings settings;
    settings.SetString(printing::kPageRangesKey, "2-3");
    settings.SetString(printing::kOutputOrderKey, "reverse");
    auto options = printing::JobOptionsFromSettings(settings);
    // Captures options by reference, so it sees the list rebuilt below; (none) marks a missing
    // name.
    auto value = [&](const std::string& name) {
        for (auto& option : options)
            if (option.name == name)
                return option.value;
        return std::string("(none)");
    };
    EXPECT_EQ(value("page-ranges"), "2-3");
    EXPECT_EQ(value("outputorder"), "reverse");
    settings.SetString(printing::kPageRangesKey, "2;rm -rf");
    settings.SetString(printing::kOutputOrderKey, "sideways");
    options = printing::JobOptionsFromSettings(settings);
    EXPECT_EQ(value("page-ranges"), "(none)");
    EXPECT_EQ(value("outputorder"), "(none)");
}

// The prologue before the first page comment and everything from the trailer on are kept whole,
// and only the chosen page sections appear between them.
TEST(PageRangesTest, LocalSelectionKeepsPrologueAndTrailerAroundTheChosenPages) {
    const std::string document = "%!PS\n%%EndComments\nsetup\n"
                                 "%%Page: 1 1\nA\n%%Page: 2 2\nB\n%%Page: 3 3\nC\n"
                                 "%%Trailer\nend\n%%EOF\n";
    auto ranges = printing::PageRanges::Parse("1,3", nullptr);
    EXPECT_EQ(
        printing::SelectPostScriptPages(document, &*ranges, false),
        "%!PS\n%%EndComments\nsetup\n%%Page: 1 1\nA\n%%Page: 3 3\nC\n%%Trailer\nend\n%%EOF\n");
    // A null range keeps every page and true reverses their order, giving 3, 2, 1.
    EXPECT_EQ(printing::SelectPostScriptPages(document, nullptr, true),
              "%!PS\n%%EndComments\nsetup\n%%Page: 3 3\nC\n%%Page: 2 2\nB\n%%Page: 1 1\nA\n"
              "%%Trailer\nend\n%%EOF\n");
    // Without page comments the pages cannot be told apart: all of it goes.
    EXPECT_EQ(printing::SelectPostScriptPages("%!PS\nshowpage\n", &*ranges, true),
              "%!PS\nshowpage\n");
}

} // namespace

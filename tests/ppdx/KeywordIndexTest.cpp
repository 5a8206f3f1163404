// The keyword lookup of the line dispatch: each keyword, and tokens that
// differ from one in a byte, in length or past a zero byte.
#include "PPDX/Utilities/KeywordIndex.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(KeywordIndex, FindsEachKeywordAndNothingElse) {
    static constexpr KeywordIndex<5, 16, 2> kIndex({"*Alpha", "*Bravo", "*%Charlie", "*", ""});
    struct {
        std::string_view token;
        int index;
    } const rows[] = {
        {"*Alpha", 0},   {"*Bravo", 1},   {"*%Charlie", 2}, {"*", 3},
        {"", 4},         {"*Alphb", -1},  {"*Alph", -1},    {"*Alpha ", -1},
        {"*%Charli", -1}, {std::string_view("*Alp\0a", 6), -1},
        {"*a-token-longer-than-sixteen", -1},
    };
    for (auto const& row : rows)
        EXPECT_EQ(kIndex.Find(row.token), row.index) << row.token;
}

} // namespace

// CString: "no text" versus "", comparison rules, in-place edits, conversion
// from platform strings.
#include "KWOUtils/CString.h"

#include "platform/SystemFacts.h"
#include "platform/cf/CFString.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using platform::TextEncoding;

class EncodingScope {
public:
    EncodingScope(TextEncoding system, TextEncoding application)
        : oldSystem(platform::SystemTextEncoding()),
          oldApplication(platform::ApplicationTextEncoding()) {
        platform::SetSystemTextEncoding(system);
        platform::SetApplicationTextEncoding(application);
    }
    ~EncodingScope() {
        platform::SetSystemTextEncoding(oldSystem);
        platform::SetApplicationTextEncoding(oldApplication);
    }

private:
    TextEncoding oldSystem;
    TextEncoding oldApplication;
};

cf::Ref<cf::String const> Utf8(char const* text) {
    return cf::Adopt(cf::String::CreateWithUTF8(text));
}

bool HasText(CString const& s) {
    return static_cast<char const*>(s) != nullptr;
}

TEST(CString, NoTextIsDistinctFromEmptyText) {
    CString none;
    EXPECT_FALSE(HasText(none));
    EXPECT_EQ(none.Size(), 0u);
    EXPECT_TRUE(none.Empty());

    CString empty("");
    EXPECT_TRUE(HasText(empty));
    EXPECT_TRUE(empty.Empty());

    CString fromNull(static_cast<char const*>(nullptr));
    EXPECT_FALSE(HasText(fromNull));

    CString copyOfNone(none);
    EXPECT_FALSE(HasText(copyOfNone));
}

TEST(CString, SetBufferCopiesAndKeepsOwnText) {
    char source[] = "abc";
    CString s(source);
    source[0] = 'x';
    EXPECT_STREQ(s, "abc");
    EXPECT_EQ(s.Size(), 3u);

    s.SetBuffer(s); // its own text: nothing happens
    EXPECT_STREQ(s, "abc");

    s = "longer text";
    EXPECT_EQ(s.Size(), 11u);
    s.SetBuffer(nullptr);
    EXPECT_FALSE(HasText(s));
    EXPECT_EQ(s.Size(), 0u);

    CString t("x");
    t = t; // self-assignment keeps the text
    EXPECT_STREQ(t, "x");
    t.ClearBuffer();
    EXPECT_FALSE(HasText(t));
}

TEST(CString, TextInCallersStorageIsNeverFreedAndLeavesOnChange) {
    char storage[16];
    std::memset(storage, '#', sizeof storage);
    CString s;
    s.SetBufferIn(storage, "abc");
    EXPECT_EQ(static_cast<char const*>(s), storage);
    EXPECT_STREQ(storage, "abc");
    EXPECT_EQ(s.Size(), 3u);

    CString copy(s); // a copy has a block of its own
    EXPECT_NE(static_cast<char const*>(copy), storage);
    EXPECT_STREQ(copy, "abc");

    s.Remove(s + 1, 1); // edits in place
    EXPECT_EQ(static_cast<char const*>(s), storage);
    EXPECT_STREQ(s, "ac");
    EXPECT_EQ(s.Size(), 2u);

    // Any new text takes a block of its own; the storage is left alone (the
    // sanitizer build reports a free of it).
    s + "d";
    EXPECT_NE(static_cast<char const*>(s), storage);
    EXPECT_STREQ(s, "acd");
    EXPECT_EQ(s.Size(), 3u);

    CString t;
    t.SetBufferIn(storage, "xy");
    t.SetBuffer("longer");
    EXPECT_STREQ(t, "longer");
    CString u;
    u.SetBufferIn(storage, nullptr); // no text: nothing goes into the storage
    EXPECT_EQ(static_cast<char const*>(u), nullptr);
    EXPECT_STREQ(storage, "xy");
    u.SetBufferIn(storage, "z");
    // Destroyed while holding the storage: nothing is freed.
}

TEST(CString, Comparison) {
    CString a("a");
    CString none;
    EXPECT_FALSE(a == "b");
    EXPECT_TRUE(a == "a");
    // A right-hand string without text equals anything.
    EXPECT_TRUE(a == none);
    EXPECT_TRUE(CString("") == none);
    EXPECT_TRUE(a == CString("a"));
    EXPECT_FALSE(a == CString("A"));
    // Without text the left side compares like "" instead of faulting.
    EXPECT_TRUE(none == "");
    EXPECT_FALSE(none == "a");
    EXPECT_FALSE(none == CString("a"));
}

TEST(CString, AppendIsInPlace) {
    CString s("ab");
    CString& r = s + "cd";
    EXPECT_EQ(&r, &s);
    EXPECT_STREQ(s, "abcd");
    EXPECT_EQ(s.Size(), 4u);

    CString none;
    none + "";
    EXPECT_FALSE(HasText(none)); // combined length 0: unchanged
    none + "x";
    EXPECT_STREQ(none, "x");

    CString e("");
    e + nullptr;
    EXPECT_STREQ(e, "");
}

TEST(CString, InsertRemoveReplace) {
    CString s("hello world");
    char const* at = s;
    s.Insert(at + 5, ",");
    EXPECT_STREQ(s, "hello, world");
    EXPECT_EQ(s.Size(), 12u);

    at = s;
    s.Insert(at + s.Size(), "!"); // at the end
    EXPECT_STREQ(s, "hello, world!");

    at = s;
    s.Remove(at, 7);
    EXPECT_STREQ(s, "world!");
    EXPECT_EQ(s.Size(), 6u);

    at = s;
    s.Remove(at + 3, 100); // cut at the end, never beyond
    EXPECT_STREQ(s, "wor");
    EXPECT_EQ(s.Size(), 3u);

    CString outside("xyz");
    char const other[] = "abc";
    outside.Insert(other, "!"); // not a place in its text
    outside.Remove(other, 1);
    EXPECT_STREQ(outside, "xyz");

    CString none;
    none.Insert(nullptr, "a");
    EXPECT_FALSE(HasText(none));

    CString r("a.b.c");
    r.Replace(CString("."), CString("--"));
    EXPECT_STREQ(r, "a--b.c");
    EXPECT_EQ(r.Size(), 6u);
    r.Replace(CString("zz"), CString("y"));
    EXPECT_STREQ(r, "a--b.c");
    r.Replace(CString("b"), CString(""));
    EXPECT_STREQ(r, "a--.c");
    none.Replace(CString("a"), CString("b"));
    EXPECT_FALSE(HasText(none));
}

TEST(CString, ContainsIgnoresCase) {
    struct {
        char const* text;
        char const* s;
        bool expected;
    } const rows[] = {
        {"xxabcxx", "ABC", true}, {"xxabcxx", "abd", false}, {"ABC", "abc", true},
        {"ab", "abc", false},     {"abc", "", true},         {"", "a", false},
    };
    for (auto const& row : rows)
        EXPECT_EQ(CString(row.text).Contains(row.s), row.expected) << row.text << " / " << row.s;
    EXPECT_FALSE(CString().Contains("a"));
    EXPECT_FALSE(CString("a").Contains(nullptr));
}

TEST(CString, FromPlatformStringUsesSystemEncodingAndByteLength) {
    EncodingScope scope(platform::kTextEncodingUTF8, platform::kTextEncodingMacRoman);
    auto text = Utf8("caf\xC3\xA9"); // 4 UTF-16 units, 5 UTF-8 bytes
    CString s(text.get());
    EXPECT_STREQ(s, "caf\xC3\xA9");
    EXPECT_EQ(s.Size(), 5u);

    CString none(static_cast<cf::String const*>(nullptr));
    EXPECT_FALSE(HasText(none));
}

TEST(CString, ConstructionAndAssignmentDifferOnFailure) {
    EncodingScope scope(platform::kTextEncodingMacRoman, platform::kTextEncodingMacRoman);
    auto unconvertible = Utf8("\xE4\xB8\xAD"); // not in Mac OS Roman
    CString built(unconvertible.get());
    EXPECT_FALSE(HasText(built));

    CString assigned("old");
    assigned = unconvertible.get();
    ASSERT_TRUE(HasText(assigned));
    EXPECT_STREQ(assigned, "");

    CString fromNull("old");
    fromNull = static_cast<cf::String const*>(nullptr);
    ASSERT_TRUE(HasText(fromNull));
    EXPECT_EQ(fromNull.Size(), 0u);

    CString roman;
    roman = Utf8("caf\xC3\xA9").get();
    EXPECT_STREQ(roman, "caf\x8E"); // é in Mac OS Roman
}

TEST(CString, ConversionNeedingMoreThanTwoBytesPerUnitFails) {
    // Three UTF-8 bytes per UTF-16 unit do not fit the block of twice the
    // UTF-16 length plus one.
    EncodingScope scope(platform::kTextEncodingUTF8, platform::kTextEncodingUTF8);
    auto wide = Utf8("\xE4\xB8\xAD\xE6\x96\x87");
    CString built(wide.get());
    EXPECT_FALSE(HasText(built));
    CString assigned;
    assigned = wide.get();
    EXPECT_STREQ(assigned, "");

    // Mixed text fits as long as the total does.
    auto mixed = Utf8("ab\xE4\xB8\xAD"); // 3 units, 5 bytes <= 6
    CString ok(mixed.get());
    EXPECT_STREQ(ok, "ab\xE4\xB8\xAD");
    EXPECT_EQ(ok.Size(), 5u);
}

} // namespace

// The control base: feature blocks, value injection, flag words, keyword
// validity and the records every control writes.
#include "ControlsTestSupport.h"

#include "PPDX/PPDObjects/Controls/PPDXControl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace controls_test;

namespace {

// The smallest concrete control, of any type (a job note's injection included).
class TestControl : public PPDXControl {
public:
    // The base constructor takes no type, so mType is set after it. Code gives a fresh C-allocated
    // copy of ps, or null when ps is empty, which is why a control built without code saves no
    // PSData record.
    TestControl(char const* keyword, PointerList& flags, std::string_view ps = {},
                CNTL_TYPE type = CNTL_RANGE)
        : PPDXControl(keyword, Str("Name").get(), flags, Code(ps), static_cast<long>(ps.size()),
                      true, nullptr) {
        mType = type;
    }
    // Rebuilds a control from the records a Save left in settings under id, as the round-trip test
    // reads them back.
    TestControl(Settings& settings, int id) : PPDXControl(settings, id, nullptr) {}

    // The pure virtual members get do-nothing bodies, since the tests here reach only the code the
    // base class implements.
    void ResetToDefaultValue() override {}
    std::int32_t Restore(Settings&, int) override { return 0; }
    cf::String const* CopyCurrentControlValueString() override {
        return cf::String::CreateWithUTF8("");
    }
    void SetCurrentControlWithCFString(cf::String const*) override {}
};

// Runs GeneratePSOutputData twice: with a null output it only measures, then it writes into a
// buffer of exactly that length, and the two counts must match. With nullData the byte pointer is
// null while the length still comes from data.
std::string Block(PPDXControl const& control, std::string_view data, char const* option, bool wrap,
                  bool nullData = false) {
    auto const* bytes = nullData ? nullptr : reinterpret_cast<unsigned char const*>(data.data());
    long length =
        control.GeneratePSOutputData(nullptr, bytes, static_cast<long>(data.size()), option, wrap);
    std::string out(static_cast<size_t>(length), '\0');
    long written = control.GeneratePSOutputData(reinterpret_cast<unsigned char*>(out.data()), bytes,
                                                static_cast<long>(data.size()), option, wrap);
    EXPECT_EQ(written, length);
    return out;
}

// Inject allocates the result itself and returns its length. The buffer is released with
// std::free, and the byte at out[length] must be a terminating NUL. A non-negative templateLength
// replaces the view's size, so only a prefix of the template is read.
std::string InjectInto(PPDXControl& control, std::string_view templ, char const* value,
                       long templateLength = -1) {
    unsigned char* out = nullptr;
    long length = control.Inject(
        control.Keyword(), reinterpret_cast<unsigned char const*>(templ.data()),
        templateLength < 0 ? static_cast<long>(templ.size()) : templateLength, value, out);
    EXPECT_NE(out, nullptr);
    if (!out)
        return "(null)";
    EXPECT_EQ(out[length], '\0');
    std::string result(reinterpret_cast<char*>(out), static_cast<size_t>(length));
    std::free(out);
    return result;
}

TEST(PPDXControlTest, FeatureBlocksWithAndWithoutCode) {
    FlagList flags;
    TestControl control("*KWDuplex", flags.list);
    struct Case {
        std::string_view data;
        bool nullData;
        bool wrap;
        std::string expected;
    } cases[] = {
        {"<</Duplex true>> setpagedevice\n", false, true,
         "%%BeginFeature: *KWDuplex On\n<</Duplex true>> setpagedevice\n%%EndFeature\n"},
        {"", true, true, "%%BeginFeature: *KWDuplex On\n\n%%EndFeature\n"},
        {"", false, true, "%%BeginFeature: *KWDuplex On\n\n%%EndFeature\n"},
        {"code", false, false, "code"},
        {"", true, false, "\n"},
    };
    for (Case const& c : cases) {
        std::string block = Block(control, c.data, "On", c.wrap, c.nullData);
        EXPECT_EQ(block, c.expected);
        if (c.wrap) {
            // An empty or null body still yields one newline between the two lines. For the first
            // case: 16 for "%%BeginFeature: ", 9 for the keyword, 1 space, 2 for "On", 1 newline,
            // the 31 data bytes and 13 for "%%EndFeature" with its newline.
            size_t middle = c.data.empty() ? 1 : c.data.size();
            EXPECT_EQ(block.size(), 16 + 9 + 1 + 2 + 1 + middle + 13);
        }
    }
}

// A job note turns its value into hex digits in angle brackets, replacing the surrounding
// parentheses when there are any, and HexEncoded then reports true. Inside a %% comment line, or
// with an empty value, the text goes in plain. A range only doubles backslashes. Every placeholder
// for the control's own keyword is replaced, a null value removes it, and other keywords stay as
// they are.
TEST(PPDXControlTest, InjectOnEveryTemplateKind) {
    struct Case {
        char const* what;
        CNTL_TYPE type;
        std::string_view templ;
        char const* value;
        std::string expected;
        bool hex;
    } cases[] = {
        {"range in a string literal", CNTL_RANGE, "(<*Note>) show", "AB", "(AB) show", false},
        {"job note in a string literal", CNTL_JOBNOTE, "(<*Note>) show", "AB", "<4142> show", true},
        {"job note outside parentheses", CNTL_JOBNOTE, "/N <*Note> def", "\xE9z", "/N <E97A> def",
         true},
        {"job note comment", CNTL_JOBNOTE, "%%KWNote: <*Note>\n", "a\\b", "%%KWNote: a\\b\n",
         false},
        {"range backslashes doubled", CNTL_RANGE, "(<*Note>)", "a\\b", "(a\\\\b)", false},
        {"every placeholder", CNTL_RANGE, "<*Note> <*Note> def", "5", "5 5 def", false},
        {"empty job note value", CNTL_JOBNOTE, "(<*Note>) show", "", "() show", false},
        {"null value", CNTL_RANGE, "x<*Note>y", nullptr, "xy", false},
        {"no placeholder", CNTL_RANGE, "1 setcopies", "7", "1 setcopies", false},
        {"other keyword left alone", CNTL_RANGE, "<*Other> <*Note>", "3", "<*Other> 3", false},
    };
    // A fresh control per case, so HexEncoded reflects only this injection.
    for (Case const& c : cases) {
        FlagList flags;
        TestControl control("*Note", flags.list, {}, c.type);
        EXPECT_EQ(InjectInto(control, c.templ, c.value), c.expected) << c.what;
        EXPECT_EQ(control.HexEncoded(), c.hex) << c.what;
    }
}

TEST(PPDXControlTest, InjectUsesOnlyTheTemplateLength) {
    FlagList flags;
    TestControl control("*N", flags.list);
    // The length 8 covers only "<*N> def", so the trailing text never reaches the output. An empty
    // template still yields an allocated, empty result.
    EXPECT_EQ(InjectInto(control, "<*N> def trailing", "9", 8), "9 def");
    EXPECT_EQ(InjectInto(control, "", "9"), "");
}

// The constructor moves the CString words out of the list, which leaves FlagList's destructor
// nothing to delete. The words keep their order and are walked with an internal cursor that stays
// at null once past the end.
TEST(PPDXControlTest, FlagWordsAndQueries) {
    FlagList flags{"Dynamic", "Setup", "MacIS", "DriverUserDisplayHidden"};
    TestControl control("*Opt", flags.list);
    EXPECT_TRUE(flags.list.Empty()) << "the control takes the words over";
    EXPECT_EQ(control.ControlFlagCount(), 4u);
    std::vector<std::string> walked;
    for (char const* f = control.FirstControlFlag(); f; f = control.NextControlFlag())
        walked.push_back(f);
    EXPECT_EQ(walked,
              (std::vector<std::string>{"Dynamic", "Setup", "MacIS", "DriverUserDisplayHidden"}));
    EXPECT_EQ(control.NextControlFlag(), nullptr);
    EXPECT_TRUE(control.IsDynamic());
    EXPECT_TRUE(control.IsSetup());
    // IsMacImgShift answers to the word MacIS and IsNoVextaDriverUI to DriverUserDisplayHidden, as
    // the flags given above show.
    EXPECT_TRUE(control.IsMacImgShift());
    EXPECT_TRUE(control.IsNoVextaDriverUI());
    EXPECT_FALSE(control.IsCommand());
    EXPECT_FALSE(control.IsSpooler());
    EXPECT_FALSE(control.IsMacFJN());
    // Lookup compares exactly, so case matters, and a null word is never found.
    EXPECT_FALSE(control.FindControlFlag("dynamic")) << "case-sensitive";
    EXPECT_FALSE(control.FindControlFlag(nullptr));

    FlagList none;
    TestControl bare("*Opt", none.list);
    EXPECT_EQ(bare.FirstControlFlag(), nullptr);
    EXPECT_FALSE(bare.IsNoVextaDriverUI());
}

// Only null and the four exact keywords marked false are refused. A change in one letter's case,
// or an added suffix, makes a keyword valid again.
TEST(PPDXControlTest, ValidKeyword) {
    struct Case {
        char const* keyword;
        bool valid;
    } cases[] = {
        {nullptr, false},
        {"*KWTintGuard", false},
        {"*KW_PROP_TG_CRD_TEXT_HT", false},
        {"*KW_PROP_LOCAL_KWLANDSCAPE", false},
        {"*KW_PROP_WATERMARK", false},
        {"*KWTintguard", true},
        {"*KW_PROP_WATERMARK_X", true},
        {"*PageSize", true},
        {"", true},
    };
    for (Case const& c : cases)
        EXPECT_EQ(PPDXControl::ValidKeyword(c.keyword), c.valid)
            << (c.keyword ? c.keyword : "(null)");
}

// Save writes a 2-byte order record, the PostScript bytes as they are, and the flag words each
// followed by a bar, the last one included. The rebuilt control reads all three back. A control
// with no flags and no code writes neither the flags record nor the PostScript record.
TEST(PPDXControlTest, SavesOrderCodeAndFlagsWithTrailingBar) {
    Settings store;
    FlagList flags{"Dynamic", "Setup"};
    TestControl control("*Opt", flags.list, "1 dict");
    ASSERT_EQ(control.Save(store, 5001), 0);
    EXPECT_EQ(RecordSize(store, tagCNTL_Order, 5001), 2u);
    EXPECT_EQ(Record(store, tagCNTL_PSData, 5001), "1 dict");
    EXPECT_EQ(Record(store, tagCNTL_CntlFlags, 5001), "Dynamic|Setup|");

    TestControl rebuilt(store, 5001);
    EXPECT_STREQ(rebuilt.Keyword(), "*Opt");
    EXPECT_EQ(rebuilt.ControlFlagCount(), 2u);
    EXPECT_TRUE(rebuilt.IsDynamic());
    EXPECT_TRUE(rebuilt.IsSetup());
    EXPECT_EQ(std::string(reinterpret_cast<char const*>(rebuilt.PSData()),
                          static_cast<size_t>(rebuilt.PSDataLength())),
              "1 dict");

    FlagList none;
    TestControl bare("*Bare", none.list);
    ASSERT_EQ(bare.Save(store, 5002), 0);
    EXPECT_FALSE(HasRecord(store, tagCNTL_CntlFlags, 5002));
    EXPECT_FALSE(HasRecord(store, tagCNTL_PSData, 5002));
}

// Reading splits the flag record at bars and skips empty words, so "||A||B" gives A, then B. The
// order record holds a 4-byte int32 here, but Save writes that record as 2 bytes; the rebuild
// ignores it and Order stays 0.
TEST(PPDXControlTest, RebuildDropsEmptyFlagWordsAndOddOrderRecords) {
    Settings store;
    std::string flags = "||A||B";
    ASSERT_EQ(store.Add(tagCNTL_CntlFlags, 5001, flags.data(), static_cast<uint32_t>(flags.size())),
              0);
    int32_t order = 7;
    ASSERT_EQ(store.Add(tagCNTL_Order, 5001, &order, sizeof order), 0);
    TestControl control(store, 5001);
    std::vector<std::string> walked;
    for (char const* f = control.FirstControlFlag(); f; f = control.NextControlFlag())
        walked.push_back(f);
    EXPECT_EQ(walked, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(control.Order(), 0) << "an order record of 4 bytes is not read";
}

} // namespace

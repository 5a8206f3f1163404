// Boolean, integer range, decimal range and custom page size controls:
// states and values, value strings both ways, feature blocks and records.
#include "ControlsTestSupport.h"

#include "PPDX/PPDObjects/Controls/PPDXBooleanControl.h"
#include "PPDX/PPDObjects/Controls/PPDXCustomPageSizeControl.h"
#include "PPDX/PPDObjects/Controls/PPDXFloatRangeControl.h"
#include "PPDX/PPDObjects/Controls/PPDXRangeControl.h"
#include "PPDX/UIConstraints/UIConstraints.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

using namespace controls_test;

namespace {

// The same lookup as the pop-up tests: key to id, id to the current option's id, then back to
// text, or (none).
std::string Reported(UIConstraints& constraints, char const* key) {
    CStringSoup* soup = constraints.GetConstraintStrings();
    long id = constraints.GetCurrentValues().GetItem(soup->Find(key));
    return id < 0 ? "(none)" : soup->Find(id);
}

// The true side has On text and a 32-byte code, the length of the setpagedevice line. The false
// side has Off text and no code; withCodes false leaves the true side without code too.
std::unique_ptr<PPDXBooleanControl> MakeBoolean(bool defaultState, UIConstraints* constraints,
                                                bool withCodes = true) {
    FlagList flags;
    return std::make_unique<PPDXBooleanControl>(
        "*KWCollate", Str("Collate").get(), flags.list, true, new CString("On"),
        withCodes ? Code("<</Collate true>> setpagedevice\n") : nullptr, withCodes ? 32 : 0,
        new CString("Off"), nullptr, 0, defaultState, constraints);
}

// The code length is the template's size, so an empty template gives a zero-length code.
std::unique_ptr<PPDXRangeControl> MakeRange(long minimum, long maximum, long increment,
                                            long defaultValue,
                                            std::string_view templ = "<*Copies> setcopies\n") {
    FlagList flags;
    return std::make_unique<PPDXRangeControl>("*Copies", Str("Copies").get(), flags.list,
                                              Code(templ), static_cast<long>(templ.size()), minimum,
                                              maximum, increment, defaultValue, true);
}

// The default is fixed at 1.0, and the template length is passed as a double.
std::unique_ptr<PPDXFloatRangeControl> MakeFloatRange(double minimum, double maximum,
                                                      double increment,
                                                      std::string_view templ = "<*Gamma> g\n") {
    FlagList flags;
    return std::make_unique<PPDXFloatRangeControl>("*Gamma", Str("Gamma").get(), flags.list,
                                                   Code(templ), static_cast<double>(templ.size()),
                                                   minimum, maximum, increment, 1.0, true);
}

// The store hears True at construction and False after SetValue(false); with no false code, the
// False block has an empty line.
TEST(BooleanControlTest, StatesReportsAndFeatureBlocks) {
    UIConstraints constraints;
    auto control = MakeBoolean(true, &constraints);
    EXPECT_TRUE(control->IsTrue());
    EXPECT_TRUE(control->DefaultState());
    EXPECT_EQ(Reported(constraints, "*KWCollate"), "True");
    EXPECT_STREQ(control->TrueDisplayText(), "On");
    EXPECT_STREQ(control->FalseDisplayText(), "Off");
    EXPECT_EQ(Render(*control),
              "%%BeginFeature: *KWCollate True\n<</Collate true>> setpagedevice\n%%EndFeature\n");
    control->SetValue(false);
    EXPECT_EQ(Reported(constraints, "*KWCollate"), "False");
    EXPECT_EQ(Render(*control), "%%BeginFeature: *KWCollate False\n\n%%EndFeature\n");
    control->ResetToDefaultValue();
    EXPECT_TRUE(control->IsTrue());
}

// A string reads as true when it begins with true in any case, so Trueish counts. Anything else
// reads as false, including a leading space or Tru. Each case first sets the opposite state, so a
// call that changed nothing would fail; null sets false.
TEST(BooleanControlTest, ValueStringsBothWays) {
    struct Case {
        char const* value;
        bool state;
    } cases[] = {
        {"True", true}, {"TRUE", true}, {"tRuE", true}, {"Trueish", true}, {"False", false},
        {"", false},    {"Tru", false}, {"Yes", false}, {" True", false},
    };
    auto control = MakeBoolean(false, nullptr);
    for (Case const& c : cases) {
        control->SetValue(!c.state);
        control->SetCurrentControlWithCFString(Str(c.value).get());
        EXPECT_EQ(control->IsTrue(), c.state) << c.value;
        EXPECT_EQ(Take(control->CopyCurrentControlValueString()), c.state ? "True" : "False");
    }
    control->SetValue(true);
    control->SetCurrentControlWithCFString(nullptr);
    EXPECT_FALSE(control->IsTrue());
}

TEST(BooleanControlTest, RecordsRebuildAndRestoreWithoutReporting) {
    UIConstraints constraints;
    auto control = MakeBoolean(true, &constraints);
    control->SetValue(false);
    Settings store;
    // Each part gets its own record, with four-byte states and the texts, and the false code is
    // skipped because it is null.
    ASSERT_EQ(control->Save(store, 5001), 0);
    EXPECT_EQ(RecordSize(store, tagBooleanControl, 5001), 1u);
    EXPECT_EQ(RecordSize(store, tagBC_CurrentVal, 5001), 4u);
    EXPECT_EQ(RecordSize(store, tagBC_DefaultVal, 5001), 4u);
    EXPECT_EQ(Record(store, tagBC_TrueDispText, 5001), "On");
    EXPECT_EQ(Record(store, tagBC_FalseDispText, 5001), "Off");
    EXPECT_TRUE(HasRecord(store, tagBC_TruePSData, 5001));
    EXPECT_FALSE(HasRecord(store, tagBC_FalsePSData, 5001));

    UIConstraints rebuiltConstraints;
    PPDXBooleanControl rebuilt(store, 5001, &rebuiltConstraints);
    EXPECT_FALSE(rebuilt.IsTrue());
    EXPECT_TRUE(rebuilt.DefaultState());
    EXPECT_STREQ(rebuilt.TrueDisplayText(), "On");
    EXPECT_EQ(Reported(rebuiltConstraints, "*KWCollate"), "False") << "told at construction only";

    // Restore changes the state without telling the store. An id with no records returns
    // kSettingsItemNotFound and keeps the state.
    auto restored = MakeBoolean(true, &constraints);
    EXPECT_EQ(Reported(constraints, "*KWCollate"), "True");
    EXPECT_EQ(restored->Restore(store, 5001), 0);
    EXPECT_FALSE(restored->IsTrue());
    EXPECT_EQ(Reported(constraints, "*KWCollate"), "True") << "Restore does not report";

    EXPECT_EQ(restored->Restore(store, 5009), kSettingsItemNotFound);
    EXPECT_FALSE(restored->IsTrue());
}

// SetValue rounds toward zero to a multiple of the increment counted from zero, then clamps. So 55
// step 10 gives 50, and -17 step 5 gives -15. 4 on 3..100 step 5 rounds to 0 and clamps to 3. 200
// on 0..10 step 4 clamps to 10, off the step grid. A zero step skips rounding, a negative one acts
// like its size, and LONG_MIN stays put.
TEST(RangeControlTest, SnapsTowardZeroThenClamps) {
    struct Case {
        long minimum, maximum, increment, value, expected;
    } cases[] = {
        {1, 999, 1, 0, 1},      {1, 999, 1, 1000, 999},
        {0, 100, 10, 55, 50},   {0, 100, 10, -5, 0},
        {3, 100, 5, 4, 3},      {-100, 100, 5, -17, -15},
        {-100, 100, 5, 17, 15}, {0, 100, 0, 57, 57},
        {0, 100, -10, 55, 50},  {LONG_MIN, 0, -1, LONG_MIN, LONG_MIN},
        {0, 10, 3, 11, 9},      {0, 10, 4, 200, 10},
    };
    for (Case const& c : cases) {
        auto range = MakeRange(c.minimum, c.maximum, c.increment, c.minimum);
        range->SetValue(c.value);
        EXPECT_EQ(range->GetValue(), c.expected)
            << c.minimum << ".." << c.maximum << " step " << c.increment << " set " << c.value;
    }
}

// A string's leading number is read after spaces, ignoring trailing text, and then rounded and
// clamped: -5, and text with no number, end at the minimum 1, and 5000 at 999.
TEST(RangeControlTest, ValueStringsAndRenderedTemplate) {
    auto range = MakeRange(1, 999, 1, 1);
    struct Case {
        char const* text;
        long value;
    } cases[] = {{"42", 42}, {"  17 copies", 17}, {"abc", 1}, {"-5", 1}, {"5000", 999}};
    for (Case const& c : cases) {
        range->SetCurrentControlWithCFString(Str(c.text).get());
        EXPECT_EQ(range->GetValue(), c.value) << c.text;
        EXPECT_EQ(Take(range->CopyCurrentControlValueString()), std::to_string(c.value));
    }

    range->SetValue(3);
    // Rendering puts the value in place of <*Copies> in the template.
    EXPECT_EQ(Render(*range), "%%BeginFeature: *Copies 3\n3 setcopies\n%%EndFeature\n");
    // The rendered text is kept until SetValue: a restored value shows only after it.
    Settings store;
    int64_t stored = 8;
    ASSERT_EQ(store.Add(tagRC_Val, 5001, &stored, sizeof stored), 0);
    EXPECT_EQ(range->Restore(store, 5001), 0);
    EXPECT_EQ(range->GetValue(), 8);
    EXPECT_EQ(Render(*range), "%%BeginFeature: *Copies 8\n3 setcopies\n%%EndFeature\n");
    range->SetValue(9);
    EXPECT_EQ(Render(*range), "%%BeginFeature: *Copies 9\n9 setcopies\n%%EndFeature\n");

    // An empty template still gives the markers around an empty line.
    auto bare = MakeRange(1, 10, 1, 2, "");
    EXPECT_EQ(Render(*bare), "%%BeginFeature: *Copies 2\n\n%%EndFeature\n");
}

TEST(RangeControlTest, RecordsOfExactSizes) {
    auto range = MakeRange(1, 999, 1, 1);
    range->SetValue(12);
    Settings store;
    ASSERT_EQ(range->Save(store, 5002), 0);
    EXPECT_EQ(RecordSize(store, tagRangeControl, 5002), 1u);
    // Every integer value is written as eight bytes; rebuilt from them, the control has the saved
    // value, limits and default.
    for (uint32_t tag : {tagRC_Val, tagRC_MinVal, tagRC_MaxVal, tagRC_Increment, tagRC_DefaultVal})
        EXPECT_EQ(RecordSize(store, tag, 5002), 8u);
    PPDXRangeControl rebuilt(store, 5002);
    EXPECT_EQ(rebuilt.GetValue(), 12);
    EXPECT_EQ(rebuilt.MinVal(), 1);
    EXPECT_EQ(rebuilt.MaxVal(), 999);
    EXPECT_EQ(rebuilt.DefaultValue(), 1);

    int32_t shortValue = 77;
    // Restore skips a four-byte value record for this id and still returns 0.
    ASSERT_EQ(store.Add(tagRC_Val, 5002, &shortValue, sizeof shortValue), 0);
    EXPECT_EQ(rebuilt.Restore(store, 5002), 0);
    EXPECT_EQ(rebuilt.GetValue(), 12) << "a value record of another size is not read";
    EXPECT_EQ(rebuilt.Restore(store, 5003), kSettingsItemNotFound);
}

// Values are clamped to 0.5..2.0 but never rounded to the increment, so 1.3 with step 0.25 stays.
// The value string has three decimals. The option, in the block and in the template, has four
// decimals, padded to nine characters.
TEST(FloatRangeControlTest, ClampsWithoutSnapping) {
    struct Case {
        float increment, value, expected;
        char const* valueString;
        char const* option;
    } cases[] = {
        {0.1f, 3.0f, 2.0f, "2.000", "   2.0000"},
        {0.1f, 0.1f, 0.5f, "0.500", "   0.5000"},
        {0.25f, 1.3f, 1.3f, "1.300", "   1.3000"},
        {0.0f, 1.5f, 1.5f, "1.500", "   1.5000"},
    };
    for (Case const& c : cases) {
        auto range = MakeFloatRange(0.5, 2.0, c.increment);
        range->SetValue(c.value);
        EXPECT_NEAR(range->GetValue(), c.expected, 1e-6) << c.value;
        EXPECT_EQ(Take(range->CopyCurrentControlValueString()), c.valueString);
        EXPECT_EQ(Render(*range), std::string("%%BeginFeature: *Gamma ") + c.option + "\n" +
                                      c.option + " g\n%%EndFeature\n");
    }
}

// A leading number is read after spaces and before trailing text. nan, inf, text with no number
// and 3.5e38, beyond the largest float, all fall back to the minimum 0.5; 7 clamps to 2.0.
TEST(FloatRangeControlTest, ValueStringsRead) {
    struct Case {
        char const* text;
        float value;
    } cases[] = {{"1.75", 1.75f}, {" 1.5e0x", 1.5f}, {".9", 0.9f},   {"nan", 0.5f},
                 {"inf", 0.5f},   {"abc", 0.5f},     {"7", 2.0f},    {"3.5e38", 0.5f}};
    auto range = MakeFloatRange(0.5, 2.0, 0.0);
    for (Case const& c : cases) {
        range->SetCurrentControlWithCFString(Str(c.text).get());
        EXPECT_FLOAT_EQ(range->GetValue(), c.value) << c.text;
    }
}

TEST(FloatRangeControlTest, RecordsOfExactSizes) {
    auto range = MakeFloatRange(0.5, 2.0, 0.1);
    range->SetValue(1.5f);
    Settings store;
    ASSERT_EQ(range->Save(store, 5004), 0);
    EXPECT_EQ(RecordSize(store, tagFloatRangeControl, 5004), 1u);
    // Decimal records are four bytes each, the size of a float.
    for (uint32_t tag : {tagFC_Val, tagFC_MinVal, tagFC_MaxVal, tagFC_Increment, tagFC_DefaultVal})
        EXPECT_EQ(RecordSize(store, tag, 5004), 4u);
    PPDXFloatRangeControl rebuilt(store, 5004);
    EXPECT_FLOAT_EQ(rebuilt.GetValue(), range->GetValue());
    EXPECT_FLOAT_EQ(rebuilt.MaxVal(), 2.0f);
    EXPECT_FLOAT_EQ(rebuilt.Increment(), 0.1f);
}

// The control sets its own user name, visibility and type. A string gives width then height: one
// number sets both, and a height that does not parse is 0. 5000 is kept although it exceeds every
// constructor number. It has no code and saves no records.
TEST(CustomPageSizeControlTest, SizeValueStrings) {
    FlagList flags;
    PPDXCustomPageSizeControl control("*CustomPrintSize", flags.list, 72, 1000, 72, 2000);
    EXPECT_EQ(Utf8(control.CFStringUserName()), "Custom Page Size");
    EXPECT_TRUE(control.IsVisible());
    EXPECT_EQ(control.Type(), CNTL_CUSTOMPAGESIZE);
    struct Case {
        char const* text;
        float width, height;
    } cases[] = {{"612.000000 792.000000", 612, 792},
                 {"500", 500, 500},
                 {"100.5 abc", 100.5f, 0},
                 {"5000 10", 5000, 10}};
    for (Case const& c : cases) {
        control.SetCurrentControlWithCFString(Str(c.text).get());
        EXPECT_FLOAT_EQ(control.GetWidth(), c.width) << c.text;
        EXPECT_FLOAT_EQ(control.GetHeight(), c.height) << c.text;
    }
    control.SetCurrentControlWithCFString(Str("612.000000 792.000000").get());
    // Both sizes are written with six decimals, separated by a space.
    EXPECT_EQ(Take(control.CopyCurrentControlValueString()), "612.000000 792.000000");
    EXPECT_EQ(control.PostScript(nullptr), 0);
    Settings store;
    EXPECT_EQ(control.Save(store, 5001), 0);
    EXPECT_TRUE(store.Empty());
}

} // namespace

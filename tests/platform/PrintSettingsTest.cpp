// Print settings, the page format's paper-info ticket, and the job options made
// from the settings.
#include "platform/printing/PrintSettings.h"
#include "platform/printing/JobOptions.h"
#include "platform/printing/PageFormat.h"

#include <gtest/gtest.h>

#include "platform/cf/CFArray.h"
#include "platform/cf/CFBoolean.h"
#include "platform/cf/CFNumber.h"
#include "platform/cf/CFString.h"

using namespace platform::printing;

namespace {

cf::Ref<const cf::String> Str(std::string_view text) {
    return cf::Adopt(cf::String::CreateWithUTF8(text));
}

// GetNumber reads a value stored by SetInteger as well as one stored by SetNumber, so copies comes
// back as 3.0.
TEST(PrintSettings, TypedValuesAndRemoval) {
    PrintSettings settings;
    settings.SetString("*KWDuplex", "DuplexTumble");
    settings.SetInteger("copies", 3);
    settings.SetNumber("scale", 0.5);
    settings.SetBoolean("collate", true);

    EXPECT_EQ(settings.GetString("*KWDuplex"), "DuplexTumble");
    EXPECT_EQ(settings.GetNumber("copies"), 3.0);
    EXPECT_EQ(settings.GetNumber("scale"), 0.5);
    EXPECT_EQ(settings.GetBoolean("collate"), true);
    // A value of another type is not converted.
    EXPECT_FALSE(settings.GetString("copies"));
    EXPECT_FALSE(settings.GetBoolean("*KWDuplex"));
    EXPECT_EQ(settings.GetDictionary("*KWDuplex"), nullptr);

    // Setting null and RemoveValue both clear a key; of the four keys set, scale and collate
    // remain, hence a count of 2.
    settings.SetValue("*KWDuplex", nullptr);
    settings.RemoveValue("copies");
    EXPECT_EQ(settings.GetValue("*KWDuplex"), nullptr);
    EXPECT_EQ(settings.GetValue("copies"), nullptr);
    EXPECT_EQ(settings.Values().Count(), 2u);

    // Bytes that are not UTF-8 keep the key, with a replacement character.
    settings.SetString("name", "a\xff");
    // The 0xFF byte becomes U+FFFD, which reads back as its three UTF-8 bytes.
    EXPECT_EQ(settings.GetString("name"), "a\xEF\xBF\xBD");
}

// Building from a dictionary copies it, so later Sets leave the source alone. CopyAsDictionary
// likewise freezes the current contents, so a key added afterwards is absent from the copy.
TEST(PrintSettings, CopiesAreSnapshots) {
    auto saved = cf::Adopt(cf::MutableDictionary::Create());
    saved->SetValue("PCFILENAME", Str("VEXTA.PPD").get());
    PrintSettings settings(*saved);
    settings.SetString("PCFILENAME", "OTHER.PPD");
    EXPECT_EQ(saved->GetValueAs<cf::String>("PCFILENAME")->ToUTF8(), "VEXTA.PPD");

    auto copy = settings.CopyAsDictionary();
    settings.SetString("*KWDuplex", "None");
    EXPECT_EQ(copy->Count(), 1u);
    EXPECT_EQ(copy->GetValueAs<cf::String>("PCFILENAME")->ToUTF8(), "OTHER.PPD");
}

TEST(PageFormat, OrientationOnlyTakesTheFourValues) {
    PageFormat format;
    for (int bad : {0, 5, -1}) {
        EXPECT_FALSE(format.SetOrientation(bad));
        EXPECT_EQ(format.GetOrientation(), Orientation::Portrait);
    }
    EXPECT_TRUE(format.SetOrientation(4));
    EXPECT_EQ(format.GetOrientation(), Orientation::ReverseLandscape);
}

// StorePaperTicket nests a dictionary under the paper-info ticket key holding the PPD paper name,
// the display name, the custom flag and an unadjusted rectangle stored as four numbers;
// LoadPaperTicket reads the same entries back.
TEST(PageFormat, PaperTicketLayoutAndRoundTrip) {
    PageFormat format;
    // The rectangle runs top, left, bottom, right: index 0 is -10 and index 3 is 180, and a
    // reloaded paper gives bottom 290 and left -20.
    format.SetPaper({"Custom.200x300", "My paper", true, {-10, -20, 290, 180}});
    PrintSettings settings;
    format.StorePaperTicket(settings);

    // The panel reads the ticket's entries directly, under these keys.
    const cf::Dictionary* ticket =
        settings.GetDictionary("com.apple.print.subTicket.paper_info_ticket");
    ASSERT_NE(ticket, nullptr);
    EXPECT_EQ(ticket->GetValueAs<cf::String>("com.apple.print.PaperInfo.ppd.PMPaperName")->ToUTF8(),
              "Custom.200x300");
    EXPECT_EQ(ticket->GetValueAs<cf::String>("com.apple.print.PaperInfo.PMPaperName")->ToUTF8(),
              "My paper");
    EXPECT_TRUE(
        ticket->GetValueAs<cf::Boolean>("com.apple.print.PaperInfo.PMCustomPaper")->Value());
    auto* rect = ticket->GetValueAs<cf::Array>("com.apple.print.PaperInfo.PMUnadjustedPaperRect");
    ASSERT_NE(rect, nullptr);
    ASSERT_EQ(rect->Count(), 4u);
    EXPECT_EQ(rect->GetValueAtIndexAs<cf::Number>(0)->DoubleValue(), -10); // top
    EXPECT_EQ(rect->GetValueAtIndexAs<cf::Number>(3)->DoubleValue(), 180); // right

    // A fresh format takes every field from the ticket, and bottom and left confirm the middle
    // entries kept their places.
    PageFormat read;
    ASSERT_TRUE(read.LoadPaperTicket(settings));
    EXPECT_EQ(read.GetPaper().ppdPaperName, "Custom.200x300");
    EXPECT_EQ(read.GetPaper().paperName, "My paper");
    EXPECT_TRUE(read.GetPaper().customPaper);
    EXPECT_EQ(read.GetPaper().unadjustedPaperRect.bottom, 290);
    EXPECT_EQ(read.GetPaper().unadjustedPaperRect.left, -20);
}

// When LoadPaperTicket returns false, the paper already set is left unchanged.
TEST(PageFormat, DamagedTicketsLeaveThePaperAlone) {
    // The ticket always carries the PPD paper name A4 and gets one more entry only when a value is
    // given.
    auto ticketWith = [](const char* key, const cf::Object* value) {
        auto ticket = cf::Adopt(cf::MutableDictionary::Create());
        ticket->SetValue("com.apple.print.PaperInfo.ppd.PMPaperName", Str("A4").get());
        if (value)
            ticket->SetValue(key, value);
        PrintSettings settings;
        settings.SetValue(kPaperInfoTicketKey, ticket.get());
        return settings;
    };
    auto three = cf::Adopt(cf::Array::Create({cf::True(), cf::True(), cf::True()}));
    auto one = cf::Adopt(cf::Number::Create(1));
    auto notNumbers =
        cf::Adopt(cf::Array::Create({one.get(), one.get(), one.get(), Str("x").get()}));

    PrintSettings noTicket;
    noTicket.SetString(kPaperInfoTicketKey, "not a dictionary");
    PrintSettings emptyTicket;
    emptyTicket.SetValue(kPaperInfoTicketKey, cf::Adopt(cf::MutableDictionary::Create()).get());
    // Each entry fails in a different way: no ticket key, a string where the dictionary belongs,
    // an empty dictionary, a rectangle of three booleans, and a rectangle of four entries whose
    // last is a string.
    const PrintSettings damaged[] = {
        PrintSettings(),
        noTicket,
        emptyTicket,
        ticketWith("com.apple.print.PaperInfo.PMUnadjustedPaperRect", three.get()),
        ticketWith("com.apple.print.PaperInfo.PMUnadjustedPaperRect", notNumbers.get()),
    };
    for (const auto& settings : damaged) {
        PageFormat format;
        format.SetPaper({"Letter", "Letter", false, {0, 0, 792, 612}});
        EXPECT_FALSE(format.LoadPaperTicket(settings));
        EXPECT_EQ(format.GetPaper().ppdPaperName, "Letter");
    }
    // Without the custom flag the paper reads as not custom.
    PageFormat format;
    // The PPD paper name alone is enough for a successful load.
    EXPECT_TRUE(format.LoadPaperTicket(ticketWith("unused", nullptr)));
    EXPECT_FALSE(format.GetPaper().customPaper);
    EXPECT_EQ(format.GetPaper().ppdPaperName, "A4");
}

// Only string values become options. The key must be an asterisk followed by a name with no space
// or equals sign, or must start with KWO.PSData and a dot. The asterisk is dropped and an empty
// value is kept.
TEST(JobOptions, PPDKeywordsAndJobDataKeysOnly) {
    PrintSettings settings;
    settings.SetString("*KWDuplex", "DuplexTumble");
    settings.SetString("PCFILENAME", "VEXTA.PPD");
    settings.SetString("KWO.PSData.com.vexta.features", "/tmp/Vexta.temp 1.plist");
    settings.SetBoolean("*KWBooklet", true); // not a string
    settings.SetString("*", "nameless");
    settings.SetString("*Bad Name", "x");
    settings.SetString("*Bad=Name", "x");
    settings.SetString("*PageSize", "");
    settings.SetString("KWO.PSDataX", "no");

    auto options = JobOptionsFromSettings(settings);
    // Of the nine keys set, only the duplex keyword, the job-data key and the empty page size
    // qualify.
    ASSERT_EQ(options.size(), 3u);
    EXPECT_EQ(options[0].name, "KWDuplex");
    EXPECT_EQ(options[0].value, "DuplexTumble");
    EXPECT_EQ(options[1].name, "KWO.PSData.com.vexta.features");
    EXPECT_EQ(options[1].value, "/tmp/Vexta.temp 1.plist");
    EXPECT_EQ(options[2].name, "PageSize");
    EXPECT_EQ(options[2].value, "");
}

// The dialog's copies number becomes a copies option only for whole numbers from 1 to 9999, so 0,
// 2.5 and 10000 add nothing.
TEST(JobOptions, CopiesOfTheDialogWhenAWholeNumberInRange) {
    const std::pair<double, const char*> cases[] = {{1, "1"}, {3, "3"},      {9999, "9999"},
                                                    {0, nullptr}, {2.5, nullptr}, {10000, nullptr}};
    for (auto [copies, expected] : cases) {
        PrintSettings settings;
        settings.SetString("*KWDuplex", "None");
        settings.SetNumber("com.apple.print.PrintSettings.PMCopies", copies);
        auto options = JobOptionsFromSettings(settings);
        // The duplex keyword always gives the first option, so a count of 2 means copies was
        // added.
        ASSERT_EQ(options.size(), expected ? 2u : 1u) << copies;
        if (expected) {
            EXPECT_EQ(options[1].name, "copies");
            EXPECT_EQ(options[1].value, expected);
        }
    }
}

} // namespace

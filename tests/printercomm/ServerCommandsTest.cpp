// Command titles and contents, request identifiers and the dynamic keys.
#include "printercomm/ServerCommands.h"

#include "ppdx/DocumentTestSupport.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

// Two calls must give different values, and each must match the upper-case 8-4-4-4-12 hex pattern.
TEST(ServerCommandsTest, RequestIdentifiersAreFreshUpperCaseUuids) {
    std::string const a = NewRequestIdentifier();
    std::string const b = NewRequestIdentifier();
    std::regex const uuid("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
    EXPECT_TRUE(std::regex_match(a, uuid)) << a;
    EXPECT_NE(a, b);
}

TEST(ServerCommandsTest, EveryCommandHasItsTitleAndContent) {
    std::string const head = RequestHead("ID", "10.1.2.3", "/tmp/q.ppd");
    // The head joins identifier, address and PPD path with "::DELIMIT::".
    EXPECT_EQ(head, "ID::DELIMIT::10.1.2.3::DELIMIT::/tmp/q.ppd");
    // GetServerData appends the keys with no delimiter. Refresh appends "::DELIMIT::" plus the
    // Update name of its kind. Update appends text that already carries its own "::Name::" prefix.
    // PSKWDestination adds a leading "/" to a relative path. LocaleCode yields a value that can be
    // empty, so it is dereferenced here.
    struct Case {
        ServerCommand command;
        char const* title;
        std::string content;
    } const cases[] = {
        {ServerCommands::GetServerData(head, ":DK:PageSize:DK:KWCollate"), "Command_GetServerData",
         head + ":DK:PageSize:DK:KWCollate"},
        {ServerCommands::Refresh(head, RefreshKind::TonerInfo), "Command_GetServerData",
         head + "::DELIMIT::UpdateTonerInfo"},
        {ServerCommands::Refresh(head, RefreshKind::TrayInfo), "Command_GetServerData",
         head + "::DELIMIT::UpdateTrayInfo"},
        {ServerCommands::Refresh(head, RefreshKind::DeviceLinkProfiles), "Command_GetServerData",
         head + "::DELIMIT::UpdateDeviceLinkProfiles"},
        {ServerCommands::Refresh(head, RefreshKind::FFMasters), "Command_GetServerData",
         head + "::DELIMIT::UpdateFFMasters"},
        {ServerCommands::Update(head, ServerCommands::UpdatePreviewCountText("1-3")),
         "Command_UpdateCommands", head + "::UpdatePreviewCount::1-3"},
        {ServerCommands::Update(head, ServerCommands::UpdateColorProfilesText("Coated FOGRA39")),
         "Command_UpdateCommands", head + "::UpdateColorProfiles::Coated FOGRA39"},
        {ServerCommands::Update(head, ServerCommands::UpdateTintGuardOptionsText()),
         "Command_UpdateCommands", head + "::UpdateTintGuardOptions::"},
        {ServerCommands::DeleteUpdateFiles("/Library/Caches/KWO/PagesCountID.txt"),
         "Command_DeleteUpdateFiles", "/Library/Caches/KWO/PagesCountID.txt"},
        {ServerCommands::DeleteServerDataFile("ID"), "Command_DeleteServerDataFile", "ID"},
        {ServerCommands::PrinterQueueNameTXTDelete(), "Command_printerqueuenameTXTDelete", ""},
        {ServerCommands::PSTempFileName("/Library/Caches/KWO/Vexta.tempA1"),
         "Command_PSTempFileName", "/Library/Caches/KWO/Vexta.tempA1"},
        {ServerCommands::WritePSTemp("<plist/>"), "Command_WritePSTemp", "<plist/>"},
        {ServerCommands::PSKWDestination("Library/Caches/KWO/Box1"), "Command_PSKWDestination",
         "/Library/Caches/KWO/Box1"},
        {ServerCommands::KWOPrefs("<plist/>"), "Command_KWOPrefs", "<plist/>"},
        {*ServerCommands::LocaleCode("zh_CN"), "Command_LocaleCode", "zh_CN"},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(c.command.title, c.title);
        EXPECT_EQ(c.command.content, c.content) << c.title;
    }
    // Codes of one character or none give no command.
    EXPECT_FALSE(ServerCommands::LocaleCode("e"));
    EXPECT_FALSE(ServerCommands::LocaleCode(""));
}

class DynamicKeysTest : public document_test::DocumentTest {};

TEST_F(DynamicKeysTest, DynamicControlsOfTheSampleInDocumentOrder) {
    document_test::Document document(
        new KWOPPD(FileRef(std::string(VEXTA_SOURCE_DIR) + "/samples/VextaSample.ppd"), 3));
    // Sets a known display mode before the walk so the next check can prove the walk restores it.
    KWOPPD::Options(kDisplayDefault);
    // Each dynamic keyword is prefixed with ":DK:" and listed in the order it appears in the
    // document.
    EXPECT_EQ(CollectDynamicPPDKeys(*document), ":DK:PageSize:DK:KWCollate");
    EXPECT_EQ(KWOPPD::Options(), kDisplayDefault); // the walk puts the mode back
}

TEST_F(DynamicKeysTest, KeysThatNoLongerFitAreLeftOut) {
    std::string body;
    // 60 dynamic options of 16-byte keywords: ":DK:" + 16 = 20 bytes each.
    for (int i = 0; i < 60; ++i) {
        char keyword[32];
        // "KWDynamicOpt" is 12 characters plus 4 digits, giving the 16-byte keyword.
        std::snprintf(keyword, sizeof keyword, "KWDynamicOpt%04d", i);
        body += std::string("*%KWOFlags *") + keyword + ": Dynamic\n*%KWOGroup *" + keyword +
                " SectA/Finishing\n*OpenUI *" + keyword + "/Opt: PickOne\n*Default" + keyword +
                ": On\n*" + keyword + " On/On: \"\"\n*" + keyword + " Off/Off: \"\"\n*CloseUI: *" +
                keyword + "\n";
    }
    document_test::Document document = Parse(body);
    std::string const keys = CollectDynamicPPDKeys(*document);
    // Keys 0 to 50 take 51 × 20 = 1020 bytes; the next would reach 1040, past the 1023-byte limit,
    // so it and every later key are dropped.
    EXPECT_EQ(keys.size(), 1020u); // 51 keys would need 1020 + 20 bytes
    EXPECT_EQ(keys.substr(keys.size() - 20), ":DK:KWDynamicOpt0050");

    // 1015 bytes leaves 8 bytes of room under 1023: enough for ":DK:" plus a 4-byte keyword, with
    // the leading '*' not counted.
    std::string filled(1015, 'x');
    EXPECT_FALSE(AppendDynamicPPDKey(filled, "*Longer")); // 1015 + 4 + 6 > 1023
    // 1015 + 4 + 4 = 1023 is still accepted, so the limit includes its bound.
    EXPECT_TRUE(AppendDynamicPPDKey(filled, "*Dupe"));    // exactly 1023
    EXPECT_EQ(filled.size(), 1023u);
}

} // namespace

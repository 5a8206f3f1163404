// Everything in a command is outside input: commands that would reach outside
// the cache folder, follow a link, or carry a bad identifier, name or size are
// refused and leave no file behind; controller values cannot break a format.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "receiver/PanelReading.h"
#include "receiver/ReceiverHarness.h"

namespace fs = std::filesystem;

namespace vexta::testing {
namespace {

// Creates or truncates the file and writes `text` byte for byte.
void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(CommandSafetyTest, BadCommandsAreRefusedWithoutStrayFiles) {
    ReceiverHarness harness;
    ASSERT_TRUE(harness.StartController());
    // Fresh identifiers keep this test's cache names from meeting those of another run.
    const std::string id = ReceiverHarness::NewIdentifier();
    const std::string linkedId = ReceiverHarness::NewIdentifier();
    const std::string jobUUID = ReceiverHarness::NewIdentifier();

    // A file outside the cache folder, and links inside it that point there.
    const std::string victim = harness.Root() + "/victim.txt";
    WriteFile(victim, "keep me\n");
    // Links inside the cache point at a file outside it, so a command that followed them would
    // delete or overwrite the victim.
    fs::create_symlink(victim, harness.CachePath("PagesCount" + linkedId + ".txt"));
    fs::create_symlink(victim, harness.CachePath("BidiDataFile" + linkedId + ".txt"));
    fs::create_symlink(victim, harness.CachePath("Vexta.temp" + jobUUID));
    // The stored settings list is named by some commands below and must keep its contents.
    WriteFile(harness.CachePath("KWO.SolvanePrinterV2.plist"), "stored list\n");
    // This snapshot of file names shows later that no command created or deleted anything.
    const std::set<std::string> before = harness.CacheFiles();

    const std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array/></plist>\n";
    // Commands are grouped by attack. Deletes climb out with `..`, use absolute outside paths, go
    // through a link, or name the stored list or the folder itself. Identifiers hold `../` or name
    // a link. Heads are malformed, 70000 bytes over, or carry the wrong command. Settings are a
    // `dict`, not a property list, or 5 MiB of padding. A locale carries shell text. Each job-file
    // name (outside, the stored list, a link) is followed by data it must not receive.
    const std::vector<std::pair<std::string, std::string>> commands = {
        {"Command_DeleteUpdateFiles", "/Library/Caches/KWO/../../../victim.txt"},
        {"Command_DeleteUpdateFiles", harness.Root() + "/victim.txt"},
        {"Command_DeleteUpdateFiles", harness.Cache() + "PagesCount" + linkedId + ".txt"},
        {"Command_DeleteUpdateFiles", "/Library/Caches/KWO/KWO.SolvanePrinterV2.plist"},
        {"Command_DeleteUpdateFiles", "/Library/Caches/KWO/"},
        {"Command_DeleteServerDataFile", "../../victim"},
        {"Command_DeleteServerDataFile", linkedId},
        {"Command_GetServerData", "../../victim::DELIMIT::127.0.0.1::DELIMIT::/tmp/x.ppd"},
        {"Command_GetServerData", id + " no head"},
        {"Command_GetServerData", ReceiverHarness::Head(id) + std::string(70000, 'K')},
        {"Command_UpdateCommands", ReceiverHarness::Head(id) + "::UpdateSomethingElse::"},
        {"Command_GetServerData", ReceiverHarness::Head(id) + "::DELIMIT::UpdateEverything"},
        {"Command_KWOPrefs", "<plist version=\"1.0\"><dict/></plist>"},
        {"Command_KWOPrefs", "not a property list"},
        {"Command_KWOPrefs", plist + std::string(5u << 20, ' ')},
        {"Command_LocaleCode", "en;rm -rf /"},
        {"Command_PSTempFileName", "/tmp/Vexta.temp" + jobUUID},
        {"Command_WritePSTemp", plist},
        {"Command_PSTempFileName", "/Library/Caches/KWO/KWO.SolvanePrinterV2.plist"},
        {"Command_WritePSTemp", plist},
        {"Command_PSTempFileName", "/Library/Caches/KWO/Vexta.temp" + jobUUID},
        {"Command_WritePSTemp", plist},
        {"Command_PSKWDestination", "/Library/Caches/KWO/../mailbox"},
        {"Command_NoSuchCommand", ""},
    };
    for (const auto& [title, content] : commands)
        harness.Send(title, content);
    // One run works through every queued command. Exit status 0 shows the refusals do not abort
    // it.
    ASSERT_EQ(harness.RunReceiverOnce(), 0);

    EXPECT_EQ(harness.CacheFiles(), before);
    EXPECT_TRUE(fs::is_symlink(harness.CachePath("PagesCount" + linkedId + ".txt")));
    EXPECT_TRUE(fs::is_symlink(harness.CachePath("BidiDataFile" + linkedId + ".txt")));
    EXPECT_EQ(ReadBytes(victim), "keep me\n");
    EXPECT_EQ(ReadBytes(harness.CachePath("KWO.SolvanePrinterV2.plist")), "stored list\n");
    // The job name under /tmp must not become a file there.
    EXPECT_FALSE(fs::exists("/tmp/Vexta.temp" + jobUUID));
    std::set<std::string> rootEntries;
    for (const auto& entry : fs::directory_iterator(harness.Root()))
        rootEntries.insert(entry.path().filename().string());
    // Nothing new beside the cache: the root keeps only its three entries.
    EXPECT_EQ(rootEntries, (std::set<std::string>{"Library", "var", "victim.txt"}));
    EXPECT_TRUE(fs::is_empty(harness.Spool()));
}

TEST(CommandSafetyTest, SettingsAndJobDataCommandsWriteTheirFiles) {
    ReceiverHarness harness;
    ASSERT_TRUE(harness.StartController());
    const std::string list =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array>"
        "<string>Vexta_Sample</string><string>10.1.2.3</string><true/><string>2</string>"
        "<string>----- Data End -----</string></array></plist>\n";
    const std::string jobData =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><array><dict>"
        "<key>81</key><string>%%BeginFeature: *KWDuplex None\n%%EndFeature\n</string></dict></array></plist>\n";
    const std::string jobName = "Vexta.temp" + ReceiverHarness::NewIdentifier();
    const std::string id = ReceiverHarness::NewIdentifier();

    // Commands run in the order they were sent: the language reaches the full request.
    harness.Send("Command_LocaleCode", "de");
    harness.Send("Command_GetServerData", ReceiverHarness::Head(id));
    harness.Send("Command_KWOPrefs", list);
    harness.Send("Command_PSTempFileName", "/Library/Caches/KWO/" + jobName);
    harness.Send("Command_WritePSTemp", jobData);
    // A second job-data text without a new name has nowhere to go.
    harness.Send("Command_WritePSTemp", jobData);
    harness.Send("Command_PSKWDestination", "/Library/Caches/KWO/Mailbox7");
    ASSERT_EQ(harness.RunReceiverOnce(), 0);

    auto help = ReadLines(harness.CachePath("CDIHelpStringsFile" + id + ".txt"));
    ASSERT_TRUE(help);
    ASSERT_EQ(help->size(), 4u);
    EXPECT_EQ((*help)[1], L"Druckt auf beide Seiten des Blattes.");

    auto stored = ReadBytes(harness.CachePath("KWO.SolvanePrinterV2.plist"));
    ASSERT_TRUE(stored);
    EXPECT_NE(stored->find("<string>10.1.2.3</string>"), std::string::npos);
    EXPECT_NE(stored->find("<true/>"), std::string::npos);

    EXPECT_EQ(ReadBytes(harness.CachePath(jobName)), jobData);
    // `lstat` describes the name itself, so a link would fail `S_ISREG`.
    struct stat status {};
    ASSERT_EQ(lstat(harness.CachePath(jobName).c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    // Mask 0022 checks that neither group nor others may write the job file.
    EXPECT_EQ(status.st_mode & 0022, 0u);
    EXPECT_EQ(harness.CacheFiles().size(), 9u + 2u);
}

TEST(CommandSafetyTest, ControllerValuesCannotShiftTheReplyFormats) {
    // Separators and line breaks inside values, an empty default key, too many
    // trays, a help text longer than the panel's line.
    std::string trays;
    // Twenty-five trays, each with ':', '@' and ',' as well as '"' inside its values; the ternary
    // puts a comma before every tray but the first.
    for (int i = 0; i < 25; ++i)
        trays += std::string(i ? "," : "") + "[\"T" + std::to_string(i) + "\", \"a:b@c\", \"9\"]";
    const std::string description = R"({
      "serverInfo": {"ServerName": "Line\nBreak:Name"},
      "features": [["Du=plex", "y\nes"]],
      "helpStrings": {"en": ["first\nsecond", ")" + std::string(9000, 'h') + R"(", "last"]},
      "presets": [{"name": "P\n1", "job": [["K=1", "V\n1"]], "imposition": [], "preset": []}],
      "ppdDefaults": [["", "lost"], ["KWA", "x\ny"]],
      "toners": [{"name": "Black, XL\n", "level": 50}],
      "trays": [)" + trays + R"(],
      "deviceLinkProfiles": [], "ffMasters": "", "calibration": {}, "tintGuard": "",
      "previewPages": {"default": 1}, "bidiData": "data"
    })";
    ReceiverHarness harness;
    const std::string file = harness.Root() + "/controller.json";
    WriteFile(file, description);
    ASSERT_TRUE(harness.StartController({"--data", file}));
    const std::string id = ReceiverHarness::NewIdentifier();
    harness.Send("Command_GetServerData", ReceiverHarness::Head(id));
    ASSERT_EQ(harness.RunReceiverOnce(), 0);
    auto path = [&](const std::string& prefix) { return harness.CachePath(prefix + id + ".txt"); };

    // Both the line break and the ':' inside the value become spaces, so the value cannot open a
    // new record or field.
    EXPECT_EQ(ReadLines(path("ServerInfoFile")), (std::vector<std::wstring>{L"Line Break Name:ServerName"}));
    // '=' and '\n' in the key and value become spaces.
    EXPECT_EQ(ReadLines(path("ServerFeatureSupport")), (std::vector<std::wstring>{L"Du plex=y es"}));
    auto help = ReadLines(path("CDIHelpStringsFile"));
    ASSERT_TRUE(help);
    ASSERT_EQ(help->size(), 4u);
    EXPECT_EQ((*help)[1], L"first second");
    // The 9000-character help text is cut to 8190 characters.
    EXPECT_EQ((*help)[2].size(), 8190u);
    EXPECT_EQ((*help)[3], L"last");
    EXPECT_EQ(Split(*ReadWide(path("PresetsListFile")), L'\n'), (std::vector<std::wstring>{L"1", L"P 1"}));
    EXPECT_EQ(Split(*ReadWide(path("PresetsDataFile")), L'\n'),
              (std::vector<std::wstring>{L"P 1", L"JPKeyValues=1", L"K 1=V 1", L"ImposeKeyValues=0",
                                         L"PresetKeyValues=0"}));
    // The entry with an empty key is dropped, so the count is 1, not 2.
    EXPECT_EQ(Split(*ReadWide(path("PpdDefaultsfile")), L'\n'),
              (std::vector<std::wstring>{L"1", L"KWA", L"x y"}));
    // "Black, XL\n" becomes "Black  XL ": the comma and line break each turn into a space before
    // ",50" is appended.
    EXPECT_EQ(ReadLines(path("TonerInfoFile")), (std::vector<std::wstring>{L"1", L"Black  XL ,50"}));
    auto records = Split(*ReadWide(path("TrayInfoFile")), L':');
    // Twenty-one records are the first one plus twenty trays; the last is T19, so the trays past
    // twenty are not written.
    ASSERT_EQ(records.size(), 21u);
    EXPECT_EQ(Count(records[0]), 20);
    // Within a tray record, '@' separates the fields, so the value's ':' and '@' both became
    // spaces.
    EXPECT_EQ(records[20], L"T19@a b c@9");
}

} // namespace
} // namespace vexta::testing

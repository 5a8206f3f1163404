/*
 * Tests of PluginBundle: opening a bundle folder and reading its Info.plist, refusing unusable
 * bundles with an error text, keeping the library path inside Contents, choosing a localization,
 * and looking up strings and resources. Most tests build throwaway bundles in a TempFolder with
 * MakeBundle and InfoPlist, open them with PluginBundle::Open and check the accessors; the last
 * test opens the built bundle instead. The chosen language is state of the bundle object:
 * SetPreferredLanguages changes what Localization, LocalizedString and PathForResource return from
 * then on, and without that call the process's language environment decides.
 */
#include <gtest/gtest.h>

#include <set>

#include "BundleFixture.h"
#include "platform/Log.h"
#include "platform/pde/PluginBundle.h"

using platform::pde::PluginBundle;
using namespace bundletest;

TEST(PluginBundle, ReadsInfoPlist) {
    testsupport::TempFolder folder;
    std::string path = MakeBundle(
        folder, "A",
        InfoPlist(
            "com.example.a",
            "<key>PMPPDKeysSupported</key><array><string>KWDuplex</string><integer>3</integer>"
            "<string>KWStaple</string></array>\n"));
    std::string error;
    // The trailing slash is given on purpose: Path() below must equal the folder without it.
    auto bundle = PluginBundle::Open(path + "/", &error);
    ASSERT_TRUE(bundle) << error;
    EXPECT_EQ(bundle->Path(), path);
    EXPECT_EQ(bundle->Identifier(), "com.example.a");
    EXPECT_EQ(bundle->Version(), "2.5.1");
    // The integer inside the PMPPDKeysSupported array is dropped; only the string entries are
    // kept, in their order.
    EXPECT_EQ(bundle->SupportedPPDKeys(), (std::vector<std::string>{"KWDuplex", "KWStaple"}));
    EXPECT_EQ(bundle->LibraryPath(), path + "/Contents/MacOS/libstub.so");
    // A key that Info.plist lacks gives nullopt, not an empty string.
    EXPECT_EQ(bundle->GetInfoString("CFBundleHelpBookName"), std::nullopt);
    EXPECT_EQ(bundle->DevelopmentRegion(), "en");
}

TEST(PluginBundle, RefusesBundlesWithoutAUsableInfoPlist) {
    testsupport::TempFolder folder;
    struct Case {
        const char* name;
        std::string info;
        const char* message;
    };
    // Each case pairs an Info.plist text with a piece that the error must contain. An empty text
    // makes a bundle with no Info.plist at all. The second text is cut off mid-document. The third
    // parses, but its root is an array.
    const Case cases[] = {
        {"missing", "", "no Info.plist"},
        {"damaged", "<plist><dict><key>CFBundleIdentifier</key>", "Info.plist"},
        {"array root", "<plist version=\"1.0\"><array/></plist>", "not a dictionary"},
    };
    for (Case const& c : cases) {
        std::string error;
        EXPECT_FALSE(PluginBundle::Open(MakeBundle(folder, c.name, c.info), &error)) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    }
    std::string error;
    // A path with no folder behind it fails with its own message, unlike a folder that lacks
    // Info.plist.
    EXPECT_FALSE(PluginBundle::Open(folder / "none.plugin", &error));
    EXPECT_NE(error.find("no bundle folder"), std::string::npos);
}

TEST(PluginBundle, LibraryMustStayInsideContents) {
    testsupport::TempFolder folder;
    // Only a relative path that stays inside Contents is accepted. "MacOS/../../x.so" starts
    // inside but ends outside, so the check must apply to the resolved path. Absolute, empty,
    // non-string and absent entries are all rejected.
    const std::pair<const char*, bool> cases[] = {
        {"<key>VextaPlugInLibrary</key><string>lib/x.so</string>", true},
        {"<key>VextaPlugInLibrary</key><string>../../x.so</string>", false},
        {"<key>VextaPlugInLibrary</key><string>MacOS/../../x.so</string>", false},
        {"<key>VextaPlugInLibrary</key><string>/usr/lib/x.so</string>", false},
        {"<key>VextaPlugInLibrary</key><string></string>", false},
        {"<key>VextaPlugInLibrary</key><integer>1</integer>", false},
        {"", false},
    };
    // The counter names each case's bundle L0, L1, … so that no two cases share a folder.
    int n = 0;
    for (auto const& [entry, accepted] : cases) {
        std::string info = "<plist version=\"1.0\"><dict>" + std::string(entry) + "</dict></plist>";
        auto bundle = PluginBundle::Open(MakeBundle(folder, "L" + std::to_string(n++), info));
        // Open succeeds even for a plist with no identifier or library key; the library is checked
        // only when LibraryPath is asked, which reports through its error argument.
        ASSERT_TRUE(bundle);
        std::string error;
        EXPECT_EQ(!bundle->LibraryPath(&error).empty(), accepted) << entry;
        EXPECT_EQ(error.empty(), accepted) << entry;
    }
}

TEST(PluginBundle, ChoosesTheLocalization) {
    const std::vector<std::string> modern = {"de", "en", "fr", "ja", "pt-PT", "zh-Hant"};
    const std::vector<std::string> legacy = {"English", "German", "Japanese"};
    struct Case {
        const std::vector<std::string>* available;
        std::vector<std::string> preferred;
        const char* region;
        const char* expected;
    };
    // Worked cases: "de-AT" falls back to "de" by dropping the region. "pt-BR" matches neither
    // "pt-PT" nor a bare "pt", so the region "en" wins. "pt_pt" matches "pt-PT" despite the
    // underscore and the case. "zh-Hant-TW" trims to "zh-Hant". An empty list takes the region. A
    // region that is not available falls to "en". Legacy folder names answer to codes, so "ja"
    // maps to "Japanese" and "de-CH" maps to "German".
    const Case cases[] = {
        {&modern, {"de"}, "en", "de"},
        {&modern, {"de-AT"}, "en", "de"},
        {&modern, {"pt-BR"}, "en", "en"},
        {&modern, {"pt-BR", "fr"}, "en", "fr"},
        {&modern, {"pt-PT"}, "en", "pt-PT"},
        {&modern, {"pt_pt"}, "en", "pt-PT"},
        {&modern, {"zh-Hans"}, "en", "en"},
        {&modern, {"zh-Hant-TW"}, "en", "zh-Hant"},
        {&modern, {}, "fr", "fr"},
        {&modern, {"ko"}, "ja", "ja"},
        {&modern, {"ko"}, "xx", "en"},
        {&legacy, {"ja"}, "English", "Japanese"},
        {&legacy, {"fr"}, "English", "English"},
        {&legacy, {"de-CH"}, "en", "German"},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(PluginBundle::ChooseLocalization(*c.available, c.preferred, c.region), c.expected)
            << (c.preferred.empty() ? "-" : c.preferred.front()) << " in " << c.region;
    }
    // With no match, no usable region and no "en" folder, the result is the empty string.
    EXPECT_EQ(PluginBundle::ChooseLocalization({"de"}, {"fr"}, "en"), "");
}

TEST(PluginBundle, LooksUpStringsInLanguageThenDevelopmentRegionThenResources) {
    testsupport::TempFolder folder;
    std::string path = MakeBundle(
        folder, "S", InfoPlist("com.example.s"),
        {
            {"en.lproj/Localizable.strings",
             "\"Title\" = \"Features\"; \"OnlyEnglish\" = \"english\";"},
            {"de.lproj/Localizable.strings", "\"Title\" = \"Funktionen\";"},
            {"de.lproj/BidiStrings.strings", "\"CANCEL\" = \"Abbrechen\";"},
            {"fr.lproj/Localizable.strings", "\"Title\" = \"Fonctions\";\n\"Broken\" = \"x\""},
            {"Localizable.strings", "\"Shared\" = \"everywhere\";"},
            {"de.lproj/help.txt", "Hilfe"},
            {"en.lproj/help.txt", "help"},
            {"icons/a.png", "png"},
        });
    auto bundle = PluginBundle::Open(path);
    ASSERT_TRUE(bundle);
    // Only the .lproj folders count as localizations, listed in sorted order; the root
    // Localizable.strings and the icons folder do not.
    EXPECT_EQ(bundle->Localizations(), (std::vector<std::string>{"de", "en", "fr"}));

    bundle->SetPreferredLanguages({"de"});
    EXPECT_EQ(bundle->Localization(), "de");
    EXPECT_EQ(bundle->LocalizedString("Title", "", "d"), "Funktionen");
    // A key missing from the chosen table is looked up in the development region's table, and then
    // in the table at the Resources root.
    EXPECT_EQ(bundle->LocalizedString("OnlyEnglish", "", "d"), "english");
    EXPECT_EQ(bundle->LocalizedString("Shared", "Localizable", "d"), "everywhere");
    EXPECT_EQ(bundle->LocalizedString("CANCEL", "BidiStrings", "Cancel"), "Abbrechen");
    // A key found nowhere returns the default argument. An unknown table name, or one with path
    // parts, gives the default as well.
    EXPECT_EQ(bundle->LocalizedString("CONTINUE", "BidiStrings", "Continue"), "Continue");
    EXPECT_EQ(bundle->LocalizedString("Title", "NoSuchTable", "d"), "d");
    EXPECT_EQ(bundle->LocalizedString("Title", "../de.lproj/Localizable", "d"), "d");
    // Resources are looked for first in the chosen .lproj folder. A plain sub-path resolves under
    // Resources. A path that leaves Resources, or a missing file, gives an empty string.
    EXPECT_EQ(bundle->PathForResource("help.txt"), path + "/Contents/Resources/de.lproj/help.txt");
    EXPECT_EQ(bundle->PathForResource("icons/a.png"), path + "/Contents/Resources/icons/a.png");
    EXPECT_EQ(bundle->PathForResource("../Info.plist"), "");
    EXPECT_EQ(bundle->PathForResource("icons/none.png"), "");

    // "pt-BR" matches no folder, so both strings and resources fall back to "en".
    bundle->SetPreferredLanguages({"pt-BR"});
    EXPECT_EQ(bundle->LocalizedString("Title", "", "d"), "Features");
    EXPECT_EQ(bundle->PathForResource("help.txt"), path + "/Contents/Resources/en.lproj/help.txt");

    // A damaged table counts as missing: English, and a log line naming the file.
    platform::LogCapture log;
    bundle->SetPreferredLanguages({"fr"});
    // The French file lacks the ';' after its second entry. The whole table is therefore ignored,
    // and even its valid "Title" comes from English; "Broken" exists only there and so yields the
    // default.
    EXPECT_EQ(bundle->LocalizedString("Title", "", "d"), "Features");
    EXPECT_EQ(bundle->LocalizedString("Broken", "", "d"), "d");
    EXPECT_TRUE(log.Contains("fr.lproj/Localizable.strings is damaged: line 2"));
}

TEST(PluginBundle, UsesTheUsersLanguagesUntilToldOtherwise) {
    testsupport::TempFolder folder;
    std::string path = MakeBundle(folder, "U", InfoPlist("com.example.u"),
                                  {
                                      {"en.lproj/Localizable.strings", "\"Title\" = \"Features\";"},
                                      {"ja.lproj/Localizable.strings", "\"Title\" = \"機能\";"},
                                  });
    // LANGUAGE is a colon-separated list. "ja_JP.UTF-8" still selects "ja". LC_ALL is removed so
    // that the runner's own setting cannot take part.
    testsupport::ScopedEnv language("LANGUAGE", "ja_JP.UTF-8:en");
    testsupport::ScopedEnv all("LC_ALL", std::nullopt);
    // No SetPreferredLanguages call is made here, so the environment above decides the language.
    auto bundle = PluginBundle::Open(path);
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->LocalizedString("Title", "", "d"), "機能");
}

TEST(PluginBundle, ShippedBundleHasEveryTextInEveryLanguage) {
    auto bundle = PluginBundle::Open(ShippedBundlePath());
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->Identifier(), "com.vexta.print.VextaFeaturesPDE");
    EXPECT_FALSE(bundle->Version().empty());
    EXPECT_FALSE(bundle->SupportedPPDKeys().empty());
    EXPECT_EQ(bundle->LibraryPath(), bundle->ContentsPath() + "/MacOS/libVextaFeaturesPDE.so");
    // The built bundle must carry exactly these four localizations, no more and no fewer.
    EXPECT_EQ(std::set<std::string>(bundle->Localizations().begin(), bundle->Localizations().end()),
              (std::set<std::string>{"de", "en", "fr", "ja"}));

    // These are the keys that every language's own table must define, grouped by table.
    const std::vector<std::pair<std::string, std::vector<std::string>>> keys = {
        {"Localizable",
         {"PDE Panel Title", "DocumentSizeCustom", "Watermark0", "Watermark1", "Watermark2",
          "Watermark3", "Watermark4"}},
        {"BidiStrings",
         {"BIDI_SPOOLER_DELAY_S", "BIDI_SPOOLER_DELAY_L", "CONTINUE", "CANCEL",
          "INVALID_IP_ADDRESS", "IP_NOT_CONFIG", "PRESS_OKAY", "Printing Preferences"}},
    };
    for (std::string language : {"en", "de", "fr", "ja"}) {
        bundle->SetPreferredLanguages({language});
        ASSERT_EQ(bundle->Localization(), language);
        for (auto const& [table, names] : keys) {
            // Each language file is read directly with StringsTable rather than through
            // LocalizedString, because LocalizedString falls back to English and would hide a
            // missing key. ReadFile fails for a missing or damaged file.
            platform::pde::StringsTable own;
            std::string file =
                bundle->ResourcesPath() + "/" + language + ".lproj/" + table + ".strings";
            ASSERT_TRUE(own.ReadFile(file)) << file;
            for (std::string const& key : names)
                EXPECT_TRUE(own.Find(key)) << language << " " << table << " lacks " << key;
        }
    }
    bundle->SetPreferredLanguages({"en"});
    EXPECT_EQ(bundle->LocalizedString("PDE Panel Title", "", ""), "Vexta Features");
    EXPECT_EQ(bundle->LocalizedString("BIDI_SPOOLER_DELAY_S", "BidiStrings", ""),
              "Two-Way Communication with the Vexta controller cannot be established");
    EXPECT_EQ(bundle->LocalizedString("PRESS_OKAY", "BidiStrings", ""),
              "Press OK to enter a new IP Address or DNS Name.");
    bundle->SetPreferredLanguages({"de"});
    EXPECT_EQ(bundle->LocalizedString("Printing Preferences", "BidiStrings", ""),
              "Druckeinstellungen");
    // This checks a resource that lives outside any .lproj folder.
    EXPECT_FALSE(bundle->PathForResource("icons/lookup.csv").empty());
}

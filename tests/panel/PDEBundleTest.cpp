/*
 * Tests how the panel finds its bundle and reads localized strings from it. The fixture builds a
 * temporary plug-in bundle with two string tables, opens it, prefers English and registers it with
 * PDEBundle::InitBundle as the bundle used when a call names none. TearDown clears that
 * registration, puts back the MacRoman application encoding and resets the cached local and main
 * bundles, so every test starts from the same global state. The tests cover copying strings,
 * converting them into a caller's byte buffer, fallbacks to default text and the lookup of the
 * plug-in bundle by identifier.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "BundleFixture.h"
#include "panel/PDEBundle.h"
#include "panel/PDEBundleStrings.h"
#include "platform/SystemFacts.h"
#include "platform/pde/PluginBundle.h"
#include "platform/pde/PluginLoader.h"

using platform::pde::PluginBundle;
using namespace bundletest;

namespace {

class PDEBundleTest : public ::testing::Test {
protected:
    void SetUp() override {
        mPath = MakeBundle(
            mFolder, "T", InfoPlist("com.example.t"),
            {
                {"en.lproj/Localizable.strings",
                 "\"Title\" = \"Préférences\"; \"Kana\" = \"カナ\"; \"Long\" = \"0123456789\";"},
                {"en.lproj/BidiStrings.strings", "\"CANCEL\" = \"Cancel\";"},
            });
        mBundle = PluginBundle::Open(mPath);
        ASSERT_TRUE(mBundle);
        // Selects the en.lproj tables for every lookup in the test.
        mBundle->SetPreferredLanguages({"en"});
        PDEBundle::InitBundle(mBundle.get());
    }
    void TearDown() override {
        PDEBundle::InitBundle(nullptr);
        platform::SetApplicationTextEncoding(platform::kTextEncodingMacRoman);
        ResetBundleLocal();
        SetMainBundle(nullptr);
    }

    testsupport::TempFolder mFolder;
    std::string mPath;
    std::unique_ptr<PluginBundle> mBundle;
};

} // namespace

// CopyLocalizedCFString reads the Localizable table, while CopyLocalizedCFStringFromFile names
// another one, so "CANCEL" is found only in BidiStrings. A missing key gives a null reference, and
// a bundle passed in is used instead of the registered one.
TEST_F(PDEBundleTest, CopiesLocalizedStringsFromTheGivenOrInitialBundle) {
    cf::Ref<const cf::String> title(PDEBundle::CopyLocalizedCFString("Title"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->ToUTF8(), "Préférences");
    cf::Ref<const cf::String> cancel(
        PDEBundle::CopyLocalizedCFStringFromFile("CANCEL", "BidiStrings"));
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->ToUTF8(), "Cancel");
    EXPECT_FALSE(cf::Ref<const cf::String>(PDEBundle::CopyLocalizedCFString("CANCEL")));
    EXPECT_FALSE(cf::Ref<const cf::String>(PDEBundle::CopyLocalizedCFString("Missing")));

    testsupport::TempFolder other;
    auto second = PluginBundle::Open(
        MakeBundle(other, "O", InfoPlist("com.example.o"),
                   {{"en.lproj/Localizable.strings", "\"Title\" = \"Other\";"}}));
    second->SetPreferredLanguages({"en"});
    EXPECT_EQ(cf::Ref<const cf::String>(PDEBundle::CopyLocalizedCFString("Title", second.get()))
                  ->ToUTF8(),
              "Other");

    // With no registered bundle the default lookup finds nothing, even for a key that exists.
    PDEBundle::InitBundle(nullptr);
    EXPECT_FALSE(cf::Ref<const cf::String>(PDEBundle::CopyLocalizedCFString("Title")));
}

// GetLocalizedString converts to the application encoding, writes at most size bytes counting the
// terminator, never splits a multibyte character and returns the byte length. In UTF-8 with size
// 4, "Pr" uses 2 bytes and "é" would need 2 more plus the terminator, so only "Pr" is kept; size 5
// fits both. Characters MacRoman lacks come out as '?', and "Long" with size 10 keeps nine digits.
TEST_F(PDEBundleTest, GetLocalizedStringConvertsAndCutsWithinTheBuffer) {
    struct Case {
        const char* key;
        platform::TextEncoding encoding;
        size_t size;
        std::string expected;
    };
    const Case cases[] = {
        {"Title", platform::kTextEncodingMacRoman, 64,
         "Pr\x8E"
         "f\x8E"
         "rences"},
        {"Title", platform::kTextEncodingMacRoman, 4, "Pr\x8E"},
        {"Title", platform::kTextEncodingUTF8, 4, "Pr"}, // never half of "é"
        {"Title", platform::kTextEncodingUTF8, 5, "Pr\xC3\xA9"},
        {"Kana", platform::kTextEncodingMacRoman, 64, "??"},
        {"Kana", platform::kTextEncodingShiftJIS, 3, "\x83J"}, // one two-byte character fits
        {"Long", platform::kTextEncodingMacRoman, 10, "012345678"},
        {"Long", platform::kTextEncodingMacRoman, 11, "0123456789"},
        {"Long", platform::kTextEncodingMacRoman, 1, ""},
        {"Missing", platform::kTextEncodingMacRoman, 64, ""},
    };
    for (Case const& c : cases) {
        platform::SetApplicationTextEncoding(c.encoding);
        char buffer[80];
        // Filling with 'X' lets the loop spot any write at buffer[size], one byte past what the
        // call may use.
        std::memset(buffer, 'X', sizeof buffer);
        size_t length = PDEBundle::GetLocalizedString(c.key, buffer, c.size);
        EXPECT_EQ(std::string(buffer, length), c.expected) << c.key << " in " << c.size;
        EXPECT_EQ(buffer[length], '\0') << c.key;
        EXPECT_EQ(buffer[c.size], 'X') << c.key << ": wrote past the buffer";
    }
    // A null string with a null buffer converts nothing and returns 0.
    EXPECT_EQ(PDEBundle::ConvertCFString(nullptr, nullptr, 0), 0u);
}

// A PDEBundleStrings built without a bundle follows whatever InitBundle registered at the time of
// each call and returns the default text when the key or the bundle is missing. One built with a
// bundle keeps using it after the registration is cleared.
TEST_F(PDEBundleTest, BundleStringsForTheLaunchFallBackToDefaults) {
    PDEBundleStrings strings;
    EXPECT_EQ(strings.LocalizedString("CANCEL", "BidiStrings", "d"), "Cancel");
    EXPECT_EQ(
        strings.LocalizedString("Printing Preferences", "BidiStrings", "Printing Preferences"),
        "Printing Preferences");
    PDEBundle::InitBundle(nullptr);
    EXPECT_EQ(strings.LocalizedString("CANCEL", "BidiStrings", "d"), "d");
    PDEBundleStrings fixed(mBundle.get());
    EXPECT_EQ(fixed.LocalizedString("CANCEL", "BidiStrings", "d"), "Cancel");
}

TEST_F(PDEBundleTest, FindsThePlugInBundleByItsIdentifier) {
    // Not the initial bundle (another identifier): the one in the plug-in folders.
    testsupport::TempFolder plugins;
    // MyGetBundleLocal searches the folders named by the loader's path variable for the plug-in's
    // identifier and keeps the bundle it finds, so a second call returns the same pointer.
    // CreatePDEContentsURL gives that bundle's Contents folder as a directory URL.
    std::string path =
        MakeBundle(plugins, "VextaFeaturesPDE", InfoPlist("com.vexta.print.VextaFeaturesPDE"),
                   {{"Localizable.strings", "\"Title\" = \"Vexta\"; \"Long\" = \"0123456789\";"}});
    testsupport::ScopedEnv env(platform::pde::PluginLoader::kPathVariable, plugins.Path());
    const PluginBundle* found = MyGetBundleLocal();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Path(), path);
    EXPECT_EQ(MyGetBundleLocal(), found) << "kept after the first lookup";
    cf::Ref<const cf::URL> contents(CreatePDEContentsURL());
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->Path(), path + "/Contents");
    EXPECT_TRUE(contents->HasDirectoryPath());

    // The free GetLocalizedString succeeds only when the whole string and its terminator fit: ten
    // digits need 11 bytes, so size 10 fails before the first byte is written.
    char buffer[11];
    std::memset(buffer, 'X', sizeof buffer);
    EXPECT_FALSE(GetLocalizedString("Long", buffer, 10)) << "not shorter than the buffer";
    EXPECT_EQ(buffer[0], 'X');
    EXPECT_TRUE(GetLocalizedString("Long", buffer, 11));
    EXPECT_STREQ(buffer, "0123456789");
    EXPECT_FALSE(GetLocalizedString("Missing", buffer, 11));

    // Once a main bundle is set, the free lookup reads that bundle's tables; "カナ" is six UTF-8
    // bytes and fits in 11.
    SetMainBundle(mBundle.get()); // the host's bundle, when it has one
    EXPECT_TRUE(GetLocalizedString("Kana", buffer, 11));
    EXPECT_STREQ(buffer, "カナ");
    EXPECT_FALSE(GetLocalizedString("Title", buffer, 11)) << "13 bytes in UTF-8";
}

// When the registered bundle already carries the plug-in's identifier, MyGetBundleLocal returns it
// even though the folder variable points nowhere.
TEST_F(PDEBundleTest, InitialBundleWithThePlugInsIdentifierIsTheOneFound) {
    testsupport::TempFolder own;
    auto bundle =
        PluginBundle::Open(MakeBundle(own, "Own", InfoPlist("com.vexta.print.VextaFeaturesPDE")));
    ASSERT_TRUE(bundle);
    PDEBundle::InitBundle(bundle.get());
    testsupport::ScopedEnv env(platform::pde::PluginLoader::kPathVariable, "/nonexistent");
    EXPECT_EQ(MyGetBundleLocal(), bundle.get());
}

// The deployment key file: built-in keys without it, its keys with it, and
// the built-in keys again (with a message that names no key) when it is bad.
#include "KWOUtils/CryptoKeySettings.h"
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Values Load is expected to give when the file is absent or rejected; the tests only compare
// them.
constexpr CryptoKeySettings::MasterKeyWords kBuiltInMasterKey = {0x4E21, 0x07C3, 0x5AB9, 0x2F64,
                                                                 0x0D18, 0x6C7E, 0x3391, 0x58A2};
constexpr const char* kBuiltInPassPhrase = "7E3A1C52-94D0-4B6F-A1E8-0C5D29F7B346";

// Each test gets its own folder from mkdtemp; the key file in it exists only once LoadText writes
// it.
class KeyFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, which is why it gets the writable buffer
        // of pattern.
        std::string pattern = (fs::temp_directory_path() / "vexta-keys-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        path = (dir / "keys.conf").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    // Writes in binary mode so "\r\n" and every other byte reach the file as given.
    CryptoKeySettings LoadText(std::string_view text) {
        std::ofstream(path, std::ios::binary) << text;
        return CryptoKeySettings::Load(path);
    }

    fs::path dir;
    std::string path;
};

// Nothing was written, so Load finds no file; the capture shows it logs nothing in that case.
TEST_F(KeyFile, AbsentFileGivesBuiltInKeysSilently) {
    platform::LogCapture log;
    CryptoKeySettings keys = CryptoKeySettings::Load(path);
    EXPECT_EQ(keys.MasterKey(), kBuiltInMasterKey);
    EXPECT_EQ(keys.JNCryptoKey(), kBuiltInPassPhrase);
    EXPECT_EQ(keys.AutomationKey(), "QualityRigOnly_KEY_71530264");
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(KeyFile, EntriesReplaceTheirBuiltInKey) {
    // Lines starting with "#" and blank lines are passed over, and spaces around names and values
    // are trimmed, a trailing "\r" too. Master-key words are hexadecimal of up to 8 digits, so
    // "fedcba98" becomes 0xFEDCBA98; inner spaces and non-ASCII letters in a value are kept.
    CryptoKeySettings both =
        LoadText("# keys of the test deployment\n"
                 "\n"
                 "  master-key =  1 22 333 4444 55555 666666 7777777 fedcba98 \r\n"
                 "job-note-key=Another pass phrase \u00e4\n"
                 "automation-key = Rig 2\n");
    EXPECT_EQ(both.MasterKey(),
              (CryptoKeySettings::MasterKeyWords{1, 0x22, 0x333, 0x4444, 0x55555, 0x666666,
                                                 0x7777777, 0xFEDCBA98}));
    EXPECT_EQ(both.JNCryptoKey(), "Another pass phrase \u00e4");
    EXPECT_EQ(both.AutomationKey(), "Rig 2");

    // An entry replaces only its own key; the master key stays built in.
    CryptoKeySettings onlyPass = LoadText("job-note-key = other");
    EXPECT_EQ(onlyPass.MasterKey(), kBuiltInMasterKey);
    EXPECT_EQ(onlyPass.JNCryptoKey(), "other");
}

TEST_F(KeyFile, MalformedFileFallsBackToBuiltInKeys) {
    const char* bad[] = {
        "master-key = 4E21 07C3 5AB9 2F64 0D18 6C7E 3391\n",           // 7 words
        "master-key = 4E21 07C3 5AB9 2F64 0D18 6C7E 3391 58A2 1\n",    // 9 words
        "master-key = 4E21 07C3 5AB9 2F64 0D18 6C7E 3391 158A2FFFF\n", // 9 digits
        "master-key = 4E21 07C3 5AB9 2F64 0D18 6C7E 3391 58G2\n",      // not hex
        "master-key = 4E21 07C3 5AB9 2F64 0D18 6C7E 3391 -58A2\n",     // sign
        "job-note-key =\n",                                            // empty
        "job-note-key = secret-one\njob-note-key = secret-two\n",      // repeated
        "job-note-key = \xff\xfe secret-one\n",                        // not UTF-8
        "automation-key = secret-one\nautomation-key = secret-two\n",  // repeated
        "jobnote-key = secret-one\n",                                  // unknown name
        "secret-one\n",                                                // no "="
    };
    // Any one of these faults rejects the whole file: all keys fall back to the built-in ones and
    // exactly one line with "malformed" is logged.
    for (const char* text : bad) {
        platform::LogCapture log;
        CryptoKeySettings keys = LoadText(text);
        EXPECT_EQ(keys.MasterKey(), kBuiltInMasterKey) << text;
        EXPECT_EQ(keys.JNCryptoKey(), kBuiltInPassPhrase) << text;
        ASSERT_EQ(log.Lines().size(), 1u) << text;
        std::string line = log.Lines()[0];
        EXPECT_NE(line.find("malformed"), std::string::npos);
        // The temporary path is cut out first, since its random part could itself contain "58" or
        // other checked text.
        line.erase(line.find(path), path.size());
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
        // The line must repeat no value from the file, neither the "secret" texts nor the "58" of
        // the master-key words.
        EXPECT_EQ(line.find("58"), std::string::npos) << line;
    }
}

// Shared reads the file named by KWO_KEY_FILE once per process, so the variable must be set before
// its first call.
TEST_F(KeyFile, ProcessKeysComeFromTheDeploymentFile) {
    // The process reads its file once; this is the only test that asks for it.
    LoadText("job-note-key = deployment pass phrase\n");
    ASSERT_EQ(setenv("KWO_KEY_FILE", path.c_str(), 1), 0);
    EXPECT_EQ(CryptoKeySettings::Shared().JNCryptoKey(), "deployment pass phrase");
    ASSERT_NE(sJNCryptoKey(), nullptr);
    EXPECT_TRUE(sJNCryptoKey()->EqualsUTF8("deployment pass phrase"));
    // Repeated calls return the same object.
    EXPECT_EQ(sJNCryptoKey(), sJNCryptoKey());
    EXPECT_EQ(CryptoKeySettings::Shared().MasterKey(), kBuiltInMasterKey);
    // Clears the variable so it does not outlive this test.
    unsetenv("KWO_KEY_FILE");
}

} // namespace

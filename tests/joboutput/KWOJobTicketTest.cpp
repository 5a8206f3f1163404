// The job ticket: the limit on control code, the hand-over by system minor
// version (a file created safely below 7, only a name from 7 on), the file's
// format, random names and the option values in the print settings.
#include "JobOutputTestSupport.h"

#include "PPDX/PPDObjects/Controls/PPDXPopupControl.h"
#include "credentials/BundleID.h"
#include "joboutput/KWOJobTicket.h"
#include "joboutput/PrintSettingsTicket.h"
#include "platform/cf/CFData.h"
#include "platform/cf/CFDictionary.h"
#include "platform/cf/CFNumber.h"
#include "platform/cf/CFString.h"
#include "platform/printing/PrintSettings.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <string_view>

using namespace document_test;
using namespace joboutput_test;

namespace {

// `prefix` then a 36-character upper-case identifier.
bool IsTempName(std::string_view name, std::string_view prefix) {
    // The length check comes first so the scan covers exactly 36 characters; only digits,
    // upper-case A to F and dashes pass, and dash positions are not checked.
    if (name.substr(0, prefix.size()) != prefix || name.size() != prefix.size() + 36)
        return false;
    return std::all_of(name.begin() + prefix.size(), name.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || c == '-';
    });
}

// KWO_ROOT points the code's fixed paths into a scratch folder, so "/tmp/..." names resolve
// beneath it.
class KWOJobTicketTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        setenv("KWO_ROOT", folder.path.c_str(), 1);
        std::filesystem::create_directories(folder.path + "/tmp");
    }
    // Both variables are removed so one test's system minor version does not reach the next.
    void TearDown() override {
        unsetenv("KWO_ROOT");
        unsetenv("KWO_SYSTEM_MINOR");
        DocumentTest::TearDown();
    }
    // Adopted, so the fixture owns the created key string.
    cf::Ref<const cf::String> key = cf::Adopt(CreatePostscriptDataFileKey());
    platform::printing::PrintSettings settings;
    // The ticket tests need no print session.
    PrintSettingsTicket settingsTicket{nullptr, &settings};
};

// The limit is 1024 bytes per feature block: a block exactly that long is kept, and one a byte
// longer is dropped without an entry.
TEST_F(KWOJobTicketTest, ControlCodeOverTheLimitIsLeftOut) {
    // A pop-up whose choice "Fit" makes a feature block of `fit` bytes and
    // whose choice "Ovr" makes one a byte longer.
    auto popup = [&](std::size_t tail) {
        std::string code;
        for (int i = 0; i < 9; ++i)
            code += std::string(100, 'x') + "\n";
        code += std::string(tail, 'x');
        return Parse("*%KWOFlags *KWBig:\n*%KWOGroup *KWBig SectA/Finishing\n"
                     "*OpenUI *KWBig/Big: PickOne\n*DefaultKWBig: Fit\n"
                     "*KWBig Fit/Fit: \"" + code + "\"\n*KWBig Ovr/Over: \"" + code + "x\"\n"
                     "*CloseUI: *KWBig\n");
    };
    Document probe = popup(10);
    auto* control = Find<PPDXPopupControl>(*probe, "*KWBig");
    ASSERT_NE(control, nullptr);
    // Nine 101-byte lines plus the tail make the code. The probe measures the whole block at tail
    // 10, so adding 1024 minus that length makes the Fit block exactly 1024 bytes; a 1000-byte
    // probe gives a tail of 34.
    std::size_t tail = 10 + 1024 - static_cast<std::size_t>(control->PostScript(nullptr));
    Document document = popup(tail);
    control = Find<PPDXPopupControl>(*document, "*KWBig");
    KWOJobTicket ticket(&settingsTicket, &settings, key.get());
    ticket.Add(81, control);
    ASSERT_EQ(ticket.EntryCount(), 1u);
    EXPECT_EQ(ticket.Entries()[0].bytes.size(), 1024u);
    control->SetKeywordSelect("Ovr", true);
    EXPECT_EQ(control->PostScript(nullptr), 1025);
    ticket.Add(81, control);
    // The over-long block is refused, so the count stays at one.
    EXPECT_EQ(ticket.EntryCount(), 1u);
}

// Below minor version 7 the ticket writes its file under /tmp and stores the file's name in the
// settings.
TEST_F(KWOJobTicketTest, BelowSevenTheFileIsWrittenAndNamedInTheSettings) {
    setenv("KWO_SYSTEM_MINOR", "6", 1);
    KWOJobTicket ticket(&settingsTicket, &settings, key.get());
    // With no entries Save writes nothing and names nothing.
    EXPECT_EQ(ticket.Save(), nullptr); // nothing to save
    EXPECT_FALSE(settings.GetString(key->ToUTF8()));

    ticket.Add(501, "%%KWODriver\n", 12);
    // A negative site and empty bytes are both kept as entries, in the order added.
    ticket.Add(-9, "*KWDuplex", 9);
    ticket.Add(30, "", 0);
    const cf::Data* data = ticket.Save();
    ASSERT_NE(data, nullptr);
    auto name = settings.GetString("KWO.PSData.com.vexta.print.VextaFeaturesPDE");
    ASSERT_TRUE(name);
    EXPECT_TRUE(IsTempName(*name, "/tmp/Vexta.temp")) << *name;

    std::string path = folder.path + *name;
    struct stat info {};
    // lstat, so a symbolic link at the path would not pass as a regular file.
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0644u); // the print system reads it; nobody else writes it
    std::string reason;
    auto entries = JobDataFile::Read(path, reason);
    ASSERT_TRUE(entries) << reason;
    EXPECT_EQ(Lines(*entries), (std::vector<std::string>{"501:%%KWODriver\n", "-9:*KWDuplex", "30:"}));
    // The returned data is a property list holding the site numbers.
    EXPECT_EQ(std::string(data->View()).find("<integer>501</integer>") != std::string::npos, true);
}

// From version 7 on, only a name under the caches folder is made and stored; the entries travel in
// the returned data, which parses back to the same lines.
TEST_F(KWOJobTicketTest, FromSevenOnlyTheCacheNameIsMade) {
    setenv("KWO_SYSTEM_MINOR", "7", 1);
    KWOJobTicket ticket(&settingsTicket, &settings, key.get());
    ticket.Add(81, "x", 1);
    const cf::Data* data = ticket.Save();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(IsTempName(ticket.FileName(), "/Library/Caches/KWO/Vexta.temp")) << ticket.FileName();
    EXPECT_EQ(settings.GetString(key->ToUTF8()), ticket.FileName());
    EXPECT_FALSE(std::filesystem::exists(folder.path + ticket.FileName()));
    std::string reason;
    auto entries = JobDataFile::Parse(data->View(), reason);
    ASSERT_TRUE(entries) << reason;
    EXPECT_EQ(Lines(*entries), std::vector<std::string>{"81:x"});
}

// Removing /tmp makes the write fail; Save still returns the data, but the settings get no name
// pointing at a missing file.
TEST_F(KWOJobTicketTest, AFailedWriteLeavesNoNameInTheSettings) {
    setenv("KWO_SYSTEM_MINOR", "6", 1);
    std::filesystem::remove_all(folder.path + "/tmp");
    KWOJobTicket ticket(&settingsTicket, &settings, key.get());
    ticket.Add(81, "x", 1);
    EXPECT_NE(ticket.Save(), nullptr);
    EXPECT_FALSE(settings.GetString(key->ToUTF8()));
}

// Each call draws a new identifier. With a 250-character prefix the returned name is 286 bytes,
// while the fixed buffer receives only its first 255.
TEST_F(KWOJobTicketTest, RandomFileNamesDifferAndAreCut) {
    std::string a = KWOJobTicket::CreateRandomFileName("/tmp/Vexta.temp");
    std::string b = KWOJobTicket::CreateRandomFileName("/tmp/Vexta.temp");
    EXPECT_NE(a, b);
    char buffer[KWOJobTicket::kMaxFileNameBytes];
    std::string prefix(250, 'p');
    std::string full = KWOJobTicket::CreateRandomFileName(prefix.c_str(), buffer);
    EXPECT_EQ(full.size(), 286u);
    EXPECT_EQ(std::string(buffer), full.substr(0, 255));
}

// SavePPDForAllKeys stores each option's current choice under its keyword; Get reads an integer
// setting and returns 0, or -50 for a key that is not there.
TEST_F(KWOJobTicketTest, OptionValuesGoIntoTheSettingsByKeyword) {
    Document document = Parse("*%KWOFlags *KWDuplex:\n*%KWOGroup *KWDuplex SectA/Finishing\n"
                              "*OpenUI *KWDuplex/Duplex: PickOne\n*DefaultKWDuplex: None\n"
                              "*KWDuplex None/Off: \"\"\n*KWDuplex Long/Long: \"\"\n"
                              "*CloseUI: *KWDuplex\n");
    KWOJobTicket ticket(&settingsTicket, &settings, key.get());
    ticket.SavePPDForAllKeys(document.get(), key.get());
    EXPECT_EQ(settings.GetString("*KWDuplex"), "None");

    settings.SetInteger("copies", 3);
    std::int32_t value = 0;
    auto copies = cf::Adopt(cf::String::CreateWithUTF8("copies"));
    EXPECT_EQ(ticket.Get(copies.get(), value), 0);
    EXPECT_EQ(value, 3);
    auto missing = cf::Adopt(cf::String::CreateWithUTF8("none"));
    EXPECT_EQ(ticket.Get(missing.get(), value), -50);
}

} // namespace

// Command jobs through a private CUPS scheduler: the sample queue's PPD routes
// "application/vnd.cups-command" to the vexta-command filter, which answers
// into the cache folder under KWO_ROOT.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "receiver/ChildProcess.h"
#include "receiver/PanelReading.h"
#include "receiver/ReceiverHarness.h"
#include "support/PrivateCupsd.h"

namespace vexta::testing {
namespace {

using testsupport::PrivateCupsd;

// Filters run as "lp" under a scheduler started by root: let them in.
void OpenCacheToFilters(const ReceiverHarness& harness) {
    if (geteuid() != 0)
        return;
    chmod(harness.Root().c_str(), 0755);
    if (const passwd* lp = getpwnam("lp")) {
        ASSERT_EQ(chown(harness.Cache().c_str(), lp->pw_uid, lp->pw_gid), 0);
    }
}

class CupsFilterTest : public ::testing::Test {
protected:
    // Sends a command job with `lp`, the content as its document.
    int SendJob(const PrivateCupsd& cupsd, const std::string& title, const std::string& content) {
        std::string file = harness.Root() + "/content-" + std::to_string(sent++) + ".txt";
        std::ofstream(file, std::ios::binary) << content;
        return ChildProcess::Run("/usr/bin/lp", {"-h", cupsd.Server(), "-d", PrivateCupsd::kQueue, "-t", title,
                                                 "-o", "document-format=application/vnd.cups-command", file});
    }
    ReceiverHarness harness;
    int sent = 0;
};

TEST_F(CupsFilterTest, CommandJobsReachTheFilterAndItsRepliesAppear) {
    ASSERT_TRUE(harness.StartController());
    OpenCacheToFilters(harness);
    PrivateCupsd cupsd({Program("vexta-command", "vexta-receiver")},
                       {{"KWO_ROOT", harness.Root()}, {"VEXTA_CONTROLLER_PORT", std::to_string(harness.Port())}});
    if (!cupsd.Running())
        GTEST_SKIP() << cupsd.Error();

    std::string id = ReceiverHarness::NewIdentifier();
    std::string tray = ReceiverHarness::NewIdentifier();
    std::string failed = ReceiverHarness::NewIdentifier();
    ASSERT_EQ(SendJob(cupsd, "Command_LocaleCode", "de"), 0);
    ASSERT_EQ(SendJob(cupsd, "Command_GetServerData", ReceiverHarness::Head(id) + ":DK:KWOutProfile"), 0);
    ASSERT_EQ(SendJob(cupsd, "Command_GetServerData", ReceiverHarness::Head(tray) + "::DELIMIT::UpdateTrayInfo"), 0);
    ASSERT_EQ(SendJob(cupsd, "Command_GetServerData", ReceiverHarness::Head(failed, "127.0.0.2")), 0);

    // Each job passes through the queue in turn; the last one's file ends the wait.
    ASSERT_TRUE(harness.WaitForCacheFile("ConnectionErrorInfoFile" + failed + ".txt", 30000))
        << PrivateCupsd::ReadFile(cupsd.Dir() + "/log/error_log");
    auto info = ReadLines(harness.CachePath("ServerInfoFile" + id + ".txt"));
    ASSERT_TRUE(info);
    EXPECT_NE(std::find(info->begin(), info->end(), L"Vexta C9000:ServerName"), info->end());
    auto help = ReadLines(harness.CachePath("CDIHelpStringsFile" + id + ".txt"));
    ASSERT_TRUE(help);
    ASSERT_EQ(help->size(), 4u);
    EXPECT_EQ((*help)[1], L"Druckt auf beide Seiten des Blattes.");
    auto bidi = ReadWide(harness.CachePath("BidiDataFile" + id + ".txt"));
    ASSERT_TRUE(bidi);
    EXPECT_NE(bidi->find(L"<DynamicKeys>KWOutProfile</DynamicKeys>"), std::wstring::npos);
    auto trays = ReadWide(harness.CachePath("UpdatedTrayInfoFile" + tray + ".txt"));
    ASSERT_TRUE(trays);
    EXPECT_EQ(Count(Split(*trays, L':')[0]), 3);
    // The queue's name comes from the scheduler (PRINTER).
    EXPECT_EQ(ReadBytes(harness.CachePath("printerqueuename.txt")), "Vexta_Sample\n");
    EXPECT_EQ(harness.CacheFiles().size(), 9u + 1u + 2u);
}

} // namespace
} // namespace vexta::testing

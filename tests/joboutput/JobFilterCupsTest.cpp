// The job filter in a real scheduler: a job printed to the sample queue with
// the job-data option leaves the queue's filters with the snippets in place
// and the scheduler's own code for the replaced features left out.
#include "JobOutputTestSupport.h"

#include "PPDX/PPDObjects/Controls/PPDXJobNote.h"
#include "credentials/BundleID.h"
#include "joboutput/KWOJobTicket.h"
#include "joboutput/PostScriptJobData.h"
#include "joboutput/PrintSettingsTicket.h"
#include "platform/cf/CFString.h"
#include "platform/printing/PrintSettings.h"
#include "support/PrivateCupsd.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace document_test;
using namespace joboutput_test;
using testsupport::PrivateCupsd;

namespace {

class JobFilterCupsTest : public DocumentTest {};

TEST_F(JobFilterCupsTest, PrintedJobCarriesTheSnippets) {
    namespace fs = std::filesystem;
    // The filters run as the scheduler's user: the root and its job data must be readable.
    fs::permissions(folder.path, fs::perms(0755));
    fs::create_directories(folder.path + "/tmp");
    fs::permissions(folder.path + "/tmp", fs::perms(01777));

    std::string name = WriteSampleJobData(folder.path, [](KWOPPD& ppd) {
        Find<PPDXJobNote>(ppd, "*Notes1")->SetNotes("Deliver to room 4");
    });
    ASSERT_FALSE(name.empty());

    fs::create_directories(folder.path + "/bin");
    fs::permissions(folder.path + "/bin", fs::perms(0755));
    std::string command = PrivateCupsd::WriteStandInFilter(folder.path + "/bin", "vexta-command");
    std::string filter = std::string(VEXTA_BINARY_DIR) + "/apps/vexta-jobdata/vexta-jobdata";
    PrivateCupsd cupsd({command, filter}, {{"KWO_ROOT", folder.path}});
    if (!cupsd.Running())
        GTEST_SKIP() << cupsd.Error();

    std::string document = folder.Write("job.ps", "%!PS-Adobe-3.0\n%%Pages: 1\n%%EndComments\n"
                                                  "%%Page: 1 1\n72 72 moveto (Job) show showpage\n"
                                                  "%%EOF\n");
    fs::permissions(document, fs::perms(0644));
    auto key = cf::Adopt(CreatePostscriptDataFileKey());
    std::string lp = "lp -h " + cupsd.Server() + " -d " + PrivateCupsd::kQueue + " -o KWDuplex=DuplexNoTumble -o '" +
                     key->ToUTF8() + "=" + name + "' " + document + " >/dev/null";
    ASSERT_EQ(std::system(lp.c_str()), 0);
    auto files = cupsd.WaitForOutput(1, std::chrono::seconds(30));
    ASSERT_EQ(files.size(), 1u) << PrivateCupsd::ReadFile(cupsd.Dir() + "/log/error_log");
    std::string out = PrivateCupsd::ReadFile(files[0]);

    EXPECT_NE(out.find("%%KWOCustom1: Deliver to room 4\n"), std::string::npos);
    EXPECT_NE(out.find("%%KWODriver\n"), std::string::npos);
    EXPECT_NE(out.find("%%EndVextaPreparse1: True\n"), std::string::npos);
    EXPECT_NE(out.find("%%BeginFeature: *KWSourceAppType VEXTA"), std::string::npos);
    // The scheduler marked Duplex from the job's option; the job data's own
    // value (the PPD default) replaces it.
    EXPECT_EQ(out.find("*KWDuplex DuplexNoTumble"), std::string::npos);
    EXPECT_NE(out.find("%%BeginFeature: *KWDuplex None"), std::string::npos);
    EXPECT_NE(out.find("(Job) show"), std::string::npos);
}

} // namespace

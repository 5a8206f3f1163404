// The private scheduler script: it starts, takes a PostScript job and a command
// job through the sample queue (with pass-through stand-ins for the queue's
// filters) into its output folder, hands the filters our variables, and stops.
#include "support/PrivateCupsd.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using testsupport::PrivateCupsd;
using testsupport::TempFolder;

int Shell(const std::string& command) {
    return std::system(command.c_str());
}

TEST(PrivateCupsd, PrintsThroughTheSampleQueueAndStops) {
    TempFolder filters; // mode 0700: the script must copy what lp cannot reach
    std::string envProbe = filters.Path() + "/vexta-command";
    std::ofstream(envProbe) << "#!/bin/sh\n"
                               "echo \"$KWO_ROOT|$VEXTA_PROBE|$3\"\n"
                               "if [ $# -ge 6 ]; then exec cat \"$6\"; else exec cat; fi\n";
    std::filesystem::permissions(envProbe, std::filesystem::perms(0755));
    std::string jobdata = PrivateCupsd::WriteStandInFilter(filters.Path(), "vexta-jobdata");

    std::string dir;
    int pid = 0;
    {
        PrivateCupsd cupsd({envProbe, jobdata}, {{"KWO_ROOT", "/kwo root"}, {"VEXTA_PROBE", "p"}});
        if (!cupsd.Running())
            GTEST_SKIP() << cupsd.Error();
        dir = cupsd.Dir();
        std::ifstream pidFile(dir + "/cupsd.pid");
        pidFile >> pid;
        ASSERT_GT(pid, 0);

        std::string ps = filters.Path() + "/page.ps";
        std::ofstream(ps) << "%!PS\n/Helvetica findfont 12 scalefont setfont\n"
                             "72 72 moveto (VextaSmoke) show showpage\n";
        std::string content = filters.Path() + "/command.txt";
        std::ofstream(content) << "en";
        std::string lp = "lp -h " + cupsd.Server() + " -d " + PrivateCupsd::kQueue;
        ASSERT_EQ(Shell(lp + " -t Smoke " + ps + " >/dev/null"), 0);
        ASSERT_EQ(Shell(lp + " -t Command_LocaleCode -o document-format=application/vnd.cups-command " +
                        content + " >/dev/null"),
                  0);

        auto files = cupsd.WaitForOutput(2, std::chrono::seconds(20));
        ASSERT_EQ(files.size(), 2u);
        EXPECT_NE(PrivateCupsd::ReadFile(files[0]).find("(VextaSmoke) show"), std::string::npos);
        EXPECT_EQ(PrivateCupsd::ReadFile(files[1]), "/kwo root|p|Command_LocaleCode\nen");
        EXPECT_NE(cupsd.JobArguments(1).find("title=Smoke\n"), std::string::npos);

        // Stopping ends that scheduler.
    }
    EXPECT_FALSE(std::filesystem::exists(dir));
    // Gone, or a zombie waiting for its reaper (no command line left).
    EXPECT_EQ(PrivateCupsd::ReadFile("/proc/" + std::to_string(pid) + "/cmdline"), "");
}

TEST(PrivateCupsd, StopWithoutStartIsHarmless) {
    TempFolder folder;
    std::string script = std::string(VEXTA_SOURCE_DIR) + "/scripts/cupsd-private";
    EXPECT_EQ(Shell(script + " stop " + folder.Path()), 0);
    EXPECT_NE(Shell(script + " bogus " + folder.Path() + " 2>/dev/null"), 0);
}

} // namespace

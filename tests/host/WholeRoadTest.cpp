// The dialog program with the real plug-in, as the user runs it: the main
// job's road on the local sample queue (scripts/whole-road), one session
// through a private CUPS scheduler, and the program's exit statuses.
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "joboutput/JobDataFile.h"
#include "receiver/ChildProcess.h"
#include "support/PrivateCupsd.h"
#include "support/Shell.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using testsupport::PrivateCupsd;
using testsupport::ReadText;
using testsupport::Shell;
using vexta::testing::ChildProcess;
using vexta::testing::Program;

namespace {

const std::string kBuild = VEXTA_BINARY_DIR;
const std::string kPlugins = kBuild + "/plugins";

bool PlugInBuilt() {
    return fs::exists(kPlugins + "/VextaFeaturesPDE.plugin/Contents/MacOS/libVextaFeaturesPDE.so");
}

// Runs a shell command line; its exit status, or -1.
// Every snippet of the job-data file is in the job, and Ghostscript renders
// the job; the number of pages it found.
int CheckJob(const std::string& jobDataPath, const std::string& job) {
    std::string reason;
    auto entries = JobDataFile::Read(jobDataPath, reason);
    // Read leaves its reason in reason when it returns no entries. EXPECT rather than ASSERT lets
    // the function go on to render the job and count its pages even when the job-data file cannot
    // be read.
    EXPECT_TRUE(entries) << reason;
    EXPECT_FALSE(entries && entries->empty());
    std::string out = ReadText(job);
    // When reading failed, the loop runs over an empty vector, so only the Ghostscript checks
    // below apply.
    for (const JobDataEntry& entry : entries ? *entries : std::vector<JobDataEntry>{}) {
        if (entry.site == -9) // that site lists code the job must not carry
            continue;
        // Each snippet is searched as a raw substring of the whole job file, so its bytes must
        // appear in the job exactly as the job-data file holds them.
        EXPECT_NE(out.find(entry.bytes), std::string::npos)
            << "site " << entry.site << " missing: " << entry.bytes;
    }
    std::string log = job + ".gs.log";
    // The bbox device draws nothing and reports one %%BoundingBox comment per rendered page. Both
    // output streams go into the log, so the page count and any error text come from one file.
    EXPECT_EQ(
        Shell("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=bbox '" + job + "' >'" + log + "' 2>&1"), 0)
        << ReadText(log);
    std::string boxes = ReadText(log);
    int pages = 0;
    // Each search restarts one character after the last hit, so every comment is counted once. A
    // job of two pages gives two hits and returns 2.
    for (size_t at = boxes.find("%%BoundingBox:"); at != std::string::npos;
         at = boxes.find("%%BoundingBox:", at + 1))
        ++pages;
    return pages;
}

// The script writes its report to stdout. It leaves transcript.txt, jobdata.plist, job-1.prn and
// the page image in the work folder, and the checks below read them from there.
TEST(WholeRoadTest, MainJobPrintsTheSampleJobWithThePanelsJobData) {
    ASSERT_TRUE(PlugInBuilt()) << "the plug-in library is not built";
    testsupport::TempFolder work;
    std::string command = std::string(VEXTA_SOURCE_DIR) + "/scripts/whole-road " + kBuild + " " +
                          work.Path() + " >" + work / "report.txt" + " 2>" + work / "errors.txt";
    // On failure all three outputs go into the test log, so the step that broke can be seen
    // without rerunning the script.
    ASSERT_EQ(Shell(command), 0) << ReadText(work / "report.txt") << ReadText(work / "errors.txt")
                                 << ReadText(work / "transcript.txt");

    std::string report = ReadText(work / "report.txt");
    std::string transcript = ReadText(work / "transcript.txt");
    // Two-way with the simulator and the module's accepted change reached the job.
    EXPECT_NE(report.find("Command_GetServerData"), std::string::npos) << report;
    EXPECT_NE(report.find("Command_WritePSTemp"), std::string::npos) << report;
    EXPECT_NE(report.find("*KWDuplex DuplexNoTumble"), std::string::npos) << report;
    EXPECT_NE(report.find("*KWColorMode Gray"), std::string::npos) << report;
    EXPECT_NE(report.find("its saved print settings restored:\n  *PageSize = A3\n"),
              std::string::npos)
        << report;
    EXPECT_NE(transcript.find("job 1 submitted to Vexta_Sample"), std::string::npos) << transcript;

    // The road's job must render as two pages, and every snippet of its job-data file must be in
    // it.
    EXPECT_EQ(CheckJob(work / "jobdata.plist", work / "job-1.prn"), 2);
    // The report ends with page 1 drawn as a PNG.
    std::string last = report.substr(report.rfind('\n', report.size() - 2) + 1);
    EXPECT_EQ(last, "Page 1 of the rendered job: " + work / "job-1-page-1.png\n");
    // A PNG file starts with one byte followed by the letters PNG, so bytes 1 to 3 show the
    // image's format.
    EXPECT_EQ(ReadText(work / "job-1-page-1.png").substr(1, 3), "PNG");
    // What the run started is gone with it, its private root too.
    EXPECT_FALSE(fs::exists(work / "root"));
}

TEST(WholeRoadTest, SessionThroughCupsPrintsWithTheJobData) {
    ASSERT_TRUE(PlugInBuilt()) << "the plug-in library is not built";
    testsupport::TempFolder work;
    // KWO_ROOT points both the scheduler's filters and the dialog program at this folder, so they
    // read and write the same cache folder below it.
    std::string root = work / "root";
    std::string cache = root + "/Library/Caches/KWO";
    fs::create_directories(cache);
    fs::create_directories(root + "/tmp");
    // Filters run as "lp" under a scheduler started by root: let them in.
    fs::permissions(work.Path(), fs::perms(0755));
    fs::permissions(root, fs::perms(0755));
    // 01777 is world-writable with the sticky bit, as a shared temporary folder is. lp and the
    // test user can both create files there but cannot delete each other's.
    fs::permissions(root + "/tmp", fs::perms(01777));
    // Only root can hand a folder to another user. Run as an ordinary user, or on a system without
    // an lp account, the cache keeps the test user as owner.
    if (geteuid() == 0)
        if (const passwd* lp = getpwnam("lp")) {
            ASSERT_EQ(chown(cache.c_str(), lp->pw_uid, lp->pw_gid), 0);
        }

    // The controller reports its listening port on its first line. The port then reaches the
    // filters as VEXTA_CONTROLLER_PORT, so their command jobs talk to this controller.
    ChildProcess controller(Program("vexta-controller"), {"--port", "0"});
    int port = std::atoi(controller.FirstLine().c_str());
    ASSERT_GT(port, 0);
    // When the private scheduler cannot start on this machine, the test is skipped with the
    // scheduler's reason rather than failed.
    PrivateCupsd cupsd({Program("vexta-command", "vexta-receiver"), Program("vexta-jobdata")},
                       {{"KWO_ROOT", root}, {"VEXTA_CONTROLLER_PORT", std::to_string(port)}});
    if (!cupsd.Running())
        GTEST_SKIP() << cupsd.Error();

    std::string document = work.Write("doc.ps", "%!PS-Adobe-3.0\n%%Pages: 1\n%%EndComments\n"
                                                "%%Page: 1 1\n72 72 moveto /Helvetica findfont "
                                                "12 scalefont setfont (CUPS job) show showpage\n"
                                                "%%EOF\n");
    // The scheduler's user is not the test user, so the document must be readable by others.
    fs::permissions(document, fs::perms(0644));
    // The duplex choice comes only from this line, passed as VEXTA_JP_SCRIPT. DuplexTumble in the
    // output therefore shows the script's change reached the job.
    work.Write("jp.script", "set *KWDuplex=DuplexTumble\n");
    work.Write("session.script", "queue Vexta_Sample\n"
                                 "panel set-option KWFinisher Staple\n"
                                 "panel set-option KWStaple Corner\n"
                                 "panel set-text Notes1 \"Room 12\"\n"
                                 "panel set-address 127.0.0.1\n"
                                 "panel two-way on\n"
                                 "panel full-properties\n"
                                 "print " +
                                     document + "\n");
    // LANGUAGE=en fixes the transcript's wording for the English searches below. XDG_CONFIG_HOME
    // keeps the dialog's saved settings inside the work folder.
    std::string command = "env KWO_ROOT=" + root + " XDG_CONFIG_HOME=" + work / "config" +
                          " VEXTA_JP_SCRIPT=" + work / "jp.script" + " LANGUAGE=en " +
                          Program("vexta-print") + " --cups " + cupsd.Server() + " --plugins " +
                          kPlugins + " --script " + work / "session.script" + " >" +
                          work / "transcript.txt" + " 2>&1";
    ASSERT_EQ(Shell(command), 0) << ReadText(work / "transcript.txt");
    std::string transcript = ReadText(work / "transcript.txt");
    EXPECT_NE(transcript.find("of the cups print system"), std::string::npos) << transcript;

    // Command jobs pass the queue before the print job: one output file, the print job's.
    size_t at = transcript.find("\njob ");
    ASSERT_NE(at, std::string::npos) << transcript;
    // "\njob " is five characters, so the number starts right after it: a transcript line "job 3
    // ..." gives 3.
    int job = std::atoi(transcript.c_str() + at + 5);
    ASSERT_GT(job, 0) << transcript;
    std::string output = cupsd.OutputDir() + "/job-" + std::to_string(job) + ".prn";
    // Up to 600 tries 50 ms apart, 30 seconds in all, because the scheduler may finish the job
    // after the print program has returned.
    for (int i = 0; i < 600 && !fs::exists(output); ++i)
        usleep(50000);
    ASSERT_TRUE(fs::exists(output)) << PrivateCupsd::ReadFile(cupsd.Dir() + "/log/error_log");
    std::string jobData;
    // Only the prefix of the file name is matched. If several files match, the last one the
    // listing yields is the one checked.
    for (auto& entry : fs::directory_iterator(cache))
        if (entry.path().filename().string().starts_with("Vexta.temp"))
            jobData = entry.path();
    ASSERT_FALSE(jobData.empty()) << "no job-data file in the cache folder";
    // The test document has a single page.
    EXPECT_EQ(CheckJob(jobData, output), 1);
    std::string out = ReadText(output);
    EXPECT_NE(out.find("%%BeginFeature: *KWStaple Corner"), std::string::npos);
    EXPECT_NE(out.find("%%BeginFeature: *KWDuplex DuplexTumble"), std::string::npos);
    EXPECT_NE(out.find("Room 12"), std::string::npos);
}

TEST(WholeRoadTest, ProgramExitStatusesAndMessages) {
    testsupport::TempFolder work;
    // status is the expected exit status, and message is a text stderr must contain. An empty
    // message is found in any output.
    struct Case {
        std::string arguments;
        std::string script;
        int status;
        std::string message;
        bool offscreen = false; // a display for the window: Qt's offscreen one
    };
    // The statuses in the table are 0 after a scripted cancel, 1 when an action fails at run time,
    // 2 for usage and script errors, and 3 when Escape closes the window.
    const Case cases[] = {
        {"--script " + work / "s", "queue Vexta_Sample\ncancel\n", 0, ""},
        {"--script " + work / "s", "queue Nowhere\n", 1,
         "vexta-print: line 1 (queue Nowhere): the local print system has no queue \"Nowhere\""},
        {"--script " + work / "s", "fly\n", 2, "line 1: unknown action \"fly\""},
        {"--script " + work / "missing", "", 2, "cannot read the script"},
        {"", "", 2, "run a script of user actions with --script"},
        {"--bogus", "", 2, "usage: vexta-print"},
        // The window: it needs a display, takes widget scripts, and owns --queue and DOCUMENT.
        {"--gui", "", 2, "no display to show the dialog on"},
        {"--queue Vexta_Sample --script " + work / "s", "cancel\n", 2, "usage: vexta-print"},
        {"--script " + work / "s" + " doc.ps", "cancel\n", 2, "usage: vexta-print"},
        {"--gui --script " + work / "s", "click\n", 2, "line 1: usage: click WIDGET", true},
        {"--gui --script " + work / "s", "key Escape\n", 3, "", true},
        {"--gui --script " + work / "s", "click Nowhere\n", 1,
         "vexta-print: line 1 (click Nowhere): no widget \"Nowhere\"", true},
    };
    for (const Case& c : cases) {
        // Every case overwrites the one script file s before it runs. The case naming the path
        // missing reads a file the loop never writes.
        work.Write("s", c.script);
        // The display variables are removed, so a window has a display only when the case sets
        // Qt's offscreen platform. stdin is /dev/null so no case waits on a terminal.
        int status = Shell("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                           std::string(c.offscreen ? "QT_QPA_PLATFORM=offscreen " : "") +
                           "XDG_CONFIG_HOME=" + work / "config" + " VEXTA_PRINTERS=" +
                           work / "none.plist " + Program("vexta-print") + " --plugins " +
                           work / "noplugins " + c.arguments + " >" + work / "out" + " 2>" +
                           work / "err </dev/null");
        // Both the arguments and the script are printed, since several cases share the same
        // arguments.
        EXPECT_EQ(status, c.status) << c.arguments << "\n" << c.script;
        EXPECT_NE(ReadText(work / "err").find(c.message), std::string::npos)
            << c.arguments << "\n"
            << ReadText(work / "err");
    }
}

} // namespace

// The installed product: `cmake --install` into a staging folder puts every
// part where a system looks for it, and the staged programs, with a private
// scheduler running the staged filters, print a job that carries the panel's
// job data (PostScript and PDF), set up a queue and check the road.
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "receiver/ChildProcess.h"
#include "support/PrivateCupsd.h"
#include "support/Shell.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using testsupport::PrivateCupsd;
using testsupport::ReadText;
using testsupport::Shell;
using vexta::testing::ChildProcess;

namespace {

// One staged install for the whole suite.
class InstallTest : public ::testing::Test {
protected:
    // Runs once before the suite's first test and installs with DESTDIR, so each installed path
    // lands under the stage folder. The status is kept rather than asserted here, so every test
    // can report a failed install with its log.
    static void SetUpTestSuite() {
        stage = new testsupport::TempFolder;
        // The scheduler's user must reach the staged filters and PPD.
        fs::permissions(stage->Path(), fs::perms(0755));
        installStatus =
            Shell("DESTDIR=" + stage->Path() + " cmake --install " VEXTA_BINARY_DIR " >" +
                  *stage / "install.log" + " 2>&1");
    }
    // After the suite's last test the folder object is deleted and the pointer reset, so nothing
    // later reaches the freed object.
    static void TearDownTestSuite() {
        delete stage;
        stage = nullptr;
    }
    // A failed install stops each test here with the install log, since every later check would
    // only report parts that are not there.
    void SetUp() override { ASSERT_EQ(installStatus, 0) << ReadText(*stage / "install.log"); }

    // Plain concatenation, so absolute must begin with '/': a stage at /tmp/s and the path
    // /usr/bin/x give /tmp/s/usr/bin/x.
    static std::string Staged(const std::string& absolute) { return stage->Path() + absolute; }
    static std::string Bin(const std::string& name) { return Staged(VEXTA_TEST_BINDIR "/" + name); }
    static std::string Filter(const std::string& name) {
        return Staged(VEXTA_TEST_FILTERDIR "/" + name);
    }

    // A system root as the package makes it: the cache folder the filters
    // write as lp, a shared temporary folder.
    static std::string MakeRoot(const testsupport::TempFolder& work) {
        std::string root = work / "root";
        std::string cache = root + "/Library/Caches/KWO";
        fs::create_directories(cache);
        fs::create_directories(root + "/tmp");
        fs::permissions(work.Path(), fs::perms(0755));
        // Every folder on the way down to the cache gets 0755 so lp can reach it. The work folder
        // itself is opened on the line above.
        for (auto& folder : {root, root + "/Library", root + "/Library/Caches", cache})
            fs::permissions(folder, fs::perms(0755));
        fs::permissions(root + "/tmp", fs::perms(01777));
        // Only root can give the cache to lp; an ordinary run keeps the test user as owner. EXPECT
        // is used because gtest's ASSERT macros only work in functions returning void.
        const passwd* lp = geteuid() == 0 ? getpwnam("lp") : nullptr;
        if (lp) {
            EXPECT_EQ(chown(cache.c_str(), lp->pw_uid, lp->pw_gid), 0);
        }
        return root;
    }

    // The two staged filters and the two staged MIME files, handed together to each private
    // scheduler in this suite.
    static std::vector<std::string> StagedFilters() {
        return {Filter("vexta-command"), Filter("vexta-jobdata"),
                Staged(VEXTA_TEST_MIMEDIR "/vexta.types"),
                Staged(VEXTA_TEST_MIMEDIR "/vexta.convs")};
    }

    static testsupport::TempFolder* stage;
    static int installStatus;
};

// Empty and failed until SetUpTestSuite runs.
testsupport::TempFolder* InstallTest::stage = nullptr;
int InstallTest::installStatus = -1;

TEST_F(InstallTest, EveryPartLandsWhereTheSystemLooks) {
    const std::pair<std::string, bool> parts[] = {
        // path, executable
        {VEXTA_TEST_BINDIR "/vexta-print", true},
        {VEXTA_TEST_BINDIR "/vexta", true},
        {VEXTA_TEST_BINDIR "/vexta-controller", true},
        {VEXTA_TEST_FILTERDIR "/vexta-command", true},
        {VEXTA_TEST_FILTERDIR "/vexta-jobdata", true},
        {VEXTA_TEST_PLUGINDIR "/VextaFeaturesPDE.plugin/Contents/Info.plist", false},
        {VEXTA_TEST_PLUGINDIR "/VextaFeaturesPDE.plugin/Contents/MacOS/libVextaFeaturesPDE.so",
         false},
        {VEXTA_TEST_PLUGINDIR "/VextaFeaturesPDE.plugin/Contents/Resources/en.lproj", false},
        // Where the plug-in's library looks for the module: <library folder>/../../../
        {VEXTA_TEST_PLUGINDIR "/libkwojp2.dylib", false},
        {VEXTA_TEST_DATADIR "/VextaSample.ppd", false},
        {VEXTA_TEST_DATADIR "/translations/vexta-print_de.qm", false},
        {VEXTA_TEST_DATADIR "/translations/kwojp2_ja.qm", false},
        {VEXTA_TEST_MIMEDIR "/vexta.types", false},
        {VEXTA_TEST_MIMEDIR "/vexta.convs", false},
        {VEXTA_TEST_SHAREDIR "/applications/vexta-print.desktop", false},
        {VEXTA_TEST_SHAREDIR "/icons/hicolor/scalable/apps/vexta-print.svg", false},
        {VEXTA_TEST_SYSCONFDIR "/vexta/vexta.conf", false},
        {VEXTA_TEST_SYSCONFDIR "/vexta/keys.conf", false},
        {VEXTA_TEST_MANDIR "/man1/vexta-print.1.gz", false},
        {VEXTA_TEST_MANDIR "/man1/vexta.1.gz", false},
        {VEXTA_TEST_MANDIR "/man1/vexta-controller.1.gz", false},
        {VEXTA_TEST_MANDIR "/man8/vexta-command.8.gz", false},
        {VEXTA_TEST_MANDIR "/man8/vexta-jobdata.8.gz", false},
    };
    // Every part must exist, and those marked executable must also pass the execute-permission
    // check.
    for (auto& [path, executable] : parts) {
        EXPECT_TRUE(fs::exists(Staged(path))) << path;
        if (executable) {
            EXPECT_EQ(access(Staged(path).c_str(), X_OK), 0) << path;
        }
    }
    // The staged tool reads the staged sample, not the source tree's.
    std::string out = stage->Path() + "/demo.txt";
    // The demo output names the PPD it read in parentheses, so the staged path there shows the
    // installed tool found the staged data.
    EXPECT_EQ(Shell(Bin("vexta") + " demo >" + out + " 2>&1"), 0) << ReadText(out);
    EXPECT_NE(ReadText(out).find("(" + Staged(VEXTA_TEST_DATADIR "/VextaSample.ppd") + ")"),
              std::string::npos)
        << ReadText(out);
    // The staged dialog speaks German from the staged translations.
    testsupport::TempFolder work;
    std::string root = MakeRoot(work);
    fs::create_directories(root + "/private/etc/cups/ppd");
    // expect checks that the print widget reads Drucken. Only when it does does Escape end the run
    // with status 3.
    std::string script = work.Write("german.script", "expect print Drucken\nkey Escape\n");
    std::string doc = work.Write("doc.ps", "%!PS\nshowpage\n");
    std::string shown = work / "german.txt";
    EXPECT_EQ(Shell("env QT_QPA_PLATFORM=offscreen LANGUAGE=de KWO_ROOT=" + root + " " +
                    Bin("vexta-print") + " --gui --script " + script + " " + doc + " >" + shown +
                    " 2>&1"),
              3) // cancelled by the Escape, after the expectation held
        << ReadText(shown);
    // The settings file gives the installed root.
    EXPECT_NE(
        ReadText(Staged(VEXTA_TEST_SYSCONFDIR "/vexta/vexta.conf")).find("KWO_ROOT=/var/lib/vexta"),
        std::string::npos);
    // The desktop file is validated only when the validator is on the machine, so a machine
    // without it does not fail the test.
    if (Shell("command -v desktop-file-validate >/dev/null") == 0) {
        EXPECT_EQ(Shell("desktop-file-validate " +
                        Staged(VEXTA_TEST_SHAREDIR "/applications/vexta-print.desktop")),
                  0);
    }
}

TEST_F(InstallTest, StagedDialogPrintsPostScriptAndPdfWithTheJobData) {
    testsupport::TempFolder work;
    std::string root = MakeRoot(work);
    // The port comes from the controller's first output line, as in the other tests.
    ChildProcess controller(Bin("vexta-controller"), {"--port", "0"});
    int port = std::atoi(controller.FirstLine().c_str());
    ASSERT_GT(port, 0);
    // VEXTA_QUEUE_PPD is passed to the scheduler along with the root and this test's controller
    // port; the staged PPD path is what it carries.
    PrivateCupsd cupsd(StagedFilters(),
                       {{"KWO_ROOT", root},
                        {"VEXTA_CONTROLLER_PORT", std::to_string(port)},
                        {"VEXTA_QUEUE_PPD", Staged(VEXTA_TEST_DATADIR "/VextaSample.ppd")}});
    if (!cupsd.Running())
        GTEST_SKIP() << cupsd.Error();

    // The queue as an administrator adds it, writing into the scheduler's output folder.
    std::string added = work / "added.txt";
    // CUPS_SERVER sends the tool to the private scheduler, and VEXTA_CUPS_FILTER_DIR to that
    // scheduler's filter folder.
    ASSERT_EQ(Shell("env CUPS_SERVER=" + cupsd.Server() + " KWO_ROOT=" + root +
                    " VEXTA_CUPS_FILTER_DIR=" + cupsd.Dir() + "/bin/filter " + Bin("vexta") +
                    " queue add Vexta_Office --device vexta-output:/ >" + added + " 2>&1"),
              0)
        << ReadText(added);

    std::string ps = work.Write("doc.ps", "%!PS-Adobe-3.0\n%%Pages: 1\n%%EndComments\n"
                                          "%%Page: 1 1\n72 72 moveto /Helvetica findfont "
                                          "12 scalefont setfont (Installed job) show showpage\n"
                                          "%%EOF\n");
    std::string pdf = work / "doc.pdf";
    // Ghostscript makes the PDF from the same PostScript, so both passes of the loop must show the
    // same page text.
    ASSERT_EQ(Shell("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile=" + pdf + " " +
                    ps + " >/dev/null 2>&1"),
              0);
    // The scheduler's user must be able to read both documents.
    fs::permissions(ps, fs::perms(0644));
    fs::permissions(pdf, fs::perms(0644));
    // The watermark entry carries the word STAGEDMARK, which the text extraction below must find
    // on the printed page.
    work.Write("jp.script", "set *KWDuplex=DuplexTumble\n"
                            "watermark 0=0,0,128,128,128,0,0,0,450,0,0,60,Helvetica,STAGEDMARK\n");

    int printed = 0;
    for (const std::string& document : {ps, pdf}) {
        SCOPED_TRACE(document);
        // Rewritten on each pass; only the print line differs between the two documents.
        work.Write("session.script", "queue Vexta_Office\n"
                                     "panel set-option KWFinisher Staple\n"
                                     "panel set-option KWStaple Corner\n"
                                     "panel set-address 127.0.0.1\n"
                                     "panel two-way on\n"
                                     "panel full-properties\n"
                                     "panel watermark 1\n"
                                     "print " +
                                         document + "\n");
        // No plug-in folder given, none in the environment: the staged
        // program finds the staged plug-in and module on its own.
        std::string command = "env -u VEXTA_PLUGIN_PATH -u VEXTA_JP_MODULE KWO_ROOT=" + root +
                              " XDG_CONFIG_HOME=" + work / "config" +
                              " VEXTA_JP_SCRIPT=" + work / "jp.script" + " LANGUAGE=en " +
                              Bin("vexta-print") + " --cups " + cupsd.Server() + " --script " +
                              work / "session.script" + " >" + work / "transcript.txt" + " 2>&1";
        ASSERT_EQ(Shell(command), 0) << ReadText(work / "transcript.txt");
        std::string transcript = ReadText(work / "transcript.txt");
        // The transcript names the loaded plug-in in parentheses. The staged path shows the
        // program found it with VEXTA_PLUGIN_PATH unset.
        EXPECT_NE(transcript.find("(" + Staged(VEXTA_TEST_PLUGINDIR "/VextaFeaturesPDE.plugin)")),
                  std::string::npos)
            << transcript;
        size_t at = transcript.find("\njob ");
        ASSERT_NE(at, std::string::npos) << transcript;
        // +5 skips the five characters of "\njob ", as in the session test.
        int job = std::atoi(transcript.c_str() + at + 5);
        std::string output = cupsd.OutputDir() + "/job-" + std::to_string(job) + ".prn";
        // 600 tries 50 ms apart, 30 seconds at most.
        for (int i = 0; i < 600 && !fs::exists(output); ++i)
            usleep(50000);
        ASSERT_TRUE(fs::exists(output)) << PrivateCupsd::ReadFile(cupsd.Dir() + "/log/error_log");
        std::string out = ReadText(output);
        EXPECT_NE(out.find("%%BeginFeature: *KWStaple Corner"), std::string::npos);
        EXPECT_NE(out.find("%%BeginFeature: *KWDuplex DuplexTumble"), std::string::npos);
        // Ghostscript draws the page with the watermark's text on it.
        std::string text = work / "page.txt";
        // txtwrite writes the rendered page's text to a file, so both the watermark and the
        // document's own words can be searched there.
        EXPECT_EQ(Shell("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=txtwrite -sOutputFile=" + text +
                        " " + output + " >/dev/null 2>&1"),
                  0);
        EXPECT_NE(ReadText(text).find("STAGEDMARK"), std::string::npos) << ReadText(text);
        EXPECT_NE(ReadText(text).find("Installed job"), std::string::npos) << ReadText(text);
        // Counts the documents that got through every check in the loop body.
        ++printed;
    }
    EXPECT_EQ(printed, 2);
}

TEST_F(InstallTest, ADialogWhoseDataTheQueueCannotCarrySaysSo) {
    testsupport::TempFolder work;
    std::string root = MakeRoot(work);
    // The cache folder as a fresh system has it: the filters' user cannot write it.
    std::string cache = root + "/Library/Caches/KWO";
    // 0555 takes write permission from everyone, the owner included.
    fs::permissions(cache, fs::perms(0555));
    ChildProcess controller(Bin("vexta-controller"), {"--port", "0"});
    int port = std::atoi(controller.FirstLine().c_str());
    ASSERT_GT(port, 0);
    PrivateCupsd cupsd(StagedFilters(),
                       {{"KWO_ROOT", root}, {"VEXTA_CONTROLLER_PORT", std::to_string(port)}});
    if (!cupsd.Running())
        GTEST_SKIP() << cupsd.Error();
    std::string ps = work.Write("doc.ps", "%!PS-Adobe-3.0\n%%Pages: 1\n%%EndComments\n"
                                          "%%Page: 1 1\nshowpage\n%%EOF\n");
    fs::permissions(ps, fs::perms(0644));
    work.Write("jp.script", "");
    work.Write("session.script", "queue " + std::string(PrivateCupsd::kQueue) +
                                     "\n"
                                     "panel set-address 127.0.0.1\n"
                                     "panel two-way on\n"
                                     "panel full-properties\n"
                                     "print " +
                                     ps + "\n");
    // Timed from before the run, so the alert's arrival can be held against the bound below.
    auto start = std::chrono::steady_clock::now();
    std::string command = "env KWO_ROOT=" + root + " XDG_CONFIG_HOME=" + work / "config" +
                          " VEXTA_JP_SCRIPT=" + work / "jp.script" + " LANGUAGE=en " +
                          Bin("vexta-print") + " --cups " + cupsd.Server() + " --script " +
                          work / "session.script" + " >" + work / "transcript.txt" + " 2>&1";
    ASSERT_EQ(Shell(command), 0) << ReadText(work / "transcript.txt");
    auto took = std::chrono::steady_clock::now() - start;
    std::string transcript = ReadText(work / "transcript.txt");
    // The receiver's own words, and what the user can do, at once rather
    // than after the two-way limit; then again before the job prints.
    EXPECT_NE(transcript.find("alert SETUP_FAULT_S: The print system cannot pass the Vexta "
                              "controller's answers to this dialog - cannot write into " +
                              cache + "/: Permission denied"),
              std::string::npos)
        << transcript;
    EXPECT_NE(transcript.find("alert JOBDATA_FAULT_S: This document would print without its "
                              "Vexta settings"),
              std::string::npos)
        << transcript;
    // The whole run must end within 30 seconds.
    EXPECT_LT(took, std::chrono::seconds(30)) << transcript;
    EXPECT_NE(transcript.find("\njob "), std::string::npos) << transcript; // printed anyway
}

TEST_F(InstallTest, APipedDocumentIsNamedAsLprNamesIt) {
    testsupport::TempFolder work;
    std::string root = MakeRoot(work);
    // No controller is started here; only the job's title is checked.
    PrivateCupsd cupsd(StagedFilters(), {{"KWO_ROOT", root}});
    if (!cupsd.Running())
        GTEST_SKIP() << cupsd.Error();
    std::string ps = work.Write("doc.ps", "%!PS-Adobe-3.0\n%%Pages: 1\n%%EndComments\n"
                                          "%%Page: 1 1\nshowpage\n%%EOF\n");
    work.Write("press.script", "key Return\n");
    struct Case {
        std::string flags, title;
    };
    // With no flag the title must be "(stdin)"; -T and -t each set it to their argument.
    for (const Case& c : {Case{"", "(stdin)"}, Case{"-T 'Quarterly report'", "Quarterly report"},
                          Case{"-t Memo", "Memo"}}) {
        SCOPED_TRACE(c.flags);
        // The document comes in on stdin with no file argument, and -P names the queue. With --gui
        // the window runs the key script.
        std::string command =
            "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen KWO_ROOT=" + root +
            " XDG_CONFIG_HOME=" + work / "config" + " " + Bin("vexta-print") + " --cups " +
            cupsd.Server() + " --gui -P " + PrivateCupsd::kQueue + " " + c.flags + " --script " +
            work / "press.script" + " <" + ps + " >" + work / "out.txt" + " 2>&1";
        ASSERT_EQ(Shell(command), 0) << ReadText(work / "out.txt");
        // The leading newline lets the search also find "job " at the very start of the output.
        std::string out = "\n" + ReadText(work / "out.txt");
        size_t at = out.find("\njob ");
        ASSERT_NE(at, std::string::npos) << out;
        int job = std::atoi(out.c_str() + at + 5);
        std::string arguments;
        // Polled up to 400 times, 50 ms apart, about 20 seconds, until the scheduler has the job's
        // arguments. The sleep follows each empty try.
        for (int i = 0; i < 400 && arguments.empty(); ++i, usleep(50000))
            arguments = cupsd.JobArguments(job);
        // The title must appear as a whole line, from "title=" to the newline.
        EXPECT_NE(arguments.find("title=" + c.title + "\n"), std::string::npos) << arguments;
    }
}

TEST_F(InstallTest, QueueAddDoctorAndRemove) {
    // Later in this test the cache is given to root with chown, which needs root.
    if (geteuid() != 0)
        GTEST_SKIP() << "the state folders' owner can only be set as root";
    testsupport::TempFolder work;
    std::string root = MakeRoot(work);
    ChildProcess controller(Bin("vexta-controller"), {"--port", "0"});
    int port = std::atoi(controller.FirstLine().c_str());
    ASSERT_GT(port, 0);
    std::map<std::string, std::string> env = {{"KWO_ROOT", root},
                                              {"VEXTA_CONTROLLER_PORT", std::to_string(port)}};
    PrivateCupsd cupsd(StagedFilters(), env);
    if (!cupsd.Running())
        GTEST_SKIP() << cupsd.Error();
    // Prefixed to every call of vexta, so each call uses this scheduler, this controller and this
    // root, with English output.
    std::string vars = "KWO_ROOT=" + root + " VEXTA_CONTROLLER_PORT=" + std::to_string(port) +
                       " CUPS_SERVER=" + cupsd.Server() + " VEXTA_CUPS_FILTER_DIR=" + cupsd.Dir() +
                       "/bin/filter LANGUAGE=en ";
    // Each call overwrites out.txt, so its text must be read before the next call.
    auto vexta = [&](const std::string& args) {
        return Shell("env " + vars + Bin("vexta") + " " + args + " >" + work / "out.txt" + " 2>&1");
    };

    ASSERT_EQ(vexta("queue add Vexta_Office --device socket://127.0.0.1:9100 --controller "
                    "127.0.0.1"),
              0)
        << ReadText(work / "out.txt");
    std::string out = ReadText(work / "out.txt");
    EXPECT_NE(out.find("added queue Vexta_Office"), std::string::npos) << out;
    EXPECT_NE(out.find("controller address 127.0.0.1 sent"), std::string::npos) << out;
    // The receiver stores it where the panel reads the queue's address.
    std::string list = root + "/Library/Caches/KWO/KWO.SolvanePrinterV2.plist";
    // Polled up to about 20 seconds until the address is in the list. The queue name and the
    // address are then checked apart, so an absent list and an absent address fail differently.
    for (int i = 0; i < 400 && ReadText(list).find("127.0.0.1") == std::string::npos; ++i)
        usleep(50000);
    EXPECT_NE(ReadText(list).find("Vexta_Office"), std::string::npos)
        << PrivateCupsd::ReadFile(cupsd.Dir() + "/log/error_log");
    EXPECT_NE(ReadText(list).find("127.0.0.1"), std::string::npos);
    // These lines come from the output of queue add, still held in out.
    EXPECT_NE(out.find("ok    filter vexta-jobdata"), std::string::npos) << out;
    EXPECT_NE(out.find("ok    cache folder"), std::string::npos) << out;
    // The queue took the staged sample PPD.
    EXPECT_EQ(Shell("lpstat -h " + cupsd.Server() + " -v Vexta_Office >/dev/null 2>&1"), 0);

    ASSERT_EQ(vexta("doctor Vexta_Office"), 0) << ReadText(work / "out.txt");
    out = ReadText(work / "out.txt");
    for (const char* line :
         {"ok    scheduler", "ok    queue: Vexta_Office", "ok    PPD", "ok    filter vexta-command",
          "ok    controller: 127.0.0.1", "ok    command job: answered", "every check holds"})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;

    // The cache folder as a fresh system has it: root's. The doctor names the
    // fix and sends no command job that could only time out.
    std::string cache = root + "/Library/Caches/KWO";
    // Owner and group 0 give the cache to root, which makes doctor fail with status 1.
    ASSERT_EQ(chown(cache.c_str(), 0, 0), 0);
    EXPECT_EQ(vexta("doctor Vexta_Office"), 1);
    out = ReadText(work / "out.txt");
    EXPECT_NE(out.find("FAIL  cache folder: " + cache + " is owned by root"), std::string::npos)
        << out;
    EXPECT_NE(out.find("      fix: chown lp:lp " + cache), std::string::npos) << out;
    EXPECT_NE(out.find("FAIL  command job: not sent"), std::string::npos) << out;

    // After removal, doctor must report the queue gone, again with status 1.
    ASSERT_EQ(vexta("queue remove Vexta_Office"), 0) << ReadText(work / "out.txt");
    EXPECT_EQ(vexta("doctor Vexta_Office"), 1);
    EXPECT_NE(ReadText(work / "out.txt").find("FAIL  queue: Vexta_Office does not exist"),
              std::string::npos)
        << ReadText(work / "out.txt");
    // Usage errors and a PPD that is not ours.
    EXPECT_EQ(vexta("queue add Vexta_Office"), 2);
    EXPECT_EQ(vexta("queue add Vexta_Office --device socket://h --ppd /etc/hostname"), 2);
    EXPECT_EQ(vexta("queue add Vexta_Office --device socket://h --controller 'a;b'"), 2);
}

} // namespace

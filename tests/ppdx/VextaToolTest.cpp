// The vexta tool's verbs as a user runs them: standard output carries exactly
// the verb's output (no diagnostics of the library mixed in), JSON verbs give
// one valid JSON text, and files that are no regular files are refused at once.
#include "ParseTestSupport.h"

#include "PPDX/Report/KWOPPDReport.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using parse_test::ParseTest;
using parse_test::SamplePath;

// Runs the built vexta binary in a child process and checks what each verb prints. Standard output
// and error go to files in a temporary folder made for each test, and the output is compared with
// what the library produces when it parses the same PPD in-process. SetUp also writes a copy of
// the sample whose encoding line names UTF-8, so the first test runs every verb on two encodings.
// Each run truncates the same two capture files, so RunTool reads them back before it returns.
std::string ToolPath() { return std::string(VEXTA_BINARY_DIR) + "/apps/vexta/vexta"; }

// Result of one tool run: the exit status and everything written to the two streams.
struct ToolRun {
    int status = -1; // exit code, or -1 when killed
    std::string out;
    std::string err;
};

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty string.
std::string Slurp(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Runs the tool with a time limit; a verb that hangs is killed and fails.
ToolRun RunTool(std::vector<std::string> const& args, std::string const& dir) {
    // Both capture files sit in the test folder and are truncated by every run, so they hold only
    // the latest run's output.
    std::string const outPath = dir + "/stdout";
    std::string const errPath = dir + "/stderr";
    pid_t child = fork();
    // Child branch: descriptors 1 and 2 are pointed at the capture files before exec, so the
    // tool's own writes land there. The pending alarm is kept across execv, so a verb still
    // running after 20 seconds is killed by SIGALRM, and the parent reports -1.
    if (child == 0) {
        int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        dup2(err, 2);
        alarm(20);
        // argv[0] is the tool path, then the caller's arguments in order, ended by the null
        // pointer execv requires.
        std::vector<char*> argv;
        std::string const tool = ToolPath();
        argv.push_back(const_cast<char*>(tool.c_str()));
        for (std::string const& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(tool.c_str(), argv.data());
        // Reached only when execv fails; the parent then sees exit code 127, which no test
        // expects.
        _exit(127);
    }
    ToolRun run;
    int status = 0;
    waitpid(child, &status, 0);
    // Only a normal exit yields an exit code; any death by signal, the alarm included, becomes -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The files are read only after waitpid, so the tool has finished writing them.
    run.out = Slurp(outPath);
    run.err = Slurp(errPath);
    return run;
}

// Fixture owning the temporary folder and the UTF-8 copy of the sample; both are rebuilt for every
// test.
class VextaToolTest : public ParseTest {
protected:
    void SetUp() override {
        // mkdtemp fills in the XXXXXX part in place, so after the call the array holds the new
        // folder's path.
        char pattern[] = "/tmp/vexta-tool-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        // The sample as a UTF-8 file: the encoding whose converter once
        // printed a diagnostic into every dump.
        std::string text = Slurp(SamplePath());
        std::string const latin = "*LanguageEncoding: ISOLatin1";
        // Only the first occurrence is replaced; if the sample lacks the line, the ASSERT ends
        // SetUp and the test is not run.
        size_t at = text.find(latin);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, latin.size(), "*LanguageEncoding: UTF-8");
        utf8Sample = dir + "/utf8.ppd";
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before any test reads it.
        std::ofstream(utf8Sample, std::ios::binary) << text;
    }
    void TearDown() override {
        // The whole folder goes, including the capture files and the stores that tests create
        // there.
        std::filesystem::remove_all(dir);
        ParseTest::TearDown();
    }

    std::string dir;
    std::string utf8Sample;
};

// One JSON text and nothing else.
void ExpectJson(std::string const& out) {
    // accept only checks the text and builds nothing, so trailing text after one JSON value fails
    // it; the first 200 characters are shown on failure.
    EXPECT_TRUE(nlohmann::json::accept(out)) << out.substr(0, 200);
}

TEST_F(VextaToolTest, EveryVerbWritesOnlyItsOutput) {
    for (std::string const& ppd : {SamplePath(), utf8Sample}) {
        SCOPED_TRACE(ppd);
        // The in-process parse with orphan and hidden entries is the reference that dump, options
        // and check must match byte for byte.
        KWOPPD document(ppd, kParseOrphans | kParseHidden);

        ToolRun dump = RunTool({"ppd", "dump", ppd}, dir);
        EXPECT_EQ(dump.status, 0);
        ExpectJson(dump.out);
        EXPECT_EQ(dump.out, DumpDocumentJson(document));

        ToolRun options = RunTool({"ppd", "options", ppd}, dir);
        EXPECT_EQ(options.status, 0);
        EXPECT_EQ(options.out, std::string(document.ModelName()) + "\n" + FormatOptionsTree(document));

        ToolRun check = RunTool({"ppd", "check", ppd}, dir);
        std::string expected;
        size_t count = 0;
        // count rises after each error line, so it ends equal to the number of errors; with two
        // errors the summary reads "path: 2 errors, 0 fatal: valid PPD", and with one, "1 error".
        for (PPDXErrorObj* e = document.GetErrors()->First(); e; e = document.GetErrors()->Next(), ++count)
            expected += FormatErrorLine(*e) + "\n";
        expected += ppd + ": " + std::to_string(count) + " error" + (count == 1 ? "" : "s") +
                    ", 0 fatal: valid PPD\n";
        EXPECT_EQ(check.status, 0);
        EXPECT_EQ(check.out, expected);

        for (std::string const verb : {"values", "constrained"}) {
            // Both verbs take an option setting; only the exit status and the JSON shape are
            // checked, not the content.
            ToolRun run = RunTool({"ppd", verb, ppd, "--set", "*KWDuplex=None"}, dir);
            EXPECT_EQ(run.status, 0) << verb << run.err;
            ExpectJson(run.out);
        }

        ToolRun lines = RunTool({"ppd", "lines", ppd}, dir);
        EXPECT_EQ(lines.status, 0);
        std::istringstream rows(lines.out);
        std::string row;
        size_t count2 = 0;
        while (std::getline(rows, row)) {
            // Each output row must start with the flag 1 or 0 followed by a tab.
            EXPECT_TRUE(row.starts_with("1\t") || row.starts_with("0\t")) << row;
            ++count2;
        }
        EXPECT_GT(count2, 100u);
    }

    ToolRun demo = RunTool({"demo"}, dir);
    EXPECT_EQ(demo.status, 0);
    KWOPPD sample(SamplePath(), kParseOrphans | kParseHidden);
    // The demo prints on the sample, so its output must end with the same model name and options
    // tree as the options verb.
    EXPECT_TRUE(demo.out.ends_with(std::string(sample.ModelName()) + "\n" + FormatOptionsTree(sample)));
    EXPECT_TRUE(demo.out.starts_with("vexta demo: "));
    EXPECT_TRUE(RunTool({"help"}, dir).out.starts_with("usage: vexta"));
}

// A store whose PPD file is gone is rebuilt with the given file standing in;
// the dump stays one valid JSON text.
TEST_F(VextaToolTest, DumpOfAStaleStoreIsValidJson) {
    // The copy is deleted only after save succeeded, so when dump runs, the store names a PPD path
    // that no longer exists.
    std::string const copy = dir + "/gone.ppd";
    std::filesystem::copy_file(utf8Sample, copy);
    std::string const store = dir + "/store";
    ToolRun save = RunTool({"ppd", "save", copy, store}, dir);
    ASSERT_EQ(save.status, 0) << save.err;
    // save must print nothing on standard output.
    EXPECT_EQ(save.out, "");
    std::filesystem::remove(copy);
    ToolRun dump = RunTool({"ppd", "dump", "--store", store, "--ppd", copy}, dir);
    EXPECT_EQ(dump.status, 0) << dump.err;
    ExpectJson(dump.out);
}

TEST_F(VextaToolTest, FifosDevicesAndFoldersAreRefusedAtOnce) {
    std::string const fifo = dir + "/queue.ppd";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A fifo, a character device and a directory. Opening a fifo that has no writer blocks, so the
    // alarm in RunTool turns a tool that waits on it into a failed run instead of a hung test.
    for (std::string const& path : {fifo, std::string("/dev/zero"), dir}) {
        for (std::string const verb : {"check", "dump", "values", "lines"}) {
            SCOPED_TRACE(path + " " + verb);
            ToolRun run = RunTool({"ppd", verb, path}, dir);
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(run.out, "");
            // Exit code 2, empty standard output and the message on standard error, for every verb
            // and path.
            EXPECT_NE(run.err.find("not a regular file"), std::string::npos) << run.err;
        }
    }
}

} // namespace

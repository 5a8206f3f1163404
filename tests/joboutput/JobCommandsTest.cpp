// The vexta job verbs: job data of a PPD whose protected note cannot be
// encrypted (left out, and said so, never in clear), and job apply.
#include "JobOutputTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace document_test;

namespace {

// The built command-line tool that every test here runs as a separate process.
const std::string kVexta = std::string(VEXTA_BINARY_DIR) + "/apps/vexta/vexta";

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class JobCommandsTest : public DocumentTest {
protected:
    // KWO_KEY_FILE always names keys.conf in the test folder, even before a test writes that file;
    // stdout and stderr go to files, and the result is the exit code, or -1 when the process did
    // not exit normally.
    int Vexta(const std::string& args) {
        std::string command = "KWO_KEY_FILE=" + folder.path + "/keys.conf " + kVexta + " " + args +
                              " >" + folder.path + "/out.txt 2>" + folder.path + "/err.txt";
        int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Out() { return ReadFile(folder.path + "/out.txt"); }
    std::string Err() { return ReadFile(folder.path + "/err.txt"); }
};

TEST_F(JobCommandsTest, ProtectedNoteWithoutKeyTableIsLeftOutAndSaidSo) {
    // Two job notes: DeptPassword is marked Encrypt, and Notes1 is plain text.
    std::string ppd = folder.Write("p.ppd", std::string(kHeader) +
                                                "*%KWOJobNote *DeptPassword/Department: 20|Numeric|Encrypt\n"
                                                "*%KWOJobNote *Notes1/Note: 20|Alpha\n");
    // keys.conf does not exist yet, so the protected note has no key table to be encrypted with.
    ASSERT_EQ(Vexta("job data " + ppd + " --set '*DeptPassword=987654' --set '*Notes1=Hello'"), 0)
        << Err();
    // Each output line is a site, a tab and the snippet, with the snippet's line end shown as a
    // backslash and n.
    EXPECT_NE(Out().find("30\t%%KWOCustom1: Hello\\n\n"), std::string::npos) << Out();
    // Neither the secret value nor the note's own line may show up in stdout or stderr; only a
    // count of the notes left out is reported.
    EXPECT_EQ(Out().find("987654"), std::string::npos);
    EXPECT_EQ(Out().find("DeptPassword:"), std::string::npos);
    EXPECT_NE(Err().find("1 protected job note left out"), std::string::npos) << Err();
    EXPECT_EQ(Err().find("987654"), std::string::npos);

    // With the deployment's table the note goes in, encrypted.
    std::string table;
    // Builds 176 bytes written as two uppercase hex digits each, a 352-character table.
    for (int i = 0; i < 176; ++i) {
        char byte[3];
        std::snprintf(byte, sizeof byte, "%02X", (i * 7 + 3) & 0xFF);
        table += byte;
    }
    // Written to the very file that KWO_KEY_FILE names in Vexta().
    folder.Write("keys.conf", "job-note-key-table = " + table + "\n");
    ASSERT_EQ(Vexta("job data " + ppd + " --set '*DeptPassword=987654'"), 0) << Err();
    // The protected note's line is now at site 30, but without the clear value, and nothing is
    // reported on stderr.
    EXPECT_NE(Out().find("30\t%%DeptPassword: "), std::string::npos) << Out();
    EXPECT_EQ(Out().find("987654"), std::string::npos);
    EXPECT_EQ(Err(), "");
}

TEST_F(JobCommandsTest, ApplyWritesTheFilteredJob) {
    std::string ppd = std::string(VEXTA_SOURCE_DIR) + "/samples/VextaSample.ppd";
    std::string plist = folder.path + "/job.plist";
    // --plist writes the job data file that job apply reads next.
    ASSERT_EQ(Vexta("job data " + ppd + " --plist " + plist), 0) << Err();
    std::string in = folder.Write("in.ps", "%!PS-Adobe-3.0\n%%EndComments\n%%Page: 1 1\nshowpage\n");
    ASSERT_EQ(Vexta("job apply " + plist + " " + in + " " + folder.path + "/out.ps"), 0) << Err();
    std::string out = ReadFile(folder.path + "/out.ps");
    // The output must begin with the PostScript header line followed directly by the MacCoreNUp
    // comment.
    EXPECT_EQ(out.rfind("%!PS-Adobe-3.0\n%%MacCoreNUp: true\n", 0), 0u) << out.substr(0, 200);
    EXPECT_NE(out.find("%%KWODriver\n"), std::string::npos);
    EXPECT_NE(out.find("%%EndSetup\n%%Page: 1 1\nshowpage\n"), std::string::npos);
    // A missing input file gives exit status 2.
    EXPECT_EQ(Vexta("job apply " + plist + " " + folder.path + "/missing.ps /dev/null"), 2);
}

} // namespace

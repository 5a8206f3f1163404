// What an application hands the dialog: a document piped to standard input
// (vexta-print standing in for lpr, -P/-d naming the queue), PDF as well as
// PostScript; the local print system turns PDF into PostScript for the
// queue's job filter.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "support/Shell.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using testsupport::ReadText;
using testsupport::Shell;

namespace {

TEST(PrintInputTest, PipedPdfAndPostScriptPrintToTheNamedQueue) {
    testsupport::TempFolder work;
    // The single queue Vexta_Desk is listed in a property list that the child process finds
    // through VEXTA_PRINTERS; its Output folder, work/out, is where each printed job is checked
    // for later.
    work.Write("printers.plist",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>Printers</key><array><dict>"
               "<key>Name</key><string>Vexta_Desk</string>"
               "<key>DeviceURI</key><string>socket://127.0.0.1</string>"
               "<key>PPD</key><string>" VEXTA_SOURCE_DIR "/samples/VextaSample.ppd</string>"
               "<key>Spool</key><string>" +
                   work / "spool" +
                   "</string>"
                   "<key>Output</key><string>" +
                   work / "out" +
                   "</string>"
                   "</dict></array></dict></plist>\n");
    // One page that shows the text "Piped page", so both runs can be checked by searching the
    // printed result for that text.
    std::string ps = work.Write("doc.ps", "%!PS-Adobe-3.0\n%%Pages: 1\n%%EndComments\n"
                                          "%%Page: 1 1\n72 72 moveto /Helvetica findfont 12 "
                                          "scalefont setfont (Piped page) show showpage\n%%EOF\n");
    std::string pdf = work / "doc.pdf";
    // Ghostscript's pdfwrite turns the same PostScript into doc.pdf, so the PDF and the PostScript
    // runs carry the same text; the test stops if gs fails.
    ASSERT_EQ(Shell("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pdfwrite -sOutputFile=" + pdf + " " +
                    ps + " >/dev/null 2>&1"),
              0);
    // The script given by --script holds a single Return key press, so the dialog runs with no one
    // at the keyboard.
    work.Write("press.script", "key Return\n");
    // TMPDIR for the child points here, so the loop at the end can check that no piped copy was
    // left behind.
    fs::create_directories(work / "tmp");

    struct Case {
        std::string queueFlag;
        std::string document;
    };
    // PDF goes with -P and PostScript with -d, so each queue flag and each input format is run
    // once.
    const Case cases[] = {{"-P", pdf}, {"-d", ps}};
    int job = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.queueFlag + " " + c.document);
        // DISPLAY and WAYLAND_DISPLAY are removed and Qt uses the offscreen platform, so the GUI
        // runs headless; KWO_ROOT, XDG_CONFIG_HOME and --plugins all point inside work, and the
        // document arrives on standard input through the redirect.
        std::string command =
            "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen TMPDIR=" + work / "tmp" +
            " KWO_ROOT=" + work / "root" + " XDG_CONFIG_HOME=" + work / "config" +
            " VEXTA_PRINTERS=" + work / "printers.plist" +
            " " VEXTA_BINARY_DIR "/apps/vexta-print/vexta-print --plugins " + work / "none" +
            " --gui " + c.queueFlag + " Vexta_Desk --script " + work / "press.script" + " <" +
            c.document + " >" + work / "out.txt" + " 2>&1";
        ASSERT_EQ(Shell(command), 0) << ReadText(work / "out.txt");
        ++job;
        // job is counted before the name is built, so the first case expects out/1.ps and the
        // second out/2.ps.
        std::string printed = work / ("out/" + std::to_string(job) + ".ps");
        ASSERT_TRUE(fs::exists(printed)) << ReadText(work / "out.txt");
        // Even the PDF input has to reach the output as PostScript.
        EXPECT_EQ(ReadText(printed).substr(0, 4), "%!PS");
        std::string text = work / "page.txt";
        // txtwrite pulls the text out of the printed job, so the check covers the page content and
        // not only the header.
        EXPECT_EQ(Shell("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=txtwrite -sOutputFile=" + text +
                        " " + printed + " >/dev/null 2>&1"),
                  0);
        EXPECT_NE(ReadText(text).find("Piped page"), std::string::npos) << ReadText(text);
    }
    // The piped copy does not outlive the dialog.
    for (auto& entry : fs::directory_iterator(work / "tmp"))
        EXPECT_NE(entry.path().filename().string().rfind("vexta-print-", 0), 0u) << entry.path();
}

} // namespace

// The job filter's work on PostScript: where each site's snippets land in
// documents of different shapes, the features the job data replaces, a job
// without job data passing unchanged, and the job-data files and names it
// refuses.
#include "joboutput/JobDataApplier.h"
#include "joboutput/JobDataFile.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

namespace {

// Runs the applier over `document` through descriptors, as the filter does.
std::string Apply(const std::vector<JobDataEntry>& entries, const std::string& document) {
    // memfd_create gives in-memory files, so the applier works on real descriptors with nothing on
    // disk; the input is rewound after writing so the applier reads it from the start.
    int in = memfd_create("in", 0);
    int out = memfd_create("out", 0);
    EXPECT_EQ(write(in, document.data(), document.size()), static_cast<ssize_t>(document.size()));
    lseek(in, 0, SEEK_SET);
    JobDataApplier applier(entries);
    EXPECT_TRUE(applier.Apply(in, out)) << applier.Error();
    // Seeking to the end gives the output size; pread reads from offset 0 whatever the current
    // position is.
    off_t size = lseek(out, 0, SEEK_END);
    std::string result(static_cast<std::size_t>(size), '\0');
    EXPECT_EQ(pread(out, result.data(), result.size(), 0), size);
    close(in);
    close(out);
    return result;
}

// Site -9 names the feature to suppress, and site 900 names the destination; 504 and 30 land in
// the header, where the empty 30 snippet adds nothing; 501 goes after the header comments; 81, 72
// and 73 make up the setup code.
const std::vector<JobDataEntry> kEntries = {
    {-9, "*KWDuplex"},
    {504, "%%Orientation: Landscape\n"},
    {30, "%%KWOCustom1: ABC\n"},
    {30, ""},
    {81, "FEATURE-A\n"},
    {81, "FEATURE-B"}, // a snippet without a line end gets one
    {501, "%%KWODriver\n"},
    {72, "MARK-72\n"},
    {73, "MARK-73\n"},
    {900, "Library/Caches/KWO/Box"},
};

TEST(JobDataApplier, SnippetsLandAtTheirSitesInEveryDocumentShape) {
    // Expected right after the first line: the 504 snippet, then the non-empty 30 snippet, in
    // entry order.
    const std::string header = "%%Orientation: Landscape\n%%KWOCustom1: ABC\n";
    // Feature code framed as the print system frames PPD code, then the markers.
    const std::string code = "[{\nFEATURE-A\n} stopped cleartomark\n"
                             "[{\nFEATURE-B\n} stopped cleartomark\nMARK-72\nMARK-73\n";
    // Used when the document has no setup section of its own, so the applier adds a whole one.
    const std::string setup = "%%BeginSetup\n" + code + "%%EndSetup\n";
    // Each row pairs an input with its exact output; in the first row, for example, the body of
    // the suppressed *KWDuplex feature is removed but its frame is kept, and the code goes just
    // before %%EndSetup; in the carriage-return row, the *KWDuplex IncludeFeature line and the
    // later BeginFeature block are dropped, yet the added %%KWODriver line still ends in a plain
    // newline.
    struct Row {
        const char* name;
        std::string in, out;
    } rows[] = {
        {"setup section",
         "%!PS-Adobe-3.0\n%%Pages: 1\n%%EndComments\n%%BeginProlog\n%%EndProlog\n%%BeginSetup\n"
         "[{\n%%BeginFeature: *KWDuplex None\n<</Duplex false>> setpagedevice\n%%EndFeature\n"
         "} stopped cleartomark\nSETUP\n%%EndSetup\n%%Page: 1 1\nshowpage\n%%EOF\n",
         "%!PS-Adobe-3.0\n" + header + "%%Pages: 1\n%%EndComments\n%%KWODriver\n%%BeginProlog\n"
         "%%EndProlog\n%%BeginSetup\n[{\n} stopped cleartomark\nSETUP\n" + code +
             "%%EndSetup\n%%Page: 1 1\nshowpage\n%%EOF\n"},
        {"no setup: one after the prolog",
         "%!PS-Adobe-3.0\n%%EndComments\n%%BeginProlog\nP\n%%EndProlog\n\n%%Page: 1 1\n",
         "%!PS-Adobe-3.0\n" + header + "%%EndComments\n%%KWODriver\n%%BeginProlog\nP\n"
         "%%EndProlog\n\n" + setup + "%%Page: 1 1\n"},
        {"neither: before the first page; header ends without EndComments",
         "%!PS-Adobe-3.0\n%%Title: t\nP\n%%Page: 1 1\n%%Page: 2 2\n",
         "%!PS-Adobe-3.0\n" + header + "%%Title: t\n%%KWODriver\nP\n" + setup +
             "%%Page: 1 1\n%%Page: 2 2\n"},
        {"no page comments: the setup comes before the first code",
         "%!PS-Adobe-3.0\n%%Pages: 1\n%%EndComments\nDRAW\n%%BeginFeature: *KWDuplex None\nX\n"
         "%%EndFeature\nshowpage\n%%Trailer\n%%EOF\n",
         "%!PS-Adobe-3.0\n" + header + "%%Pages: 1\n%%EndComments\n%%KWODriver\n" + setup +
             "DRAW\nshowpage\n%%Trailer\n%%EOF\n"},
        {"no page comments, no EndComments, no EOF", "%!PS-Adobe-3.0\n%%Pages: 1\nDRAW\nshowpage\n",
         "%!PS-Adobe-3.0\n" + header + "%%Pages: 1\n%%KWODriver\n" + setup + "DRAW\nshowpage\n"},
        {"code up to EndProlog is prolog without BeginProlog",
         "%!PS-Adobe-3.0\n%%EndComments\nP\n%%EndProlog\n%%Page: 1 1\n",
         "%!PS-Adobe-3.0\n" + header + "%%EndComments\n%%KWODriver\nP\n%%EndProlog\n" + setup +
             "%%Page: 1 1\n"},
        {"a section's start ends the header comments",
         "%!PS-Adobe-3.0\n%%Title: t\n%%BeginProlog\nP\n%%EndProlog\n",
         "%!PS-Adobe-3.0\n" + header + "%%Title: t\n%%KWODriver\n%%BeginProlog\nP\n"
         "%%EndProlog\n" + setup},
        {"setup without its end",
         "%!PS-Adobe-3.0\n%%EndComments\n%%BeginSetup\nS\n%%Page: 1 1\n",
         "%!PS-Adobe-3.0\n" + header + "%%EndComments\n%%KWODriver\n%%BeginSetup\nS\n" + code +
             "%%EndSetup\n%%Page: 1 1\n"},
        {"an embedded document's setup is not the job's",
         "%!PS-Adobe-3.0\n%%EndComments\n%%BeginProlog\n%%BeginDocument: x.eps\n%%BeginSetup\n"
         "%%EndSetup\n%%EndDocument\n%%EndProlog\n%%BeginSetup\n%%EndSetup\n",
         "%!PS-Adobe-3.0\n" + header + "%%EndComments\n%%KWODriver\n%%BeginProlog\n"
         "%%BeginDocument: x.eps\n%%BeginSetup\n%%EndSetup\n%%EndDocument\n%%EndProlog\n" +
             setup},
        {"not DSC-conforming: setup right after the header", "%!\n/x 1 def\nshowpage\n",
         "%!\n" + header + "%%KWODriver\n" + setup + "/x 1 def\nshowpage\n"},
        {"no PostScript header: everything in front", "/x 1 def\n",
         header + "%%KWODriver\n" + setup + "/x 1 def\n"},
        {"carriage returns kept; included and later features left out",
         "%!PS-Adobe-3.0\r\n%%EndComments\r\n%%BeginSetup\r\n%%IncludeFeature: *KWDuplex Long\r\n"
         "%%IncludeFeature: *PageSize A4\r\n%%EndSetup\r\n%%Page: 1 1\r\n"
         "%%BeginFeature: *KWDuplex Long\r\nX\r\n%%EndFeature\r\nY\r",
         "%!PS-Adobe-3.0\r\n" + header + "%%EndComments\r\n%%KWODriver\n%%BeginSetup\r\n"
         "%%IncludeFeature: *PageSize A4\r\n" + code + "%%EndSetup\r\n%%Page: 1 1\r\nY\r"},
        {"an unterminated feature block is kept",
         "%!PS-Adobe-3.0\n%%EndComments\n%%EndSetup\n%%BeginFeature: *KWDuplex\nX\n",
         "%!PS-Adobe-3.0\n" + header + "%%EndComments\n%%KWODriver\n" + setup +
             "%%EndSetup\n%%BeginFeature: *KWDuplex\nX\n"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Apply(kEntries, row.in), row.out) << row.name;

    // Code held back to learn whether it is prolog is bounded: past the
    // bound it is taken for the page, and the setup goes before it.
    std::string body;
    // 600000 lines of 11 bytes, 6600000 bytes in all, with no prolog comments; the expected output
    // puts the setup before this body, so it is treated as page code.
    for (int i = 0; i < 600000; ++i)
        body += "0 0 moveto\n";
    std::string out = Apply(kEntries, "%!PS-Adobe-3.0\n%%EndComments\n" + body + "%%Page: 1 1\n");
    EXPECT_TRUE(out == "%!PS-Adobe-3.0\n" + header + "%%EndComments\n%%KWODriver\n" + setup + body +
                           "%%Page: 1 1\n")
        << out.substr(0, 400);
}

TEST(JobDataApplier, WithoutJobDataTheJobPassesUnchanged) {
    // The *X feature block would be edited if there were entries; with none, it has to stay.
    std::string document = "%!PS-Adobe-3.0\n%%EndComments\n%%BeginSetup\n%%BeginFeature: *X\n"
                           "%%EndFeature\n%%EndSetup\n";
    // Binary data with every byte value, and a line far longer than any buffer.
    for (int i = 0; i < 3 * 1024 * 1024; ++i)
        document += static_cast<char>((i * 131) & 0xFF);
    document += std::string(2 * 1024 * 1024, 'L');
    EXPECT_EQ(Apply({}, document), document);
    // Empty input gives empty output.
    EXPECT_EQ(Apply({}, ""), "");
}

TEST(JobDataApplier, KnowsItsDestinationAndSuppressedFeatures) {
    JobDataApplier applier(kEntries);
    // The destination comes from the site 900 entry, and the suppressed set from the site -9
    // entry.
    EXPECT_EQ(applier.Destination(), "Library/Caches/KWO/Box");
    EXPECT_EQ(applier.SuppressedFeatures(), std::unordered_set<std::string>{"*KWDuplex"});
}

TEST(JobDataApplier, OnlyJobDataAndDestinationNamesAreResolved) {
    // With KWO_ROOT set, each accepted name is resolved under /root-dir; it is unset at the end so
    // other tests do not see it.
    setenv("KWO_ROOT", "/root-dir", 1);
    // Only names in tmp or Library/Caches/KWO that have text after the Vexta.temp prefix are
    // accepted here; a bare prefix, a suffix with a slash, another folder or a relative name is
    // refused.
    struct Row {
        const char* name;
        const char* path; // null: refused
    } names[] = {
        {"/tmp/Vexta.temp6F9A0C1E-1B2C-4D5E-8F90-A1B2C3D4E5F6",
         "/root-dir/tmp/Vexta.temp6F9A0C1E-1B2C-4D5E-8F90-A1B2C3D4E5F6"},
        {"/Library/Caches/KWO/Vexta.tempABC", "/root-dir/Library/Caches/KWO/Vexta.tempABC"},
        {"/tmp/Vexta.temp", nullptr},
        {"/tmp/Vexta.temp../../etc/passwd", nullptr},
        {"/tmp/Vexta.tempA/B", nullptr},
        {"/etc/passwd", nullptr},
        {"tmp/Vexta.tempABC", nullptr},
    };
    for (const Row& row : names) {
        std::string reason;
        auto path = JobDataApplier::ResolveJobDataPath(row.name, reason);
        EXPECT_EQ(path.has_value(), row.path != nullptr) << row.name;
        if (path && row.path) {
            EXPECT_EQ(*path, row.path);
        }
    }
    // A destination must be a single non-empty name right inside Library/Caches/KWO; a space is
    // allowed, but "..", a nested name, an empty name or an absolute path is not.
    Row destinations[] = {
        {"Library/Caches/KWO/Box 1", "/root-dir/Library/Caches/KWO/Box 1"},
        {"Library/Caches/KWO/..", nullptr},
        {"Library/Caches/KWO/a/b", nullptr},
        {"Library/Caches/KWO/", nullptr},
        {"/etc/passwd", nullptr},
    };
    for (const Row& row : destinations) {
        std::string reason;
        auto path = JobDataApplier::ResolveDestination(row.name, reason);
        EXPECT_EQ(path.has_value(), row.path != nullptr) << row.name;
        if (path && row.path) {
            EXPECT_EQ(*path, row.path);
        }
    }
    unsetenv("KWO_ROOT");
}

TEST(JobDataFile, RefusesAnythingButPairsOfKnownSitesAndData) {
    auto plist = [](std::string body) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body +
               "\n</plist>\n";
    };
    // reason is a part of the error text that is expected; 4294967377 is 4294967296 plus 81, so a
    // site cut down to 32 bits would read as the valid 81, and it must still be refused.
    struct Row {
        std::string text;
        const char* reason; // null: accepted
    } rows[] = {
        {plist("<array><integer>81</integer><data>QUJD</data></array>"), nullptr},
        {plist("<array/>"), nullptr},
        {"not a property list", "not a property list"},
        {plist("<dict/>"), "not an array"},
        {plist("<array><integer>81</integer></array>"), "odd number"},
        {plist("<array><string>81</string><data>QUJD</data></array>"), "not a site and its data"},
        {plist("<array><real>81</real><data>QUJD</data></array>"), "not a site and its data"},
        {plist("<array><integer>81</integer><string>ABC</string></array>"),
         "not a site and its data"},
        {plist("<array><integer>99</integer><data>QUJD</data></array>"), "unknown site 99"},
        {plist("<array><integer>4294967377</integer><data>QUJD</data></array>"), "unknown site"},
        {std::string(JobDataFile::kMaxFileSize + 1, ' '), "larger than"},
    };
    for (const Row& row : rows) {
        std::string reason;
        auto entries = JobDataFile::Parse(row.text, reason);
        EXPECT_EQ(entries.has_value(), row.reason == nullptr) << row.text.substr(0, 120);
        if (row.reason) {
            EXPECT_NE(reason.find(row.reason), std::string::npos) << reason;
        }
    }
    std::string reason;
    // Parses the accepted first row again to check its content: site 81 with the data decoded to
    // "ABC".
    auto read = JobDataFile::Parse(rows[0].text, reason);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, (std::vector<JobDataEntry>{{81, "ABC"}}));
}

TEST(JobDataFile, ReadNeverFollowsALink) {
    // mkdtemp replaces the X's in place, so dir afterwards holds the folder's unique name.
    char dir[] = "/tmp/vexta-jobdata-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string target = std::string(dir) + "/target";
    std::string xml;
    ASSERT_TRUE(JobDataFile::Write({{501, "%%KWODriver\n"}}, xml));
    FILE* file = fopen(target.c_str(), "w");
    fwrite(xml.data(), 1, xml.size(), file);
    fclose(file);
    std::string link = std::string(dir) + "/link";
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    std::string reason;
    // The same file is accepted by its own path but refused through a symlink; a missing path and
    // a folder are refused too.
    EXPECT_TRUE(JobDataFile::Read(target, reason));
    EXPECT_FALSE(JobDataFile::Read(link, reason));
    EXPECT_FALSE(JobDataFile::Read(std::string(dir) + "/missing", reason));
    EXPECT_FALSE(JobDataFile::Read(dir, reason)); // a folder
    // The link and the target are removed first, because rmdir only removes an empty folder.
    unlink(link.c_str());
    unlink(target.c_str());
    rmdir(dir);
}

} // namespace

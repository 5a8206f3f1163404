// The job filter program end to end: job data built from the sample queue's
// PPD with a watermark, job notes and a scale, applied by vexta-jobdata to a
// small PostScript job, rendered by Ghostscript; and the jobs whose job data
// cannot be used, printed unchanged with the reason in the scheduler's log.
#include "JobOutputTestSupport.h"

#include "PPDX/PPDObjects/Controls/PPDXJobNote.h"
#include "PPDX/PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDX/PPDObjects/Controls/PPDXRangeControl.h"
#include "credentials/BundleID.h"
#include "joboutput/KWOJobTicket.h"
#include "joboutput/KWOWatermark.h"
#include "joboutput/PostScriptJobData.h"
#include "joboutput/PrintSettingsTicket.h"
#include "platform/cf/CFString.h"
#include "platform/printing/PrintSettings.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>

// Declared here so that RunProgram can hand the test process's environment to execve; a child
// therefore also sees variables the test set with setenv, such as VEXTA_DESTINATION_MAX_BYTES.
extern char** environ;

using namespace document_test;
using namespace joboutput_test;

namespace {

// Reads the whole file as bytes; a file that cannot be opened gives an empty string, which the
// tests then see as a mismatch rather than a crash.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs a program with KWO_ROOT set, standard input and output from and to files.
int RunProgram(std::vector<std::string> args, const std::string& root, const std::string& in,
        const std::string& out, const std::string& err) {
    // The child sets KWO_ROOT, points descriptors 0, 1 and 2 at the named files and replaces
    // itself with the program; the parent waits for it.
    pid_t pid = fork();
    if (pid == 0) {
        setenv("KWO_ROOT", root.c_str(), 1);
        int i = open(in.c_str(), O_RDONLY), o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644),
            e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(i, 0);
        dup2(o, 1);
        dup2(e, 2);
        // The strings live in the child's own copy of args, which stays alive until execve, so
        // pointers into them are valid for the call.
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execve(argv[0], argv.data(), environ);
        // execve returns only when it fails, so the child leaves with 127 and the caller sees a
        // nonzero status instead of a second copy of the test running.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gives -1, which differs from every exit status a test expects.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Every test runs the built filter binary itself rather than calling its code in process.
const std::string kFilter = std::string(VEXTA_BINARY_DIR) + "/apps/vexta-jobdata/vexta-jobdata";

// Two A4 pages. The prolog records the scale the job data sets; page 2 shows
// a blue square when it was 0.85.
constexpr char kDocument[] = R"(%!PS-Adobe-3.0
%%Pages: 2
%%EndComments
%%BeginProlog
/ZTXSetKWScale { userdict /KWScaleSeen 3 -1 roll put } def
%%EndProlog
%%BeginSetup
[{
%%BeginFeature: *KWDuplex None
<</Duplex false>> setpagedevice
%%EndFeature
} stopped cleartomark
%%EndSetup
%%Page: 1 1
/Helvetica findfont 12 scalefont setfont 72 72 moveto (Page 1) show
showpage
%%Page: 2 2
userdict /KWScaleSeen known { KWScaleSeen 0.85 sub abs 0.001 lt
  { 0 0 1 setrgbcolor 20 20 60 60 rectfill } if } if
showpage
%%EOF
)";

// One rendered page as row-major RGB, three bytes per pixel, with the first row at the top of the
// page.
struct Image {
    int width = 0, height = 0;
    std::string pixels; // RGB
    // Looks for any pixel in the half-open box [x0, x1) by [y0, y1) that passes test; the box is
    // clipped to the image, so callers can pass corners that lie partly outside it.
    bool Any(int x0, int y0, int x1, int y1, bool (*test)(unsigned char, unsigned char, unsigned char)) const {
        for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
                // Pixel (x, y) starts at byte 3 * (y * width + x); for example, (2, 1) in a
                // 10-pixel-wide image starts at byte 36.
                auto p = reinterpret_cast<const unsigned char*>(pixels.data()) + 3 * (y * width + x);
                if (test(p[0], p[1], p[2]))
                    return true;
            }
        return false;
    }
};

// A binary PPM: "P6", width, height, maximum, each possibly after "#" comment lines.
Image ReadPPM(const std::string& path) {
    std::string data = ReadFile(path);
    std::size_t at = 0;
    // Returns the next whitespace-separated header word after skipping blanks and whole "#"
    // comment lines; at stays just past the word.
    auto token = [&]() {
        for (;;) {
            while (at < data.size() && std::isspace(static_cast<unsigned char>(data[at])))
                ++at;
            if (at < data.size() && data[at] == '#')
                at = data.find('\n', at);
            else
                break;
        }
        std::size_t start = at;
        while (at < data.size() && !std::isspace(static_cast<unsigned char>(data[at])))
            ++at;
        return data.substr(start, at - start);
    };
    Image image;
    // Anything but a binary PPM gives an empty Image, whose width of 0 the tests check before
    // using the pixels.
    if (token() != "P6")
        return {};
    image.width = std::atoi(token().c_str());
    image.height = std::atoi(token().c_str());
    // The maximum value is read only to move past it; the colour tests assume 8-bit samples.
    token();
    // Exactly one whitespace byte separates the maximum from the raster, so the pixels start at at
    // + 1.
    image.pixels = data.substr(at + 1);
    // A raster shorter than width times height times 3 bytes is rejected, so Any never reads past
    // the end of pixels.
    if (image.pixels.size() < static_cast<std::size_t>(3 * image.width * image.height))
        return {};
    return image;
}

// Loose thresholds accept the anti-aliased edges Ghostscript draws while still rejecting black
// text and white paper.
bool Red(unsigned char r, unsigned char g, unsigned char b) { return r > 200 && g < 80 && b < 80; }
bool Blue(unsigned char r, unsigned char g, unsigned char b) { return b > 200 && r < 80 && g < 80; }

class JobFilterTest : public DocumentTest {
protected:
    // Each test gets a tmp folder under the root, where job-data names such as /tmp/Vexta.tempBAD
    // resolve, and a fresh copy of kDocument.
    void SetUp() override {
        DocumentTest::SetUp();
        std::filesystem::create_directories(folder.path + "/tmp");
        document = folder.Write("doc.ps", kDocument);
    }

    // Writes the sample queue's job data as the panel does below minor version
    // 7; returns the name it stores in the print settings.
    std::string WriteJobData(const char* watermarkForm) {
        // The watermark is parsed from its comma-separated form; the seventh field is 1 here for a
        // first-page-only mark and 0 in the every-page test.
        KWOWatermark watermark{std::string_view(watermarkForm)};
        return WriteSampleJobData(
            folder.path,
            [](KWOPPD& ppd) {
                Find<PPDXJobNote>(ppd, "*Notes1")->SetNotes("ABC");
                // A scale of 85 becomes the factor 0.85 that page 2 of kDocument tests for before
                // it draws its blue square.
                Find<PPDXRangeControl>(ppd, "*KWScale")->SetValue(85);
            },
            &watermark);
    }

    // The arguments follow the CUPS filter order: job id, user, title, copies, options and file.
    // Input comes from /dev/null and output and the log go to out.ps and err.txt under the root,
    // replaced on every call.
    int Filter(const std::string& options, const std::string& user = Me(),
               const std::string& input = {}) {
        return RunProgram({kFilter, "7", user, "title", "1", options, input.empty() ? document : input},
                          folder.path, "/dev/null", folder.path + "/out.ps", folder.path + "/err.txt");
    }

    // Page 1 of a job as Ghostscript renders it; fails the test on any error.
    Image Render(const std::string& job) {
        std::filesystem::remove(folder.path + "/page-1.ppm");
        std::filesystem::remove(folder.path + "/page-2.ppm");
        // At 36 dots per inch a point is half a pixel, so the pages stay small and the pixel boxes
        // the tests check are easy to work out.
        EXPECT_EQ(RunProgram({"/usr/bin/gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=ppmraw",
                              "-r36", "-sOutputFile=" + folder.path + "/page-%d.ppm", job},
                             folder.path, "/dev/null", folder.path + "/gs.txt", folder.path + "/gs.err"),
                  0)
            << ReadFile(folder.path + "/gs.txt") << ReadFile(folder.path + "/gs.err");
        EXPECT_EQ(ReadFile(folder.path + "/gs.txt").find("Error"), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(folder.path + "/page-2.ppm")) << job;
        return ReadPPM(folder.path + "/page-1.ppm");
    }

    // Takes the name of the effective user, the one whose files the filter should accept as the
    // job's own; it is empty when that user has no passwd entry.
    static std::string Me() {
        const passwd* entry = getpwuid(geteuid());
        return entry ? entry->pw_name : "";
    }

    std::string document;
};

TEST_F(JobFilterTest, FilteredJobRendersWithTheWatermarkAndTheScale) {
    std::string name = WriteJobData("0,0,255,0,0,0,1,0,450,0,0,60,Helvetica,CONFIDENTIAL");
    // The option's value is the name that WriteJobData stored in the print settings, a path under
    // the root.
    ASSERT_EQ(Filter("KWO.PSData.com.vexta.print.VextaFeaturesPDE=" + name), 0)
        << ReadFile(folder.path + "/err.txt");
    std::string out = ReadFile(folder.path + "/out.ps");
    EXPECT_NE(out.find("%%KWOCustom1: ABC\n"), std::string::npos);
    EXPECT_NE(out.find("%%KWO Begin Watermark resource"), std::string::npos);
    // The first and last match fall at the same offset only when the text appears at most once, so
    // the job data's Duplex feature has not been added next to the document's.
    EXPECT_EQ(out.find("<</Duplex false>>"), out.rfind("<</Duplex false>>")); // once, ours

    ASSERT_EQ(RunProgram({"/usr/bin/gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=ppmraw", "-r36",
                   "-sOutputFile=" + folder.path + "/page-%d.ppm", folder.path + "/out.ps"},
                  folder.path, "/dev/null", folder.path + "/gs.txt", folder.path + "/gs.err"),
              0)
        << ReadFile(folder.path + "/gs.txt") << ReadFile(folder.path + "/gs.err");
    EXPECT_EQ(ReadFile(folder.path + "/gs.txt").find("Error"), std::string::npos);
    // Both pages are rendered here, unlike in Render, so that page 2 can be checked for the
    // absence of the first-page-only watermark.
    Image first = ReadPPM(folder.path + "/page-1.ppm");
    Image second = ReadPPM(folder.path + "/page-2.ppm");
    ASSERT_GT(first.width, 0);
    ASSERT_GT(second.width, 0);
    // The watermark is looked for in a 60 by 60 pixel box around the page centre.
    int cx = first.width / 2, cy = first.height / 2;
    // Watermark red near the centre of page 1, nowhere on page 2 (first page only).
    EXPECT_TRUE(first.Any(cx - 30, cy - 30, cx + 30, cy + 30, Red));
    EXPECT_FALSE(second.Any(0, 0, second.width, second.height, Red));
    // The scale snippet ran with 0.85: page 2's square (bottom left).
    EXPECT_TRUE(second.Any(0, second.height - 40, 40, second.height, Blue));
}

TEST_F(JobFilterTest, EveryPageGetsAWatermarkNotLimitedToTheFirst) {
    // The seventh field is 0, so the watermark should also appear on page 2, checked in a 60 by 40
    // pixel box around its centre.
    std::string name = WriteJobData("0,0,255,0,0,0,0,0,0,0,0,40,Helvetica,DRAFT");
    ASSERT_EQ(Filter("KWO.PSData.com.vexta.print.VextaFeaturesPDE=" + name), 0);
    ASSERT_EQ(RunProgram({"/usr/bin/gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=ppmraw", "-r36",
                   "-sOutputFile=" + folder.path + "/page-%d.ppm", folder.path + "/out.ps"},
                  folder.path, "/dev/null", folder.path + "/gs.txt", folder.path + "/gs.err"),
              0);
    Image second = ReadPPM(folder.path + "/page-2.ppm");
    int cx = second.width / 2, cy = second.height / 2;
    EXPECT_TRUE(second.Any(cx - 30, cy - 20, cx + 30, cy + 20, Red));
}

TEST_F(JobFilterTest, UnusableJobDataNeverBreaksTheJob) {
    std::string key = "KWO.PSData.com.vexta.print.VextaFeaturesPDE=";
    // The property list is cut off, so parsing fails and the job must still print.
    std::ofstream(folder.path + "/tmp/Vexta.tempBAD") << "<plist><array><integer>7</integer>";
    // The file parses, but its one entry has a site number the filter does not know.
    std::ofstream(folder.path + "/tmp/Vexta.tempFOREIGN")
        << "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><integer>12345</integer>"
           "<data>QUJD</data></array></plist>";
    // Each row is run on its own, with the text the log must contain, or none at all when the
    // options carry no job data.
    struct Row {
        std::string options;
        const char* log; // null: nothing logged
    } rows[] = {
        {"", nullptr},
        {"copies=1 media=A4", nullptr},
        {key + "/tmp/Vexta.tempMISSING", "WARNING: Job data not used"},
        {key + "/tmp/Vexta.tempBAD", "not a property list"},
        {key + "/tmp/Vexta.tempFOREIGN", "unknown site 12345"},
        {key + "/etc/passwd", "not one of a job-data file"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Filter(row.options), 0) << row.options;
        // For every failure the output must be exactly the input document, byte for byte.
        EXPECT_EQ(ReadFile(folder.path + "/out.ps"), kDocument) << row.options;
        std::string log = ReadFile(folder.path + "/err.txt");
        if (row.log)
            EXPECT_NE(log.find(row.log), std::string::npos) << log;
        else
            EXPECT_EQ(log, "") << row.options;
    }
    // Standard input when no file is named; a wrong call is a usage error.
    EXPECT_EQ(RunProgram({kFilter, "7", "user", "title", "1", ""}, folder.path, document,
                  folder.path + "/out.ps", folder.path + "/err.txt"),
              0);
    EXPECT_EQ(ReadFile(folder.path + "/out.ps"), kDocument);
    // Too few arguments must exit with status 1 before any output is written.
    EXPECT_EQ(RunProgram({kFilter, "7"}, folder.path, "/dev/null", folder.path + "/out.ps",
                  folder.path + "/err.txt"),
              1);
}

// One page as applications write it, with and without the structure
// comments: each renders exactly like the fully structured one, on the
// paper the job data chose and with its watermark.
TEST_F(JobFilterTest, EveryDocumentShapeGetsItsSetupBeforeItsPage) {
    // The watermark and the A5 page size come from the job data, so every shape below must get
    // them even when its structure comments are missing.
    KWOWatermark watermark{std::string_view("0,0,255,0,0,0,0,0,0,0,0,40,Helvetica,DRAFT")};
    std::string name = WriteSampleJobData(
        folder.path,
        [](KWOPPD& ppd) { Find<PPDXPopupControl>(ppd, "*PageSize")->SetKeywordSelect("A5", true); },
        &watermark);
    const std::string head = "%!PS-Adobe-3.0\n%%Creator: app\n%%Pages: 1\n";
    const std::string prolog = "%%BeginProlog\n/box { 0 0 1 setrgbcolor 20 20 60 60 rectfill } bind def\n"
                               "%%EndProlog\n";
    const std::string setup = "%%BeginSetup\n%%EndSetup\n";
    const std::string page = "box\nshowpage\n";
    const std::string code = "/box { 0 0 1 setrgbcolor 20 20 60 60 rectfill } bind def\n" + page;
    struct Row {
        const char* shape;
        std::string text;
    } rows[] = {
        {"every comment", head + "%%EndComments\n" + prolog + setup + "%%Page: 1 1\n" + page + "%%EOF\n"},
        {"no EndComments", head + prolog + setup + "%%Page: 1 1\n" + page + "%%EOF\n"},
        {"no BeginSetup", head + "%%EndComments\n" + prolog + "%%Page: 1 1\n" + page + "%%EOF\n"},
        {"neither", head + prolog + "%%Page: 1 1\n" + page + "%%Trailer\n%%EOF\n"},
        {"no page comments", head + "%%EndComments\n" + code + "%%EOF\n"},
        {"no page comments, no EndComments", head + code + "%%EOF\n"},
        {"no page comments, prolog and setup", head + "%%EndComments\n" + prolog + setup + page},
    };
    std::string key = "KWO.PSData.com.vexta.print.VextaFeaturesPDE=";
    // The first row's image, the fully structured document, becomes the reference that every later
    // shape must match pixel for pixel.
    std::optional<Image> reference;
    for (const Row& row : rows) {
        std::string input = folder.Write("shape.ps", row.text);
        ASSERT_EQ(Filter(key + name, Me(), input), 0) << ReadFile(folder.path + "/err.txt");
        Image image = Render(folder.path + "/out.ps");
        ASSERT_GT(image.width, 0) << row.shape;
        if (!reference) {
            // A5 at 36 dots per inch, the watermark across the middle, the box.
            EXPECT_EQ(image.width, 210);
            EXPECT_NEAR(image.height, 298, 1);
            int cx = image.width / 2, cy = image.height / 2;
            EXPECT_TRUE(image.Any(cx - 30, cy - 20, cx + 30, cy + 20, Red));
            // The box fills 20 to 80 points from the bottom-left corner; unscaled at half a pixel
            // per point that is 10 to 40 pixels, inside this 40-pixel window.
            EXPECT_TRUE(image.Any(0, image.height - 40, 40, image.height, Blue));
            reference = image;
            continue;
        }
        EXPECT_EQ(image.width, reference->width) << row.shape;
        EXPECT_EQ(image.height, reference->height) << row.shape;
        // Equal sizes and identical pixel bytes mean the filter placed its setup before the page
        // in every shape.
        EXPECT_TRUE(image.pixels == reference->pixels) << row.shape;
    }
}

// Job data counts only from the user who may have written it: the job's user
// in the temporary folder, the print system's side (this filter's user) in
// the cache folder; and only when no one else can have changed it.
TEST_F(JobFilterTest, JobDataIsUsedOnlyFromItsWriter) {
    std::filesystem::create_directories(folder.path + "/Library/Caches/KWO");
    std::string xml;
    // One entry at site 501 carrying the driver comment; finding that comment in the output shows
    // the file was used.
    ASSERT_TRUE(JobDataFile::Write({{501, "%%KWODriver\n"}}, xml));
    const passwd* nobody = getpwnam("nobody");
    // Giving a file to another owner needs root, and a second user to give it to must exist.
    bool root = geteuid() == 0 && nobody;
    // Without a nobody account the other owner falls back to this user; the rows that need another
    // owner are then skipped.
    uid_t me = geteuid(), other = nobody ? nobody->pw_uid : me;
    // A row names the file under the root, its owner and mode, and the job's user; refused holds
    // the log text expected when the file must not be used. For example, OWNJOB is owned by nobody
    // and printed for nobody, so it is used even though this user does not own it.
    struct Row {
        const char* name;
        uid_t owner;
        mode_t mode;
        std::string user;
        const char* refused; // null: used
    } rows[] = {
        {"/tmp/Vexta.tempMINE", me, 0644, Me(), nullptr},
        {"/tmp/Vexta.tempPRIVATE", me, 0600, Me(), nullptr},
        {"/tmp/Vexta.tempOPEN", me, 0666, Me(), "can be written by others"},
        {"/tmp/Vexta.tempGROUP", me, 0664, Me(), "can be written by others"},
        {"/tmp/Vexta.tempSTRANGER", me, 0644, "no-such-user-here", "not known"},
        {"/Library/Caches/KWO/Vexta.tempCACHE", me, 0644, "nobody", nullptr},
        {"/Library/Caches/KWO/Vexta.tempOPEN", me, 0666, Me(), "can be written by others"},
        // Another user's file: not for this job, nor from the cache.
        {"/tmp/Vexta.tempTHEIRS", other, 0644, Me(), "belongs to user"},
        {"/tmp/Vexta.tempNOBODY", me, 0644, "nobody", "belongs to user"},
        {"/tmp/Vexta.tempOWNJOB", other, 0644, "nobody", nullptr},
        {"/Library/Caches/KWO/Vexta.tempTHEIRS", other, 0644, "nobody", "belongs to user"},
    };
    std::string key = "KWO.PSData.com.vexta.print.VextaFeaturesPDE=";
    for (const Row& row : rows) {
        // Rows that need another owner are skipped when the test is not root, so they pass
        // vacuously there.
        if (row.owner != me && !root)
            continue; // only root can give a file away
        if (row.user == "nobody" && !nobody)
            continue;
        std::string path = folder.path + row.name;
        std::ofstream(path) << xml;
        // chown with a group of -1 changes only the owner.
        ASSERT_EQ(chown(path.c_str(), row.owner, static_cast<gid_t>(-1)), 0);
        // The mode is set after writing, so the file's permissions are exactly the row's, whatever
        // the umask.
        ASSERT_EQ(chmod(path.c_str(), row.mode), 0);
        EXPECT_EQ(Filter(key + row.name, row.user), 0) << row.name;
        std::string out = ReadFile(folder.path + "/out.ps");
        std::string log = ReadFile(folder.path + "/err.txt");
        if (row.refused) {
            // A refused file leaves the job exactly as it was submitted.
            EXPECT_EQ(out, kDocument) << row.name;
            EXPECT_NE(log.find("WARNING: Job data not used"), std::string::npos) << row.name;
            EXPECT_NE(log.find(row.refused), std::string::npos) << row.name << ": " << log;
        } else {
            EXPECT_NE(out.find("%%KWODriver\n"), std::string::npos) << row.name << ": " << log;
        }
    }
}

TEST_F(JobFilterTest, ADestinationGetsACopyOfTheJob) {
    std::filesystem::create_directories(folder.path + "/Library/Caches/KWO");
    std::string key = "KWO.PSData.com.vexta.print.VextaFeaturesPDE=";
    struct Row {
        const char* name;
        const char* destination;
        bool copied;
    } rows[] = {{"Vexta.tempGOOD", "Library/Caches/KWO/Box 7", true},
                {"Vexta.tempESCAPE", "Library/Caches/KWO/../../../escaped", false}};
    for (const Row& row : rows) {
        std::string xml;
        // A site-900 entry carries the destination path relative to the root, next to the usual
        // driver entry.
        ASSERT_TRUE(JobDataFile::Write({{900, row.destination}, {501, "%%KWODriver\n"}}, xml));
        std::ofstream(folder.path + "/tmp/" + row.name) << xml;
        // Even when the destination is refused, the filter exits 0 and the job prints with its
        // snippets.
        ASSERT_EQ(Filter(key + "/tmp/" + row.name), 0);
        std::string out = ReadFile(folder.path + "/out.ps");
        EXPECT_NE(out.find("%%KWODriver\n"), std::string::npos);
        if (row.copied) {
            // The copy must equal the printed output, snippets included.
            EXPECT_EQ(ReadFile(folder.path + "/" + row.destination), out);
        } else {
            // The .. parts would land outside the cache folder, at the root's escaped, so nothing
            // may appear there.
            EXPECT_FALSE(std::filesystem::exists(folder.path + "/escaped"));
            EXPECT_NE(ReadFile(folder.path + "/err.txt").find("WARNING: Job destination ignored"),
                      std::string::npos);
        }
    }
}

// A job's destination is outside input: it must not replace the exchange's
// files, an earlier destination or what a planted link points at, nor fill
// the shared folder. The job itself always prints.
TEST_F(JobFilterTest, ADestinationReplacesNothingAndIsBounded) {
    const std::string cache = folder.path + "/Library/Caches/KWO/";
    std::filesystem::create_directories(cache);
    // Names ending in "File" are stored with this id and ".txt" appended, so for example
    // ServerInfoFile becomes "ServerInfoFile6F9A0C1E-1B2C-4D5E-8F90-A1B2C3D4E5F6.txt".
    const std::string id = "6F9A0C1E-1B2C-4D5E-8F90-A1B2C3D4E5F6";
    const std::string victim = folder.path + "/victim.txt";
    std::ofstream(victim) << "keep me";
    // The link in the cache points at a file outside it; writing the destination through the link
    // would overwrite victim.txt.
    std::filesystem::create_symlink(victim, cache + "Linked");
    const char* kept[] = {"ServerInfoFile", "ConnectionErrorInfoFile", "Box 8",
                          ".VextaReceiver-Vexta_Sample.plist", "KWO.SolvanePrinterV2.plist",
                          "printerqueuename.txt", "Vexta.tempABC"};
    auto keptName = [&](std::string name) { return name.ends_with("File") ? name + id + ".txt" : name; };
    for (const char* name : kept)
        std::ofstream(cache + keptName(name)) << "stored";
    struct Row {
        std::string name;
        const char* warning;
    };
    // Linked and Box 8 already exist and so are refused; the timeout override and the report are
    // names the filter does not accept as destinations even though no file of that name exists.
    std::vector<Row> rows = {
        {"Linked", "a file of that name exists"},
        {"Box 8", "a file of that name exists"},
        {"kwo_timeout_override.txt", "Job destination ignored"},
        {"MyReport" + id + ".txt", "Job destination ignored"},
    };
    // Every stored file except Box 8, which is already covered above, is also tried as a
    // destination and must be ignored.
    for (const char* name : kept)
        if (std::string(name) != "Box 8")
            rows.push_back({keptName(name), "Job destination ignored"});
    const std::string key = "KWO.PSData.com.vexta.print.VextaFeaturesPDE=/tmp/Vexta.tempDEST";
    for (const Row& row : rows) {
        std::string xml;
        ASSERT_TRUE(JobDataFile::Write(
            {{900, "Library/Caches/KWO/" + row.name}, {501, "%%KWODriver\n"}}, xml));
        // One job-data file is rewritten for each row, so every row is judged on its own
        // destination.
        std::ofstream(folder.path + "/tmp/Vexta.tempDEST") << xml;
        ASSERT_EQ(Filter(key), 0) << row.name;
        EXPECT_NE(ReadFile(folder.path + "/out.ps").find("%%KWODriver\n"), std::string::npos);
        EXPECT_NE(ReadFile(folder.path + "/err.txt").find(row.warning), std::string::npos)
            << row.name << ": " << ReadFile(folder.path + "/err.txt");
    }
    // After all rows, each stored file still holds its original text.
    for (const char* name : kept)
        EXPECT_EQ(ReadFile(cache + keptName(name)), "stored") << name;
    EXPECT_EQ(ReadFile(victim), "keep me");
    // The link itself must survive as a link, not be replaced by a regular file.
    EXPECT_TRUE(std::filesystem::is_symlink(cache + "Linked"));
    EXPECT_FALSE(std::filesystem::exists(cache + "kwo_timeout_override.txt"));

    // A job larger than the bound prints whole but leaves no copy, not even half a one.
    std::string xml;
    // Only a destination entry and no driver entry, so the printed job must equal kDocument
    // exactly.
    ASSERT_TRUE(JobDataFile::Write({{900, "Library/Caches/KWO/Big"}}, xml));
    std::ofstream(folder.path + "/tmp/Vexta.tempDEST") << xml;
    // Set in the test process, the limit reaches the filter through the environment that
    // RunProgram passes to execve; a 100-byte bound is below the document's size.
    setenv("VEXTA_DESTINATION_MAX_BYTES", "100", 1);
    EXPECT_EQ(Filter(key), 0);
    // Removed right away, so the bound cannot affect later tests in the same process.
    unsetenv("VEXTA_DESTINATION_MAX_BYTES");
    EXPECT_EQ(ReadFile(folder.path + "/out.ps"), kDocument);
    EXPECT_NE(ReadFile(folder.path + "/err.txt").find("larger than its destination"),
              std::string::npos);
    std::set<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(cache))
        left.insert(entry.path().filename().string());
    // The seven stored files plus the Linked symlink make 8 entries; a ninth would be a partial
    // copy or a leftover temporary file.
    EXPECT_EQ(left.size(), std::size(kept) + 1) << "a copy or a temporary file was left";
    EXPECT_FALSE(left.contains("Big"));
}

} // namespace

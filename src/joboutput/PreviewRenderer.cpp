/*
 * Turns a print document into one PNG picture per page of the job as it will print. Prepare runs
 * once: BuildJob makes a private temporary folder, turns a PDF into PostScript and passes it
 * through JobDataApplier into job.ps, then CountPages counts its pages, and mPrepared keeps the
 * outcome. RenderPage prepares when needed, then has the Ghostscript runner draw one page at the
 * sheet size, turned by the orientation, and keeps each picture's path in mPages. Every file lives
 * in mFolder, which the destructor deletes.
 */
#include "joboutput/PreviewRenderer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "joboutput/JobDataApplier.h"
#include "platform/printing/PdfToPostScript.h"

namespace {

// Reads the whole file in binary. `ok` is true when the stream is still good or stopped at end of
// file, and false when the file cannot be opened or reading failed.
std::string ReadAll(const std::string& path, bool* ok) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    *ok = static_cast<bool>(in) || in.eof();
    return text.str();
}

// Loops until every byte is written, because write may take only part of them. A call interrupted
// by a signal (EINTR) is retried, while any other error or a zero-byte write returns false.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t wrote = write(fd, bytes.data(), bytes.size());
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

// The pages a DSC-conforming job announces, leaving out those of documents it embeds.
int CountPageComments(const std::string& job) {
    int pages = 0, embedded = 0;
    std::size_t at = 0;
    // Walks the job line by line, ending a line at either CR or LF; a CRLF pair leaves an empty
    // line between them, which matches nothing. `embedded` tracks how deeply embedded documents
    // nest, so %%Page: lines inside a %%BeginDocument/%%EndDocument block are skipped, and an
    // unmatched %%EndDocument never makes it negative.
    while (at < job.size()) {
        std::size_t end = job.find_first_of("\r\n", at);
        if (end == std::string::npos)
            end = job.size();
        std::string_view line(job.data() + at, end - at);
        if (line.starts_with("%%BeginDocument"))
            ++embedded;
        else if (line.starts_with("%%EndDocument") && embedded > 0)
            --embedded;
        else if (embedded == 0 && line.starts_with("%%Page:"))
            ++pages;
        at = end + 1;
    }
    return pages;
}

std::string Points(double value) {
    std::ostringstream text;
    text << std::lround(value);
    return text.str();
}

// Ghostscript reads "%" in an output file name as a page number's place.
std::string Literal(const std::string& path) {
    // Doubles every percent sign, so "/tmp/a%b/page-1.png" becomes "/tmp/a%%b/page-1.png".
    std::string out;
    for (char c : path) {
        out += c;
        if (c == '%')
            out += '%';
    }
    return out;
}

} // namespace

PreviewRenderer::PreviewRenderer(PreviewRequest request) : mRequest(std::move(request)) {
    // Normalizes the request so later steps never see a resolution outside [kMinResolution,
    // kMaxResolution], a non-positive paper size or an unknown orientation. NaN also fails the > 0
    // test and falls back to 595 by 842 points.
    mRequest.resolution = std::clamp(mRequest.resolution, kMinResolution, kMaxResolution);
    if (!(mRequest.paperWidth > 0) || !(mRequest.paperHeight > 0)) {
        mRequest.paperWidth = 595;
        mRequest.paperHeight = 842;
    }
    if (mRequest.orientation < 1 || mRequest.orientation > 4)
        mRequest.orientation = 1;
}

// Deletes the private folder with the job, the logs and the pictures, ignoring errors. Paths
// returned by RenderPage point into this folder, so they stop being valid once the renderer is
// destroyed.
PreviewRenderer::~PreviewRenderer() {
    if (!mFolder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }
}

// Orientations 2 and 4 swap the paper's sides: 595 by 842 paper gives an 842 by 595 sheet.
double PreviewRenderer::SheetWidth() const {
    return mRequest.orientation % 2 == 0 ? mRequest.paperHeight : mRequest.paperWidth;
}

double PreviewRenderer::SheetHeight() const {
    return mRequest.orientation % 2 == 0 ? mRequest.paperWidth : mRequest.paperHeight;
}

// mPrepared stays empty until the first call, so BuildJob and CountPages run at most once; every
// later call, including one after a failure or a cancel, gives back the stored outcome and error
// text.
bool PreviewRenderer::Prepare(std::string* error) {
    if (!mPrepared) {
        std::string why;
        bool built = BuildJob(&why);
        if (built) {
            mPageCount = CountPages();
            if (mPageCount <= 0) {
                built = false;
                why = Canceled() ? "canceled" : "the document has no pages to show";
            }
        }
        // A cancelled preparation may be asked again by no one: its renderer is stale.
        mPrepared = built;
        mPrepareError = why;
    }
    if (!*mPrepared && error)
        *error = mPrepareError;
    return *mPrepared;
}

bool PreviewRenderer::BuildJob(std::string* error) {
    // TMPDIR is used only when it is an absolute path, and /tmp otherwise. mkdtemp replaces the
    // XXXXXX in place and creates a folder that only its owner can use.
    const char* temp = std::getenv("TMPDIR");
    std::string folder =
        std::string(temp && *temp == '/' ? temp : "/tmp") + "/vexta-preview-XXXXXX";
    if (!mkdtemp(folder.data())) {
        *error = std::string("no private folder for the preview: ") + std::strerror(errno);
        return false;
    }
    // Stored before any later step can fail, so the destructor removes the folder even when
    // building stops partway.
    mFolder = folder;

    bool read = false;
    std::string document = ReadAll(mRequest.document, &read);
    // An empty file counts as unreadable too.
    if (!read || document.empty()) {
        *error = "cannot read " + mRequest.document;
        return false;
    }
    // The queue's job filter reads PostScript, as printing makes it.
    if (platform::printing::PdfToPostScript::IsPdf(document)) {
        auto converted = platform::printing::PdfToPostScript::Convert(document, error);
        if (!converted)
            return false;
        document = std::move(*converted);
    }
    std::string source = mFolder + "/document.ps";
    mJob = mFolder + "/job.ps";
    // O_EXCL and O_NOFOLLOW refuse an existing file or link at that name. The file is opened
    // read-write so lseek can rewind it and the applier can read it back from its first byte.
    int in = open(source.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (in < 0 || !WriteAll(in, document) || lseek(in, 0, SEEK_SET) != 0) {
        *error = "cannot write the preview's job";
        if (in >= 0)
            close(in);
        return false;
    }
    int out = open(mJob.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
        close(in);
        *error = "cannot write the preview's job";
        return false;
    }
    // No destination copy: a preview never saves the job anywhere.
    JobDataApplier applier(mRequest.jobData);
    // The applier reads the document from `in` and writes the job with its job data to `out`. Both
    // descriptors stay owned here and are closed right after.
    bool applied = applier.Apply(in, out);
    close(in);
    // The result of closing the written job is checked as well, because a write error can first
    // show up at close. The plain document is unlinked whether or not applying worked.
    applied = close(out) == 0 && applied;
    unlink(source.c_str());
    if (!applied) {
        *error = "the job data could not be applied: " + applier.Error();
        return false;
    }
    return true;
}

int PreviewRenderer::CountPages() {
    bool read = false;
    // A job that cannot be read here gives 0 at once, which Prepare reports as no pages.
    int pages = CountPageComments(ReadAll(mJob, &read));
    if (pages > 0 || !read)
        return pages;
    // No page comments: Ghostscript's bounding-box device names each page it runs.
    std::string log = mFolder + "/count.log";
    // The bbox device writes one %%BoundingBox: line to the log for each page it runs. A run that
    // does not end as Done, such as a failed or cancelled one, counts as no pages.
    if (mGhostscript.Run({"-sDEVICE=bbox", mJob}, log) != platform::GhostscriptRunner::Result::Done)
        return 0;
    std::string boxes = ReadAll(log, &read);
    int count = 0;
    for (std::size_t at = boxes.find("%%BoundingBox:"); at != std::string::npos;
         at = boxes.find("%%BoundingBox:", at + 1))
        ++count;
    return count;
}

std::optional<std::string> PreviewRenderer::RenderPage(int page, std::string* error) {
    if (!Prepare(error))
        return std::nullopt;
    // Pages out of range are refused before any rendering; with 3 pages, asking for page 4 gives
    // "no page 4 (the job has 3)".
    if (page < 1 || page > mPageCount) {
        if (error)
            *error = "no page " + std::to_string(page) + " (the job has " +
                     std::to_string(mPageCount) + ")";
        return std::nullopt;
    }
    // Each page is rendered at most once; later requests return the stored path.
    if (auto found = mPages.find(page); found != mPages.end())
        return found->second;

    const double width = SheetWidth(), height = SheetHeight();
    // The printer gets the sheet upright and the application's pages turned on
    // it (the job data turns the watermark with them). The picture shows the
    // sheet turned so those pages read upright: a quarter turn clockwise for
    // landscape, anticlockwise for reverse landscape.
    std::string turn;
    // For 595 by 842 paper in landscape (2), the sheet is 842 by 595 and the Install procedure is
    // "0 595 translate -90 rotate", which moves the origin up by the sheet's height before
    // turning. Portrait needs no turn and adds no arguments.
    switch (mRequest.orientation) {
    case 2:
        turn = "0 " + Points(height) + " translate -90 rotate";
        break;
    case 3:
        turn = Points(width) + " " + Points(height) + " translate 180 rotate";
        break;
    case 4:
        turn = Points(width) + " 0 translate 90 rotate";
        break;
    default:
        break;
    }
    std::string picture = mFolder + "/page-" + std::to_string(page) + ".png";
    // Setting FirstPage and LastPage both to `page` renders only that page. DEVICEWIDTHPOINTS and
    // DEVICEHEIGHTPOINTS with FIXEDMEDIA keep the picture at the sheet size, whatever size the job
    // asks for.
    std::vector<std::string> args = {
        "-sDEVICE=png16m",
        "-r" + std::to_string(mRequest.resolution),
        "-dTextAlphaBits=4",
        "-dGraphicsAlphaBits=4",
        "-dFirstPage=" + std::to_string(page),
        "-dLastPage=" + std::to_string(page),
        "-dDEVICEWIDTHPOINTS=" + Points(width),
        "-dDEVICEHEIGHTPOINTS=" + Points(height),
        "-dFIXEDMEDIA",
        "-sOutputFile=" + Literal(picture),
    };
    // -c runs the setpagedevice text before the job, and -f marks the next argument as the file to
    // run, so the turn is in place before any page is drawn.
    if (!turn.empty()) {
        args.push_back("-c");
        args.push_back("<</Install {" + turn + "}>> setpagedevice");
        args.push_back("-f");
    }
    args.push_back(mJob);
    auto result = mGhostscript.Run(args, mFolder + "/render.log");
    // A Done run counts only when the output reads as a PNG. Otherwise any partial picture is
    // deleted and nothing is stored, so a later call tries the page again.
    if (result != platform::GhostscriptRunner::Result::Done || !PictureSize(picture)) {
        if (error)
            *error = result == platform::GhostscriptRunner::Result::Done
                         ? "Ghostscript made no picture of page " + std::to_string(page)
                         : platform::GhostscriptRunner::Describe(result);
        unlink(picture.c_str());
        return std::nullopt;
    }
    mPages[page] = picture;
    return picture;
}

std::optional<std::pair<int, int>> PreviewRenderer::PictureSize(const std::string& path) {
    // Reads the first 24 bytes: the 8-byte PNG signature, then the first chunk, whose type at
    // offset 12 must be IHDR. Width and height follow as big-endian 32-bit numbers at offsets 16
    // and 20. A file shorter than 24 bytes gives nothing.
    unsigned char head[24] = {};
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(head), sizeof head))
        return std::nullopt;
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0)
        return std::nullopt;
    auto number = [&](int at) {
        return static_cast<int>((head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) |
                                head[at + 3]);
    };
    return std::make_pair(number(16), number(20));
}

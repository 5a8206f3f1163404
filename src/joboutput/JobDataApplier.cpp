/*
 * Rewrites a PostScript print job from one descriptor to another while adding the job data: header
 * comments after the first line, driver comments after the header, feature code in a setup
 * section, and removal of the document's own blocks for features the job data sets. The
 * constructor sorts the entries into these strings. Apply walks the job line by line through a
 * state machine over a buffered Stream, which can mirror the output to a second descriptor up to a
 * byte limit. Once the body is reached and nothing is to be removed, the rest is copied without
 * parsing.
 */
#include "joboutput/JobDataApplier.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/SystemFacts.h"

namespace {

// Size of the read buffer and of the batch of output gathered before a write.
constexpr std::size_t kBufferSize = 1 << 20;
// A line longer than this is passed on in pieces; no marker is that long.
constexpr std::size_t kMaxLine = 64 * 1024;
// A left-out feature block longer than this is no feature block: it is kept.
constexpr std::size_t kMaxSuppressedBlock = 1 << 20;
// Code after the header comments is held back at most this long while no
// structure comment has said whether it is prolog or page.
constexpr std::size_t kMaxHeldBack = 4 << 20;

bool StartsWith(std::string_view line, std::string_view prefix) {
    return line.size() >= prefix.size() && line.compare(0, prefix.size(), prefix) == 0;
}

// The line without its end.
std::string_view Content(std::string_view line) {
    // Strips every trailing CR and LF, so "a\r\n" and "a\n" both give "a".
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    return line;
}

// The feature keyword of a "%%BeginFeature:" or "%%IncludeFeature:" line.
std::string_view FeatureKeyword(std::string_view content, std::size_t prefixLength) {
    std::string_view rest = content.substr(prefixLength);
    std::size_t start = rest.find_first_not_of(" \t");
    if (start == std::string_view::npos)
        return {};
    rest = rest.substr(start);
    // Example: "%%BeginFeature: *PageSize A4" with prefix length 15 gives "*PageSize".
    return rest.substr(0, rest.find_first_of(" \t"));
}

void AppendSnippet(std::string& to, std::string_view bytes) {
    if (bytes.empty())
        return;
    to.append(bytes);
    // A snippet without a line end gets one, so the next text starts on its own line: "a" becomes
    // "a\n".
    if (bytes.back() != '\n' && bytes.back() != '\r')
        to += '\n';
}

bool ValidName(std::string_view name) {
    // The two-character set includes the NUL byte, which a string_view may hold.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

bool IsUUIDText(std::string_view text) {
    if (text.size() != 36)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The 8-4-4-4-12 layout, with hex digits of either case.
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        char c = text[i];
        bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (dash ? c != '-' : !hex)
            return false;
    }
    return true;
}

// The cache folder holds the exchange's own files beside the destinations:
// reply files ("<kind><request identifier>.txt" and the fixed names), the
// receiver's hidden state and temporary files, the address list and the job
// data. A destination may be none of them.
bool IsExchangeFileName(std::string_view name) {
    static constexpr std::string_view kFixed[] = {
        "printerqueuename.txt", "kwo_timeout_override.txt", "KWO.SolvanePrinterV2.plist"};
    // Hidden files and names that begin with the job-data prefix count as the exchange's.
    if (name.starts_with(".") || name.starts_with("Vexta.temp"))
        return true;
    for (std::string_view fixed : kFixed)
        if (name == fixed)
            return true;
    constexpr std::string_view kReplySuffix = ".txt";
    // A reply file is any name whose last 36 characters before ".txt" form a UUID, whatever kind
    // comes before them.
    if (name.size() < 36 + kReplySuffix.size() || !name.ends_with(kReplySuffix))
        return false;
    name.remove_suffix(kReplySuffix.size());
    return IsUUIDText(name.substr(name.size() - 36));
}

} // namespace

// Reads lines from a descriptor and writes bytes to one or two, buffered.
class JobDataApplier::Stream {
public:
    Stream(int in, int out, int copy, std::size_t copyLimit)
        : mIn(in), mOut(out), mCopy(copy), mCopyLeft(copyLimit) {
        // The input buffer gets its full size; the output string only reserves, since its size
        // marks what is pending.
        mBuffer.resize(kBufferSize);
        mOutBuffer.reserve(kBufferSize);
    }

    // The next line with its end (a piece of an overlong line); empty at the end.
    std::string_view NextLine() {
        for (;;) {
            // Only complete lines at first; a partial line waits for more input unless the input
            // has ended.
            std::string_view line = LineInBuffer(false);
            if (!line.empty() || mFailed)
                return line;
            if (mEnd) {
                return LineInBuffer(true);
            }
            Fill();
        }
    }

    void Write(std::string_view bytes) {
        // Large pieces are written directly after what is pending is flushed, so order is kept
        // without copying them into the batch.
        if (bytes.size() >= kBufferSize / 4) {
            Flush();
            WriteAll(bytes);
            return;
        }
        if (mOutBuffer.size() + bytes.size() > kBufferSize)
            Flush();
        mOutBuffer.append(bytes);
    }

    // Everything not read yet, unchanged.
    void CopyRest() {
        // First the rest of the buffer, then raw reads until the end, each passed to WriteAll
        // without line parsing.
        Write({mBuffer.data() + mBegin, mLength - mBegin});
        mBegin = mLength;
        Flush();
        while (!mEnd && !mFailed) {
            ssize_t got = read(mIn, mBuffer.data(), mBuffer.size());
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                Fail("the job cannot be read");
                break;
            }
            if (got == 0)
                mEnd = true;
            else
                WriteAll({mBuffer.data(), static_cast<std::size_t>(got)});
        }
    }

    void Flush() {
        if (!mOutBuffer.empty())
            WriteAll(mOutBuffer);
        mOutBuffer.clear();
    }

    bool Failed() const { return mFailed; }
    bool CopyCut() const { return mCopyCut; }
    const std::string& Error() const { return mError; }

private:
    std::string_view LineInBuffer(bool atEnd) {
        const char* start = mBuffer.data() + mBegin;
        std::size_t available = mLength - mBegin;
        if (available == 0)
            return {};
        // A line end is sought within at most kMaxLine bytes; without a newline there, the first
        // kMaxLine bytes come back as a piece.
        std::size_t scan = std::min(available, kMaxLine);
        const char* newline = static_cast<const char*>(std::memchr(start, '\n', scan));
        std::size_t stop = newline ? static_cast<std::size_t>(newline - start) : scan;
        // A lone carriage return also ends a line.
        const char* cr = static_cast<const char*>(std::memchr(start, '\r', stop));
        std::size_t length = 0;
        // A carriage return is a line end only once the next byte is known, so that "\r\n" can be
        // told from a lone "\r". At the buffer's edge the line waits for Fill unless the input has
        // ended: "abc\r" with more to come returns nothing yet.
        if (cr && static_cast<std::size_t>(cr - start) + 1 < available) {
            length = static_cast<std::size_t>(cr - start) + 1;
            if (start[length] == '\n')
                ++length;
        } else if (cr && atEnd) {
            length = static_cast<std::size_t>(cr - start) + 1;
        } else if (newline) {
            length = stop + 1;
        } else if (scan == kMaxLine || atEnd) {
            length = scan;
        }
        if (length == 0)
            return {};
        mBegin += length;
        return {start, length};
    }

    void Fill() {
        // Unread bytes move to the front so the read can append behind them.
        if (mBegin > 0) {
            std::memmove(mBuffer.data(), mBuffer.data() + mBegin, mLength - mBegin);
            mLength -= mBegin;
            mBegin = 0;
        }
        while (true) {
            ssize_t got = read(mIn, mBuffer.data() + mLength, mBuffer.size() - mLength);
            if (got < 0 && errno == EINTR)
                continue;
            // A read error also sets mEnd, so NextLine stops; Fail has recorded why.
            if (got < 0)
                Fail("the job cannot be read");
            if (got <= 0)
                mEnd = true;
            else
                mLength += static_cast<std::size_t>(got);
            return;
        }
    }

    void WriteAll(std::string_view bytes) {
        WriteTo(mOut, bytes);
        if (mCopy < 0)
            return;
        // Past its bound the copy stops; the job itself goes on.
        if (bytes.size() > mCopyLeft) {
            mCopy = -1;
            mCopyCut = true;
            return;
        }
        mCopyLeft -= bytes.size();
        WriteTo(mCopy, bytes);
    }

    void WriteTo(int fd, std::string_view bytes) {
        while (!bytes.empty() && !mFailed) {
            ssize_t wrote = write(fd, bytes.data(), bytes.size());
            if (wrote < 0 && errno == EINTR)
                continue;
            // A write of zero bytes counts as a failure; otherwise the loop could spin.
            if (wrote <= 0) {
                Fail(fd == mOut ? "the job cannot be written" : "the copy cannot be written");
                return;
            }
            bytes.remove_prefix(static_cast<std::size_t>(wrote));
        }
    }

    void Fail(const char* what) {
        // Only the first error is kept, with the errno of that moment.
        if (!mFailed)
            mError = std::string(what) + ": " + std::strerror(errno);
        mFailed = true;
    }

    int mIn, mOut, mCopy;
    std::size_t mCopyLeft;
    bool mCopyCut = false;
    std::vector<char> mBuffer;
    std::size_t mBegin = 0, mLength = 0;
    bool mEnd = false;
    bool mFailed = false;
    std::string mError;
    std::string mOutBuffer;
};

JobDataApplier::JobDataApplier(const std::vector<JobDataEntry>& entries) {
    std::string endOfSetup;
    for (const JobDataEntry& entry : entries) {
        // Entries of the same site are joined in entry order.
        switch (entry.site) {
        case kSiteJobNoteComments:
        case kSiteLayoutComments:
            AppendSnippet(mHeader, entry.bytes);
            break;
        case kSiteDriverComments:
            AppendSnippet(mDriver, entry.bytes);
            break;
        case kSiteFeatureCode:
            // As the print system frames a PPD's code: a feature the device
            // does not know must not end the job.
            if (!entry.bytes.empty()) {
                mSetup += "[{\n";
                AppendSnippet(mSetup, entry.bytes);
                mSetup += "} stopped cleartomark\n";
            }
            break;
        case kSiteEndPreparse1:
        case kSiteEndPreparse2:
            // End-of-preparse snippets are gathered apart and appended after all feature code
            // below, wherever they stand among the entries.
            AppendSnippet(endOfSetup, entry.bytes);
            break;
        case kSiteSuppressFeature: {
            std::string_view keyword = Content(entry.bytes);
            // The keyword ends at its line end or at a NUL byte.
            keyword = keyword.substr(0, keyword.find('\0'));
            if (!keyword.empty())
                mSuppressed.emplace(keyword);
            break;
        }
        case kSiteDestinationPath:
            mDestination = entry.bytes.substr(0, entry.bytes.find('\0'));
            break;
        default:
            break;
        }
    }
    mSetup += endOfSetup;
}

bool JobDataApplier::Apply(int in, int out, int copy, std::size_t copyLimit) {
    Stream stream(in, out, copy, copyLimit);
    enum class State { First, Header, Prolog, AfterProlog, Setup, Body };
    State state = State::First;
    bool conforming = false;
    int documentDepth = 0;
    bool setupDone = false;
    std::string held; // a feature block being left out, until its end line
    bool holding = false;
    // The code between the header comments and the first structure comment:
    // prolog when %%EndProlog, a setup or a page follows, the page itself when
    // the document ends first (a document without page comments).
    std::string heldBack;
    bool holdingBack = false;

    // All output after the header goes through this, so while code is held back, kept lines and an
    // oversized removed block join the held text in order.
    auto write = [&](std::string_view bytes) {
        if (holdingBack)
            heldBack.append(bytes);
        else
            stream.Write(bytes);
    };
    // Sets setupDone even when there is no feature code, so the end of Apply adds nothing more.
    auto emitSetupSection = [&] {
        if (!mSetup.empty()) {
            stream.Write("%%BeginSetup\n");
            stream.Write(mSetup);
            stream.Write("%%EndSetup\n");
        }
        setupDone = true;
    };
    auto heldBackIsProlog = [&] {
        holdingBack = false;
        stream.Write(heldBack);
        heldBack.clear();
    };
    // The setup section comes first and then the held code, so the feature code stands before the
    // page the held code turned out to be.
    auto heldBackIsPage = [&] {
        holdingBack = false;
        emitSetupSection();
        stream.Write(heldBack);
        heldBack.clear();
        state = State::Body;
    };

    for (;;) {
        std::string_view line = stream.NextLine();
        if (line.empty())
            break;
        std::string_view content = Content(line);
        // Past this size the held code is treated as page code, so memory stays bounded.
        if (holdingBack && heldBack.size() > kMaxHeldBack)
            heldBackIsPage();

        // A removed feature block collects lines up to its %%EndFeature and is then dropped; if it
        // grows beyond kMaxSuppressedBlock it is kept after all and written out.
        if (holding) {
            held.append(line);
            if (StartsWith(content, "%%EndFeature")) {
                held.clear();
                holding = false;
            } else if (held.size() > kMaxSuppressedBlock) {
                write(held);
                held.clear();
                holding = false;
            }
            continue;
        }

        switch (state) {
        case State::First:
            if (StartsWith(content, "%!")) {
                // Only "%!PS-Adobe-" documents have their setup placed by structure comments; any
                // other "%!" document gets it right after the header.
                conforming = StartsWith(content, "%!PS-Adobe-");
                stream.Write(line);
                stream.Write(mHeader);
                state = State::Header;
                continue;
            }
            // Not a DSC document: everything goes in front of it.
            stream.Write(mHeader);
            stream.Write(mDriver);
            emitSetupSection();
            // The line then falls through to the body handling below instead of being skipped.
            state = State::Body;
            break;
        case State::Header:
            if (StartsWith(content, "%%EndComments")) {
                stream.Write(line);
                stream.Write(mDriver);
                state = State::Prolog;
                // Code is held back only when there is feature code to place and the document
                // follows the conventions. Example: after "%!PS-Adobe-3.0" and "%%EndComments",
                // the line "/x 1 def" is held; at "%%Page: 1 1" it is written as prolog, and the
                // setup section and the page follow.
                holdingBack = conforming && !mSetup.empty();
                if (!conforming) {
                    emitSetupSection();
                    state = State::Body;
                }
                continue;
            }
            // Header comments run to the first line that is none; a section's
            // start also ends them when %%EndComments is missing.
            if ((StartsWith(content, "%%") || StartsWith(content, "%!")) &&
                !StartsWith(content, "%%Begin") && !StartsWith(content, "%%Page:") &&
                !StartsWith(content, "%%Trailer") && !StartsWith(content, "%%EOF")) {
                stream.Write(line);
                continue;
            }
            // The line that ended the header is not written here; the state handling below takes
            // it as the first line of the prolog.
            stream.Write(mDriver);
            state = State::Prolog;
            holdingBack = conforming && !mSetup.empty();
            if (!conforming) {
                emitSetupSection();
                state = State::Body;
            }
            break;
        default:
            break;
        }

        if (state == State::AfterProlog) {
            // Blank lines between prolog and setup pass through without deciding where the setup
            // goes.
            if (content.empty()) {
                stream.Write(line);
                continue;
            }
            if (StartsWith(content, "%%BeginSetup")) {
                stream.Write(line);
                state = State::Setup;
                continue;
            }
            // Any other line starts the body, so the setup section is written just before it.
            emitSetupSection();
            state = State::Body;
        }

        if (state == State::Prolog || state == State::Setup) {
            // Structure comments inside an embedded document are ignored; the depth never goes
            // below zero.
            if (StartsWith(content, "%%BeginDocument")) {
                ++documentDepth;
            } else if (StartsWith(content, "%%EndDocument")) {
                documentDepth = documentDepth > 0 ? documentDepth - 1 : 0;
            } else if (documentDepth == 0) {
                bool page = StartsWith(content, "%%Page:");
                bool end = StartsWith(content, "%%Trailer") || StartsWith(content, "%%EOF");
                if (state == State::Prolog) {
                    // Any of these comments shows the held code was prolog, so it is written in
                    // place before the comment itself is handled.
                    if (holdingBack && (page || StartsWith(content, "%%BeginProlog") ||
                                        StartsWith(content, "%%EndProlog") ||
                                        StartsWith(content, "%%BeginSetup")))
                        heldBackIsProlog();
                    if (StartsWith(content, "%%BeginSetup")) {
                        stream.Write(line);
                        state = State::Setup;
                        continue;
                    }
                    if (StartsWith(content, "%%EndProlog")) {
                        stream.Write(line);
                        state = State::AfterProlog;
                        continue;
                    }
                    // The document ended without a page comment, so the held code was the page,
                    // and the setup goes before it.
                    if (holdingBack && end) {
                        heldBackIsPage();
                    } else if (page || end) {
                        emitSetupSection();
                        state = State::Body;
                    }
                } else if (StartsWith(content, "%%EndSetup")) {
                    // The feature code goes after the document's own setup code, just before its
                    // %%EndSetup line.
                    stream.Write(mSetup);
                    setupDone = true;
                    stream.Write(line);
                    state = State::Body;
                    continue;
                } else if (page || end) {
                    // A setup without its end: the code goes before the first page.
                    stream.Write(mSetup);
                    stream.Write("%%EndSetup\n");
                    setupDone = true;
                    state = State::Body;
                }
            }
        }

        // With nothing to remove, the rest of the job is copied unchanged and parsing ends.
        if (state == State::Body && mSuppressed.empty()) {
            stream.Write(line);
            stream.CopyRest();
            break;
        }

        // The document's own code for a feature the job data carries.
        if (!mSuppressed.empty() && content.size() > 2 && content[0] == '%' && content[1] == '%') {
            if (StartsWith(content, "%%BeginFeature:") &&
                mSuppressed.contains(std::string(FeatureKeyword(content, 15)))) {
                held.assign(line);
                holding = true;
                continue;
            }
            if (StartsWith(content, "%%IncludeFeature:") &&
                mSuppressed.contains(std::string(FeatureKeyword(content, 17))))
                continue;
        }
        write(line);
    }

    // A removed block that never reached its end line is written back.
    if (holding)
        write(held);
    if (holdingBack)
        heldBackIsPage();
    // The document ended before its setup or first page.
    if (state == State::First) {
        stream.Write(mHeader);
        stream.Write(mDriver);
    } else if (state == State::Header) {
        stream.Write(mDriver);
    }
    if (!setupDone) {
        // A setup that was begun but not closed gets the feature code and a closing comment.
        if (state == State::Setup) {
            stream.Write(mSetup);
            stream.Write("%%EndSetup\n");
        } else {
            emitSetupSection();
        }
    }
    stream.Flush();
    // The error and the copy cut are kept for the caller after the stream is gone.
    mError = stream.Error();
    mCopyCut = stream.CopyCut();
    return !stream.Failed();
}

std::optional<std::string> JobDataApplier::ResolveJobDataPath(std::string_view name,
                                                              std::string& reason,
                                                              bool* inCache) {
    constexpr std::string_view kCachePrefix = "/Library/Caches/KWO/Vexta.temp";
    for (std::string_view prefix : {std::string_view("/tmp/Vexta.temp"), kCachePrefix}) {
        if (!StartsWith(name, prefix))
            continue;
        std::string_view id = name.substr(prefix.size());
        // The identifier after the prefix must be 1 to 64 letters, digits or dashes, so
        // "/tmp/Vexta.temp42" passes and "/tmp/Vexta.temp../x" does not.
        bool good = !id.empty() && id.size() <= 64 &&
                    std::all_of(id.begin(), id.end(), [](char c) {
                        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                               (c >= 'a' && c <= 'z') || c == '-';
                    });
        if (!good)
            continue;
        // inCache may be null when the caller does not need the location.
        if (inCache)
            *inCache = prefix == kCachePrefix;
        return platform::ResolvePath(name);
    }
    reason = "the job-data name is not one of a job-data file";
    return std::nullopt;
}

std::optional<std::string> JobDataApplier::ResolveDestination(std::string_view path,
                                                              std::string& reason) {
    constexpr std::string_view kFolder = "Library/Caches/KWO/";
    // The path is relative and names one entry directly in the cache folder:
    // "Library/Caches/KWO/out.ps" passes, but "Library/Caches/KWO/sub/out.ps" and the bare folder
    // do not.
    if (!StartsWith(path, kFolder) || !ValidName(path.substr(kFolder.size()))) {
        reason = "the destination path is not a file of the cache folder";
        return std::nullopt;
    }
    if (IsExchangeFileName(path.substr(kFolder.size()))) {
        reason = "the destination names a file of the exchange with the controller";
        return std::nullopt;
    }
    // The leading slash makes the accepted relative path absolute before it is resolved.
    return platform::ResolvePath("/" + std::string(path));
}

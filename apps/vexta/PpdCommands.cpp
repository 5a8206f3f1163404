// The "ppd" verbs: looking at a PPD file through the reader's classes.
#include "Commands.h"

#include "PPDX/Utilities/PPDFileStream.h"
#include "core/PPDFile.h"

#include <cstdio>
#include <cstring>

namespace vexta {
namespace {

int CannotRead(std::string const& path, FileMac const& file) {
    int const e = file.SystemError();
    std::fprintf(stderr, "vexta: cannot read \"%s\": %s\n", path.c_str(),
                 file.LastError() == kFileNotAFileErr ? "not a regular file"
                 : e                                  ? std::strerror(e)
                                                      : "unknown error");
    return kExitUsage;
}

bool ReadFailed(FileMac const& file) {
    return file.LastError() != kFileNoErr && file.LastError() != kFileEOFErr;
}

} // namespace

bool ReportUnreadable(std::string const& path) {
    PPDFile file(path);
    if (file.Valid() && file.openDataFork(kFileReadPerm) == kFileNoErr)
        return false;
    CannotRead(path, file);
    return true;
}

int PrintPpdLines(std::string const& path) {
    PPDFile file(path);
    if (!file.Valid())
        return CannotRead(path, file);
    // Opened here so that a file that cannot be opened is told apart from an empty one.
    if (file.openDataFork(kFileReadPerm) != kFileNoErr)
        return CannotRead(path, file);
    PPDFileStream stream(&file);
    if (stream.Bad() && ReadFailed(file))
        return CannotRead(path, file);

    // The reader stops at the first false result; this goes on to the end of
    // the file so that every line the stream yields is seen.
    char line[PPDStream::kLineBufferSize];
    for (;;) {
        bool const result = stream.GetLine(line);
        bool const atEnd = !result && (stream.EndOfFile() || stream.Bad());
        if (atEnd && line[0] == '\0')
            break;
        std::fputs(result ? "1\t" : "0\t", stdout);
        std::fwrite(line, 1, std::strlen(line), stdout);
        std::fputc('\n', stdout);
        if (atEnd)
            break;
    }
    if (ReadFailed(file))
        return CannotRead(path, file);
    return std::fflush(stdout) == 0 ? kExitOk : kExitFailure;
}

int RunPpd(std::span<char* const> args) {
    if (args.empty())
        return UsageError("\"ppd\" needs a sub-verb");
    if (!std::strcmp(args[0], "lines")) {
        if (args.size() != 2)
            return UsageError("\"ppd lines\" takes exactly one FILE");
        return PrintPpdLines(args[1]);
    }
    return UsageError(std::string("unknown ppd sub-verb \"") + args[0] + "\"");
}

} // namespace vexta

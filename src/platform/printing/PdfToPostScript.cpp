/*
 * Turns PDF bytes into PostScript by writing them to a temporary .pdf file, running pdftops or
 * else Ghostscript into a temporary .ps file, and reading that file back. Run starts the child
 * with its output thrown away and waits for its exit code. TempFile creates each file and deletes
 * it again. Both temporary files are deleted on every path out of Convert, because they are local
 * objects.
 */
#include "platform/printing/PdfToPostScript.h"

#include "platform/ProgramPath.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

extern char** environ;

namespace platform::printing {

namespace {

// posix_spawn runs argv[0] as the path given, without searching PATH. The result is the child's
// exit code, or -1 when it could not be started or did not exit normally.
int Run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    // waitpid is retried when a signal interrupts it, so the exit status is not lost.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A private temporary file, removed with this object.
struct TempFile {
    std::string path;
    explicit TempFile(const char* suffix) {
        const char* folder = std::getenv("TMPDIR");
        // mkstemps replaces the six X's in front of the suffix, whose length it is told (4 for
        // ".pdf").
        path = std::string(folder && *folder ? folder : "/tmp") + "/vexta-pdf-XXXXXX" + suffix;
        int fd = mkstemps(path.data(), static_cast<int>(std::strlen(suffix)));
        // An empty path marks failure, so the destructor does not unlink anything.
        if (fd < 0)
            path.clear();
        else
            close(fd);
    }
    ~TempFile() {
        if (!path.empty())
            unlink(path.c_str());
    }
};

} // namespace

std::optional<std::string> PdfToPostScript::Convert(std::string_view pdf, std::string* error) {
    TempFile in(".pdf"), out(".ps");
    if (in.path.empty() || out.path.empty()) {
        *error = "no temporary file for the PDF conversion";
        return std::nullopt;
    }
    std::ofstream(in.path, std::ios::binary)
        .write(pdf.data(), static_cast<std::streamsize>(pdf.size()));
    std::vector<std::string> args;
    if (std::string poppler = FindProgram("pdftops"); !poppler.empty()) {
        args = {poppler, "-level3", in.path, out.path};
    } else if (std::string gs = FindProgram("gs"); !gs.empty()) {
        args = {gs,
                "-q",
                "-dSAFER",
                "-dBATCH",
                "-dNOPAUSE",
                "-sDEVICE=ps2write",
                "-sOutputFile=" + out.path,
                in.path};
    } else {
        *error = "neither pdftops (poppler-utils) nor Ghostscript is installed to print a PDF";
        return std::nullopt;
    }
    // A non-zero exit code or a child that failed to start both count as failure.
    if (Run(args) != 0) {
        *error = args[0] + " could not turn the PDF into PostScript";
        return std::nullopt;
    }
    std::ifstream result(out.path, std::ios::binary);
    std::ostringstream text;
    text << result.rdbuf();
    // Empty output counts as failure even when the tool exits with 0.
    if (text.str().empty()) {
        *error = args[0] + " made no PostScript of the PDF";
        return std::nullopt;
    }
    return text.str();
}

} // namespace platform::printing

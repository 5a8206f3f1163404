// vexta-command: the CUPS filter of "application/vnd.cups-command" jobs on a
// Vexta queue. The job's title is the command, its document the content.
//   vexta-command job-id user title copies options [file]
// Writes nothing to standard output; reports to the scheduler through
// standard error ("INFO:", "ERROR:"). Ends with 0 so a refused command never
// stops the queue.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "receiver/CommandReceiver.h"

using namespace vexta::receiver;

namespace {

void Report(LogLevel level, std::string_view text) {
    std::string line(text);
    for (char& c : line)
        if (c == '\n' || c == '\r')
            c = ' ';
    std::fprintf(stderr, "%s %s\n", level == LogLevel::Error ? "ERROR:" : "INFO:", line.c_str());
}

// Reads at most `limit` + 1 bytes, enough to see that a content is too large.
bool ReadContent(int fd, size_t limit, std::string& content) {
    char buffer[65536];
    while (content.size() <= limit) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        content.append(buffer, static_cast<size_t>(got));
    }
    if (content.size() > limit + 1)
        content.resize(limit + 1);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 6 || argc > 7) {
        std::fprintf(stderr, "Usage: %s job-id user title copies options [file]\n", argv[0]);
        return 1;
    }
    int fd = STDIN_FILENO;
    if (argc == 7) {
        fd = open(argv[6], O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            Report(LogLevel::Error,
                   std::string("cannot open the command document: ") + std::strerror(errno));
            return 0;
        }
    }
    ReceivedCommand command;
    command.title = argv[3];
    // The scheduler's name for the job's user ties a job's data to its name.
    command.user = argv[2];
    const char* printer = std::getenv("PRINTER");
    command.queue = printer ? printer : "";
    bool read = ReadContent(fd, CommandReceiver::kMaxContentBytes, command.content);
    if (fd != STDIN_FILENO)
        close(fd);
    if (!read) {
        Report(LogLevel::Error,
               std::string("cannot read the command document: ") + std::strerror(errno));
        return 0;
    }
    CommandReceiver receiver(ReceiverSettings::FromEnvironment(), Report);
    receiver.RemoveStaleTemporaries();
    receiver.Execute(command);
    return 0;
}

/*
 * Runs gs as a child process through posix_spawn with a fixed prefix of arguments. Standard input
 * comes from /dev/null, and standard output and error go to one log file. Run then polls the child
 * with waitpid every 2 ms and kills it on cancel or once mLimit has passed. The way the child
 * ended becomes a Result, which Describe turns into text.
 */
#include "platform/GhostscriptRunner.h"

#include "platform/ProgramPath.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace platform {

namespace {

constexpr std::chrono::milliseconds kPoll{2};

} // namespace

std::string GhostscriptRunner::Program() {
    return FindProgram("gs");
}

GhostscriptRunner::Result GhostscriptRunner::Run(const std::vector<std::string>& arguments,
                                                 const std::string& log) {
    // Checked before spawning, so a cancel pulled earlier starts no process.
    if (Canceled())
        return Result::Canceled;
    std::string program = Program();
    if (program.empty())
        return Result::Missing;
    // argv[0] must be the full path from Program, because posix_spawn, unlike posix_spawnp, does
    // not search PATH.
    std::vector<std::string> args = {program, "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dQUIET"};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    const char* output = log.empty() ? "/dev/null" : log.c_str();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // O_NOFOLLOW refuses a log path that is a symbolic link. O_TRUNC starts the log afresh on each
    // run, and a new log is created with mode 0600.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output,
                                     O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600);
    // Standard error is duplicated from standard output after it has been redirected, so the order
    // of these actions matters.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return Result::Failed;

    const auto deadline = std::chrono::steady_clock::now() + mLimit;
    int status = 0;
    for (;;) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        // A return of 0 means the child is still running, and EINTR only retries.
        if (done < 0 && errno != EINTR)
            return Result::Failed;
        const bool canceled = Canceled();
        if (canceled || std::chrono::steady_clock::now() >= deadline) {
            kill(pid, SIGKILL);
            // Reaps the killed child so it does not stay a zombie. Its status is not looked at.
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return canceled ? Result::Canceled : Result::TimedOut;
        }
        std::this_thread::sleep_for(kPoll);
    }
    // Only a normal exit with code 0 counts as Done. Death by a signal or a non-zero code gives
    // Failed.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Result::Done : Result::Failed;
}

const char* GhostscriptRunner::Describe(Result result) {
    switch (result) {
    case Result::Done:
        return "done";
    case Result::Failed:
        return "Ghostscript failed";
    case Result::TimedOut:
        return "Ghostscript took too long";
    case Result::Canceled:
        return "canceled";
    case Result::Missing:
        return "Ghostscript (gs) is not installed";
    }
    return "?";
}

} // namespace platform

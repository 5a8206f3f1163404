/*
 * Starts a program of the build with the test's environment plus overrides, its standard output on
 * a pipe. It can read that output's first line with a per-character time-out, and ends the program
 * with SIGTERM, or SIGKILL when the timed `Stop` runs out. `mPid` stays positive only while a
 * child is unreaped; `Wait` and both `Stop`s set it to -1 and keep the status in `mStatus`, so
 * later calls return the stored status. The destructor stops a child still running and closes the
 * pipe's read end.
 */
#include "receiver/ChildProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace vexta::testing {

std::string Program(const std::string& name, const std::string& folder) {
    // An empty folder means the program's own name: `Program("vexta-receiver")` gives
    // `<build>/apps/vexta-receiver/vexta-receiver`.
    return std::string(VEXTA_BINARY_DIR) + "/apps/" + (folder.empty() ? name : folder) + "/" + name;
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::vector<std::string>& env) {
    std::vector<std::string> argvText{program};
    argvText.insert(argvText.end(), args.begin(), args.end());
    // `argv` points into `argvText`'s strings, which must stay alive until `posix_spawn`.
    std::vector<char*> argv;
    for (std::string& arg : argvText)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    std::vector<std::string> envText;
    for (char** entry = environ; *entry; ++entry)
        envText.emplace_back(*entry);
    for (const std::string& entry : env) {
        // The prefix keeps the '=', so "PATH=/x" removes only inherited "PATH=…" entries before
        // its own is appended.
        std::string name = entry.substr(0, entry.find('=') + 1);
        std::erase_if(envText, [&](const std::string& e) { return e.starts_with(name); });
        envText.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& entry : envText)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    int pipeFds[2];
    // With `O_CLOEXEC` neither pipe end stays open in the child except the write end `dup2`'d onto
    // its standard output. If `pipe2` fails, `mPid` stays -1 and `Started()` is false.
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    if (posix_spawn(&mPid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
        mPid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end, so a read sees end of file once the child's output closes.
    close(pipeFds[1]);
    mOutput = pipeFds[0];
}

ChildProcess::~ChildProcess() {
    if (mPid > 0)
        Stop();
    if (mOutput >= 0)
        close(mOutput);
}

std::string ChildProcess::FirstLine(int timeoutMs) {
    std::string line;
    while (mOutput >= 0) {
        pollfd fd{mOutput, POLLIN, 0};
        // The time-out is per character, so a steady trickle can make the wait longer than
        // `timeoutMs`.
        if (poll(&fd, 1, timeoutMs) <= 0)
            break;
        char c;
        if (read(mOutput, &c, 1) != 1 || c == '\n')
            break;
        line += c;
    }
    return line;
}

int ChildProcess::Stop() {
    if (mPid > 0)
        kill(mPid, SIGTERM);
    return Wait();
}

int ChildProcess::Stop(int timeoutMs) {
    if (mPid <= 0)
        return mStatus;
    kill(mPid, SIGTERM);
    // Checks every 5 ms without blocking: 500 ms allows about 100 checks before SIGKILL.
    for (int waited = 0; waited < timeoutMs; waited += 5) {
        int status = 0;
        pid_t const ended = waitpid(mPid, &status, WNOHANG);
        if (ended == mPid) {
            // A child ended by a signal reports -1.
            mStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            mPid = -1;
            return mStatus;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(mPid, SIGKILL);
    Wait();
    return mStatus = -1;
}

int ChildProcess::Wait() {
    if (mPid > 0) {
        int status = 0;
        // Only `EINTR` retries the wait; any other failure leaves `status` at 0.
        while (waitpid(mPid, &status, 0) < 0 && errno == EINTR) {
        }
        mStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        mPid = -1;
    }
    return mStatus;
}

int ChildProcess::Run(const std::string& program, const std::vector<std::string>& args,
                      const std::vector<std::string>& env) {
    ChildProcess child(program, args, env);
    return child.Wait();
}

} // namespace vexta::testing

// A program of the build started by a test and stopped by it: SIGTERM, then
// wait; the first line it prints can be read (the simulator's port).
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace vexta::testing {

class ChildProcess {
public:
    // Starts `program` with `args` and the test's environment plus `env`
    // ("NAME=value" entries). Standard output is kept for FirstLine().
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::vector<std::string>& env = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return mPid > 0; }
    // The first line of standard output (waits up to `timeoutMs`); empty when none came.
    std::string FirstLine(int timeoutMs = 5000);
    // SIGTERM and wait; the exit status, or -1 when it did not end normally.
    int Stop();
    // The same, but a program still running after `timeoutMs` is killed: -1.
    int Stop(int timeoutMs);
    // Waits for the end without a signal; the exit status, or -1.
    int Wait();

    // Runs a program to its end; its exit status, or -1.
    static int Run(const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::string>& env = {});

private:
    pid_t mPid = -1;
    int mOutput = -1;
    int mStatus = -1;
};

// Path of a program of this build, e.g. Program("vexta-receiver"); `folder`
// is its folder under apps/ when that is not its own name.
std::string Program(const std::string& name, const std::string& folder = {});

} // namespace vexta::testing

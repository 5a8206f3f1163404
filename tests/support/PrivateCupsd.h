// A private CUPS scheduler for one test (scripts/cupsd-private): started in a
// temporary folder by the constructor, stopped and removed by the destructor.
//
//   testsupport::PrivateCupsd cupsd({filterPath}, {{"KWO_ROOT", root}});
//   if (!cupsd.Running()) GTEST_SKIP() << cupsd.Error();
//   ... queue "Vexta_Sample" on cupsd.Server(); job data in cupsd.OutputDir()
//
// The scheduler's filters see the given variables (and KWO_ROOT,
// KWO_SYSTEM_MINOR, KWO_KEY_FILE, VEXTA_* of this process). Set
// VEXTA_KEEP_CUPSD=1 to keep the folder (logs in <Dir()>/log) after the test.
#pragma once

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace testsupport {

class PrivateCupsd {
public:
    explicit PrivateCupsd(const std::vector<std::string>& filters = {},
                          const std::map<std::string, std::string>& env = {}) {
        if (access("/usr/sbin/cupsd", X_OK) != 0 && access("/usr/bin/cupsd", X_OK) != 0) {
            mError = "cupsd is not installed (package cups-daemon)";
            return;
        }
        char pattern[] = "/tmp/vexta-cupsd-XXXXXX";
        if (!mkdtemp(pattern)) {
            mError = "no temporary folder";
            return;
        }
        mDir = pattern;
        std::vector<std::string> args{Script(), "start", mDir};
        args.insert(args.end(), filters.begin(), filters.end());
        int status = Run(args, env, mDir + "/start.err");
        std::string server = ReadFile(mDir + "/env");
        if (status != 0 || server.rfind("CUPS_SERVER=", 0) != 0) {
            mError = "private cupsd did not start: " + ReadFile(mDir + "/start.err");
            return;
        }
        server = server.substr(12);
        while (!server.empty() && (server.back() == '\n' || server.back() == '\r'))
            server.pop_back();
        mServer = server;
    }

    ~PrivateCupsd() {
        if (mDir.empty())
            return;
        Run({Script(), "stop", mDir}, {}, "/dev/null");
        const char* keep = std::getenv("VEXTA_KEEP_CUPSD");
        if (!keep || std::string(keep) != "1") {
            std::error_code ignored;
            std::filesystem::remove_all(mDir, ignored);
        }
    }

    PrivateCupsd(const PrivateCupsd&) = delete;
    PrivateCupsd& operator=(const PrivateCupsd&) = delete;

    bool Running() const { return !mServer.empty(); }
    // Why the scheduler is not running.
    const std::string& Error() const { return mError; }
    // "127.0.0.1:PORT".
    const std::string& Server() const { return mServer; }
    const std::string& Dir() const { return mDir; }
    std::string OutputDir() const { return mDir + "/output"; }
    static constexpr const char* kQueue = "Vexta_Sample";

    // The finished job files ("job-<id>.prn"), sorted by job id, once at least
    // `count` are there or the time is up.
    std::vector<std::string> WaitForOutput(size_t count,
                                           std::chrono::milliseconds timeout) const {
        auto end = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            auto files = OutputFiles();
            if (files.size() >= count || std::chrono::steady_clock::now() >= end)
                return files;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    // The arguments the backend got for a job ("options=..." and so on).
    std::string JobArguments(int jobId) const {
        return ReadFile(mDir + "/jobs/job-" + std::to_string(jobId) + ".args");
    }

    // Writes a filter that passes its input through, named `name`, into `folder`
    // (which must be searchable by the user filters run as); returns its path.
    static std::string WriteStandInFilter(const std::string& folder, const std::string& name) {
        std::string path = folder + "/" + name;
        std::ofstream(path) << "#!/bin/sh\n"
                               "if [ $# -ge 6 ]; then exec cat \"$6\"; else exec cat; fi\n";
        chmod(path.c_str(), 0755);
        return path;
    }

    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    static std::string Script() { return std::string(VEXTA_SOURCE_DIR) + "/scripts/cupsd-private"; }

    std::vector<std::string> OutputFiles() const {
        std::vector<std::pair<long, std::string>> found;
        std::error_code ec;
        for (auto& entry : std::filesystem::directory_iterator(OutputDir(), ec)) {
            std::string name = entry.path().filename();
            if (name.rfind("job-", 0) == 0 && name.size() > 8 &&
                name.substr(name.size() - 4) == ".prn")
                found.emplace_back(std::atol(name.c_str() + 4), entry.path());
        }
        std::sort(found.begin(), found.end());
        std::vector<std::string> files;
        for (auto& f : found)
            files.push_back(f.second);
        return files;
    }

    // Runs a program with this environment plus `env`; stdout and stderr into `log`.
    static int Run(const std::vector<std::string>& args,
                   const std::map<std::string, std::string>& env, const std::string& log) {
        std::vector<std::string> envText;
        for (char** e = environ; *e; ++e) {
            std::string entry(*e);
            auto name = entry.substr(0, entry.find('='));
            if (!env.count(name))
                envText.push_back(entry);
        }
        for (auto& [name, value] : env)
            envText.push_back(name + "=" + value);
        std::vector<char*> argv, envp;
        for (auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (auto& e : envText)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        pid_t pid = fork();
        if (pid == 0) {
            FILE* out = std::fopen(log.c_str(), "w");
            if (out) {
                dup2(fileno(out), 1);
                dup2(fileno(out), 2);
            }
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        if (pid < 0)
            return -1;
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string mDir;
    std::string mServer;
    std::string mError;
};

} // namespace testsupport

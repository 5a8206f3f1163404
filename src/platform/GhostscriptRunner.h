// GhostscriptRunner: runs the gs program as a child process, always with
// -dSAFER -dBATCH -dNOPAUSE -dQUIET and an argument list (never a shell), for
// a bounded time. Another thread may pull the cancel hook: the running gs is
// ended at once and every later run answers Canceled.
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

namespace platform {

class GhostscriptRunner {
public:
    enum class Result { Done, Failed, TimedOut, Canceled, Missing };
    static constexpr std::chrono::milliseconds kDefaultLimit{30000};

    explicit GhostscriptRunner(std::chrono::milliseconds limit = kDefaultLimit) : mLimit(limit) {}

    // The gs program of PATH; empty when Ghostscript is not installed.
    static std::string Program();

    // Runs gs with `arguments` after the fixed ones; what it writes on its
    // standard output and error goes to the file `log` (empty: nowhere).
    Result Run(const std::vector<std::string>& arguments, const std::string& log = {});

    // Thread-safe.
    void Cancel() { mCanceled.store(true); }
    bool Canceled() const { return mCanceled.load(); }

    static const char* Describe(Result result);

private:
    std::chrono::milliseconds mLimit;
    std::atomic<bool> mCanceled{false};
};

} // namespace platform

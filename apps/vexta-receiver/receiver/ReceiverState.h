// What one queue's receiver remembers between commands (each CUPS command job
// is a new process): the controller language and the job-data names given and
// not yet written. Kept as a small property list in the cache folder, one per
// queue, always replaced whole.
#pragma once

#include <deque>
#include <string>
#include <string_view>

namespace vexta::receiver {

class ReceiverState {
public:
    // Reads the state of `queue` from `folder` (empty when there is none, or
    // when what lies there is not a small regular file).
    ReceiverState(std::string folder, std::string_view queue);

    const std::string& LocaleCode() const { return mLocaleCode; }
    const std::string& PSKWDestination() const { return mPSKWDestination; }
    void SetLocaleCode(std::string code) { mLocaleCode = std::move(code); }
    void SetPSKWDestination(std::string path) { mPSKWDestination = std::move(path); }

    // A job-data name that `user` gave. Several dialogs may give names before
    // any sends its data, so names wait in order, each with its user; the
    // oldest go when more than kMaxPendingNames wait.
    void AddPendingName(std::string user, std::string name);
    // The oldest name `user` gave and that still waits, taken out; empty when none.
    std::string TakePendingName(std::string_view user);

    // Written to a new file of mode 0644 and renamed over the old one.
    bool Save(std::string& error) const;

    // The state file's name for `queue` (characters other than letters,
    // digits, "-", "_" and "." become "_").
    static std::string FileName(std::string_view queue);
    // A name FileName gives for some queue.
    static bool IsFileName(std::string_view name);

    static constexpr size_t kMaxPendingNames = 64;
    static constexpr size_t kMaxFileBytes = 256u << 10;

private:
    struct PendingName {
        std::string user;
        std::string name;
    };

    std::string mFolder; // ends with "/"
    std::string mFileName;
    std::string mLocaleCode;
    std::string mPSKWDestination;
    std::deque<PendingName> mPending;
};

} // namespace vexta::receiver

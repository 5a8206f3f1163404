// What one queue's receiver remembers between commands (each CUPS command job
// is a new process): the controller language and the pending job-data file
// name. Kept as a small property list in the cache folder, one per queue.
#pragma once

#include <string>
#include <string_view>

namespace vexta::receiver {

class ReceiverState {
public:
    // Reads the state of `queue` from `folder` (empty when there is none).
    ReceiverState(std::string folder, std::string_view queue);

    const std::string& LocaleCode() const { return mLocaleCode; }
    const std::string& PSTempFileName() const { return mPSTempFileName; }
    const std::string& PSKWDestination() const { return mPSKWDestination; }
    void SetLocaleCode(std::string code) { mLocaleCode = std::move(code); }
    void SetPSTempFileName(std::string name) { mPSTempFileName = std::move(name); }
    void SetPSKWDestination(std::string path) { mPSKWDestination = std::move(path); }

    bool Save(std::string& error) const;

    // The state file's name for `queue` (characters other than letters,
    // digits, "-", "_" and "." become "_").
    static std::string FileName(std::string_view queue);

private:
    std::string mPath;
    std::string mLocaleCode;
    std::string mPSTempFileName;
    std::string mPSKWDestination;
};

} // namespace vexta::receiver

// The local print system's command spool: each command job is a property list
// {"title", "content", "queue"} named "<order>.cmd", written whole by rename.
// Commands are taken one at a time in name order, and removed once executed.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

#include "receiver/CommandReceiver.h"
#include "receiver/ReceiverLog.h"

namespace vexta::receiver {

class SpoolReader {
public:
    // `defaultQueue`: the queue of commands that do not name one.
    SpoolReader(std::string folder, std::string defaultQueue, LogSink log);

    // Names of the waiting command files, in order.
    std::vector<std::string> Pending() const;
    // One command file; nothing when it is damaged or too large.
    std::optional<ReceivedCommand> Read(const std::string& name) const;
    // Executes and removes every waiting command (also damaged ones, which are
    // only removed; entries that are not regular files are moved aside to
    // ".<name>.rejected", or skipped when they cannot be); returns how many
    // files were taken.
    size_t Drain(CommandReceiver& receiver);

    const std::string& Folder() const { return mFolder; }

    // The queue a spool folder belongs to: ".../<queue>/commands" gives <queue>.
    static std::string QueueOfFolder(const std::string& folder);

private:
    // True when `name` is not a regular file and was moved aside or skipped.
    bool SetAside(const std::string& name);

    std::string mFolder; // ends with "/"
    std::string mDefaultQueue;
    LogSink mLog;
    std::set<std::pair<dev_t, ino_t>> mSkipped; // logged once, not moved

};

} // namespace vexta::receiver

// Wakes a waiting thread when a folder's entries change: created, renamed
// into or out of it, written and closed, removed (inotify), or when another
// thread asks it to.
#pragma once

#include <chrono>
#include <memory>
#include <string>

namespace platform {

class FolderWatch {
public:
    // Null where the folder cannot be watched (missing, no inotify, the
    // user's watch limit reached): the caller falls back to polling.
    static std::unique_ptr<FolderWatch> Open(const std::string& folder);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Waits at most `limit` for a change or a Wake; true when one came. The
    // changes seen are consumed: a later Wait waits for new ones.
    bool Wait(std::chrono::milliseconds limit);
    // Ends the current or the next Wait at once. Safe from any thread and
    // from a signal handler.
    void Wake();

private:
    FolderWatch(int notify, int wake) : mNotify(notify), mWake(wake) {}
    int mNotify;
    int mWake;
};

} // namespace platform

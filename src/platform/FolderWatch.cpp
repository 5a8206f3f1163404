// FolderWatch on inotify, with an eventfd for the wake-ups.
#include "platform/FolderWatch.h"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace platform {

namespace {

void Drain(int fd) {
    alignas(inotify_event) char buffer[4096];
    while (read(fd, buffer, sizeof buffer) > 0) {
    }
}

} // namespace

std::unique_ptr<FolderWatch> FolderWatch::Open(const std::string& folder) {
    int notify = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (notify < 0)
        return nullptr;
    // IN_ONLYDIR: a watch on a file planted at the folder's name sees nothing
    // of the folder.
    constexpr uint32_t kChanges = IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE |
                                  IN_MOVED_FROM | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
    int wake = -1;
    if (inotify_add_watch(notify, folder.c_str(), kChanges) < 0 ||
        (wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) < 0) {
        close(notify);
        return nullptr;
    }
    return std::unique_ptr<FolderWatch>(new FolderWatch(notify, wake));
}

FolderWatch::~FolderWatch() {
    close(mNotify);
    close(mWake);
}

bool FolderWatch::Wait(std::chrono::milliseconds limit) {
    pollfd fds[2] = {{mNotify, POLLIN, 0}, {mWake, POLLIN, 0}};
    auto const deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        auto const left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        int const ready = poll(fds, 2, left.count() > 0 ? static_cast<int>(left.count()) : 0);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        // A removed or moved watched folder leaves nothing to wait on; the
        // caller's next look sees that, so both count as a change.
        if (fds[0].revents)
            Drain(mNotify);
        if (fds[1].revents) {
            uint64_t count;
            (void)!read(mWake, &count, sizeof count);
        }
        return true;
    }
}

void FolderWatch::Wake() {
    uint64_t const one = 1;
    (void)!write(mWake, &one, sizeof one);
}

} // namespace platform

// A private system root for one test: the cache folder, the local queue's
// command spool, a controller simulator and the receiver as real processes.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "receiver/ChildProcess.h"

namespace vexta::testing {

class ReceiverHarness {
public:
    ReceiverHarness();
    ~ReceiverHarness();

    // Starts the simulator on a free port with extra arguments; false when it did not come up.
    bool StartController(const std::vector<std::string>& args = {});
    void StopController();
    int Port() const { return mPort; }

    // Places a command job in the spool the way the local print system does.
    void Send(const std::string& title, const std::string& content);
    // Runs the receiver over the spool until it is empty; its exit status.
    int RunReceiverOnce(const std::vector<std::string>& env = {});
    // The receiver as a watching daemon.
    std::unique_ptr<ChildProcess> StartReceiver(const std::vector<std::string>& env = {});

    // Request content: identifier, address and PPD path joined by the separator.
    static std::string Head(const std::string& identifier, const std::string& address = "127.0.0.1");
    static std::string NewIdentifier();

    const std::string& Root() const { return mRoot; }
    const std::string& Cache() const { return mCache; }
    const std::string& Spool() const { return mSpool; }
    std::string CachePath(const std::string& name) const { return mCache + name; }
    // Names in the cache folder, the receiver's own state files left out.
    std::set<std::string> CacheFiles() const;
    // Waits up to `timeoutMs` for a cache file; true when it appeared.
    bool WaitForCacheFile(const std::string& name, int timeoutMs) const;
    std::vector<std::string> Environment() const;

    static constexpr const char* kQueue = "Vexta_Sample";

private:
    std::string mRoot;
    std::string mCache;
    std::string mSpool;
    std::unique_ptr<ChildProcess> mController;
    int mPort = 0;
    unsigned mSent = 0;
};

} // namespace vexta::testing

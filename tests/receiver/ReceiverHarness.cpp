/*
 * Gives each test its own temporary root holding the cache folder and the queue's command spool.
 * The controller simulator and the receiver run as child processes, pointed at that root through
 * KWO_ROOT and VEXTA_CONTROLLER_PORT. Send writes command jobs as property lists into the spool,
 * and RunReceiverOnce or StartReceiver consume them. CacheFiles and WaitForCacheFile then inspect
 * what was written. StartController must be called before the receiver runs if the receiver is to
 * reach a controller; otherwise the port is 9, and the destructor stops the simulator and deletes
 * the root.
 */
#include "receiver/ReceiverHarness.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/cf/CFDictionary.h"
#include "platform/cf/CFString.h"
#include "platform/cf/CFUUID.h"
#include "platform/cf/PropertyList.h"

namespace fs = std::filesystem;

namespace vexta::testing {

ReceiverHarness::ReceiverHarness() {
    std::string pattern = (fs::temp_directory_path() / "vexta-receiver-XXXXXX").string();
    // mkdtemp replaces the six X's in place; when it fails the root stays empty, and the
    // destructor then removes nothing.
    mRoot = mkdtemp(pattern.data()) ? pattern : std::string();
    mCache = mRoot + "/Library/Caches/KWO/";
    mSpool = mRoot + "/var/spool/vexta/" + kQueue + "/commands/";
    fs::create_directories(mCache);
    fs::create_directories(mSpool);
}

ReceiverHarness::~ReceiverHarness() {
    // The simulator is stopped before the root it might still use is deleted.
    StopController();
    std::error_code ignored;
    if (!mRoot.empty())
        fs::remove_all(mRoot, ignored);
}

bool ReceiverHarness::StartController(const std::vector<std::string>& args) {
    std::vector<std::string> all{"--port", "0"};
    all.insert(all.end(), args.begin(), args.end());
    mController = std::make_unique<ChildProcess>(Program("vexta-controller"), all);
    std::string line = mController->FirstLine();
    // The simulator's first output line is its port; a non-numeric line gives 0 through atoi,
    // which is reported as failure.
    mPort = line.empty() ? 0 : std::atoi(line.c_str());
    return mPort > 0;
}

void ReceiverHarness::StopController() {
    if (mController)
        mController->Stop();
    mController.reset();
}

std::vector<std::string> ReceiverHarness::Environment() const {
    // A port nothing listens on, when no controller was started.
    return {"KWO_ROOT=" + mRoot, "VEXTA_CONTROLLER_PORT=" + std::to_string(mPort ? mPort : 9)};
}

void ReceiverHarness::Send(const std::string& title, const std::string& content) {
    auto job = cf::Adopt(cf::MutableDictionary::Create());
    auto put = [&](const char* key, const std::string& value) {
        auto text = cf::Adopt(cf::String::CreateWithUTF8(value));
        job->SetValue(key, text.get());
    };
    put("title", title);
    put("content", content);
    put("queue", kQueue);
    char name[64];
    // Names are a 20-digit zero-padded steady-clock count, the process id and a six-digit send
    // counter, so within one process they sort by sending order and never repeat.
    std::snprintf(name, sizeof name, "%020llu-%d-%06u",
                  static_cast<unsigned long long>(
                      std::chrono::steady_clock::now().time_since_epoch().count()),
                  static_cast<int>(getpid()), mSent++);
    std::string xml;
    cf::WritePropertyList(*job, xml);
    // The plist is written under a dot-prefixed .tmp name first, so the command shows up under its
    // .cmd name only after it is complete.
    std::string temp = mSpool + "." + name + ".tmp";
    FILE* file = std::fopen(temp.c_str(), "wb");
    std::fwrite(xml.data(), 1, xml.size(), file);
    std::fclose(file);
    fs::rename(temp, mSpool + name + ".cmd");
}

int ReceiverHarness::RunReceiverOnce(const std::vector<std::string>& env) {
    std::vector<std::string> all = Environment();
    all.insert(all.end(), env.begin(), env.end());
    return ChildProcess::Run(Program("vexta-receiver"), {"--spool", mSpool, "--once"}, all);
}

std::unique_ptr<ChildProcess> ReceiverHarness::StartReceiver(const std::vector<std::string>& env) {
    std::vector<std::string> all = Environment();
    all.insert(all.end(), env.begin(), env.end());
    return std::make_unique<ChildProcess>(Program("vexta-receiver"),
                                          std::vector<std::string>{"--spool", mSpool}, all);
}

std::string ReceiverHarness::Head(const std::string& identifier, const std::string& address) {
    return identifier + "::DELIMIT::" + address + "::DELIMIT::/tmp/VextaSample.ppd";
}

std::string ReceiverHarness::NewIdentifier() {
    return cf::NewUUIDText();
}

std::set<std::string> ReceiverHarness::CacheFiles() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(mCache)) {
        std::string name = entry.path().filename().string();
        // Only the receiver's state files are left out; other dot files, such as temporaries,
        // still appear and so fail set comparisons.
        if (!name.starts_with(".VextaReceiver-"))
            names.insert(name);
    }
    return names;
}

bool ReceiverHarness::WaitForCacheFile(const std::string& name, int timeoutMs) const {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (fs::exists(CachePath(name)))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One last check after the deadline, so a file that appeared during the final 10 ms sleep
    // still counts.
    return fs::exists(CachePath(name));
}

} // namespace vexta::testing

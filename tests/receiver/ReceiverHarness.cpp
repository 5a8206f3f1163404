#include "receiver/ReceiverHarness.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "platform/cf/CFArray.h"
#include "platform/cf/CFDictionary.h"
#include "platform/cf/CFString.h"
#include "platform/cf/CFUUID.h"
#include "platform/cf/PropertyList.h"
#include "platform/printing/LocalPrintSystem.h"

namespace fs = std::filesystem;

namespace vexta::testing {

ReceiverHarness::ReceiverHarness() {
    std::string pattern = (fs::temp_directory_path() / "vexta-receiver-XXXXXX").string();
    mRoot = mkdtemp(pattern.data()) ? pattern : std::string();
    mCache = mRoot + "/Library/Caches/KWO/";
    mSpool = mRoot + "/var/spool/vexta/" + kQueue + "/commands/";
    fs::create_directories(mCache);
    fs::create_directories(mSpool);

    auto queue = cf::Adopt(cf::MutableDictionary::Create());
    for (auto [key, value] : {std::pair<const char*, std::string>{"Name", kQueue},
                              {"Spool", mSpool},
                              {"Output", mRoot + "/output"}}) {
        auto text = cf::Adopt(cf::String::CreateWithUTF8(value));
        queue->SetValue(key, text.get());
    }
    auto queues = cf::Adopt(cf::Array::Create({queue.get()}));
    auto printers = cf::Adopt(cf::MutableDictionary::Create());
    printers->SetValue("Printers", queues.get());
    cf::WritePropertyListFile(*printers, PrintersFile());
}

ReceiverHarness::~ReceiverHarness() {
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
    mPort = line.empty() ? 0 : std::atoi(line.c_str());
    return mPort > 0;
}

void ReceiverHarness::StopController() {
    // A clean end on SIGTERM (and, under the sanitizers, no leak at exit).
    if (mController && mController->Stop() != 0)
        ADD_FAILURE() << "the controller simulator did not end cleanly";
    mController.reset();
}

std::vector<std::string> ReceiverHarness::Environment() const {
    // A port nothing listens on, when no controller was started.
    return {"KWO_ROOT=" + mRoot, "VEXTA_CONTROLLER_PORT=" + std::to_string(mPort ? mPort : 9)};
}

void ReceiverHarness::Send(const std::string& title, const std::string& content) {
    platform::printing::LocalPrintSystem system(PrintersFile());
    std::optional<platform::printing::Printer> printer = system.FindPrinter(kQueue);
    ASSERT_TRUE(printer);
    ASSERT_EQ(system.SendCommand(*printer, title, content), 0) << title;
}

int ReceiverHarness::RunReceiverOnce(const std::vector<std::string>& env) {
    std::vector<std::string> all = Environment();
    all.insert(all.end(), env.begin(), env.end());
    all.push_back("VEXTA_PRINTERS=" + PrintersFile());
    return ChildProcess::Run(Program("vexta-receiver"), {"--queue", kQueue, "--once"}, all);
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
    return fs::exists(CachePath(name));
}

} // namespace vexta::testing

// Stand-ins for network service discovery: a resolver that answers from a
// table and records what it was asked, and a browser whose services the
// test sets.
#pragma once

#include "platform/discovery/ServiceDiscovery.h"

#include <map>
#include <string>
#include <vector>

namespace testsupport {

// Resolve appends every call to `calls` before it looks anything up, then answers from `answers`
// by name alone. The types, domain and timeout are recorded but never change the answer, and a
// name with no entry gives an empty list.
class FakeResolver : public platform::discovery::ServiceResolver {
public:
    struct Call {
        std::string name;
        std::vector<std::string> types;
        std::string domain;
        std::chrono::milliseconds timeout;
    };
    std::vector<platform::discovery::ServiceAddress>
    Resolve(const std::string& name, const std::vector<std::string>& types,
            const std::string& domain, std::chrono::milliseconds timeout) override {
        // The call is recorded first, so a test can check what was asked even when the lookup
        // finds nothing.
        calls.push_back({name, types, domain, timeout});
        auto found = answers.find(name);
        return found == answers.end() ? std::vector<platform::discovery::ServiceAddress>{}
                                      : found->second;
    }
    std::map<std::string, std::vector<platform::discovery::ServiceAddress>> answers;
    std::vector<Call> calls;
};

// Start succeeds only while `available` is true, and Services returns the list from Set only while
// running. Both Start and Set raise Generation, so code that compares generations sees each new
// start and each new list.
class FakeBrowser : public platform::discovery::ServiceBrowser {
public:
    bool Start(const std::vector<std::string>& types) override {
        started = types;
        // `running` copies `available`, so a Start that fails leaves the browser stopped and
        // Services empty.
        running = available;
        ++starts;
        ++generation;
        return available;
    }
    void Stop() override {
        running = false;
        ++stops;
    }
    bool Available() const override { return available; }
    std::vector<platform::discovery::FoundService> Services() const override {
        return running ? services : std::vector<platform::discovery::FoundService>{};
    }
    unsigned Generation() const override { return generation; }

    // This works whether or not the browser is running; the list shows in Services once Start has
    // succeeded.
    void Set(std::vector<platform::discovery::FoundService> present) {
        services = std::move(present);
        ++generation;
    }

    bool available = true;
    bool running = false;
    // These count the calls to Start and Stop, for tests to check.
    int starts = 0, stops = 0;
    unsigned generation = 0;
    std::vector<std::string> started;
    std::vector<platform::discovery::FoundService> services;
};

} // namespace testsupport

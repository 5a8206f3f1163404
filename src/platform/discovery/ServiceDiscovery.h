// Network service discovery on the local link (DNS-SD): looking up one named
// service and browsing for services while a window is open. The panel sees
// only these interfaces; the Avahi client stands behind them on this
// platform, and tests put a fake in its place.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace platform::discovery {

struct ServiceAddress {
    std::string text; // dotted IPv4 or IPv6 text
    bool ipv4 = false;
};

class ServiceResolver {
public:
    virtual ~ServiceResolver() = default;
    // The addresses of the service `name` in `domain`, tried under each of
    // `types` at the same time; the first type in the list that resolves
    // within `timeout` wins. Empty when none resolved in time (or discovery
    // is unavailable). Blocks the caller at most `timeout`.
    virtual std::vector<ServiceAddress> Resolve(const std::string& name,
                                                const std::vector<std::string>& types,
                                                const std::string& domain,
                                                std::chrono::milliseconds timeout) = 0;
};

struct FoundService {
    std::string name;
    std::string address; // the service's IPv4 address
};

class ServiceBrowser {
public:
    virtual ~ServiceBrowser() = default;
    // Starts browsing the local domain for `types` (each like "_ipp._tcp");
    // false when discovery is unavailable. Starting again restarts.
    virtual bool Start(const std::vector<std::string>& types) = 0;
    virtual void Stop() = 0;
    // False once the daemon went away or could not be reached.
    virtual bool Available() const = 0;
    // The services present now that have an IPv4 address, one per name, in
    // the order they were found. Safe to call from the caller's thread while
    // discovery runs in the background.
    virtual std::vector<FoundService> Services() const = 0;
    // Changes whenever Services() would give something else.
    virtual unsigned Generation() const = 0;
};

// The Avahi client's forms. They reach the daemon through the system bus
// (DBUS_SYSTEM_BUS_ADDRESS when set).
std::unique_ptr<ServiceResolver> MakeAvahiServiceResolver();
std::unique_ptr<ServiceBrowser> MakeAvahiServiceBrowser();

} // namespace platform::discovery

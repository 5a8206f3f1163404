// Browses the local domain for services through the Avahi daemon. Discovery
// runs on a thread of Avahi's own; every service found is resolved to its
// IPv4 address, and the caller reads what is present at any time.
#pragma once

#include "platform/discovery/ServiceDiscovery.h"

#include <memory>

namespace platform::discovery {

class AvahiDiscoveryBrowser : public ServiceBrowser {
public:
    AvahiDiscoveryBrowser();
    ~AvahiDiscoveryBrowser() override;
    AvahiDiscoveryBrowser(const AvahiDiscoveryBrowser&) = delete;
    AvahiDiscoveryBrowser& operator=(const AvahiDiscoveryBrowser&) = delete;

    bool Start(const std::vector<std::string>& types) override;
    void Stop() override;
    bool Available() const override;
    std::vector<FoundService> Services() const override;
    unsigned Generation() const override;

    struct State;

private:
    std::unique_ptr<State> mState;
};

} // namespace platform::discovery

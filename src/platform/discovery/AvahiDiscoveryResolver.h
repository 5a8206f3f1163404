// Looks up one named service through the Avahi daemon, waiting on the
// caller's thread for at most the given time.
#pragma once

#include "platform/discovery/ServiceDiscovery.h"

namespace platform::discovery {

class AvahiDiscoveryResolver : public ServiceResolver {
public:
    // Only IPv4 addresses are asked for: the controller is reached over IPv4.
    std::vector<ServiceAddress> Resolve(const std::string& name,
                                        const std::vector<std::string>& types,
                                        const std::string& domain,
                                        std::chrono::milliseconds timeout) override;
};

} // namespace platform::discovery

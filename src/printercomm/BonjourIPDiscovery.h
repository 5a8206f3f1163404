// BonjourIPDiscovery: the IPv4 address of a queue that was set up from a
// network service, found by resolving the service name its device URL
// carries, waiting at most 2 seconds.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

namespace platform::discovery {
class ServiceResolver;
}

class BonjourIPDiscovery {
public:
    static constexpr std::chrono::milliseconds kResolveTimeout{2000};
    static constexpr const char* kDomain = "local.";
    static constexpr const char* kPrinterType = "_printer._tcp.";
    static constexpr const char* kIPPType = "_ipp._tcp.";

    // Resolves at once. Without a resolver, the platform's own is used.
    static std::unique_ptr<BonjourIPDiscovery>
    initWithPrinterBonjourURL(std::string_view deviceURL,
                              platform::discovery::ServiceResolver* resolver = nullptr);

    // The resolved dotted IPv4 text, or empty.
    const std::string& printAddress() const { return printerAddress; }
    bool didResolve() const { return resolved; }
    // The service name taken from the URL (empty once resolution failed).
    const std::string& ServiceName() const { return printerBonjourAddress; }

    // The service name in the host part of a device URL: percent escapes
    // decoded, the service type and domain suffix removed. `ipp` tells
    // whether the URL named the printer's IPP service.
    static std::string ServiceNameFromURL(std::string_view deviceURL, bool* ipp = nullptr);

private:
    BonjourIPDiscovery() = default;
    void Resolve(platform::discovery::ServiceResolver& resolver, bool ipp);

    std::string printerAddress;
    std::string printerBonjourAddress;
    bool resolved = false;
};

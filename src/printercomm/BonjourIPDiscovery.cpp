#include "printercomm/BonjourIPDiscovery.h"

#include "platform/Log.h"
#include "platform/cf/CFURL.h"
#include "platform/discovery/ServiceDiscovery.h"

#include <vector>

namespace {

// Service names arrive escaped in device URLs ("Office%20Printer"); a name
// with a malformed escape is kept as it stands.
std::string PercentDecoded(std::string_view text) {
    std::string out;
    if (!cf::PercentDecode(text, out))
        return std::string(text);
    return out;
}

// Removes `suffix`, with or without its final dot (the print system writes
// service hosts both ways).
bool RemoveSuffix(std::string& host, std::string_view suffix) {
    for (std::string_view s : {suffix, suffix.substr(0, suffix.size() - 1)})
        if (host.size() >= s.size() && host.compare(host.size() - s.size(), s.size(), s) == 0) {
            host.erase(host.size() - s.size());
            return true;
        }
    return false;
}

} // namespace

std::string BonjourIPDiscovery::ServiceNameFromURL(std::string_view deviceURL, bool* ipp) {
    if (ipp)
        *ipp = false;
    std::size_t start = deviceURL.find("://");
    start = start == std::string_view::npos ? 0 : start + 3;
    std::size_t end = deviceURL.find_first_of("/?#", start);
    std::string_view authority = deviceURL.substr(
        start, end == std::string_view::npos ? std::string_view::npos : end - start);
    std::string host = PercentDecoded(authority);
    if (RemoveSuffix(host, "._printer._tcp.local."))
        return host;
    if (RemoveSuffix(host, "._ipp._tcp.local.") && ipp)
        *ipp = true;
    return host;
}

std::unique_ptr<BonjourIPDiscovery>
BonjourIPDiscovery::initWithPrinterBonjourURL(std::string_view deviceURL,
                                              platform::discovery::ServiceResolver* resolver) {
    std::unique_ptr<BonjourIPDiscovery> discovery(new BonjourIPDiscovery);
    bool ipp = false;
    discovery->printerBonjourAddress = ServiceNameFromURL(deviceURL, &ipp);
    platform::Log("Bonjour Address : %s", discovery->printerBonjourAddress.c_str());
    std::unique_ptr<platform::discovery::ServiceResolver> own;
    if (!resolver) {
        own = platform::discovery::MakeAvahiServiceResolver();
        resolver = own.get();
    }
    discovery->Resolve(*resolver, ipp);
    return discovery;
}

void BonjourIPDiscovery::Resolve(platform::discovery::ServiceResolver& resolver, bool ipp) {
    if (printerBonjourAddress.empty())
        return;
    // The printer service first; a printer that offers only IPP is found
    // under the type its URL named, within the same time.
    std::vector<std::string> types{kPrinterType};
    if (ipp)
        types.emplace_back(kIPPType);
    std::vector<platform::discovery::ServiceAddress> addresses =
        resolver.Resolve(printerBonjourAddress, types, kDomain, kResolveTimeout);
    for (const auto& address : addresses)
        if (address.ipv4) {
            printerAddress = address.text;
            resolved = true;
            return;
        }
    if (addresses.empty())
        printerBonjourAddress.clear();
}

/*
 * Resolves one named service under several types at once on the caller's thread, with an Avahi
 * simple poll and client that this call creates and frees. Each type gets its own resolver, which
 * writes into its own Lookup slot. The loop iterates the poll until Winner says the answer is
 * settled or the deadline passes. Earlier types take priority: a later type's success counts only
 * once all earlier types have failed, or when time runs out.
 */
#include "platform/discovery/AvahiDiscoveryResolver.h"

#include "platform/Log.h"

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/address.h>
#include <avahi-common/error.h>
#include <avahi-common/simple-watch.h>

#include <algorithm>

namespace platform::discovery {

namespace {

// Moves from pending to found or failed exactly once; OnResolved ignores any later events for the
// slot.
struct Lookup {
    enum State { kPending, kFound, kFailed } state = kPending;
    ServiceAddress address;
};

// Quitting makes avahi_simple_poll_iterate return nonzero, which ends the wait loop at once
// instead of at the deadline.
void OnClientState(AvahiClient*, AvahiClientState state, void* userdata) {
    if (state == AVAHI_CLIENT_FAILURE)
        avahi_simple_poll_quit(static_cast<AvahiSimplePoll*>(userdata));
}

// The resolver is not freed here; freeing the client at the end of Resolve takes it.
void OnResolved(AvahiServiceResolver*, AvahiIfIndex, AvahiProtocol, AvahiResolverEvent event,
                const char*, const char*, const char*, const char*, const AvahiAddress* address,
                uint16_t, AvahiStringList*, AvahiLookupResultFlags, void* userdata) {
    auto* lookup = static_cast<Lookup*>(userdata);
    if (lookup->state != Lookup::kPending)
        return;
    if (event == AVAHI_RESOLVER_FOUND && address) {
        char text[AVAHI_ADDRESS_STR_MAX] = {};
        avahi_address_snprint(text, sizeof text, address);
        // The ipv4 flag follows the address's own protocol, not the IPv4 request made when the
        // resolver was created.
        lookup->address = {text, address->proto == AVAHI_PROTO_INET};
        lookup->state = Lookup::kFound;
    } else {
        lookup->state = Lookup::kFailed;
    }
}

// Avahi wants names without the final dot DNS-SD texts often carry.
std::string WithoutFinalDot(std::string text) {
    // Strips every trailing dot: "local." becomes "local" and "_ipp._tcp." becomes "_ipp._tcp".
    while (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

// The first type, in the caller's order, that is settled as found; nullptr
// while an earlier one is still pending. `settled` tells whether waiting on
// can change the answer.
const Lookup* Winner(const std::vector<Lookup>& lookups, bool& settled) {
    // For example, [failed, pending, found] gives nullptr and not settled; [failed, found,
    // pending] gives the second and settled; all failed gives nullptr and settled.
    for (const Lookup& lookup : lookups) {
        if (lookup.state == Lookup::kPending) {
            settled = false;
            return nullptr;
        }
        if (lookup.state == Lookup::kFound) {
            settled = true;
            return &lookup;
        }
    }
    settled = true;
    return nullptr;
}

} // namespace

std::vector<ServiceAddress> AvahiDiscoveryResolver::Resolve(const std::string& name,
                                                            const std::vector<std::string>& types,
                                                            const std::string& domain,
                                                            std::chrono::milliseconds timeout) {
    using Clock = std::chrono::steady_clock;
    // Taken before any setup, so the time spent creating the client counts against the timeout.
    const auto deadline = Clock::now() + timeout;
    if (name.empty() || types.empty())
        return {};
    AvahiSimplePoll* poll = avahi_simple_poll_new();
    if (!poll)
        return {};
    int error = 0;
    AvahiClient* client = avahi_client_new(avahi_simple_poll_get(poll), AvahiClientFlags(0),
                                           OnClientState, poll, &error);
    if (!client) {
        Log("Service discovery is unavailable: %s", avahi_strerror(error));
        avahi_simple_poll_free(poll);
        return {};
    }

    // Sized once and never resized, so each &lookups[i] given to a callback stays valid until the
    // client is freed.
    std::vector<Lookup> lookups(types.size());
    const std::string avahiDomain = WithoutFinalDot(domain);
    for (size_t i = 0; i < types.size(); ++i) {
        const std::string type = WithoutFinalDot(types[i]);
        if (!avahi_service_resolver_new(client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, name.c_str(),
                                        type.c_str(), avahiDomain.c_str(), AVAHI_PROTO_INET,
                                        AvahiLookupFlags(0), OnResolved, &lookups[i]))
            lookups[i].state = Lookup::kFailed;
    }

    bool settled = false;
    // If every resolver failed to start, this is already settled and the poll is never iterated.
    const Lookup* winner = Winner(lookups, settled);
    while (!settled) {
        // The cast truncates, so less than a millisecond left counts as none.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            break;
        if (avahi_simple_poll_iterate(poll, static_cast<int>(left.count())) != 0)
            break;
        winner = Winner(lookups, settled);
    }
    // Reached on timeout or on a poll failure; the first found slot in list order wins, even with
    // an earlier type still pending.
    if (!settled) {
        // Out of time: a later type that did resolve still counts.
        auto found = std::find_if(lookups.begin(), lookups.end(),
                                  [](const Lookup& l) { return l.state == Lookup::kFound; });
        winner = found == lookups.end() ? nullptr : &*found;
    }
    std::vector<ServiceAddress> addresses;
    if (winner)
        addresses.push_back(winner->address);

    // Frees the resolvers with the client.
    avahi_client_free(client);
    // Freed after the client, which was created on this poll.
    avahi_simple_poll_free(poll);
    return addresses;
}

std::unique_ptr<ServiceResolver> MakeAvahiServiceResolver() {
    return std::make_unique<AvahiDiscoveryResolver>();
}

} // namespace platform::discovery

/*
 * Keeps a live list of DNS-SD services that Avahi browsers report on an Avahi threaded poll, and
 * resolves each new one to an IPv4 address. OnBrowse, OnResolved and OnClientState run on the poll
 * thread and write the shared State under its mutex. Available, Services and Generation read that
 * State from the caller's thread under the same mutex. Changes that can alter what Services
 * returns bump the generation counter, so a caller can compare one number instead of the whole
 * list. Start must set up the client and browsers before it starts the thread, and Stop stops the
 * thread before it frees them.
 */
#include "platform/discovery/AvahiDiscoveryBrowser.h"

#include "platform/Log.h"

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/address.h>
#include <avahi-common/error.h>
#include <avahi-common/thread-watch.h>

#include <algorithm>
#include <cstdint>
#include <mutex>

namespace platform::discovery {

// One service as seen on one interface and protocol.
struct Instance {
    AvahiIfIndex interface = AVAHI_IF_UNSPEC;
    AvahiProtocol protocol = AVAHI_PROTO_UNSPEC;
    std::string name, type, domain;
    std::string address; // empty until resolved
    // Sequence number taken from nextOrder when the instance is first browsed, so Services can
    // list services in discovery order even after removals reshuffle the vector.
    std::uint64_t order = 0;

    // Identity is the whole tuple, so the same service seen on two interfaces, or over IPv4 and
    // IPv6, is kept as two instances.
    bool Same(AvahiIfIndex i, AvahiProtocol p, const char* n, const char* t, const char* d) const {
        return interface == i && protocol == p && name == n && type == t && domain == d;
    }
};

// Its address is the userdata of every Avahi callback, so it must outlive the client; Stop frees
// the client before anything else touches the list.
struct AvahiDiscoveryBrowser::State {
    AvahiThreadedPoll* poll = nullptr;
    AvahiClient* client = nullptr;

    // Guards what the poll thread writes and the caller reads.
    mutable std::mutex mutex;
    std::vector<Instance> instances;
    std::uint64_t nextOrder = 0;
    // Unsigned, so it wraps around instead of overflowing; callers should only compare it for
    // equality.
    unsigned generation = 0;
    bool available = false;

    // Bumps the generation only on the change from available to unavailable, so repeated failure
    // reports do not look like new changes.
    void Unavailable() {
        std::lock_guard lock(mutex);
        if (available) {
            available = false;
            ++generation;
        }
    }
};

namespace {

using State = AvahiDiscoveryBrowser::State;

void OnClientState(AvahiClient*, AvahiClientState state, void* userdata) {
    if (state == AVAHI_CLIENT_FAILURE) {
        Log("Service discovery lost the daemon");
        static_cast<State*>(userdata)->Unavailable();
    }
}

// Freed after its first event whatever the outcome, so each resolver gives one answer; a failed
// resolve leaves the address empty, which keeps the instance out of Services.
void OnResolved(AvahiServiceResolver* resolver, AvahiIfIndex interface, AvahiProtocol protocol,
                AvahiResolverEvent event, const char* name, const char* type, const char* domain,
                const char*, const AvahiAddress* address, uint16_t, AvahiStringList*,
                AvahiLookupResultFlags, void* userdata) {
    auto* state = static_cast<State*>(userdata);
    // IPv4 was asked for when the resolver was made, but the protocol is checked again because
    // Services promises IPv4 only.
    if (event == AVAHI_RESOLVER_FOUND && address && address->proto == AVAHI_PROTO_INET) {
        char text[AVAHI_ADDRESS_STR_MAX] = {};
        avahi_address_snprint(text, sizeof text, address);
        // Locked only after the text is formatted, so the caller's thread waits as briefly as
        // possible.
        std::lock_guard lock(state->mutex);
        // If the service was removed before resolving finished, nothing matches and the result is
        // dropped.
        for (Instance& instance : state->instances)
            if (instance.Same(interface, protocol, name, type, domain) &&
                instance.address != text) {
                instance.address = text;
                ++state->generation;
            }
    }
    avahi_service_resolver_free(resolver);
}

void OnBrowse(AvahiServiceBrowser*, AvahiIfIndex interface, AvahiProtocol protocol,
              AvahiBrowserEvent event, const char* name, const char* type, const char* domain,
              AvahiLookupResultFlags, void* userdata) {
    auto* state = static_cast<State*>(userdata);
    switch (event) {
    // A repeated NEW for a known tuple returns early, so no second resolver is started. No
    // generation bump, because an unresolved instance is not listed.
    case AVAHI_BROWSER_NEW: {
        {
            std::lock_guard lock(state->mutex);
            for (const Instance& instance : state->instances)
                if (instance.Same(interface, protocol, name, type, domain))
                    return;
            state->instances.push_back(
                {interface, protocol, name, type, domain, "", state->nextOrder++});
        }
        // Called outside the mutex; if it fails, the instance stays unresolved and hidden until a
        // REMOVE drops it.
        if (!avahi_service_resolver_new(state->client, interface, protocol, name, type, domain,
                                        AVAHI_PROTO_INET, AvahiLookupFlags(0), OnResolved, state))
            Log("Service discovery cannot resolve a service: %s",
                avahi_strerror(avahi_client_errno(state->client)));
        break;
    }
    // Uses the remove and erase idiom; the generation bumps only if something was actually erased.
    case AVAHI_BROWSER_REMOVE: {
        std::lock_guard lock(state->mutex);
        auto& list = state->instances;
        auto gone = std::remove_if(list.begin(), list.end(), [&](const Instance& instance) {
            return instance.Same(interface, protocol, name, type, domain);
        });
        if (gone != list.end()) {
            list.erase(gone, list.end());
            ++state->generation;
        }
        break;
    }
    case AVAHI_BROWSER_FAILURE:
        Log("Service discovery failed to browse");
        state->Unavailable();
        break;
    // Other browser events, such as the end of the cached results, change nothing here.
    default:
        break;
    }
}

bool Loopback(const std::string& address) {
    return address.rfind("127.", 0) == 0;
}

} // namespace

// State is allocated once and kept across restarts, so its address, which the callbacks hold,
// never changes.
AvahiDiscoveryBrowser::AvahiDiscoveryBrowser() : mState(std::make_unique<State>()) {}

AvahiDiscoveryBrowser::~AvahiDiscoveryBrowser() {
    Stop();
}

bool AvahiDiscoveryBrowser::Start(const std::vector<std::string>& types) {
    // Discards any earlier client, thread and list, which is how a second Start restarts.
    Stop();
    State& state = *mState;
    state.poll = avahi_threaded_poll_new();
    if (!state.poll)
        return false;
    int error = 0;
    // Made before the thread runs, so nothing needs the poll's lock yet.
    state.client = avahi_client_new(avahi_threaded_poll_get(state.poll), AvahiClientFlags(0),
                                    OnClientState, &state, &error);
    if (!state.client) {
        Log("Service discovery is unavailable: %s", avahi_strerror(error));
        Stop();
        return false;
    }
    {
        // Bumps the generation so a caller that saw the browser unavailable notices it is back.
        std::lock_guard lock(state.mutex);
        state.available = true;
        ++state.generation;
    }
    // One browser per type, on all interfaces and protocols, in the default domain. A type that
    // cannot be browsed is logged and skipped; Start still returns true.
    for (const std::string& type : types)
        if (!avahi_service_browser_new(state.client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
                                       type.c_str(), nullptr, AvahiLookupFlags(0), OnBrowse,
                                       &state))
            Log("Service discovery cannot browse %s: %s", type.c_str(),
                avahi_strerror(avahi_client_errno(state.client)));
    // Callbacks can only start arriving from here on, which is why no lock was needed above.
    if (avahi_threaded_poll_start(state.poll) < 0) {
        Stop();
        return false;
    }
    return true;
}

// Callable repeatedly: each step checks for null. The thread stops first, so no callback runs
// while the client is freed.
void AvahiDiscoveryBrowser::Stop() {
    State& state = *mState;
    if (state.poll)
        avahi_threaded_poll_stop(state.poll);
    // The client takes its browsers and resolvers with it.
    if (state.client)
        avahi_client_free(state.client);
    if (state.poll)
        avahi_threaded_poll_free(state.poll);
    state.client = nullptr;
    state.poll = nullptr;
    std::lock_guard lock(state.mutex);
    // An idle browser that is stopped again leaves the generation unchanged.
    if (!state.instances.empty() || state.available)
        ++state.generation;
    state.instances.clear();
    state.available = false;
}

bool AvahiDiscoveryBrowser::Available() const {
    std::lock_guard lock(mState->mutex);
    return mState->available;
}

std::vector<FoundService> AvahiDiscoveryBrowser::Services() const {
    std::lock_guard lock(mState->mutex);
    std::vector<const Instance*> ordered;
    for (const Instance& instance : mState->instances)
        if (!instance.address.empty())
            ordered.push_back(&instance);
    std::sort(ordered.begin(), ordered.end(),
              [](const Instance* a, const Instance* b) { return a->order < b->order; });
    std::vector<FoundService> services;
    for (const Instance* instance : ordered) {
        // Matching is by name alone, so equal names under different types collapse into the first
        // one found.
        auto same = std::find_if(services.begin(), services.end(),
                                 [&](const FoundService& s) { return s.name == instance->name; });
        if (same == services.end())
            services.push_back({instance->name, instance->address});
        else if (Loopback(same->address) && !Loopback(instance->address))
            // A service seen on the loopback too is listed with the address
            // other machines reach it at.
            same->address = instance->address;
    }
    return services;
}

unsigned AvahiDiscoveryBrowser::Generation() const {
    std::lock_guard lock(mState->mutex);
    return mState->generation;
}

std::unique_ptr<ServiceBrowser> MakeAvahiServiceBrowser() {
    return std::make_unique<AvahiDiscoveryBrowser>();
}

} // namespace platform::discovery

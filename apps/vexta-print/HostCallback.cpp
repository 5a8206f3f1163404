/*
 * Records every PPD choice a panel reports, then passes it to an optional hook. Also keeps a
 * registry of named observers under increasing tokens, which Post calls by name.
 */
#include "HostCallback.h"

void HostCallback::willChangePPDOptionKeyValue(std::string_view key, std::string_view choice) {
    std::string keyword(key), option(choice);
    mReportedChoices.emplace_back(keyword, option);
    if (mChoiceHandler)
        mChoiceHandler(keyword, option);
}

int HostCallback::addObserver(std::string_view name, std::function<void()> handler) {
    if (!handler)
        return 0;
    // Tokens start at 1 and only rise, so 0 never names an observer, and the map's order is the
    // order of adding.
    int token = mNextToken++;
    mObservers.emplace(token, Observer{std::string(name), std::move(handler)});
    return token;
}

void HostCallback::removeObserver(int token) {
    mObservers.erase(token);
}

void HostCallback::Post(std::string_view name) {
    // The tokens are gathered before any handler runs, so a handler that adds or erases map
    // entries cannot break this walk.
    std::vector<int> tokens;
    for (auto& [token, observer] : mObservers)
        if (observer.name == name)
            tokens.push_back(token);
    for (int token : tokens) {
        auto it = mObservers.find(token);
        if (it == mObservers.end())
            continue;                                       // removed by an earlier handler
        std::function<void()> handler = it->second.handler; // the handler may remove itself
        handler();
    }
}

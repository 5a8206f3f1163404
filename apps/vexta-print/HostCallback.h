// The dialog's side as its panels see it: the print session, print settings,
// page format and printer of the open dialog, and the dialog's notifications.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/pde/PDEPluginCallback.h"

class HostCallback : public platform::pde::PDEPluginCallback {
public:
    HostCallback(platform::printing::PrintSession& session,
                 platform::printing::PrintSettings& settings,
                 platform::printing::PageFormat& pageFormat)
        : mSession(session), mSettings(settings), mPageFormat(pageFormat) {}

    platform::printing::PrintSession* printSession() override { return &mSession; }
    platform::printing::PrintSettings* printSettings() override { return &mSettings; }
    platform::printing::PageFormat* pageFormat() override { return &mPageFormat; }
    std::optional<platform::printing::Printer> PMPrinter() override {
        return mSession.CurrentPrinter();
    }

    void willChangePPDOptionKeyValue(std::string_view key, std::string_view choice) override;
    // Called with every choice a panel reports, after it is recorded.
    void SetChoiceHandler(std::function<void(const std::string&, const std::string&)> handler) {
        mChoiceHandler = std::move(handler);
    }

    int addObserver(std::string_view name, std::function<void()> handler) override;
    void removeObserver(int token) override;

    // Calls every observer of `name`, in the order they were added. Observers
    // added or removed meanwhile take effect from the next post.
    void Post(std::string_view name);
    // Observers still registered (a panel that forgot to remove its own leaves them).
    size_t ObserverCount() const { return mObservers.size(); }

    // The PPD choices panels reported, in order, as (keyword, choice).
    const std::vector<std::pair<std::string, std::string>>& ReportedChoices() const {
        return mReportedChoices;
    }

private:
    struct Observer {
        std::string name;
        std::function<void()> handler;
    };

    platform::printing::PrintSession& mSession;
    platform::printing::PrintSettings& mSettings;
    platform::printing::PageFormat& mPageFormat;
    std::map<int, Observer> mObservers;
    int mNextToken = 1;
    std::vector<std::pair<std::string, std::string>> mReportedChoices;
    std::function<void(const std::string&, const std::string&)> mChoiceHandler;
};

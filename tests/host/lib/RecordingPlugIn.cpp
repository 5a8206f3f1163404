// A plug-in whose panel records, one line each, the calls the dialog makes
// into the file named by VEXTA_RECORDING_LOG, and keeps one value of its own in
// the print settings ("Recording.Value", also as the job option
// "*RecordingValue"). Queues whose name starts with "Refused" get no panel.
//
// Scripted actions: "set VALUE", "refuse-print", "exclude KEY CHOICE" (the
// panel then says the host's choice clashes with it), "choose KEY CHOICE" (the
// panel reports a PPD choice of its own), and anything else fails.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/pde/PDEPlugIn.h"

namespace pde = platform::pde;

namespace {

// restoreValues reads the value back from this key. saveValues writes the same value under both
// this key and kOptionKey.
constexpr const char* kValueKey = "Recording.Value";
constexpr const char* kOptionKey = "*RecordingValue";

// The file is opened, appended to and closed for each line, so every line is on disk at once and
// lines from successive panels and processes follow one another in one file. With the variable
// unset, nothing is recorded.
void Record(const std::string& line) {
    const char* path = std::getenv("VEXTA_RECORDING_LOG");
    if (!path)
        return;
    if (FILE* log = std::fopen(path, "a")) {
        std::fprintf(log, "%s\n", line.c_str());
        std::fclose(log);
    }
}

class RecordingPanel : public pde::PDEPanel {
public:
    explicit RecordingPanel(pde::PDEPluginCallback& callback) : mCallback(callback) {
        Record("init " + Queue());
        // Each paper change records "paper-changed" and then runs willShow, so the new paper's
        // name follows it in the log. The returned id is kept so the destructor can remove this
        // observer.
        mPaperObserver =
            mCallback.addObserver(pde::kPrintDestinationPaperDidChangeNotification, [this] {
                Record("paper-changed");
                willShow();
            });
    }
    ~RecordingPanel() override {
        // The observer's callback captures this, so it is removed before the panel is destroyed.
        mCallback.removeObserver(mPaperObserver);
        Record("dealloc");
    }

    std::string panelName() override { return "Recorder"; }
    std::string panelKind() override { return "com.vexta.test.RecordingPDE"; }
    void* panelView() override { return nullptr; }

    void willShow() override {
        auto* format = mCallback.pageFormat();
        // "?" when the host has no page format.
        Record("willShow " + (format ? format->GetPaper().ppdPaperName : std::string("?")));
    }
    bool shouldHide() override {
        Record("shouldHide");
        return true;
    }
    bool saveValuesAndReturnError(std::string*) override {
        Record("save " + mValue);
        if (auto* settings = mCallback.printSettings()) {
            settings->SetString(kValueKey, mValue);
            settings->SetString(kOptionKey, mValue);
        }
        return true;
    }
    bool restoreValuesAndReturnError(std::string*) override {
        auto* settings = mCallback.printSettings();
        // An absent settings object and an absent key both give an empty value, so a restore
        // always succeeds.
        mValue = settings ? settings->GetString(kValueKey).value_or("") : "";
        Record("restore " + mValue);
        return true;
    }
    std::vector<std::string> supportedPPDOptionKeys() override { return {}; }

    bool performUserAction(std::string_view action, const std::vector<std::string>& arguments,
                           std::string* error) override {
        Record("action " + std::string(action));
        // Each action is matched together with its exact argument count. A known action with the
        // wrong count falls through to the unknown-action error, as does any other word.
        if (action == "set" && arguments.size() == 1) {
            mValue = arguments[0];
            return true;
        }
        if (action == "exclude" && arguments.size() == 2) {
            mExcluded.emplace_back(arguments[0], arguments[1]);
            return true;
        }
        if (action == "choose" && arguments.size() == 2) {
            // The choice is not stored here; it goes straight to the host as a change of a PPD
            // option made by the panel.
            mCallback.willChangePPDOptionKeyValue(arguments[0], arguments[1]);
            return true;
        }
        if (action == "refuse-print" && arguments.empty()) {
            mRefusePrint = true;
            return true;
        }
        if (error)
            *error = "unknown action " + std::string(action);
        return false;
    }
    std::string describeForHeadlessHost() override {
        auto* settings = mCallback.printSettings();
        // copies is 0 when the settings or the key are absent, e.g. "value: A\ncopies: 0\n".
        auto copies =
            settings ? settings->GetNumber("com.apple.print.PrintSettings.PMCopies") : std::nullopt;
        return "value: " + mValue + "\ncopies: " + std::to_string(copies ? int(*copies) : 0) + "\n";
    }

    // An empty string means no clash. Duplicate exclusions give the same answer as one.
    std::string choiceConflict(std::string_view key, std::string_view choice) override {
        for (auto& [k, c] : mExcluded)
            if (k == key && c == choice)
                return "Not available with Recorder";
        return {};
    }

    bool shouldPrint() override {
        Record("shouldPrint");
        // Once refuse-print has run, every later call returns false for this panel, since nothing
        // clears the flag.
        return !mRefusePrint;
    }
    void printWindowWillClose(bool userCanceled) override {
        Record(std::string("close ") + (userCanceled ? "canceled" : "printed"));
    }

private:
    std::string Queue() {
        auto printer = mCallback.PMPrinter();
        return printer ? printer->queueName : "?";
    }

    pde::PDEPluginCallback& mCallback;
    int mPaperObserver = 0;
    std::string mValue;
    bool mRefusePrint = false;
    std::vector<std::pair<std::string, std::string>> mExcluded;
};

class RecordingPlugIn : public pde::PDEPlugIn {
public:
    bool initWithBundle(const pde::PluginBundle&) override { return true; }
    std::optional<pde::PanelList> PDEPanelsForType(std::string_view type,
                                                   pde::PDEPluginCallback& hostInfo) override {
        pde::PanelList panels;
        // Other dialog types get an empty list, which is not the same as the nullopt returned
        // below.
        if (type != pde::kGeneralPrintDialogTypeID)
            return panels;
        auto printer = hostInfo.PMPrinter();
        // A host without a printer, or a queue such as "Refused_1", gets nullopt and a "no panel"
        // line.
        if (!printer || printer->queueName.starts_with("Refused")) {
            Record("no panel");
            return std::nullopt;
        }
        panels.push_back(std::make_unique<RecordingPanel>(hostInfo));
        return panels;
    }
};

} // namespace

VEXTA_PDE_EXPORT pde::PDEPlugIn* VextaPDEPlugInCreate(int hostInterfaceVersion) {
    // A host built for another interface version gets nullptr and no plug-in.
    if (hostInterfaceVersion != pde::kPDEInterfaceVersion)
        return nullptr;
    return new RecordingPlugIn;
}

// A print-dialog host for the plug-in tests: it loads the plug-in bundle the
// build made, keeps each queue's print settings between dialogs as the real
// host does, drives a panel's lifecycle and writes a transcript of what the
// panel showed, which commands reached the print system and what it logged.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/cf/CFDictionary.h"
#include "platform/pde/PDEPlugIn.h"
#include "platform/pde/PDEPluginCallback.h"
#include "platform/pde/PluginLoader.h"
#include "platform/printing/PageFormat.h"
#include "platform/printing/PrintSession.h"
#include "platform/printing/PrintSettings.h"
#include "platform/printing/PrintSystem.h"

namespace panelhost {

// Forwards to another print system and records every command and
// cancellation as a transcript line.
class RecordingPrintSystem : public platform::printing::PrintSystem {
public:
    explicit RecordingPrintSystem(std::unique_ptr<platform::printing::PrintSystem> inner)
        : mInner(std::move(inner)) {}

    std::string Name() const override { return mInner->Name(); }
    std::vector<std::string> QueueNames() override { return mInner->QueueNames(); }
    std::optional<platform::printing::Printer> FindPrinter(std::string_view queue) override {
        auto printer = mInner->FindPrinter(queue);
        if (printer && stateOverride) {
            printer->state = *stateOverride;
            printer->stateMessage = stateMessage;
        }
        return printer;
    }
    int SendCommand(const platform::printing::Printer& printer, std::string_view title,
                    std::string_view content) override {
        std::string shown(content);
        // Property lists are long and carry fresh names: their size says enough.
        if (shown.starts_with("<?xml"))
            shown = "<property list>";
        lines.push_back("command " + std::string(title) + " " + shown);
        sent.push_back({std::string(title), std::string(content)});
        return mInner->SendCommand(printer, title, content);
    }
    int CancelAllJobs(std::string_view queue) override {
        lines.push_back("cancel all jobs of " + std::string(queue));
        return mInner->CancelAllJobs(queue);
    }
    int CancelCurrentJob(std::string_view queue) override {
        lines.push_back("cancel current job of " + std::string(queue));
        return mInner->CancelCurrentJob(queue);
    }
    int SubmitJob(const platform::printing::Printer& printer, const std::string& document,
                  std::string_view title,
                  const platform::printing::PrintSettings& settings) override {
        return mInner->SubmitJob(printer, document, title, settings);
    }

    std::vector<std::string> lines;
    std::vector<std::pair<std::string, std::string>> sent; // (title, content)
    std::optional<platform::printing::PrinterState> stateOverride;
    std::string stateMessage;

private:
    std::unique_ptr<platform::printing::PrintSystem> mInner;
};

// The host's side of one dialog.
class Dialog : public platform::pde::PDEPluginCallback {
public:
    Dialog(RecordingPrintSystem& system, const platform::printing::Printer& printer,
           const cf::Dictionary* savedSettings);

    platform::printing::PrintSession* printSession() override { return &session; }
    platform::printing::PrintSettings* printSettings() override { return &settings; }
    platform::printing::PageFormat* pageFormat() override { return &format; }
    std::optional<platform::printing::Printer> PMPrinter() override {
        return session.CurrentPrinter();
    }
    int addObserver(std::string_view name, std::function<void()> handler) override;
    void removeObserver(int token) override;
    void log(std::string_view line) override { logLines.emplace_back(line); }
    std::string hostProcessName() override {
        return processName.empty() ? PDEPluginCallback::hostProcessName() : processName;
    }

    // Calls the observers of that notification.
    void Post(std::string_view name);
    // The paper of the page format into the print settings' paper ticket.
    void SetPaper(const platform::printing::PaperInfo& paper);

    platform::printing::PrintSession session;
    platform::printing::PrintSettings settings;
    platform::printing::PageFormat format;
    std::vector<std::string> logLines;
    std::string processName; // the host's own when empty
    std::map<int, std::pair<std::string, std::function<void()>>> observers;
    int nextToken = 1;
};

// Loads the bundle, keeps the queues' settings and records transcripts.
class Host {
public:
    // The bundle at `bundlePath` (the build tree's when empty).
    explicit Host(RecordingPrintSystem& system, const std::string& bundlePath = {});
    // A plug-in object made in this process (its code is the test's own copy),
    // started with the bundle at `bundlePath`.
    Host(RecordingPrintSystem& system, std::unique_ptr<platform::pde::PDEPlugIn> plugIn,
         const std::string& bundlePath);
    ~Host();

    bool Loaded() const { return mPlugInObject != nullptr; }
    const std::string& LoadError() const { return mLoadError; }

    // Opens a dialog for the queue: asks the plug-in for its panels; false
    // when it offered none (the transcript says so).
    bool Open(const std::string& queue);
    platform::pde::PDEPanel* Panel() const { return mPanel.get(); }
    Dialog* CurrentDialog() const { return mDialog.get(); }
    // The panel's panels for a dialog type (for the type test).
    std::optional<platform::pde::PanelList> PanelsForType(std::string_view type);

    // One scripted user action; the transcript records it, what changed and
    // what the panel shows afterwards. False when the panel refused it.
    bool Act(const std::string& action, const std::vector<std::string>& arguments = {});
    // Host steps: save (as on a preset change), restore, show, print, close.
    void Step(const std::string& name);
    // Ends the dialog: close (cancelled unless printed), keep the settings.
    void Close();
    // After an action or a step the transcript holds only the lines of the
    // panel's description that changed: gone ones as "- line", then new ones.
    // Forgets the transcript so far.
    void ClearTranscript() { mLines.clear(); }
    // The process name the next dialogs give the panel.
    std::string processName;

    // A queue's kept settings (null when none).
    const cf::Dictionary* Saved(const std::string& queue) const;
    void SetSaved(const std::string& queue, const cf::Dictionary* settings);

    // The transcript so far, with the system root and request names made
    // stable ("<ROOT>", "<ID>").
    std::string Transcript() const;
    void Note(const std::string& line);

private:
    void Flush();
    void Describe();

    RecordingPrintSystem& mSystem;
    std::string mLoadError;
    std::unique_ptr<platform::pde::LoadedPlugIn> mPlugIn;
    std::unique_ptr<platform::pde::PluginBundle> mOwnBundle;
    std::unique_ptr<platform::pde::PDEPlugIn> mOwnPlugIn;
    platform::pde::PDEPlugIn* mPlugInObject = nullptr;
    std::map<std::string, cf::Ref<const cf::Dictionary>> mSaved;
    std::unique_ptr<Dialog> mDialog;
    std::unique_ptr<platform::pde::PDEPanel> mPanel;
    std::string mQueue;
    bool mPrinted = false;
    std::vector<std::string> mLines;
    std::vector<std::string> mShown; // the panel's last description
};

// `text` with every UUID replaced by "<ID>" and `root` by "<ROOT>".
std::string Normalized(std::string text, const std::string& root);

} // namespace panelhost

// A print dialog without a display: it lists the queues of a print system,
// loads the plug-ins of its plug-in folders, offers their panels for the chosen
// queue and drives them as the desktop's dialog does (create with the host
// callback, restore, willShow on showing and on every paper change, save,
// shouldPrint, printWindowWillClose), keeps each queue's print settings
// between dialogs, and submits the document with the print settings.
//
// Every step writes what happened and what the panels show to the transcript.
// Nothing here draws: a window sits on the same steps.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "DialogScript.h"
#include "HostCallback.h"
#include "QueuePapers.h"
#include "SavedPrintSettings.h"
#include "joboutput/PreviewRenderer.h"
#include "printercomm/ControllerStatus.h"
#include "platform/pde/PluginLoader.h"
#include "platform/printing/PPDOptionSet.h"
#include "platform/printing/PrintSystem.h"

class PrintDialogHost {
public:
    static constexpr const char* kCopiesKey = "com.apple.print.PrintSettings.PMCopies";
    static constexpr const char* kOrientationKey = "com.apple.print.PageFormat.PMOrientation";
    static constexpr int kMaxCopies = 9999;

    PrintDialogHost(platform::printing::PrintSystem& system, std::vector<std::string> pluginFolders,
                    SavedPrintSettings saved, std::ostream& transcript);
    // An open dialog is closed as if cancelled; then the plug-ins are unloaded.
    ~PrintDialogHost();
    PrintDialogHost(const PrintDialogHost&) = delete;
    PrintDialogHost& operator=(const PrintDialogHost&) = delete;

    // Loads every plug-in of the folders (once; later calls do nothing).
    void LoadPlugIns();
    size_t PlugInCount() const { return mPlugIns.size(); }
    std::vector<std::string> QueueNames() { return mSystem.QueueNames(); }
    // What the print system says of a queue now (nothing for an unknown queue).
    struct QueueState {
        bool processing = false, stopped = false;
        std::string message, makeAndModel;
    };
    std::optional<QueueState> StateOf(const std::string& queue);

    // The steps of a dialog. Each answers false with `error` set when it could not be done.
    bool ChooseQueue(const std::string& queue, std::string* error);
    bool ChoosePaper(const std::string& name, std::string* error);
    bool ChooseCustomPaper(const std::string& name, double width, double height,
                           std::string* error);
    bool ChooseOrientation(int orientation, std::string* error);
    bool ChooseCopies(int copies, std::string* error);
    // Empty `ranges`: every page; else pages such as "1-3,5".
    bool ChoosePageRanges(const std::string& ranges, std::string* error);
    bool ChooseReverseOrder(bool reverse, std::string* error);
    // A choice of the queue's own options (queues no panel serves).
    bool ChooseOption(const std::string& option, const std::string& choice, std::string* error);
    // The queue's own options when no panel serves it (null otherwise, and
    // when the print system cannot read its PPD).
    const platform::printing::PPDOptionSet* QueueOptions() const;
    // Why `choice` of the queue's own `option` clashes with its other choices
    // (the tool tip of a greyed choice); empty when it does not.
    std::string OptionConflict(const std::string& option, const std::string& choice) const;
    // How that tool tip reads, "%1" standing for what excludes the choice (a
    // window sets it in the user's language).
    void SetExclusionFormat(std::string format) { mExclusionFormat = std::move(format); }
    bool PerformPanelAction(const std::string& action, const std::vector<std::string>& arguments,
                            std::string* error);
    bool Show(std::string* error);
    // Prints `file` and closes the dialog; the job id in `jobId`.
    bool Print(const std::string& file, int* jobId, std::string* error);
    // The job's name from now on; without one, the file's name.
    void SetDocumentTitle(std::string title) { mDocumentTitle = std::move(title); }
    bool Cancel(std::string* error);
    // The controller's toner and tray request for the open dialog's queue,
    // sent now, when its two-way communication is on (nothing otherwise);
    // its wait may run on any thread. Forget the replies once they are read.
    std::optional<ControllerStatus> AskControllerStatus();
    void ForgetControllerStatus(const ControllerStatus& status);
    // What a preview of `document` renders now: the panels' job data, the
    // dialog's paper and orientation (nothing, with `error` set, when closed
    // or a panel's job data cannot be read).
    std::optional<PreviewRequest> PreviewRequestFor(const std::string& document,
                                                    std::string* error) const;
    // Renders page `page` of `document` as it will print and says in the
    // transcript which picture shows it and how many pages there are; a
    // copy of the picture goes to `image` when it is not empty.
    bool Preview(const std::string& document, int page, const std::string& image,
                 std::string* error);

    // Runs the script's actions in order; stops at the first that fails
    // (`error`: "line N: ..."). A dialog still open at the end is cancelled.
    bool Run(const DialogScript& script, std::string* error);

    bool IsOpen() const { return mDialog != nullptr; }
    size_t PanelCount() const;
    // The open dialog's panels in the order offered (empty when closed); they
    // live until the dialog closes or another queue is chosen.
    std::vector<platform::pde::PDEPanel*> Panels() const;
    // The user brings panel `index` to the front (willShow) or leaves it
    // (shouldHide; false when the panel wants to stay in front).
    bool ShowPanel(size_t index, std::string* error);
    bool HidePanel(size_t index, std::string* error);
    // The open dialog's queue, its papers and page format (empty/null when closed).
    std::string QueueName() const;
    std::optional<platform::printing::Printer> CurrentPrinter() const;
    const QueuePapers* Papers() const;
    const platform::printing::PageFormat* CurrentPageFormat() const;
    // What the open dialog's panels show, one block per panel.
    std::string Describe() const;
    // Why the paper `name` of the queue clashes with a panel's settings (the
    // tool tip of a greyed choice); empty when it does not.
    std::string PaperConflict(const std::string& name) const;
    // A clash the dialog's settings hold: the option (its PPD keyword without
    // "*"), the choice set and why it clashes.
    struct Conflict {
        std::string key, choice, why;
    };
    std::vector<Conflict> Conflicts() const;
    // Called after a panel changed the dialog's paper (the window shows it).
    void SetPaperListener(std::function<void()> listener) { mPaperListener = std::move(listener); }
    // The open dialog's print settings (null when closed), for tests.
    const platform::printing::PrintSettings* Settings() const;
    // Where the chosen queue's settings are kept.
    const SavedPrintSettings& Saved() const { return mSaved; }

private:
    struct Dialog;

    bool RunAction(const DialogAction& action, std::string* error);
    // A panel chose a PPD option: the dialog's own settings follow.
    void PanelChose(const std::string& key, const std::string& choice);
    // The queue's own options for a dialog without panels.
    void OpenQueueOptions();
    void ShowPanels();
    void WritePanels(bool always);
    void Close(bool printed);
    bool RequireOpen(std::string* error) const;
    // The open dialog's panel at index, or null with the error said.
    platform::pde::PDEPanel* PanelAt(size_t index, std::string* error) const;

    platform::printing::PrintSystem& mSystem;
    std::vector<std::string> mPluginFolders;
    SavedPrintSettings mSaved;
    std::ostream& mOut;
    bool mLoaded = false;
    std::vector<std::unique_ptr<platform::pde::LoadedPlugIn>> mPlugIns;
    std::unique_ptr<Dialog> mDialog;
    std::string mLastDescription;
    std::string mDocumentTitle;
    std::function<void()> mPaperListener;
    std::string mExclusionFormat = "Not available with %1";
};

/*
 * Runs a print dialog without a display. It loads the panel plug-ins once, then opens a Dialog for
 * a chosen queue, applies each scripted choice to it and writes every step to the transcript.
 * Every choice ends up in the dialog's print settings. Paper, orientation and copies changes post
 * notifications so panels can follow, and WritePanels then prints what the panels show. Print lets
 * the panels save and veto, submits the job, keeps the settings per queue and closes the dialog.
 * Close tears the panels down before the Dialog, and the destructor unloads the plug-ins last.
 * Nearly every action needs a chosen queue, which RequireOpen checks.
 */
#include "PrintDialogHost.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <sstream>

#include "platform/Log.h"
#include "platform/printing/JobOptions.h"
#include "platform/printing/PageRanges.h"
#include "platform/printing/PrintSession.h"

namespace pde = platform::pde;
namespace printing = platform::printing;

// Everything that exists only while a queue is chosen. A null mDialog means no dialog is open,
// which the accessors and RequireOpen test.
struct PrintDialogHost::Dialog {
    struct OpenPanel {
        const pde::LoadedPlugIn* plugIn;
        std::unique_ptr<pde::PDEPanel> panel;
    };

    // Only the session is built from the print system; ChooseQueue fills in the other members.
    explicit Dialog(printing::PrintSystem& system) : session(system) {}

    printing::Printer printer;
    printing::PrintSession session;
    printing::PrintSettings settings;
    printing::PageFormat pageFormat;
    QueuePapers papers;
    std::unique_ptr<printing::PPDOptionSet> options;
    // Holds references to session, settings and pageFormat, so it is declared after them and
    // destroyed before them.
    std::unique_ptr<HostCallback> callback;
    // The last headless preview: its pages stay while its request does.
    std::unique_ptr<PreviewRenderer> preview;
    // Declared last: deleted first, while everything they were handed lives.
    std::vector<OpenPanel> panels;
};

namespace {

void SetError(std::string* error, std::string text) {
    if (error)
        *error = std::move(text);
}

// Every line gets two leading spaces and a newline, the last line too; empty text gives an empty
// result.
std::string Indented(const std::string& text) {
    std::string out;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
        out += "  " + line + "\n";
    return out;
}

// "/tmp/a.pdf" gives "a.pdf", a path without a slash is returned whole, and a trailing slash gives
// "".
std::string BaseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Values 1 to 4 are the orientations SetOrientation accepts; RunAction also matches script words
// against these names.
const char* OrientationName(int orientation) {
    switch (orientation) {
    case 1:
        return "portrait";
    case 2:
        return "landscape";
    case 3:
        return "reverse-portrait";
    case 4:
        return "reverse-landscape";
    default:
        return "?";
    }
}

// A whole number in [low, high] and nothing else.
bool ParseInt(const std::string& text, int low, int high, int* value) {
    if (text.empty())
        return false;
    // errno is cleared so that only an ERANGE from this strtol call counts. "7x" fails on its
    // trailing character.
    errno = 0;
    char* end = nullptr;
    long parsed = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || parsed < low || parsed > high)
        return false;
    *value = static_cast<int>(parsed);
    return true;
}

bool ParsePoints(const std::string& text, double* value) {
    char* end = nullptr;
    double parsed = std::strtod(text.c_str(), &end);
    // The negated test also refuses NaN, since every comparison with NaN is false; "inf" fails the
    // upper bound of 14400.
    if (text.empty() || *end != '\0' || !(parsed > 0 && parsed <= 14400))
        return false;
    *value = parsed;
    return true;
}

} // namespace

PrintDialogHost::PrintDialogHost(printing::PrintSystem& system,
                                 std::vector<std::string> pluginFolders, SavedPrintSettings saved,
                                 std::ostream& transcript)
    : mSystem(system), mPluginFolders(std::move(pluginFolders)), mSaved(std::move(saved)),
      mOut(transcript) {}

// Closing with false tells the panels the dialog was cancelled.
PrintDialogHost::~PrintDialogHost() {
    if (mDialog)
        Close(false);
    // Plug-ins go after their panels (Close deleted them).
    mPlugIns.clear();
}

void PrintDialogHost::LoadPlugIns() {
    if (mLoaded)
        return;
    mLoaded = true;
    // mLoaded is set before loading, so an attempt that finds nothing is not repeated.
    mPlugIns = pde::PluginLoader::LoadAll(mPluginFolders);
    for (auto& plugIn : mPlugIns)
        mOut << "plug-in " << plugIn->Bundle().Identifier() << " " << plugIn->Bundle().Version()
             << " (" << plugIn->Bundle().Path() << ")\n";
    if (mPlugIns.empty())
        mOut << "no plug-ins found\n";
}

// Needs no open dialog: the queue is looked up in the print system each time.
std::optional<PrintDialogHost::QueueState> PrintDialogHost::StateOf(const std::string& queue) {
    std::optional<printing::Printer> printer = mSystem.FindPrinter(queue);
    if (!printer)
        return std::nullopt;
    QueueState state;
    state.processing = printer->state == printing::PrinterState::Processing;
    state.stopped = printer->state == printing::PrinterState::Stopped;
    state.message = printer->stateMessage;
    state.makeAndModel = printer->makeAndModel;
    return state;
}

size_t PrintDialogHost::PanelCount() const {
    return mDialog ? mDialog->panels.size() : 0;
}

std::vector<pde::PDEPanel*> PrintDialogHost::Panels() const {
    std::vector<pde::PDEPanel*> panels;
    if (mDialog)
        for (auto& open : mDialog->panels)
            panels.push_back(open.panel.get());
    return panels;
}

bool PrintDialogHost::ShowPanel(size_t index, std::string* error) {
    pde::PDEPanel* panel = PanelAt(index, error);
    if (!panel)
        return false;
    // Only this one panel is told. WritePanels(false) prints its state only if the description
    // changed.
    panel->willShow();
    WritePanels(false);
    return true;
}

bool PrintDialogHost::HidePanel(size_t index, std::string* error) {
    pde::PDEPanel* panel = PanelAt(index, error);
    if (!panel)
        return false;
    // The panel decides; one that refuses to hide makes the call fail with its name.
    if (!panel->shouldHide()) {
        SetError(error, "panel \"" + panel->panelName() + "\" stays in front");
        return false;
    }
    return true;
}

std::string PrintDialogHost::QueueName() const {
    return mDialog ? mDialog->printer.queueName : std::string();
}

std::optional<printing::Printer> PrintDialogHost::CurrentPrinter() const {
    if (!mDialog)
        return std::nullopt;
    return mDialog->printer;
}

const QueuePapers* PrintDialogHost::Papers() const { return mDialog ? &mDialog->papers : nullptr; }

const printing::PageFormat* PrintDialogHost::CurrentPageFormat() const {
    return mDialog ? &mDialog->pageFormat : nullptr;
}

const printing::PrintSettings* PrintDialogHost::Settings() const {
    return mDialog ? &mDialog->settings : nullptr;
}

bool PrintDialogHost::RequireOpen(std::string* error) const {
    if (mDialog)
        return true;
    SetError(error, "no queue is chosen (start with \"queue NAME\")");
    return false;
}

// Indexes are 0-based, in the order panels were added: plug-in order, then each plug-in's own list
// order.
pde::PDEPanel* PrintDialogHost::PanelAt(size_t index, std::string* error) const {
    if (!RequireOpen(error))
        return nullptr;
    if (index >= mDialog->panels.size()) {
        SetError(error, "no panel " + std::to_string(index));
        return nullptr;
    }
    return mDialog->panels[index].panel.get();
}

bool PrintDialogHost::ChooseQueue(const std::string& queue, std::string* error) {
    LoadPlugIns();
    // A second queue action cancels the open dialog before the lookup, so even an unknown queue
    // name leaves no dialog open.
    if (mDialog) {
        mOut << "dialog for " << mDialog->printer.queueName << " closed without printing\n";
        Close(false);
    }
    std::optional<printing::Printer> printer = mSystem.FindPrinter(queue);
    if (!printer) {
        SetError(error, "the " + mSystem.Name() + " print system has no queue \"" + queue + "\"");
        return false;
    }
    // Built locally and moved into mDialog only once settings and paper are set, so no half-built
    // dialog is ever visible.
    auto dialog = std::make_unique<Dialog>(mSystem);
    dialog->printer = *printer;
    dialog->session.SetCurrentPrinter(*printer);
    mOut << "queue " << printer->queueName << " (" << printer->makeAndModel << ") of the "
         << mSystem.Name() << " print system\n";

    // The queue's settings of the last dialog, as the desktop keeps print info.
    if (!SavedPrintSettings::IsUsableQueueName(printer->queueName)) {
        // Such a queue starts from default settings, and Print does not save them either.
        mOut << "settings: not kept (the queue's name cannot name a file)\n";
    } else {
        std::string why;
        // There are three outcomes: saved settings; nothing, with a reason, for an unusable file;
        // or nothing without a reason when none were saved.
        if (auto saved = mSaved.Load(printer->queueName, &why)) {
            dialog->settings = printing::PrintSettings(*saved);
            mOut << "settings: restored from " << mSaved.PathFor(printer->queueName) << "\n";
        } else if (!why.empty()) {
            mOut << "settings: saved ones unusable, starting afresh (" << why << ")\n";
            platform::Log("Saved print settings unusable: %s", why.c_str());
        } else {
            mOut << "settings: none saved\n";
        }
    }

    dialog->papers = QueuePapers::Read(printer->ppdPath);
    // A paper ticket in the settings wins. Otherwise the PPD's default paper, if any, is used, and
    // the ticket is written back so settings and page format agree.
    if (!dialog->pageFormat.LoadPaperTicket(dialog->settings)) {
        if (auto paper = dialog->papers.Default())
            dialog->pageFormat.SetPaper(QueuePapers::PaperInfoFor(*paper));
        dialog->pageFormat.StorePaperTicket(dialog->settings);
    }
    // Copies default to 1 when unset, so the dereference in the paper line below always has a
    // value.
    if (auto orientation = dialog->settings.GetNumber(kOrientationKey))
        dialog->pageFormat.SetOrientation(static_cast<int>(*orientation));
    if (!dialog->settings.GetNumber(kCopiesKey))
        dialog->settings.SetInteger(kCopiesKey, 1);
    mOut << "paper " << dialog->pageFormat.GetPaper().paperName << ", "
         << OrientationName(static_cast<int>(dialog->pageFormat.GetOrientation())) << ", copies "
         << static_cast<long>(*dialog->settings.GetNumber(kCopiesKey)) << "\n";

    dialog->callback =
        std::make_unique<HostCallback>(dialog->session, dialog->settings, dialog->pageFormat);
    // Routes PageSize choices reported by panels to PanelChose. Capturing this is sound because
    // the callback lives inside mDialog, which this host owns.
    dialog->callback->SetChoiceHandler(
        [this](const std::string& key, const std::string& choice) { PanelChose(key, choice); });
    // Set before the panels are made, so a panel that asks for the current session finds this one;
    // Close clears it only if it still points here.
    printing::SetCurrentPrintSession(&dialog->session);
    // Done before asking plug-ins for panels, so a choice a panel reports while being made already
    // finds the dialog in PanelChose.
    mDialog = std::move(dialog);

    for (auto& plugIn : mPlugIns) {
        std::optional<pde::PanelList> panels;
        // A plug-in that throws is reported and skipped; the panels of the other plug-ins still
        // open.
        try {
            panels = plugIn->PlugIn().PDEPanelsForType(pde::kGeneralPrintDialogTypeID,
                                                       *mDialog->callback);
        } catch (std::exception const& e) {
            mOut << "plug-in " << plugIn->Bundle().Identifier() << " failed: " << e.what() << "\n";
            continue;
        }
        if (!panels) {
            mOut << "plug-in " << plugIn->Bundle().Identifier()
                 << " offers no panel for this queue\n";
            continue;
        }
        // Null entries in a plug-in's list are dropped, so every OpenPanel holds a panel.
        for (auto& panel : *panels)
            if (panel)
                mDialog->panels.push_back({plugIn.get(), std::move(panel)});
    }
    for (auto& open : mDialog->panels) {
        mOut << "panel \"" << open.panel->panelName() << "\" (" << open.panel->panelKind() << ")\n";
        std::string why;
        // A failed restore is only reported; the panel stays in the dialog.
        if (!open.panel->restoreValuesAndReturnError(&why))
            mOut << "  restore failed: " << why << "\n";
    }
    // Only with no panel at all are the PPD's options opened for "option" actions; with panels,
    // options stays null and ChooseOption refuses.
    if (mDialog->panels.empty()) {
        mOut << "no panel for this queue\n";
        OpenQueueOptions();
    }
    ShowPanels();
    // The first description of a dialog is always printed, whatever was printed before.
    WritePanels(true);
    return true;
}

bool PrintDialogHost::ChoosePaper(const std::string& name, std::string* error) {
    if (!RequireOpen(error))
        return false;
    // The error lists the queue's papers joined by ", ", such as "(papers: A4, Letter)", or
    // "none".
    std::optional<QueuePapers::Paper> paper = mDialog->papers.Find(name);
    if (!paper) {
        std::string known;
        for (auto& p : mDialog->papers.Papers())
            known += (known.empty() ? "" : ", ") + p.name;
        SetError(error, "queue " + mDialog->printer.queueName + " has no paper \"" + name +
                            "\" (papers: " + (known.empty() ? "none" : known) + ")");
        return false;
    }
    mDialog->pageFormat.SetPaper(QueuePapers::PaperInfoFor(*paper));
    mDialog->pageFormat.StorePaperTicket(mDialog->settings);
    // Keeps the PPD option set's PageSize in step with the dialog's paper when no panel is shown.
    if (mDialog->options)
        mDialog->options->Choose("PageSize", paper->name);
    mOut << "paper " << mDialog->pageFormat.GetPaper().paperName << "\n";
    // Posted after the paper and ticket are stored, so observers read the new paper.
    mDialog->callback->Post(pde::kPrintDestinationPaperDidChangeNotification);
    WritePanels(false);
    return true;
}

// Reacts only to PageSize. An unknown name changes nothing, nor does the paper already in use,
// unless the current paper is custom, which is then always replaced.
void PrintDialogHost::PanelChose(const std::string& key, const std::string& choice) {
    if (!mDialog || key != "PageSize")
        return;
    std::optional<QueuePapers::Paper> paper = mDialog->papers.Find(choice);
    const printing::PaperInfo& now = mDialog->pageFormat.GetPaper();
    if (!paper || (!now.customPaper && now.ppdPaperName == paper->name))
        return;
    // The panel already shows it: no paper notification back to the panels.
    mDialog->pageFormat.SetPaper(QueuePapers::PaperInfoFor(*paper));
    mDialog->pageFormat.StorePaperTicket(mDialog->settings);
    mOut << "paper " << mDialog->pageFormat.GetPaper().paperName << " (chosen in a panel)\n";
    // Lets the owner of this host follow paper changes made inside a panel.
    if (mPaperListener)
        mPaperListener();
}

// Empty means no conflict. With PPD options, the conflict comes from the option set's exclusions;
// otherwise the first panel that names one decides.
std::string PrintDialogHost::PaperConflict(const std::string& name) const {
    if (!mDialog)
        return {};
    if (mDialog->options)
        return OptionConflict("PageSize", name);
    for (auto& open : mDialog->panels) {
        std::string why = open.panel->choiceConflict("PageSize", name);
        if (!why.empty())
            return why;
    }
    return {};
}

std::vector<PrintDialogHost::Conflict> PrintDialogHost::Conflicts() const {
    std::vector<Conflict> conflicts;
    if (!mDialog)
        return conflicts;
    const printing::PaperInfo& paper = mDialog->pageFormat.GetPaper();
    // A custom paper has no PPD name, so it is not checked.
    if (!paper.customPaper && !paper.ppdPaperName.empty())
        if (std::string why = PaperConflict(paper.ppdPaperName); !why.empty())
            conflicts.push_back({"PageSize", paper.ppdPaperName, why});
    // Other options are checked only when the set reports conflicts; PageSize is skipped since it
    // was checked above.
    if (mDialog->options && mDialog->options->HasConflicts())
        for (const printing::PPDGroupInfo& group : mDialog->options->Groups())
            for (const printing::PPDOptionInfo& option : group.options) {
                if (option.keyword == "PageSize")
                    continue;
                std::string chosen = mDialog->options->Chosen(option.keyword);
                if (std::string why = OptionConflict(option.keyword, chosen); !why.empty())
                    conflicts.push_back({option.keyword, chosen, why});
            }
    return conflicts;
}

bool PrintDialogHost::ChooseCustomPaper(const std::string& name, double width, double height,
                                        std::string* error) {
    if (!RequireOpen(error))
        return false;
    // The negated comparisons also refuse NaN; direct callers get this check without RunAction's
    // ParsePoints.
    if (name.empty() || !(width > 0) || !(height > 0)) {
        SetError(error, "a custom paper needs a name and a size");
        return false;
    }
    mDialog->pageFormat.SetPaper(QueuePapers::CustomPaperInfo(name, width, height));
    mDialog->pageFormat.StorePaperTicket(mDialog->settings);
    mOut << "paper " << name << " (custom, " << width << " x " << height << " points)\n";
    mDialog->callback->Post(pde::kPrintDestinationPaperDidChangeNotification);
    WritePanels(false);
    return true;
}

bool PrintDialogHost::ChooseOrientation(int orientation, std::string* error) {
    if (!RequireOpen(error))
        return false;
    // SetOrientation validates the value, so the settings are written only for 1 to 4.
    if (!mDialog->pageFormat.SetOrientation(orientation)) {
        SetError(error, "orientation must be 1 to 4");
        return false;
    }
    mDialog->settings.SetInteger(kOrientationKey, orientation);
    mOut << "orientation " << OrientationName(orientation) << "\n";
    mDialog->callback->Post(pde::kPrintInfoDidChangeNotification);
    WritePanels(false);
    return true;
}

bool PrintDialogHost::ChooseCopies(int copies, std::string* error) {
    if (!RequireOpen(error))
        return false;
    // Repeats RunAction's range check for callers that skip the script.
    if (copies < 1 || copies > kMaxCopies) {
        SetError(error, "copies must be 1 to " + std::to_string(kMaxCopies));
        return false;
    }
    mDialog->settings.SetInteger(kCopiesKey, copies);
    mOut << "copies " << copies << "\n";
    mDialog->callback->Post(pde::kPrintInfoDidChangeNotification);
    WritePanels(false);
    return true;
}

void PrintDialogHost::OpenQueueOptions() {
    // A PPD that cannot be opened leaves options null, and ChooseOption then refuses. Saved
    // choices are stored under "*" plus the keyword, the same key ChooseOption writes, so they
    // reach the next dialog for the queue through the saved settings.
    mDialog->options = printing::PPDOptionSet::Open(mDialog->printer.ppdPath);
    if (!mDialog->options)
        return;
    // The choices of the last dialog, and the dialog's paper.
    for (const printing::PPDGroupInfo& group : mDialog->options->Groups())
        for (const printing::PPDOptionInfo& option : group.options)
            if (auto saved = mDialog->settings.GetString("*" + option.keyword))
                mDialog->options->Choose(option.keyword, *saved);
    const printing::PaperInfo& paper = mDialog->pageFormat.GetPaper();
    // A custom paper leaves the set's own PageSize choice as it is.
    if (!paper.customPaper)
        mDialog->options->Choose("PageSize", paper.ppdPaperName);
    size_t count = 0;
    for (const printing::PPDGroupInfo& group : mDialog->options->Groups())
        count += group.options.size();
    mOut << "options of the queue's PPD: " << count << " in " << mDialog->options->Groups().size()
         << " groups\n";
}

const printing::PPDOptionSet* PrintDialogHost::QueueOptions() const {
    return mDialog ? mDialog->options.get() : nullptr;
}

std::string PrintDialogHost::OptionConflict(const std::string& option,
                                            const std::string& choice) const {
    if (!mDialog || !mDialog->options)
        return {};
    std::string text;
    // Names every option the choice excludes, joined by ", ".
    for (const std::string& other : mDialog->options->ExcludedBy(option, choice))
        text += (text.empty() ? "" : ", ") + other;
    if (text.empty())
        return text;
    // The first "%1" in the format takes the list; a format without it gets the list appended
    // after a space. For example, "conflicts with %1" and "Duplex, InputSlot" give "conflicts with
    // Duplex, InputSlot".
    std::string why = mExclusionFormat;
    const size_t at = why.find("%1");
    return at == std::string::npos ? why + " " + text : why.replace(at, 2, text);
}

bool PrintDialogHost::ChooseOption(const std::string& option, const std::string& choice,
                                   std::string* error) {
    if (!RequireOpen(error))
        return false;
    if (!mDialog->options) {
        SetError(error, "the queue's options are its panel's to set");
        return false;
    }
    // PageSize goes through ChoosePaper so the page format, paper ticket and notification follow
    // as well.
    if (option == "PageSize")
        return ChoosePaper(choice, error);
    // An unknown option or choice fails here, before the settings are touched.
    if (!mDialog->options->Choose(option, choice)) {
        SetError(error, "the queue has no option " + option + " with a choice " + choice);
        return false;
    }
    mDialog->settings.SetString("*" + option, choice);
    mOut << "option " << option << " " << choice << "\n";
    return true;
}

bool PrintDialogHost::ChoosePageRanges(const std::string& ranges, std::string* error) {
    if (!RequireOpen(error))
        return false;
    // Empty text removes the key, meaning every page; RunAction turns "all" into empty text.
    if (ranges.empty()) {
        mDialog->settings.RemoveValue(printing::kPageRangesKey);
        mOut << "pages all\n";
        return true;
    }
    std::string why;
    std::optional<printing::PageRanges> parsed = printing::PageRanges::Parse(ranges, &why);
    if (!parsed) {
        SetError(error, why);
        return false;
    }
    // Stores the parsed ranges' own text rather than the input, and the transcript shows the same
    // text.
    mDialog->settings.SetString(printing::kPageRangesKey, parsed->Text());
    mOut << "pages " << parsed->Text() << "\n";
    return true;
}

bool PrintDialogHost::ChooseReverseOrder(bool reverse, std::string* error) {
    if (!RequireOpen(error))
        return false;
    // Off removes the key instead of storing another value.
    if (reverse)
        mDialog->settings.SetString(printing::kOutputOrderKey, "reverse");
    else
        mDialog->settings.RemoveValue(printing::kOutputOrderKey);
    mOut << "reverse order " << (reverse ? "on" : "off") << "\n";
    return true;
}

bool PrintDialogHost::PerformPanelAction(const std::string& action,
                                         const std::vector<std::string>& arguments,
                                         std::string* error) {
    if (!RequireOpen(error))
        return false;
    if (mDialog->panels.empty()) {
        SetError(error, "no panel is shown for this queue");
        return false;
    }
    // The first panel that knows the action takes it.
    std::string firstError;
    // Panels are asked in order, and later ones are not asked once one takes the action. A panel
    // that throws counts as not done, with "failed: " and the exception's text as its reason.
    for (auto& open : mDialog->panels) {
        std::string why;
        bool done = false;
        try {
            done = open.panel->performUserAction(action, arguments, &why);
        } catch (std::exception const& e) {
            why = std::string("failed: ") + e.what();
        }
        if (done) {
            WritePanels(false);
            return true;
        }
        // Only the first panel's reason is kept; a panel that gives none reads "the action was not
        // done".
        if (firstError.empty())
            firstError = "panel \"" + open.panel->panelName() +
                         "\": " + (why.empty() ? "the action was not done" : why);
    }
    // Written even on failure, so any change a panel made while refusing still shows.
    WritePanels(false);
    SetError(error, firstError);
    return false;
}

bool PrintDialogHost::Show(std::string* error) {
    if (!RequireOpen(error))
        return false;
    ShowPanels();
    WritePanels(true);
    return true;
}

bool PrintDialogHost::Print(const std::string& file, int* jobId, std::string* error) {
    if (!RequireOpen(error))
        return false;
    // Checked before the panels save, so an unreadable file changes no settings.
    if (access(file.c_str(), R_OK) != 0) {
        SetError(error, "cannot read " + file + ": " + std::strerror(errno));
        return false;
    }
    // The panels write their values into the print settings, then may stop the printing.
    for (auto& open : mDialog->panels) {
        std::string why;
        // The first panel that fails to save stops printing; the dialog stays open.
        if (!open.panel->saveValuesAndReturnError(&why)) {
            SetError(error, "panel \"" + open.panel->panelName() + "\" could not save: " + why);
            return false;
        }
    }
    // Every panel saves before any is asked whether to print; a veto also keeps the dialog open.
    for (auto& open : mDialog->panels)
        if (!open.panel->shouldPrint()) {
            SetError(error, "panel \"" + open.panel->panelName() + "\" stopped the printing");
            WritePanels(false);
            return false;
        }
    // Conflicts do not stop the job; they are only noted.
    for (const Conflict& conflict : Conflicts())
        mOut << "printed despite a conflict: " << conflict.key << " " << conflict.choice << ": "
             << conflict.why << "\n";
    // The dialog's paper and orientation are written last, over whatever the panels saved.
    mDialog->pageFormat.StorePaperTicket(mDialog->settings);
    // No panel writes the queue's options: the dialog's paper is the job's.
    if (mDialog->options && !mDialog->pageFormat.GetPaper().customPaper)
        mDialog->settings.SetString("*PageSize", mDialog->pageFormat.GetPaper().ppdPaperName);
    mDialog->settings.SetInteger(kOrientationKey,
                                 static_cast<int>(mDialog->pageFormat.GetOrientation()));

    // The title is mDocumentTitle if set, else the file's base name.
    int job = mSystem.SubmitJob(mDialog->printer, file,
                                mDocumentTitle.empty() ? BaseName(file) : mDocumentTitle,
                                mDialog->settings);
    // A job id of 0 or less counts as refused, and its number is shown as the status.
    if (job <= 0) {
        SetError(error,
                 "the print system did not take the job (status " + std::to_string(job) + ")");
        return false;
    }
    if (jobId)
        *jobId = job;
    mOut << "job " << job << " submitted to " << mDialog->printer.queueName << ": " << file << "\n";
    std::string why;
    if (SavedPrintSettings::IsUsableQueueName(mDialog->printer.queueName)) {
        // Settings are saved only after the job is taken; a failed save is reported, but the print
        // still counts as done.
        if (mSaved.Save(mDialog->printer.queueName, *mDialog->settings.CopyAsDictionary(), &why))
            mOut << "settings saved to " << mSaved.PathFor(mDialog->printer.queueName) << "\n";
        else
            mOut << "settings not saved: " << why << "\n";
    }
    // With true, panels are not asked to hide and are told the window closes without a cancel.
    Close(true);
    mOut << "dialog closed\n";
    return true;
}

std::optional<ControllerStatus> PrintDialogHost::AskControllerStatus() {
    if (!mDialog)
        return std::nullopt;
    // Only a queue with a two-way address is asked; any other gives nothing.
    std::optional<std::string> address = ControllerStatus::TwoWayAddress(mDialog->printer.queueName);
    if (!address)
        return std::nullopt;
    return ControllerStatus::Ask(mSystem, mDialog->printer, *address, mDialog->printer.ppdPath);
}

void PrintDialogHost::ForgetControllerStatus(const ControllerStatus& status) {
    if (mDialog)
        status.Forget(mSystem, mDialog->printer);
}

std::optional<PreviewRequest> PrintDialogHost::PreviewRequestFor(const std::string& document,
                                                                 std::string* error) const {
    if (!RequireOpen(error))
        return std::nullopt;
    PreviewRequest request;
    request.document = document;
    // Job data from every panel is combined in panel order; one panel whose data cannot be parsed
    // fails the whole request.
    for (auto& open : mDialog->panels) {
        std::string xml = open.panel->previewJobData();
        if (xml.empty())
            continue;
        std::string why;
        auto entries = JobDataFile::Parse(xml, why);
        if (!entries) {
            SetError(error, "panel \"" + open.panel->panelName() + "\": " + why);
            return std::nullopt;
        }
        request.jobData.insert(request.jobData.end(), entries->begin(), entries->end());
    }
    const printing::PaperRect& rect = mDialog->pageFormat.GetPaper().unadjustedPaperRect;
    // Paper size is set only for a rectangle with positive width and height; otherwise the request
    // keeps its own values.
    if (rect.right - rect.left > 0 && rect.bottom - rect.top > 0) {
        request.paperWidth = rect.right - rect.left;
        request.paperHeight = rect.bottom - rect.top;
    }
    request.orientation = static_cast<int>(mDialog->pageFormat.GetOrientation());
    return request;
}

bool PrintDialogHost::Preview(const std::string& document, int page, const std::string& image,
                              std::string* error) {
    std::optional<PreviewRequest> request = PreviewRequestFor(document, error);
    if (!request)
        return false;
    // The renderer is kept while the request is equal, so its rendered pages stay. A different
    // document, job data, paper or orientation builds a new one.
    if (!mDialog->preview || !(mDialog->preview->Request() == *request))
        mDialog->preview = std::make_unique<PreviewRenderer>(*request);
    std::string why;
    std::optional<std::string> picture = mDialog->preview->RenderPage(page, &why);
    if (!picture) {
        SetError(error, "no preview of " + document + ": " + why);
        return false;
    }
    std::string shown = *picture;
    if (!image.empty()) {
        std::error_code failed;
        // Overwrites an existing file at image; the transcript then names the copy instead of the
        // renderer's picture.
        std::filesystem::copy_file(*picture, image,
                                   std::filesystem::copy_options::overwrite_existing, failed);
        if (failed) {
            SetError(error, "cannot write " + image + ": " + failed.message());
            return false;
        }
        shown = image;
    }
    auto size = PreviewRenderer::PictureSize(*picture);
    mOut << "preview page " << page << " of " << mDialog->preview->PageCount() << " ("
         << size->first << " x " << size->second << " pixels, " << request->jobData.size()
         << " job-data entries): " << shown << "\n";
    return true;
}

bool PrintDialogHost::Cancel(std::string* error) {
    if (!RequireOpen(error))
        return false;
    Close(false);
    mOut << "dialog closed without printing\n";
    return true;
}

void PrintDialogHost::ShowPanels() {
    for (auto& open : mDialog->panels)
        open.panel->willShow();
}

// With always false, an unchanged description prints only "(panel unchanged)", and nothing at all
// when there are no panels.
void PrintDialogHost::WritePanels(bool always) {
    std::string description = Describe();
    if (!always && description == mLastDescription) {
        if (!description.empty())
            mOut << "  (panel unchanged)\n";
        return;
    }
    mLastDescription = description;
    mOut << description;
}

std::string PrintDialogHost::Describe() const {
    std::string out;
    if (!mDialog)
        return out;
    for (auto& open : mDialog->panels) {
        // A panel that describes nothing gets a placeholder, so every panel appears under its
        // name.
        std::string shown = open.panel->describeForHeadlessHost();
        out += "[" + open.panel->panelName() + "]\n";
        out += shown.empty() ? std::string("  (the panel does not say what it shows)\n")
                             : Indented(shown);
    }
    return out;
}

// Needs an open dialog; every caller checks mDialog first. On cancel, shouldHide's answer is
// ignored, since the dialog closes anyway.
void PrintDialogHost::Close(bool printed) {
    for (auto& open : mDialog->panels) {
        if (!printed)
            open.panel->shouldHide();
        open.panel->printWindowWillClose(!printed);
    }
    // Panels go first, while the callback, settings and session they were handed still live.
    mDialog->panels.clear();
    if (printing::CurrentPrintSession() == &mDialog->session)
        printing::SetCurrentPrintSession(nullptr);
    mDialog.reset();
    // Cleared so the next dialog's first description is not compared with this one's.
    mLastDescription.clear();
}

// Relies on DialogScript's argument counts: each verb that reads args[0] has a minimum of at least
// one.
bool PrintDialogHost::RunAction(const DialogAction& action, std::string* error) {
    const auto& args = action.arguments;
    switch (action.kind) {
    case DialogAction::Kind::Queue:
        return ChooseQueue(args[0], error);
    case DialogAction::Kind::Paper: {
        // Because "custom" picks the custom form, a PPD paper named "custom" cannot be chosen this
        // way.
        if (args[0] != "custom") {
            if (args.size() != 1) {
                SetError(error, "usage: paper NAME | paper custom NAME WIDTH HEIGHT");
                return false;
            }
            return ChoosePaper(args[0], error);
        }
        double width = 0, height = 0;
        if (args.size() != 4 || !ParsePoints(args[2], &width) || !ParsePoints(args[3], &height)) {
            SetError(error, "usage: paper custom NAME WIDTH HEIGHT (points, at most 14400)");
            return false;
        }
        return ChooseCustomPaper(args[1], width, height, error);
    }
    case DialogAction::Kind::Orientation: {
        // Accepts either the name or its digit, so "landscape" and "2" are the same.
        for (int value = 1; value <= 4; ++value)
            if (args[0] == OrientationName(value) || args[0] == std::to_string(value))
                return ChooseOrientation(value, error);
        SetError(error, "unknown orientation \"" + args[0] +
                            "\" (portrait, landscape, reverse-portrait, reverse-landscape)");
        return false;
    }
    case DialogAction::Kind::Copies: {
        int copies = 0;
        if (!ParseInt(args[0], 1, kMaxCopies, &copies)) {
            SetError(error, "copies must be a number from 1 to " + std::to_string(kMaxCopies));
            return false;
        }
        return ChooseCopies(copies, error);
    }
    case DialogAction::Kind::Pages:
        return ChoosePageRanges(args[0] == "all" ? std::string() : args[0], error);
    case DialogAction::Kind::Reverse:
        if (args[0] != "on" && args[0] != "off") {
            SetError(error, "usage: reverse on|off");
            return false;
        }
        return ChooseReverseOrder(args[0] == "on", error);
    case DialogAction::Kind::Option:
        return ChooseOption(args[0], args[1], error);
    case DialogAction::Kind::Panel:
        // The panel action gets the arguments after its own name.
        return PerformPanelAction(args[0], {args.begin() + 1, args.end()}, error);
    case DialogAction::Kind::Show:
        return Show(error);
    case DialogAction::Kind::Print:
        return Print(args[0], nullptr, error);
    case DialogAction::Kind::Cancel:
        return Cancel(error);
    case DialogAction::Kind::Preview: {
        int page = 1;
        // The page is 1 unless given, and at most 1000000.
        if (args.size() > 1 && !ParseInt(args[1], 1, 1000000, &page)) {
            SetError(error, "usage: preview FILE [PAGE [IMAGE]]");
            return false;
        }
        return Preview(args[0], page, args.size() > 2 ? args[2] : std::string(), error);
    }
    }
    // Reached only for a kind the switch does not handle.
    return false;
}

// Lists the queues, then echoes each action after "> ". The first failure stops the script and
// closes any open dialog, and the error names the line and its text. A dialog still open at the
// end is cancelled, so only a "print" action submits a job.
bool PrintDialogHost::Run(const DialogScript& script, std::string* error) {
    LoadPlugIns();
    std::string queues;
    for (auto& name : QueueNames())
        queues += " " + name;
    mOut << "queues:" << (queues.empty() ? " none" : queues) << "\n";
    for (const DialogAction& action : script.Actions()) {
        mOut << "> " << action.text << "\n";
        std::string why;
        if (!RunAction(action, &why)) {
            mOut << "failed: " << why << "\n";
            SetError(error,
                     "line " + std::to_string(action.line) + " (" + action.text + "): " + why);
            if (mDialog) {
                Close(false);
                mOut << "dialog closed without printing\n";
            }
            return false;
        }
    }
    if (mDialog) {
        Close(false);
        mOut << "end of script: dialog closed without printing\n";
    }
    return true;
}

/*
 * Implements the test host: a Host loads the plug-in either through the bundle loader or as an
 * in-process object started with its own bundle, then opens one Dialog per queue, seeded with the
 * settings that Close last kept for that queue. Open keeps only the first panel the plug-in
 * returns. After Open and after each action or step, Flush moves the recording print system's
 * lines and the dialog's log into the transcript, and Describe appends what changed in the panel's
 * description. Normalized makes transcripts comparable by replacing the root path and UUIDs with
 * fixed tokens.
 */
#include "panel/PanelHost.h"

#include <algorithm>
#include <cctype>

#include "BundleFixture.h"

namespace panelhost {

namespace printing = platform::printing;

Dialog::Dialog(RecordingPrintSystem& system, const printing::Printer& printer,
               const cf::Dictionary* savedSettings)
    : session(system), settings(savedSettings ? printing::PrintSettings(*savedSettings)
                                              : printing::PrintSettings()) {
    session.SetCurrentPrinter(printer);
    // Every dialog starts on A4, and SetPaper writes that paper into the settings, including
    // settings rebuilt from a saved dictionary.
    printing::PaperInfo a4;
    a4.ppdPaperName = "A4";
    a4.paperName = "A4";
    a4.unadjustedPaperRect = {-18, -18, 824, 577};
    SetPaper(a4);
}

int Dialog::addObserver(std::string_view name, std::function<void()> handler) {
    int token = nextToken++;
    observers[token] = {std::string(name), std::move(handler)};
    return token;
}

void Dialog::removeObserver(int token) {
    observers.erase(token);
}

void Dialog::Post(std::string_view name) {
    // Handlers are copied first so a handler that adds or removes observers does not disturb the
    // loop over the map; they run in token order, which is registration order.
    std::vector<std::function<void()>> handlers;
    for (auto& [token, observer] : observers)
        if (observer.first == name)
            handlers.push_back(observer.second);
    for (auto& handler : handlers)
        handler();
}

void Dialog::SetPaper(const printing::PaperInfo& paper) {
    format.SetPaper(paper);
    format.StorePaperTicket(settings);
}

Host::Host(RecordingPrintSystem& system, const std::string& bundlePath) : mSystem(system) {
    mPlugIn = platform::pde::PluginLoader::Load(
        bundlePath.empty() ? bundletest::ShippedBundlePath() : bundlePath, &mLoadError);
    if (mPlugIn)
        mPlugInObject = &mPlugIn->PlugIn();
}

Host::Host(RecordingPrintSystem& system, std::unique_ptr<platform::pde::PDEPlugIn> plugIn,
           const std::string& bundlePath)
    : mSystem(system) {
    mOwnBundle = platform::pde::PluginBundle::Open(bundlePath, &mLoadError);
    // The plug-in is kept only if the bundle opens and initWithBundle succeeds; otherwise
    // mPlugInObject stays null and Loaded() reports false.
    if (mOwnBundle && plugIn && plugIn->initWithBundle(*mOwnBundle)) {
        mOwnPlugIn = std::move(plugIn);
        mPlugInObject = mOwnPlugIn.get();
    }
}

Host::~Host() {
    // Panels go before the plug-in that made them.
    mPanel.reset();
    // Each constructor fills only one of the two plug-in owners, so one of the two resets below
    // does nothing.
    mDialog.reset();
    mOwnPlugIn.reset();
    mPlugIn.reset();
}

bool Host::Open(const std::string& queue) {
    // Reopening drops any previous dialog without Close, so its settings are not kept.
    mPanel.reset();
    mDialog.reset();
    mPrinted = false;
    mQueue = queue;
    Note("> open " + queue);
    std::optional<printing::Printer> printer = mSystem.FindPrinter(queue);
    if (!printer || !mPlugInObject) {
        Note("  no such queue");
        return false;
    }
    // Saved is null the first time a queue opens, which gives default settings.
    mDialog = std::make_unique<Dialog>(mSystem, *printer, Saved(queue));
    mDialog->processName = processName;
    auto panels =
        mPlugInObject->PDEPanelsForType(platform::pde::kGeneralPrintDialogTypeID, *mDialog);
    // Flushed before the check, so whatever the plug-in sent or logged while making panels is
    // recorded even when Open fails.
    Flush();
    if (!panels || panels->empty()) {
        // A missing list and an empty list are reported differently.
        Note(panels ? "  no panels" : "  no panel for this queue");
        mDialog.reset();
        return false;
    }
    mPanel = std::move(panels->front());
    // Clearing mShown makes the first Describe print every line as new.
    mShown.clear();
    mPanel->panelView();
    mPanel->willShow();
    Flush();
    Describe();
    return true;
}

std::optional<platform::pde::PanelList> Host::PanelsForType(std::string_view type) {
    if (!mDialog)
        return std::nullopt;
    return mPlugInObject->PDEPanelsForType(type, *mDialog);
}

bool Host::Act(const std::string& action, const std::vector<std::string>& arguments) {
    std::string line = "> " + action;
    for (const std::string& argument : arguments)
        line += " " + argument;
    Note(line);
    std::string error;
    // With no panel the action counts as refused and the error stays empty.
    bool done = mPanel && mPanel->performUserAction(action, arguments, &error);
    if (!done)
        Note("  refused: " + error);
    Flush();
    Describe();
    return done;
}

void Host::Step(const std::string& name) {
    Note("> " + name);
    if (!mPanel)
        return;
    std::string error;
    if (name == "save") {
        mPanel->saveValuesAndReturnError(&error);
    } else if (name == "restore") {
        mPanel->restoreValuesAndReturnError(&error);
    } else if (name == "show") {
        mPanel->willShow();
    } else if (name == "paper-changed") {
        // This relies on mDialog, which Open sets whenever it sets mPanel.
        mDialog->Post(platform::pde::kPrintDestinationPaperDidChangeNotification);
    } else if (name == "print") {
        mPanel->saveValuesAndReturnError(&error);
        // Saving comes first; mPrinted then decides whether Close tells the panel the dialog was
        // cancelled.
        mPrinted = mPanel->shouldPrint();
    }
    Flush();
    Describe();
}

void Host::Close() {
    Note("> close");
    if (mPanel)
        mPanel->printWindowWillClose(!mPrinted);
    Flush();
    if (mDialog)
        SetSaved(mQueue, mDialog->settings.CopyAsDictionary().get());
    mPanel.reset();
    mDialog.reset();
}

const cf::Dictionary* Host::Saved(const std::string& queue) const {
    auto found = mSaved.find(queue);
    return found == mSaved.end() ? nullptr : found->second.get();
}

void Host::SetSaved(const std::string& queue, const cf::Dictionary* settings) {
    // Retained gives the map its own reference, so the caller's dictionary may be released.
    mSaved[queue] = cf::Ref<const cf::Dictionary>::Retained(settings);
}

void Host::Note(const std::string& line) {
    mLines.push_back(line);
}

void Host::Flush() {
    for (const std::string& line : mSystem.lines)
        mLines.push_back("  " + line);
    mSystem.lines.clear();
    if (mDialog) {
        for (const std::string& line : mDialog->logLines)
            mLines.push_back("  log " + line);
        mDialog->logLines.clear();
    }
}

void Host::Describe() {
    if (!mPanel)
        return;
    std::string text = mPanel->describeForHeadlessHost();
    std::vector<std::string> shown;
    size_t start = 0;
    // A trailing newline adds no empty last line, but "a\n\nb" yields "a", "", "b".
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        shown.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // Lines are compared by membership only, so a reordered description reads as unchanged.
    bool changed = false;
    for (const std::string& line : mShown)
        if (std::find(shown.begin(), shown.end(), line) == shown.end()) {
            mLines.push_back("  | - " + line);
            changed = true;
        }
    for (const std::string& line : shown)
        if (std::find(mShown.begin(), mShown.end(), line) == mShown.end()) {
            mLines.push_back("  | " + line);
            changed = true;
        }
    if (!changed)
        mLines.push_back("  | (unchanged)");
    mShown = std::move(shown);
}

std::string Host::Transcript() const {
    std::string text;
    for (const std::string& line : mLines)
        text += line + "\n";
    return text;
}

namespace {

bool IsUUIDAt(const std::string& text, size_t at) {
    // Hex groups of 8-4-4-4-12 joined by hyphens, 36 characters in all, in either letter case.
    static constexpr int kGroups[] = {8, 4, 4, 4, 12};
    size_t i = at;
    for (int g = 0; g < 5; ++g) {
        for (int k = 0; k < kGroups[g]; ++k, ++i)
            if (i >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i])))
                return false;
        if (g < 4 && (i >= text.size() || text[i++] != '-'))
            return false;
    }
    return true;
}

} // namespace

std::string Normalized(std::string text, const std::string& root) {
    if (!root.empty())
        for (size_t at = text.find(root); at != std::string::npos; at = text.find(root, at))
            text.replace(at, root.size(), "<ROOT>");
    std::string out;
    for (size_t i = 0; i < text.size();) {
        if (IsUUIDAt(text, i)) {
            out += "<ID>";
            // Skips the whole 36-character UUID just matched.
            i += 36;
        } else {
            out += text[i++];
        }
    }
    return out;
}

} // namespace panelhost

// VextaFeaturesPDE: initialization and the host's lifecycle calls.
#include "panel/VextaFeaturesPDE.h"

#include "KWOUtils/CString.h"
#include "PPDX/PPDObjects/Controls/PPDXControls.h"
#include "PPDX/PPDObjects/Controls/PPDXJobNote.h"
#include "PPDX/PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDX/PPDObjects/Controls/_PopupItem.h"
#include "PPDX/PPDObjects/KWOPPD.h"
#include "credentials/BundleID.h"
#include "joboutput/JobDataFile.h"
#include "joboutput/KWOJobTicket.h"
#include "joboutput/PrintSettingsTicket.h"
#include "panel/AddressController.h"
#include "panel/ConstraintGreying.h"
#include "panel/ControlsView.h"
#include "panel/PDEBundle.h"
#include "panel/PDEData.h"
#include "panel/PanelAlerts.h"
#include "panel/PanelViewFactory.h"
#include "panel/UI_Panel.h"
#include "platform/Log.h"
#include "platform/SystemFacts.h"
#include "platform/cf/CFArray.h"
#include "platform/cf/CFBoolean.h"
#include "platform/cf/CFData.h"
#include "platform/cf/CFString.h"
#include "platform/cf/CFURL.h"
#include "platform/pde/PDEPluginCallback.h"
#include "platform/pde/PluginBundle.h"
#include "platform/printing/PageFormat.h"
#include "platform/printing/PrintSession.h"
#include "platform/printing/PrintSettings.h"
#include "platform/printing/Printer.h"
#include "printercomm/PrinterListFile.h"
#include "printercomm/ServerDataCallbacks.h"
#include "printercomm/ServerDataExchange.h"

#include <strings.h>

#include <cstring>

// Set at the end of a successful initWithCallback; the destructor clears it only while it still
// points to that instance.
VextaFeaturesPDE* sVextaFeaturesPDE = nullptr;

namespace {

// Holds the PPD's PC file name in the print settings, so a later dialog can tell whether they were
// last written for this same PPD.
constexpr const char* kPCFileNameKey = "PCFILENAME";
constexpr const char* kCustomPaperKey = "com.apple.print.PaperInfo.PMCustomPaper";
constexpr const char* kPaperNameKey = "com.apple.print.PaperInfo.PMPaperName";
constexpr const char* kPPDPaperNameKey = "com.apple.print.PaperInfo.ppd.PMPaperName";

// The plug-in's log lines go to the host's logger.
void ForwardLogLine(void* context, const char* line) {
    // The context is the host callback passed to SetLogSink in initWithCallback.
    static_cast<platform::pde::PDEPluginCallback*>(context)->log(line);
}

// The names the bundle's printer list accepts, as an array (a single name
// may stand alone); null when the list has none.
cf::Ref<const cf::Array> AcceptedNames(const platform::pde::PluginBundle* bundle) {
    // A single name string is wrapped into a one-element array. No bundle, no contents URL, no
    // names or a value of any other type gives null.
    if (!bundle)
        return {};
    auto contents = cf::Adopt(cf::URL::CreateWithFileSystemPath(bundle->ContentsPath(), true));
    if (!contents)
        return {};
    PrinterListFile list(*contents);
    const cf::Object* names = list.GetPCFileName();
    if (!names)
        return {};
    if (auto* array = cf::As<cf::Array>(names))
        return cf::Ref<const cf::Array>::Retained(array);
    if (cf::As<cf::String>(names))
        return cf::Adopt(cf::Array::Create({names}));
    return {};
}

} // namespace

std::unique_ptr<VextaFeaturesPDE>
VextaFeaturesPDE::Create(platform::pde::PDEPluginCallback& callback,
                         const platform::pde::PluginBundle* bundle) {
    // When initWithCallback fails, the unique_ptr destroys the half-built panel, so the destructor
    // has to cope with whatever init left set.
    std::unique_ptr<VextaFeaturesPDE> panel(new VextaFeaturesPDE);
    if (!panel->initWithCallback(callback, bundle))
        return nullptr;
    return panel;
}

bool VextaFeaturesPDE::initWithCallback(platform::pde::PDEPluginCallback& callback,
                                        const platform::pde::PluginBundle* bundle) {
    // The work runs in a fixed order: host facts, printer, document, file check, data, views,
    // observers, then a first restore and sync.
    automationCalled = 0;
    customPageSize = 0;
    mIsBonjourPrinter = false;
    isDocumentPrinting = false;
    pdePluginCallbackObject = &callback;
    // This library's copy of the process-wide facts follows the host's.
    platform::SetLogSink(&ForwardLogLine, &callback);
    platform::SetHostBundleIdentifier(callback.hostBundleIdentifier());
    platform::SetHostProcessName(callback.hostProcessName());
    platform::SetSystemTextEncoding(callback.systemTextEncoding());
    platform::SetApplicationTextEncoding(callback.applicationTextEncoding());
    std::optional<platform::printing::Printer> queue = callback.PMPrinter();
    if (!queue) {
        platform::Log("VextaFeaturesPDE: no printer");
        return false;
    }
    printer = std::make_unique<platform::printing::Printer>(*queue);

    const std::string& uri = printer->deviceURI;
    // Bonjour when the device URI starts with "dnssd" or "mdns".
    mIsBonjourPrinter = uri.starts_with("dnssd") || uri.starts_with("mdns");

    mBundle = bundle;
    mySession = callback.printSession();
    platform::printing::SetCurrentPrintSession(mySession);
    const std::string ppdPath = printer->ppdPath;

    // Checked against the file before it is parsed; a failure is acted on
    // only after the print settings learnt the document's name.
    bool listed = false;
    // listed stays false when there is no bundle or the bundle names no PPD files, and then init
    // fails further down.
    if (cf::Ref<const cf::Array> names = AcceptedNames(bundle)) {
        auto url = cf::Adopt(cf::URL::CreateWithFileSystemPath(ppdPath, false));
        listed = url && PPDX::ValidateFileName(url.get(), names.get());
    }

    myppd = new KWOPPD(FileRef(ppdPath), kParseOrphans | kParseHidden);

    printSettings = callback.printSettings();
    // mShouldRestore becomes 1 only when the stored name matches this PPD's without regard to
    // case; the current name is stored either way.
    if (const char* pcFileName = myppd->PCFileName(); pcFileName && printSettings) {
        std::optional<std::string> saved = printSettings->GetString(kPCFileNameKey);
        if (saved && strcasecmp(saved->c_str(), pcFileName) == 0)
            mShouldRestore = 1;
        printSettings->SetString(kPCFileNameKey, pcFileName);
    }

    // A PPD with no maker version, or an empty one, is refused as well; the document is released
    // and the pointer cleared for the destructor.
    if (!listed || !myppd->MakerVersion() || !*myppd->MakerVersion()) {
        platform::Log("VextaFeaturesPDE: no panel for queue %s", printer->queueName.c_str());
        myppd->Release();
        myppd = nullptr;
        return false;
    }

    myPDEData = std::make_unique<PDEData>(myppd, printer->queueName, mySession);
    myPDEData->SetPageFormat(callback.pageFormat());
    myPDEData->SetPrintSettings(printSettings);
    if (bundle)
        myPDEData->SetBundle(bundle->Path());

    myBundleVersion = bundle ? bundle->Version() : std::string();
    sVextaFeaturesPDE = this;
    SetServerDataCallbackErrorDialog(this);
    SetServerDataCallbackWaitRunner(this);

    PanelViewFactory& views = CurrentPanelViewFactory();
    // The UI panel gets the data and the controls view; the address controller stays owned here in
    // bonjourViewRef, and the panel gets only a pointer.
    myUi_Panel = std::make_unique<UI_Panel>(myPDEData.get(), views.CreateControlsView(*this));
    bonjourViewRef = views.CreateAddressController(*this);
    myUi_Panel->setsBonjourModuleController(bonjourViewRef.get());
    // A paper the module chose is the dialog's paper too.
    myUi_Panel->SetPaperChosenHandler([this](const std::string& paper) {
        if (pdePluginCallbackObject)
            pdePluginCallbackObject->willChangePPDOptionKeyValue("PageSize", paper);
    });
    // The locale is sent only when gServerLanguage is longer than one character.
    if (gServerLanguage.size() > 1)
        Exchange().SendLocaleCode(*printer);

    // The tokens are kept so the destructor can remove both observers.
    mObservers.push_back(
        callback.addObserver(platform::pde::kPrintDestinationPaperDidChangeNotification,
                             [this] { updateDestinationSheet(); }));
    mObservers.push_back(callback.addObserver(platform::pde::kPrintInfoDidChangeNotification,
                                              [this] { printInfoDidChange(); }));

    // The first restore still sees mShouldRestore as the name check left it; after that it is 1,
    // so later restores apply saved values whenever the panel wrote them.
    restoreValuesAndReturnError(nullptr);
    Sync();
    mShouldRestore = 1;
    return true;
}

VextaFeaturesPDE::~VextaFeaturesPDE() {
    // Observers go first, so no notification reaches a panel that is partly torn down. The UI
    // panel goes before the document and data it points into.
    if (pdePluginCallbackObject)
        for (int token : mObservers)
            if (token != 0)
                pdePluginCallbackObject->removeObserver(token);
    myUi_Panel.reset();
    if (myppd) {
        // The global document pointer is cleared only when it points at this panel's document.
        if (mPPD == myppd)
            mPPD = nullptr;
        myppd->Release();
    }
    myPDEData.reset();
    bonjourViewRef.reset();
    if (sVextaFeaturesPDE == this) {
        sVextaFeaturesPDE = nullptr;
        SetServerDataCallbackErrorDialog(nullptr);
        SetServerDataCallbackWaitRunner(nullptr);
    }
    // Each global hook is cleared only while it still refers to this instance's session or
    // callback.
    if (platform::printing::CurrentPrintSession() == mySession)
        platform::printing::SetCurrentPrintSession(nullptr);
    if (platform::LogSinkContext() == pdePluginCallbackObject)
        platform::SetLogSink(nullptr, nullptr);
}

// Re-reads the session, settings, page format and printer from the host; the printer is
// overwritten only when the host reports one. Most entry points call this first.
void VextaFeaturesPDE::Refresh() {
    if (!pdePluginCallbackObject)
        return;
    mySession = pdePluginCallbackObject->printSession();
    platform::printing::SetCurrentPrintSession(mySession);
    printSettings = pdePluginCallbackObject->printSettings();
    if (std::optional<platform::printing::Printer> queue = pdePluginCallbackObject->PMPrinter())
        *printer = *queue;
    if (myPDEData) {
        myPDEData->SetPrintSession(mySession);
        myPDEData->SetPrintSettings(printSettings);
        myPDEData->SetPageFormat(pdePluginCallbackObject->pageFormat());
    }
}

CustomizePaneController* VextaFeaturesPDE::ControlsView() const {
    return myUi_Panel ? myUi_Panel->ControlsView() : nullptr;
}

std::string VextaFeaturesPDE::panelName() {
    // The title is looked up once and then served from the cache.
    if (!thePDEName)
        thePDEName = mBundle ? mBundle->LocalizedString("PDE Panel Title", {}, "Vexta Features")
                             : std::string("Vexta Features");
    return *thePDEName;
}

std::string VextaFeaturesPDE::panelKind() {
    return std::string(kVextaBundleIdentifier);
}

void* VextaFeaturesPDE::panelView() {
    // The view is made once; later calls return the same pointer, even a null one.
    if (!mViewMade) {
        mViewMade = true;
        outputBinsView = CurrentPanelViewFactory().CreatePanelView(*this);
    }
    return outputBinsView;
}

std::vector<std::string> VextaFeaturesPDE::supportedPPDOptionKeys() {
    return mBundle ? mBundle->SupportedPPDKeys() : std::vector<std::string>();
}

// Empty when there is no document, when the key or choice is empty, or when the pair is not
// constrained. Otherwise the tooltip names the excluding option or, when none is found, this
// panel.
std::string VextaFeaturesPDE::choiceConflict(std::string_view key, std::string_view choice) {
    if (!myppd || key.empty() || choice.empty())
        return {};
    const std::string keyword = key.starts_with('*') ? std::string(key) : "*" + std::string(key);
    const std::string option(choice);
    if (!myppd->IsKVConstrained(keyword.c_str(), option.c_str()))
        return {};
    std::string excludedBy = ConstraintGreying::ExcludedBy(*myppd, keyword.c_str(), option.c_str());
    return ConstraintGreying::ToolTip(excludedBy.empty() ? panelName() : excludedBy);
}

bool VextaFeaturesPDE::shouldShowHelp() {
    // No help viewer on this platform: a help book named in Info.plist cannot
    // be opened, so the host shows its own help.
    return true;
}

bool VextaFeaturesPDE::shouldHide() {
    return true;
}

std::string VextaFeaturesPDE::currentIPAddress() const {
    return bonjourViewRef ? bonjourViewRef->printerIPField() : std::string();
}

void VextaFeaturesPDE::setValueToPrintSettings(std::string_view inputSlot) {
    Refresh();
    if (printSettings)
        printSettings->SetString("InputSlot", inputSlot);
}

void VextaFeaturesPDE::DefaultsButton() {
    if (myUi_Panel)
        myUi_Panel->ResetControlsToDefault();
}

void VextaFeaturesPDE::resetJPServerpresetKeys() {
    if (!myppd || !myppd->GetControls())
        return;
    bool exact = true;
    // The three preset notes are emptied; a note that does not exist is skipped.
    for (const char* keyword : {"*PresetType", "*PresetName", "*PresetTimestampModified"})
        if (PPDXJobNote* note = myppd->GetControls()->FindJobNote(keyword, exact))
            note->SetNotes("");
}

bool VextaFeaturesPDE::restoreValuesAndReturnError(std::string* /*error*/) {
    if (!myUi_Panel || !myppd)
        return true;
    Refresh();
    // Print settings count as written by this panel when they hold *KWDuplex.
    const bool savedByPanel = printSettings && printSettings->GetValue("*KWDuplex") != nullptr;
    cf::Ref<const cf::Dictionary> values =
        printSettings ? printSettings->CopyAsDictionary() : cf::Ref<const cf::Dictionary>();

    // Defaults are set when the panel did not write the settings, and again whenever there is a
    // dictionary, so saved values always start from defaults.
    if (!savedByPanel)
        myUi_Panel->ResetControlsToDefault();
    if (values) {
        myUi_Panel->ResetControlsToDefault();
        // Settings this panel never wrote would restore the keys some other
        // writer left, not the user's last choices: they stay at defaults.
        if (mShouldRestore && savedByPanel)
            myppd->SetAllValues(values.get());
    }
    if (myPDEData->isBIDIEnabled())
        myUi_Panel->makeJobNotesForSpecialControls();
    // With no shortcuts in the tree, the controls are reset to defaults once more instead of being
    // drawn and restored.
    if (UI_Panel::TheTree().shortcutCount > 0) {
        myUi_Panel->DrawUserPane();
        myPDEData->SetPrintSettings(printSettings);
        myPDEData->RestoreNonPSSettings();
    } else {
        myUi_Panel->ResetControlsToDefault();
    }
    updateUI();
    willShow();
    // Always reports success.
    return true;
}

bool VextaFeaturesPDE::PaperTicketSaysCustom(std::string* paperName) const {
    const cf::Dictionary* ticket =
        printSettings ? printSettings->GetDictionary(platform::printing::kPaperInfoTicketKey)
                      : nullptr;
    if (!ticket)
        return false;
    // The paper name is written back to the caller whenever the ticket has one, even when the flag
    // then decides.
    if (auto* name = ticket->GetValueAs<cf::String>(kPaperNameKey))
        *paperName = name->ToUTF8();
    // An explicit custom flag wins outright.
    if (auto* flag = ticket->GetValueAs<cf::Boolean>(kCustomPaperKey))
        return flag->Value();
    // No flag: custom when no paper of the PPD has the ticket's paper name.
    std::string name = paperName->empty() ? std::string() : *paperName;
    // The PPD paper name, when present, replaces the host paper name for the lookup.
    if (auto* ppdName = ticket->GetValueAs<cf::String>(kPPDPaperNameKey))
        name = ppdName->ToUTF8();
    if (name.empty() || !myppd || !myppd->GetControls())
        return false;
    ScopedDisplayOptions all(3);
    bool exact = true;
    PPDXPopupControl* pageSize = myppd->GetControls()->FindPopup("*PageSize", exact);
    // Without a *PageSize popup any named paper counts as custom.
    if (!pageSize)
        return true;
    // Matching is without regard to case. Example: a ticket name "letter" against an item "Letter"
    // means not custom.
    for (_PopupItem* item = pageSize->FirstItem(); item; item = pageSize->NextItem())
        if (item->keyword && static_cast<const char*>(*item->keyword) &&
            strcasecmp(static_cast<const char*>(*item->keyword), name.c_str()) == 0)
            return false;
    return true;
}

void VextaFeaturesPDE::willShow() {
    if (!myUi_Panel || !myppd)
        return;
    Refresh();
    std::string paperName;
    bool custom = PaperTicketSaysCustom(&paperName);
    const cf::Dictionary* ticket =
        printSettings ? printSettings->GetDictionary(platform::printing::kPaperInfoTicketKey)
                      : nullptr;
    // customPageSize is 1 only when the ticket also has a paper name; the stored name falls back
    // to "Custom" when it is empty.
    if (custom && ticket && ticket->GetValueAs<cf::String>(kPaperNameKey)) {
        customPageSize = 1;
        mCustomPapername = paperName.empty() ? std::string("Custom") : paperName;
    } else {
        customPageSize = 0;
    }

    // The automation file is loaded only on the first willShow of this instance.
    if (automationCalled == 0)
        loadAutomationFileAndLoadPrintSetting();
    automationCalled = 1;

    // GetOSPageSize returns true when the host's paper is not in the PPD. Otherwise custom paper
    // is turned off and *KWPrintSize is set again to its own value when that value is between 1
    // and its item count.
    if (!myUi_Panel->GetOSPageSize()) {
        myPDEData->SetCustomPaper(false);
        bool exact = true;
        if (PPDXPopupControl* printSize = myppd->GetControls()->FindPopup("*KWPrintSize", exact)) {
            long value = printSize->GetValue();
            if (value >= 1 && value <= printSize->ItemCount())
                printSize->SetValue(value);
        }
    } else {
        myPDEData->SetCustomPaper(true);
    }
    SelectPrimaryPaperFeed();
    myUi_Panel->DrawUserPane();
    myUi_Panel->Show();
    // The model name is set only when none is shown yet.
    ShowModelName(true);
}

void VextaFeaturesPDE::SelectPrimaryPaperFeed() {
    char feed[PDEData::kPaperFeedSize] = {};
    myPDEData->GetPrimayPaperFeedFromOS(feed, sizeof feed);
    // Nothing is selected when the host gives no feed name.
    if (feed[0] == '\0' || !myppd->GetControls())
        return;
    bool exact = true;
    if (PPDXPopupControl* slot = myppd->GetControls()->FindPopup("*InputSlot", exact))
        slot->SetKeywordSelect(feed, true);
}

std::string VextaFeaturesPDE::ShortModelName(std::string_view name) {
    // Counted in characters: a cut never splits one.
    std::size_t characters = 0, end = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if ((static_cast<unsigned char>(name[i]) & 0xC0) == 0x80)
            continue;
        // The limit is checked at each lead byte, so end lands on the first byte of the first
        // character past the limit.
        if (characters == kModelNameLimit) {
            end = i;
            break;
        }
        ++characters;
        end = name.size();
    }
    if (end >= name.size())
        return std::string(name);
    std::string_view head = name.substr(0, end);
    std::size_t blank = head.find_last_of(' ');
    if (blank == std::string_view::npos || blank == 0)
        return std::string(head);
    return std::string(head.substr(0, blank));
}

void VextaFeaturesPDE::ShowModelName(bool onlyWhenEmpty) {
    if (onlyWhenEmpty && !mPrinterName.empty())
        return;
    mPrinterName = printer ? ShortModelName(printer->makeAndModel) : std::string();
}

void VextaFeaturesPDE::updateUI() {
    if (!myUi_Panel)
        return;
    Refresh();
    SelectPrimaryPaperFeed();
    myUi_Panel->DrawUserPane();
    ShowModelName(false);
    if (bonjourViewRef) {
        std::string address = myPDEData->GetSolvanePrinterAddress();
        // An address that comes from the queue is not shown, so the field is left empty.
        if (myPDEData->AddressFromQueue())
            address.clear();
        bonjourViewRef->setprinterIPField(address);
    }
}

void VextaFeaturesPDE::StoreAddressAndBiDi(std::string_view address) {
    if (myPDEData && bonjourViewRef)
        myPDEData->SetSolvanePrinterAddress(address, bonjourViewRef->BIDIStatusON());
}

bool VextaFeaturesPDE::saveValuesAndReturnError(std::string* /*error*/) {
    if (!myUi_Panel)
        return true;
    Refresh();
    myPDEData->SetPrintSettings(printSettings);
    myPDEData->SaveNonPSSettings();
    if (myPDEData->isBIDIEnabled())
        myUi_Panel->makeJobNotesForSpecialControls();
    // The address and two-way state are stored from what the field shows right now.
    if (bonjourViewRef)
        StoreAddressAndBiDi(bonjourViewRef->printerIPField());
    // Sync rebuilds the job data after the settings are saved.
    Sync();
    return true;
}

bool VextaFeaturesPDE::OutputJobData(bool forPrinting) {
    Refresh();
    if (!printSettings || !myPDEData)
        return false;
    PrintSettingsTicket settingsTicket(mySession, printSettings);
    auto key = cf::Adopt(CreatePostscriptDataFileKey());
    KWOJobTicket ticket(&settingsTicket, printSettings, key.get());
    myPDEData->OutPostscriptData(&ticket, mySession);
    ticket.SavePPDForAllKeys(myppd, key.get());
    // On systems below minor version 7 the ticket is saved directly and false is returned; Sync,
    // which passes false, saves nothing on later systems.
    const bool direct = platform::SystemMinorVersion() < 7;
    if (direct) {
        ticket.Save();
        return false;
    }
    if (!forPrinting)
        return false;
    const cf::Data* data = ticket.Save();
    if (!data)
        return false;
    // The property list's snippets are base64 data: its text is ASCII already.
    SendCommand(kCommandPSTempFileName, ticket.FileName());
    // The file name is sent first and its result is not checked; true only when the data write
    // returns 0.
    return SendCommand(kCommandWritePSTemp, data->View()) == 0;
}

std::string VextaFeaturesPDE::previewJobData() {
    if (!myUi_Panel)
        return {};
    Refresh();
    if (!printSettings || !myPDEData)
        return {};
    // Built on a copy: the dialog's settings keep no trace of a preview.
    auto settings = printSettings->CopyAsDictionary();
    platform::printing::PrintSettings scratch(*settings);
    PrintSettingsTicket settingsTicket(mySession, &scratch);
    auto key = cf::Adopt(CreatePostscriptDataFileKey());
    KWOJobTicket ticket(&settingsTicket, &scratch, key.get());
    myPDEData->OutPostscriptData(&ticket, mySession, true);
    std::string xml;
    // An empty string when the ticket has no entries or cannot be written out.
    if (ticket.EntryCount() == 0 || !JobDataFile::Write(ticket.Entries(), xml))
        return {};
    return xml;
}

void VextaFeaturesPDE::Sync() {
    OutputJobData(false);
}

bool VextaFeaturesPDE::shouldPrint() {
    // The fault check runs only after the data was sent. When the alert returns false the print is
    // stopped; with no view the print goes on.
    if (OutputJobData(true)) {
        // A job without its data must not go unnoticed.
        std::string const fault = SetUpFaultSeen();
        if (!fault.empty()) {
            platform::Log("The job data cannot reach the job: %s", fault.c_str());
            CustomizePaneController* view = ControlsView();
            if (view && !view->runAlert(JobDataFaultAlert(fault)))
                return false;
        }
    }
    isDocumentPrinting = true;
    platform::Log("Document is now sent for printing");
    return true;
}

void VextaFeaturesPDE::printWindowWillClose(bool /*userCanceled*/) {
    // When the dialog closes without printing, a ticket is still built and saved.
    if (!isDocumentPrinting && myPDEData) {
        Refresh();
        if (printSettings) {
            PrintSettingsTicket settingsTicket(mySession, printSettings);
            auto key = cf::Adopt(CreatePostscriptDataFileKey());
            KWOJobTicket ticket(&settingsTicket, printSettings, key.get());
            myPDEData->OutPostscriptData(&ticket, mySession);
            ticket.Save();
        }
    }
    // Deletion of the server data file is requested whether or not a document was printed.
    if (printer)
        Exchange().SendDeleteServerDataFile(*printer);
    if (myPDEData && bonjourViewRef)
        StoreAddressAndBiDi(bonjourViewRef->printerIPField());
    platform::Log("Print window is set to close itself");
}

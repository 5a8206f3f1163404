// VextaFeaturesPDE: the full-properties button with its two-way hand-shake,
// the busy-printer test, the commands to the queue and the automation presets.
#include "panel/VextaFeaturesPDE.h"

#include "PPDX/PPDObjects/Controls/PPDXControls.h"
#include "PPDX/PPDObjects/Controls/PPDXJobNote.h"
#include "PPDX/PPDObjects/KWOPPD.h"
#include "panel/AddressController.h"
#include "panel/ControlsView.h"
#include "panel/PDEData.h"
#include "panel/PanelAlerts.h"
#include "panel/UI_Panel.h"
#include "platform/Log.h"
#include "platform/cf/CFDictionary.h"
#include "platform/cf/CFString.h"
#include "platform/printing/PrintSession.h"
#include "platform/printing/PrintSettings.h"
#include "platform/printing/PrintSystem.h"
#include "platform/printing/Printer.h"
#include "platform/printing/SetUpFault.h"
#include "printercomm/PlistParser.h"
#include "printercomm/ServerCommands.h"
#include "printercomm/ServerDataCallbacks.h"
#include "printercomm/ServerDataExchange.h"
#include "printercomm/WaitClock.h"

#include <chrono>
#include <cstring>

namespace {

// Runs the full-properties button and the two-way hand-shake that comes before it: the queue's
// last set-up fault and a busy printer are checked first, an alert asks whether to go on with
// two-way off, and then the controller is asked for server data, whose outcome picks how the
// job-properties window opens. Every wait sleeps on one clock, the one given to SetWaitClock or
// else the system clock. Each alert stores its answer in mContinueBiDiOff; callers set it to
// pending before asking and read it afterwards. Commands, file waits and deletions each go through
// a fresh ServerDataExchange.
SystemWaitClock sSystemClock;
WaitClock* sClock = nullptr;

WaitClock& Clock() {
    return sClock ? *sClock : sSystemClock;
}

// A processing queue with an empty message is polled 180 times at this step, so the busy test can
// wait about 18 seconds.
constexpr std::chrono::milliseconds kBusyPollStep{100};
// The verdict loop reads at waited = 0, 50, … 2000 ms, which is 41 reads, and sleeps after each
// one, about 2.05 seconds in all.
constexpr std::chrono::milliseconds kVerdictStep{50};
constexpr std::chrono::milliseconds kVerdictLimit{2000};

} // namespace

void VextaFeaturesPDE::SetWaitClock(WaitClock* clock) {
    sClock = clock;
    // The server-data callbacks of the module wait by the same clock.
    SetServerDataCallbackClock(clock);
}

// The exchange uses the session's print system, or the current one when there is no session; the
// panel serves as both its alert dialog and its wait runner.
ServerDataExchange VextaFeaturesPDE::Exchange() {
    platform::printing::PrintSystem& system =
        mySession ? mySession->System() : platform::printing::CurrentPrintSystem();
    return ServerDataExchange(system, Clock(), this, this);
}

// Without a controls view the wait runs inline, with a cancellation that nothing ever triggers.
WaitResult
VextaFeaturesPDE::RunReplyWait(const std::function<WaitResult(WaitCancellation&)>& wait) {
    if (CustomizePaneController* view = ControlsView())
        return view->RunReplyWait(wait);
    WaitCancellation never;
    return wait(never);
}

// Returns -1 when there is no printer; otherwise it returns the exchange's send result.
int VextaFeaturesPDE::SendCommand(std::string_view title, std::string_view content) {
    if (!printer)
        return -1;
    return Exchange().Send(*printer, ServerCommand{std::string(title), std::string(content)});
}

void VextaFeaturesPDE::showBiDiError() {
    CustomizePaneController* view = ControlsView();
    // A missing view counts as cancel, as does a refused alert.
    mContinueBiDiOff = view && view->runAlert(BiDiAlert()) ? kBiDiContinue : kBiDiCancel;
}

void VextaFeaturesPDE::showSetUpFault(const std::string& fault) {
    platform::Log("Two-way communication cannot work: %s", fault.c_str());
    CustomizePaneController* view = ControlsView();
    mContinueBiDiOff = view && view->runAlert(SetUpFaultAlert(fault)) ? kBiDiContinue : kBiDiCancel;
}

std::string VextaFeaturesPDE::SetUpFaultSeen() {
    platform::printing::PrintSystem& system =
        mySession ? mySession->System() : platform::printing::CurrentPrintSystem();
    // The last command's own verdict, when the scheduler runs it within a
    // short while; a slow queue gives none.
    platform::printing::CommandOutcome outcome;
    // The loop stops early once the outcome carries a fault or is marked processed, and then
    // returns that fault, which is empty when the command went through.
    for (auto waited = std::chrono::milliseconds(0); waited <= kVerdictLimit;
         waited += kVerdictStep) {
        outcome = system.LastCommandOutcome();
        if (!outcome.setUpFault.empty() || outcome.processed)
            return outcome.setUpFault;
        Clock().Sleep(kVerdictStep);
    }
    // Meanwhile the queue's message tells what its earlier commands met.
    std::optional<platform::printing::Printer> now =
        printer ? system.FindPrinter(printer->queueName) : std::nullopt;
    return now ? platform::printing::SetUpFaultIn(now->stateMessage) : std::string();
}

void VextaFeaturesPDE::SwitchBiDiOff() {
    // The flag is read back from the address view after being cleared, so the stored address and
    // flag match the view; with no view the flag stored is false.
    if (bonjourViewRef)
        bonjourViewRef->setBIDIStatusON(false);
    if (myPDEData)
        myPDEData->SetSolvanePrinterAddress("", bonjourViewRef ? bonjourViewRef->BIDIStatusON()
                                                               : false);
}

bool VextaFeaturesPDE::isPrinterBusyWithPrinting() {
    using platform::printing::PrinterState;
    // Refresh comes first so that the queue name and the session are current.
    Refresh();
    if (!printer || !mySession)
        return false;
    platform::printing::PrintSystem& system = mySession->System();
    std::optional<platform::printing::Printer> now = system.FindPrinter(printer->queueName);
    PrinterState state = now ? now->state : printer->state;
    if (state == PrinterState::Idle)
        return false;
    // Any state other than idle or processing, such as stopped, counts as busy at once and shows
    // no alert; launchFullProperties then asks itself.
    if (state != PrinterState::Processing)
        return true;
    // Polling happens only when the queue was found and has no message; a processing queue with a
    // message, or one not found, goes straight to the alert.
    if (now && now->stateMessage.empty()) {
        for (int poll = 0; poll < kBusyPolls; ++poll) {
            Clock().Sleep(kBusyPollStep);
            std::optional<platform::printing::Printer> again =
                system.FindPrinter(printer->queueName);
            if (again && again->state == PrinterState::Idle)
                return false;
        }
    }
    // The answer is reset to pending so that showBiDiError's verdict is the one the caller reads.
    mContinueBiDiOff = kBiDiDialogPending;
    showBiDiError();
    return true;
}

bool VextaFeaturesPDE::WaitForFileToBeCreated(std::string_view identifier,
                                              const std::string& replyPath) {
    return Exchange().WaitForFileToBeCreated(identifier, replyPath);
}

bool VextaFeaturesPDE::sendUpdateCommandToQDXWithCommand(std::string_view commandText) {
    if (!printer || !myPDEData)
        return false;
    return Exchange().sendUpdateCommandToQDXWithCommand(*printer, currentIPAddress(),
                                                        myPDEData->LocalPPDPath(), commandText);
}

bool VextaFeaturesPDE::deleteFileCommandToQDX(std::string_view replyPath) {
    return printer && Exchange().deleteFileCommandToQDX(*printer, replyPath);
}

void VextaFeaturesPDE::getDynamicPPDKeys() {
    // The key list is left empty when there is no PPD; a longer list is cut to 1023 characters and
    // always ends in a NUL.
    mDynamicPPDKeys[0] = '\0';
    if (!myppd)
        return;
    std::string keys = CollectDynamicPPDKeys(*myppd);
    std::size_t length = std::min(keys.size(), kDynamicPPDKeysSize - 1);
    std::memcpy(mDynamicPPDKeys, keys.data(), length);
    mDynamicPPDKeys[length] = '\0';
}

void VextaFeaturesPDE::launchFullProperties() {
    if (!myUi_Panel || !myPDEData || !printer)
        return;
    Refresh();
    // The order is: a known set-up fault first, because the full request would only wait out its
    // limit, and then the busy test; either one, when answered with continue, turns two-way off
    // before going on.
    if (myPDEData->isBIDIEnabled()) {
        mContinueBiDiOff = kBiDiDialogPending;
        // Asking again what the queue cannot carry would only wait for the limit.
        if (std::string const fault = SetUpFaultSeen(); !fault.empty()) {
            showSetUpFault(fault);
            if (mContinueBiDiOff == kBiDiCancel)
                return;
            SwitchBiDiOff();
        } else if (isPrinterBusyWithPrinting()) {
            // A stopped queue answers busy without asking; the user is asked
            // here, so the answer that decides is this launch's own.
            if (mContinueBiDiOff == kBiDiDialogPending)
                showBiDiError();
            if (mContinueBiDiOff == kBiDiCancel)
                return;
            SwitchBiDiOff();
        }
    }

    // Polling state and dynamic keys are set up on both paths, before two-way is tested again.
    ResetServerDataPollingState();
    getDynamicPPDKeys();

    // Tested again because SwitchBiDiOff above may have turned two-way off; the job-properties
    // window then opens without any exchange, after the server-data file is deleted.
    if (!myPDEData->isBIDIEnabled()) {
        Exchange().SendDeleteServerDataFile(*printer);
        myUi_Panel->LaunchJobProperties(JP_ACTION_MAIN_WINDOW);
        return;
    }

    // The full request deletes the previous exchange's files first.
    const std::string address = currentIPAddress();
    // When the address differs from the previous one, the preset keys are reset before the
    // request.
    if (!previousIP.empty() && previousIP != address)
        resetJPServerpresetKeys();
    FullRequestResult result = Exchange().RequestFullServerData(
        *printer, address, myPDEData->LocalPPDPath(), mDynamicPPDKeys);

    switch (result.outcome) {
    case WaitResult::Found:
        myUi_Panel->LaunchJobProperties(JP_ACTION_MAIN_WINDOW);
        break;
    case WaitResult::ConnectionError:
        // The exchange cancelled this queue's jobs when the receiver named it.
        myUi_Panel->LaunchJobProperties(JP_ACTION_INVALID_ADDRESS);
        break;
    // A timeout asks again, with the set-up fault alert when the queue reported one; anything but
    // continue aborts the launch, and continue opens the window with two-way off.
    case WaitResult::TimedOut:
        mContinueBiDiOff = kBiDiDialogPending;
        if (result.setUpFault.empty())
            showBiDiError();
        else
            showSetUpFault(result.setUpFault);
        if (mContinueBiDiOff != kBiDiContinue)
            return;
        SwitchBiDiOff();
        myUi_Panel->LaunchJobProperties(JP_ACTION_MAIN_WINDOW);
        break;
    }
}

void VextaFeaturesPDE::loadAutomationFileAndLoadPrintSetting() {
    if (!myppd)
        return;
    PlistParser parser;
    if (!parser.isValidAutomationFile(PlistParser::kAutomationFilePath))
        return;
    const cf::Dictionary* preset = parser.currentPreset();
    const cf::Dictionary* settings =
        preset ? preset->GetValueAs<cf::Dictionary>(PlistParser::kPresetSettingsKey) : nullptr;
    if (!settings)
        return;
    platform::Log("Number of items %d", static_cast<int>(settings->Count()));
    myppd->SetAllValues(settings);
    if (PPDXControls* controls = myppd->GetControls()) {
        // The display options are held for the whole job-note loop, ending with the scope.
        ScopedDisplayOptions all(3);
        // Job notes are matched by their exact keyword; entries whose key or value is not a string
        // are skipped.
        bool exact = true;
        for (const auto& [key, value] : settings->Entries()) {
            auto* keyword = cf::As<cf::String>(key);
            auto* text = cf::As<cf::String>(value);
            if (!keyword || !text)
                continue;
            if (PPDXJobNote* note = controls->FindJobNote(keyword->ToUTF8().c_str(), exact))
                note->SetCurrentControlWithCFString(text);
        }
    }
    // Session and settings are fetched again so the preset's values go into the current print
    // settings.
    Refresh();
    if (printSettings)
        for (const auto& [key, value] : settings->Entries())
            if (auto* keyword = cf::As<cf::String>(key))
                printSettings->SetValue(keyword->ToUTF8(), value);
    // Settings kept outside the PPD are restored last, after the print settings are written.
    if (myPDEData)
        myPDEData->RestoreNonPSSettings();
}

// VextaFeaturesPDE: the panel the host print dialog shows for a Vexta queue.
// It owns the queue's parsed PPD, the panel data and the panel model, keeps
// the options in the host's print settings, runs the two-way hand-shake with
// the controller through the print system before the job-properties window
// opens, and hands the job data to the print system at print time.
//
// Split by concern: VextaFeaturesPDE.cpp (initialization and the host's
// lifecycle calls), VextaFeaturesPDEBidi.cpp (full properties, the two-way
// hand-shake, busy printer, commands, automation presets),
// VextaFeaturesPDEScript.cpp (scripted user actions and the headless
// description).
//
// Scripted user actions (performUserAction), for hosts without a display.
// Arguments are separate strings; a text argument may hold blanks when the
// host passes it as one argument (several are joined with one blank).
//   set-option KEY CHOICE   selects CHOICE (a choice keyword) in the pop-up or
//                           check box KEY ("*KWDuplex" or "KWDuplex"); a
//                           check box takes "True"/"False"
//   set-text KEY TEXT       sets a job note or a numeric option from text
//   set-address ADDRESS     types ADDRESS into the printer-address field ("" clears
//                           it and turns two-way off); an address the field
//                           refuses shows its alert and changes nothing
//   two-way on|off          ticks or clears the two-way check box; the
//                           address and the flag are stored for the printer
//   full-properties         presses the full-properties button (the
//                           job-properties module runs; VEXTA_JP_SCRIPT
//                           scripts it)
//   alert continue|cancel   answers the next alert the panel shows (queued;
//                           alerts without a queued answer take the default)
//   customize KEY...        the quick-access list becomes these options, in
//                           this order (options the basic panel may not show
//                           are left out); stored for the printer
//   defaults                presses the defaults button
//   watermark N             selects watermark N (1-based; 0 for none)
// describeForHeadlessHost lines, in this order:
//   panel "<title>" printer "<model name>"
//   paper <PPD page size> [custom "<host paper>"]
//   control <KEYWORD> = <value> [greyed <choice>,<choice>...]   one per
//                           quick-access option, in basic-panel order
//   address "<field text>" two-way on|off
//   watermark none|<index> "<text>"
//   buttons <enabled button names, or "none">
//   alert <message key> "<message>"   the last alert shown, when there was one
#pragma once

#include "platform/pde/PDEPanel.h"
#include "printercomm/ReplyWait.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class BonjourModuleController;
class CustomizePaneController;
class KWOPPD;
class PDEData;
class ServerDataExchange;
class UI_Panel;
class WaitClock;
namespace platform::pde {
class PDEPluginCallback;
class PluginBundle;
} // namespace platform::pde
namespace platform::printing {
class PrintSession;
class PrintSettings;
struct Printer;
} // namespace platform::printing

class VextaFeaturesPDE : public platform::pde::PDEPanel,
                         public BiDiErrorDialog,
                         public ReplyWaitRunner {
public:
    static constexpr std::size_t kDynamicPPDKeysSize = 1024;
    // Longer make-and-model names are cut for the panel.
    static constexpr std::size_t kModelNameLimit = 38;
    static constexpr int kBusyPolls = 180;
    // printerInBusyState_ContinueBiDiOFF
    static constexpr std::int32_t kBiDiDialogPending = 2;
    static constexpr std::int32_t kBiDiContinue = 1;
    static constexpr std::int32_t kBiDiCancel = 0;

    // initWithCallback: the panel for the callback's printer, or null when
    // that queue gets no panel (its PPD is not in the bundle's printer list or
    // carries no maker version) or there is no printer.
    static std::unique_ptr<VextaFeaturesPDE> Create(platform::pde::PDEPluginCallback& callback,
                                                    const platform::pde::PluginBundle* bundle);
    ~VextaFeaturesPDE() override;
    VextaFeaturesPDE(const VextaFeaturesPDE&) = delete;
    VextaFeaturesPDE& operator=(const VextaFeaturesPDE&) = delete;

    // The clock of every wait the panels take from now on (the real one when
    // null); tests set a fake one.
    static void SetWaitClock(WaitClock* clock);

    // PDEPanel.
    std::string panelName() override;
    std::string panelKind() override;
    void* panelView() override;
    std::vector<std::string> supportedPPDOptionKeys() override;
    bool shouldShowHelp() override;
    void willShow() override;
    bool shouldHide() override;
    bool saveValuesAndReturnError(std::string* error) override;
    bool restoreValuesAndReturnError(std::string* error) override;
    void updateUI() override;
    void PPDOptionKeyValueDidChange(std::string_view, std::string_view) override {}
    std::string choiceConflict(std::string_view key, std::string_view choice) override;
    bool performUserAction(std::string_view action, const std::vector<std::string>& arguments,
                           std::string* error) override;
    std::string describeForHeadlessHost() override;
    std::string previewJobData() override;
    bool shouldPrint() override;
    void printWindowWillClose(bool userCanceled) override;

    // BiDiErrorDialog: the two-way alert; records the answer.
    void showBiDiError() override;
    void showSetUpFault(const std::string& fault) override;
    // ReplyWaitRunner: two-way waits run through the controls view, which
    // keeps a window alive meanwhile.
    WaitResult RunReplyWait(const std::function<WaitResult(WaitCancellation&)>& wait) override;

    // Called by the other parts on the live panel.
    UI_Panel* GetUI_PanelPtr() const { return myUi_Panel.get(); }
    PDEData* GetPDEDataPtr() const { return myPDEData.get(); }
    KWOPPD* Document() const { return myppd; }
    const platform::pde::PluginBundle* pdeBundle() const { return mBundle; }
    const std::string& bundleVersion() const { return myBundleVersion; }
    std::string currentIPAddress() const;
    bool isBonjourPrinter() const { return mIsBonjourPrinter; }
    bool isCustomPageSize() const { return customPageSize != 0; }
    const std::string& customPapername() const { return mCustomPapername; }
    void setFullPropertiesButtonStatusON(bool on) { mFullPropertiesEnabled = on; }
    void setCustomizeQuickAccessButtonButtonStatusON(bool on) { mCustomizeEnabled = on; }
    void setDefaultsButtonStatusON(bool on) { mDefaultsEnabled = on; }
    void setValueToPrintSettings(std::string_view inputSlot);
    void DefaultsButton();
    void resetJPServerpresetKeys();
    void getDynamicPPDKeys();
    const char* DynamicPPDKeys() const { return mDynamicPPDKeys; }
    std::int32_t printerInBusyState_ContinueBiDiOFF() const { return mContinueBiDiOff; }
    bool isPrinterBusyWithPrinting();
    bool WaitForFileToBeCreated(std::string_view identifier, const std::string& replyPath);
    void launchFullProperties();
    bool sendUpdateCommandToQDXWithCommand(std::string_view commandText);
    bool deleteFileCommandToQDX(std::string_view replyPath);
    void loadAutomationFileAndLoadPrintSetting();
    void updateDestinationSheet() { willShow(); }
    void printInfoDidChange() {}
    bool shouldRestore() const { return mShouldRestore != 0; }
    const std::string& printerName() const { return mPrinterName; }

    // The views the factory made for this panel.
    CustomizePaneController* ControlsView() const;
    BonjourModuleController* AddressController() const { return bonjourViewRef.get(); }

    // A make-and-model name as the panel shows it: names longer than 38
    // characters are cut at the last blank within their first 38 characters
    // (at 38 characters when there is none).
    static std::string ShortModelName(std::string_view makeAndModel);

private:
    VextaFeaturesPDE() = default;
    bool initWithCallback(platform::pde::PDEPluginCallback& callback,
                          const platform::pde::PluginBundle* bundle);
    // Session, settings and printer again from the callback; the panel data follows.
    void Refresh();
    void Sync();
    // Builds and fills the job ticket; `save` hands it over (see Sync). True
    // when the job data went to the queue as command jobs.
    bool OutputJobData(bool forPrinting);
    void StoreAddressAndBiDi(std::string_view address);
    void SwitchBiDiOff();
    void ShowModelName(bool onlyWhenEmpty);
    void SelectPrimaryPaperFeed();
    bool PaperTicketSaysCustom(std::string* paperName) const;
    ServerDataExchange Exchange();
    int SendCommand(std::string_view title, std::string_view content);
    // The set-up fault the queue reported for the last command job, or for
    // an earlier one while the last is still waiting; empty when none.
    std::string SetUpFaultSeen();

    // Scripted actions (VextaFeaturesPDEScript.cpp).
    bool SetOptionFromScript(const std::string& keyword, const std::string& value, bool text,
                             std::string* error);
    bool CustomizeFromScript(const std::vector<std::string>& keywords, std::string* error);

    platform::pde::PDEPluginCallback* pdePluginCallbackObject = nullptr;
    std::optional<std::string> thePDEName;
    bool mFullPropertiesEnabled = true;
    bool mCustomizeEnabled = true;
    bool mDefaultsEnabled = true;
    void* outputBinsView = nullptr;
    bool mViewMade = false;
    std::string mPrinterName; // the printerName field: model name shown
    std::unique_ptr<BonjourModuleController> bonjourViewRef;
    const platform::pde::PluginBundle* mBundle = nullptr;
    platform::printing::PrintSession* mySession = nullptr;
    platform::printing::PrintSettings* printSettings = nullptr;
    std::unique_ptr<platform::printing::Printer> printer;
    KWOPPD* myppd = nullptr;
    std::unique_ptr<PDEData> myPDEData;
    std::unique_ptr<UI_Panel> myUi_Panel;
    std::string myBundleVersion;
    std::int32_t automationCalled = 0;
    char mShouldRestore = 0;
    char customPageSize = 0;
    std::string mCustomPapername;
    bool mIsBonjourPrinter = false;
    bool isDocumentPrinting = false;
    char mDynamicPPDKeys[kDynamicPPDKeysSize] = {};
    std::int32_t mContinueBiDiOff = kBiDiDialogPending;
    std::vector<int> mObservers;
};

// The live panel; other parts call back into it. Null while there is none.
extern VextaFeaturesPDE* sVextaFeaturesPDE;

// UI_Panel: construction, the host's paper, defaults, the module launch and
// what happens when the module returns.
#include "panel/UI_Panel.h"

#include "PPDX/PPDObjects/Controls/PPDXControl.h"
#include "PPDX/PPDObjects/Controls/PPDXControls.h"
#include "PPDX/PPDObjects/Controls/PPDXJobNote.h"
#include "PPDX/PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDX/PPDObjects/KWOPPD.h"
#include "panel/AddressController.h"
#include "panel/ControlValueText.h"
#include "panel/ControlsView.h"
#include "panel/HeadlessViews.h"
#include "panel/PanelAlerts.h"
#include "panel/PDEBundle.h"
#include "panel/PDEData.h"
#include "platform/Log.h"
#include "platform/cf/CFString.h"
#include "platform/pde/PluginBundle.h"
#include "platform/printing/PageFormat.h"
#include "printercomm/JPLaunch.h"
#include "printercomm/JPModuleInterface.h"
#include "printercomm/LocaleCode.h"
#include "printercomm/SDMConversions.h"
#include "printercomm/ServerDataExchange.h"
#include "printercomm/SharedMemoryList.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

// Document pointer shared by the file, taken from the panel data when a panel is built.
KWOPPD* mPPD = nullptr;
// The panel registered by the latest constructor; the destructor clears it only when it is that
// panel.
UI_Panel* sUiPanelOnJPReturn = nullptr;
// Copy of the host paper name, truncated to 63 bytes plus terminator; zeroed when a panel is
// destroyed.
char sSavedOSPageSize[64] = {};

namespace {

// The two-way notes that ResetControlsToDefault refills from the value text of the control found
// under the same keyword.
constexpr const char* kTintguardKeywords[] = {"*KWOutProfile", "*KWSimulation",
                                              "*KWRGBOverride"};
} // namespace

UI_Panel::UI_Panel(PDEData* data, std::unique_ptr<CustomizePaneController> view)
    : mData(data), mControlsView(std::move(view)) {
    // A headless view is used when none is given, so later calls on mControlsView need no null
    // check.
    if (!mControlsView)
        mControlsView = std::make_unique<HeadlessControlsView>();

    if (mData)
        mData->SetOrientation(mData->GetPageOrientationFromOS());
    mPPD = mData ? mData->Document() : nullptr;

    PopulatePPDTreeStructure();

    if (mData) {
        // When the host paper is one the PPD's page size takes, GetOSPageSize returns false:
        // custom paper goes off and "*KWPrintSize" is set to its first item. Otherwise
        // GetOSPageSize has already stored the name and size.
        if (!GetOSPageSize()) {
            mData->SetCustomPaper(false);
            if (mPPD && mPPD->GetControls()) {
                bool exact = true;
                if (PPDXPopupControl* printSize =
                        mPPD->GetControls()->FindPopup("*KWPrintSize", exact))
                    printSize->SetValue(1);
            }
        } else {
            mData->SetCustomPaper(true);
        }
        // Emptied, not just counted out: the table owns its watermarks.
        mData->DeleteWatermarks();
    }
    // Registers this panel globally before the exchange block exists.
    sUiPanelOnJPReturn = this;

    mBlock = NewSharedMemoryList();
    if (!mBlock)
        platform::Log("UI_Panel: no memory for the exchange block");
    // The shared list global is pointed at this block even when allocation failed and the block is
    // null.
    sSharedList = mBlock;
    if (!mData || !mBlock)
        return;

    bool bidi = false;
    std::string address = mData->GetSolvanePrinterAddress(&bidi);
    // With an address taken from the queue, the stored address is emptied. Two-way then follows
    // the address controller, and is false when none is set.
    if (mData->AddressFromQueue()) {
        bidi = mAddressController && mAddressController->BIDIStatusON();
        mData->SetSolvanePrinterAddress("", bidi);
        address.clear();
    }
    // Two-way is flagged only with a non-empty address and bidi on.
    SetTwoWayFields(!address.empty() && bidi, address);

    GetWatermarks(mBlock);
    // A new panel has no result of the module yet: an earlier dialog's
    // snapshot says nothing about its settings.
    gotSharedListFromJP = false;
    gotServerPresetFromJP = false;
    // Default settings are converted into the block, then the temporary list is freed.
    SDMKeyValueList list{};
    GetDefaultSettings(&list);
    Create_SharedMemoryList_From_SDMList(mBlock, &list, SDMListPeer::Panel);
    FreeSDMList(&list);

    SetSharedListFieldText(mBlock->ppdPath, mData->LocalPPDPath());

    LoadHelperModule();
    gServerLanguage.clear();
    getCurrentLocaleCode();
}

UI_Panel::~UI_Panel() {
    std::memset(sSavedOSPageSize, 0, sizeof sSavedOSPageSize);
    // The globals are cleared only while they still point at this panel, so a newer panel's
    // registration stays.
    if (sUiPanelOnJPReturn == this)
        sUiPanelOnJPReturn = nullptr;
    if (sSharedList == mBlock)
        sSharedList = nullptr;
    DeleteSharedMemoryList(mBlock);
}

void UI_Panel::setsBonjourModuleController(BonjourModuleController* controller) {
    // A null controller is ignored, and the earlier one is kept.
    if (controller)
        mAddressController = controller;
}

bool UI_Panel::BidiOn() const { return mData && mData->isBIDIEnabled(); }

PPDXControl* UI_Panel::FindControl(const char* keyword) const {
    KWOPPD* document = mData ? mData->Document() : nullptr;
    if (!document)
        return nullptr;
    ScopedDisplayOptions all(3);
    return document->PPDFindControl(keyword);
}

void UI_Panel::SetTwoWayFields(bool on, const std::string& address) {
    if (!mBlock)
        return;
    // The address is written only when two-way is on, so switching it off leaves any earlier
    // address in the block.
    SetSharedListFieldText(mBlock->twoWayFlag, on ? "1" : "0");
    if (on)
        SetSharedListFieldText(mBlock->printerAddress, address);
}

void UI_Panel::DrawUserPane() { mControlsView->drawControlsInTree(); }

void UI_Panel::Show() {
    if (!mData || !mAddressController)
        return;
    bool bidi = false;
    std::string address = mData->GetSolvanePrinterAddress(&bidi);
    // An address taken from the queue is shown as an empty field.
    if (mData->AddressFromQueue())
        address.clear();
    mAddressController->setprinterIPField(address);
    if (!address.empty() && bidi)
        mAddressController->setBIDIStatusON(true);
}

// Returns true only for a host paper the PPD's page size cannot take; in that case it records the
// name and a size text and turns custom paper on. In every case that reaches the page-size
// control, that control is left set to the nearest match it could take.
bool UI_Panel::GetOSPageSize() {
    if (!mData)
        return false;
    platform::printing::PageFormat format;
    platform::printing::PrintSettings* settings = mData->PrintSettings();
    bool ticket = settings && format.LoadPaperTicket(*settings);
    std::string name;
    if (ticket) {
        name = format.GetPaper().ppdPaperName;
    } else {
        auto custom = cf::Adopt(PDEBundle::CopyLocalizedCFString("DocumentSizeCustom"));
        if (custom)
            name = custom->ToUTF8();
    }
    if (name.empty())
        return false;
    // snprintf truncates a longer name to fit the 64-byte buffer.
    std::snprintf(sSavedOSPageSize, sizeof sSavedOSPageSize, "%s", name.c_str());

    KWOPPD* document = mData->Document();
    if (!document || !document->GetControls())
        return false;
    bool exact = true;
    PPDXPopupControl* pageSize = document->GetControls()->FindPopup("*PageSize", exact);
    if (!pageSize)
        return false;
    // Reset first, so a name the control cannot take leaves the default rather than an earlier
    // value, and the comparison below fails.
    pageSize->ResetToDefaultValue();
    SetControlFromString(pageSize, name);
    std::optional<std::string> current = ControlValueString(pageSize);
    if (current && strcasecmp(current->c_str(), name.c_str()) == 0)
        return false;

    const char* mapped = nullptr;
    // The host's "US Letter" and "US Legal" are mapped to the PPD's "Letter" and "Legal" and count
    // as matched; the comparison ignores case.
    if (strcasecmp(name.c_str(), "US Letter") == 0)
        mapped = "Letter";
    else if (strcasecmp(name.c_str(), "US Legal") == 0)
        mapped = "Legal";
    if (mapped) {
        SetControlFromString(pageSize, mapped);
        return false;
    }

    mCustomSizeText.reset();
    mHostPaperName = name;
    const platform::printing::PaperRect& rect = format.GetPaper().unadjustedPaperRect;
    float top = static_cast<float>(rect.top), left = static_cast<float>(rect.left);
    float bottom = static_cast<float>(rect.bottom), right = static_cast<float>(rect.right);
    // Width and height are sums of the absolute edge values: left 0, right 612, top 0, bottom 792
    // give "612.000000 792.000000".
    double width = std::fabs(left) + std::fabs(right);
    double height = std::fabs(top) + std::fabs(bottom);
    char text[128];
    std::snprintf(text, sizeof text, "%f %f", width, height);
    mCustomSizeText = text;
    mData->SetCustomPaper(true);
    return true;
}

void UI_Panel::ResetControlsToDefault() {
    KWOPPD* document = mData ? mData->Document() : nullptr;
    if (!document || !document->GetControls())
        return;
    PPDXControls* controls = document->GetControls();
    bool exact = true;
    // Each two-way note that exists gets the default value text of the control found under its
    // keyword.
    for (const char* keyword : kTintguardKeywords) {
        PPDXJobNote* note = controls->FindJobNote(keyword, exact);
        if (!note)
            continue;
        PPDXControl* control = FindControl(keyword);
        if (!control)
            break;
        control->ResetToDefaultValue();
        note->SetNotes(ControlValueString(control).value_or("").c_str());
    }
    // The preset notes are emptied, as ShortcutPane does after a user action.
    for (const char* keyword : {"*PresetType", "*PresetName", "*PresetTimestampModified"})
        if (PPDXJobNote* note = controls->FindJobNote(keyword, exact))
            note->SetNotes("");

    {
        ScopedDisplayOptions all(3);
        CNTL_TYPE type = CNTL_NONE;
        for (PPDXControl* control = controls->First(type); control;
             control = controls->Next(type)) {
            // Controls without a parent, those under "KWPPInstallableOptions" and the page size
            // keep their values; everything else is reset.
            PPDXElement* parent = control->GetParent();
            if (!parent)
                continue;
            if (parent->Keyword() && std::strcmp(parent->Keyword(), "KWPPInstallableOptions") == 0)
                continue;
            if (control->Keyword() && std::strcmp(control->Keyword(), "*PageSize") == 0)
                continue;
            // The two-way notes were just given their pop-ups' defaults; their
            // own default is empty and would undo that.
            if (type == CNTL_JOBNOTE && PDEData::isSpecialTintguardControl(control->Keyword()))
                continue;
            control->ResetToDefaultValue();
        }
    }
    // Clears the watermark selection and the saved pairs.
    mData->Watermarks().selected = -1;
    mData->FreeSavedPairs();
    static constexpr const wchar_t* kSpecialKeys[] = {L"*KWPCMID", L"*KWPCName",
                                                      L"*KWCoverSizePCMID", L"*KWCoverSizePCName"};
    // Each special pair gets its key from the table and the value "-1".
    for (int i = 0; i < PDEData::kSpecialPairCount; ++i) {
        PDEData::SpecialPair& pair = mData->SpecialPairs()[i];
        std::wcsncpy(pair.szKey, kSpecialKeys[i], PDEData::kSpecialKeySize - 1);
        mData->SetSpecialPairValue(i, L"-1");
    }
    // Redraws the shortcut controls, so they show the reset values.
    DrawUserPane();
}

void UI_Panel::LaunchJobProperties(JP_ACTIONS action) {
    if (!mBlock || !mData)
        return;
    SDMKeyValueList list{};
    GetDefaultSettings(&list);
    GetWatermarks(mBlock);
    SetSharedListFieldText(mBlock->ppdPath, mData->LocalPPDPath());

    if (BidiOn()) {
        // With two-way on, an invalid-address action only shows the alert and frees the list;
        // nothing is launched.
        if (action == JP_ACTION_INVALID_ADDRESS) {
            FreeSDMList(&list);
            mControlsView->runAlert(InvalidAddressAlert());
            return;
        }
        SetTwoWayFields(true, mAddressController ? mAddressController->printerIPField() : "");
    } else {
        SetTwoWayFields(false, "");
    }

    // While the module runs, the panel buttons and shortcut controls are disabled. The address
    // controller's greyout calls get false here and true again in OnJPReturn.
    mControlsView->enablePanelButtons(false);
    mControlsView->greyoutShortcutControls(true);
    if (mAddressController) {
        mAddressController->greyoutConfigureButton(false);
        mAddressController->greyoutBIDICheckbox(false);
    }

    Create_SharedMemoryList_From_SDMList(mBlock, &list, SDMListPeer::Panel);
    FreeSDMList(&list);
    // Result is set to "-1" before the launch, so a module that writes no result is handled as the
    // "-1" case.
    SetSharedListFieldText(mBlock->result, "-1");

    sSharedList = mBlock;
    // The module's window reads the options from the PPD itself when the
    // launch finds no local copy of it.
    FileRef ppd;
    if (KWOPPD* document = mData->Document(); document && document->GetFileSpec(ppd) && !ppd.empty())
        setenv(kJPPPDPathVariable, std::string(ppd).c_str(), 1);
    // The module runs to completion, then its result is handled straight away in OnJPReturn.
    mainJP();
    OnJPReturn();
}

void UI_Panel::OnJPReturn() {
    std::setlocale(LC_ALL, "C");
    // Marks a module return; ReReadJapaneseNotes then reads notes as Shift JIS.
    mReturnFromJP = 1;

    mControlsView->enablePanelButtons(true);
    mControlsView->greyoutShortcutControls(false);
    bool bidi = BidiOn();
    if (mAddressController) {
        if (bidi)
            mAddressController->greyoutConfigureButton(true);
        mAddressController->greyoutBIDICheckbox(true);
    }
    if (!mBlock || !mData)
        return;

    std::string_view result = SharedListFieldText(mBlock->result);
    // On "0" the block's settings and watermarks are applied, but only when converting the block
    // succeeds. The page size value is compared before and after: "A4" changing to "Letter" calls
    // mPaperChosen("Letter"), and an empty or unchanged value calls nothing.
    if (result == "0") {
        SDMKeyValueList list{};
        PPDXControl* pageSize = FindControl("*PageSize");
        const std::string paperBefore = ControlValueString(pageSize).value_or("");
        if (Create_SDMList_From_SharedMemoryList(&list, mBlock, SDMListPeer::Panel) == 0) {
            UpdateWatermarks(mBlock);
            SetUpdatedSettings(&list);
            mData->SaveWatermarksToPreferences();
        }
        FreeSDMList(&list);
        const std::string paperAfter = ControlValueString(pageSize).value_or("");
        if (mPaperChosen && !paperAfter.empty() && paperAfter != paperBefore)
            mPaperChosen(paperAfter);
    } else if (result == "1") {
        // On "1" the pane is only redrawn.
        DrawUserPane();
    } else if (result == "-1") {
        // Only a launch that went two-way has something left to try; one that
        // failed without it would fail the same way again, round after round.
        bool wasTwoWay = SharedListFieldText(mBlock->twoWayFlag) == "1";
        // If the alert is accepted after a two-way launch, two-way is turned off, the stored
        // address is emptied and the main window is launched again; that launch runs OnJPReturn
        // once more.
        if (mControlsView->runAlert(BiDiAlert()) && wasTwoWay) {
            if (mAddressController)
                mAddressController->setBIDIStatusON(false);
            mData->SetSolvanePrinterAddress(
                "", mAddressController ? mAddressController->BIDIStatusON() : false);
            LaunchJobProperties(JP_ACTION_MAIN_WINDOW);
        } else {
            DrawUserPane();
        }
    } else if (bidi) {
        mControlsView->runAlert(InvalidAddressAlert());
    }
}

void UI_Panel::LoadHelperModule() {
    KWOPPD* document = mData ? mData->Document() : nullptr;
    if (!document || !mBlock || !document->PathToPDE())
        return;
    std::string_view path = document->PathToPDE();
    // Trailing slashes are stripped while more than one character remains. The plugin name is the
    // last path component up to its first space: "/Library/Printers/Foo PDE.plugin/" gives "Foo".
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    std::string_view name = path.substr(path.find_last_of('/') + 1);
    name = name.substr(0, name.find(' '));
    SetSharedListFieldText(mBlock->pluginName, name);

    std::string version;
    if (const platform::pde::PluginBundle* bundle = PDEBundle::GetBundle())
        version = bundle->Version();
    else if (const platform::pde::PluginBundle* local = MyGetBundleLocal())
        version = local->Version();
    // The version is cut to its first 14 characters.
    SetSharedListFieldText(mBlock->pluginVersion, std::string_view(version).substr(0, 14));

    const char* driver = document->KWVersion();
    // The driver field is written only when the document's version text contains "4.4"; otherwise
    // it is left untouched.
    if (driver && std::strstr(driver, "4.4"))
        SetSharedListFieldText(mBlock->driverVersion, "4.4");
}

// UI_Panel: the model behind the panel. It builds the basic-panel tree, carries
// the host's paper over into the PPD's page size, resets the document to its
// defaults, turns the job state into the key/value list the job-properties
// module takes, launches the module and applies what it returns.
//
// Split by concern: UI_Panel.cpp (construction, paper, defaults, launch and
// return), UI_PanelTreeBuild.cpp (the basic-panel tree), UI_PanelSettings.cpp
// (the lists to and from the module, watermarks, job notes).
#pragma once

#include "panel/UI_PanelTree.h"
#include "printercomm/SDMKeyValueList.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class BonjourModuleController;
class CustomizePaneController;
class KWOPPD;
class PDEData;
class PPDXControl;
class PPDXJobNote;
struct SharedMemoryList;

// What the module window is opened for.
enum JP_ACTIONS : std::int32_t {
    JP_ACTION_MAIN_WINDOW = 1,
    JP_ACTION_INVALID_ADDRESS = 4,
};

class UI_Panel {
public:
    using Tree = UIPanelTree;

    // The process-wide basic-panel tree.
    static Tree& TheTree();

    // Without a view the model draws into a headless one.
    explicit UI_Panel(PDEData* data, std::unique_ptr<CustomizePaneController> view = nullptr);
    virtual ~UI_Panel();
    UI_Panel(const UI_Panel&) = delete;
    UI_Panel& operator=(const UI_Panel&) = delete;

    void PopulatePPDTreeStructure();
    void DrawUserPane();
    void Show();
    // YES when the host's paper is a size the PPD does not have.
    bool GetOSPageSize();
    void ResetControlsToDefault();
    void makeJobNotesForSpecialControls();

    // The list sent to the module (C allocator; release with FreeSDMList).
    void GetDefaultSettings(SDMKeyValueList* list);
    void SetUpdatedSettings(const SDMKeyValueList* list);
    void GetWatermarks(SharedMemoryList* block);
    void UpdateWatermarks(const SharedMemoryList* block);

    void LaunchJobProperties(JP_ACTIONS action);
    void OnJPReturn();
    // Told the page size the module chose when it differs from the one before.
    void SetPaperChosenHandler(std::function<void(const std::string&)> handler) {
        mPaperChosen = std::move(handler);
    }
    void LoadHelperModule();

    CustomizePaneController* ControlsView() const { return mControlsView.get(); }
    // Not owned; a null controller is ignored.
    void setsBonjourModuleController(BonjourModuleController* controller);
    BonjourModuleController* GetsBonjourModuleController() const { return mAddressController; }
    std::int32_t getReturnFromJP() const { return mReturnFromJP; }
    void setReturnFromJP(std::int32_t value) { mReturnFromJP = value; }
    std::int32_t getfromCustomizepanel() const { return mFromCustomizepanel; }
    void setfromCustomizepanel(std::int32_t value) { mFromCustomizepanel = value; }
    // "%f %f" of a host paper the PPD lacks; nothing otherwise.
    const std::optional<std::string>& CustomSizeText() const { return mCustomSizeText; }
    const std::string& HostPaperName() const { return mHostPaperName; }
    SharedMemoryList* Block() const { return mBlock; }
    PDEData* Data() const { return mData; }

    // The job note of the keyword, made in the notes group when missing; null
    // when it cannot be made.
    PPDXJobNote* FindOrCreateJobNote(const char* keyword);

private:
    bool BidiOn() const;
    // The first control with exactly that keyword, whatever the display options.
    PPDXControl* FindControl(const char* keyword) const;
    void SetTwoWayFields(bool on, const std::string& address);

    PDEData* mData = nullptr;
    std::unique_ptr<CustomizePaneController> mControlsView;
    BonjourModuleController* mAddressController = nullptr;
    std::int32_t mReturnFromJP = 0;
    std::int32_t mFromCustomizepanel = 0;
    std::optional<std::string> mCustomSizeText;
    std::string mHostPaperName;
    SharedMemoryList* mBlock = nullptr;
    std::function<void(const std::string&)> mPaperChosen;
};

// The document of the live panel.
extern KWOPPD* mPPD;
// The live model.
extern UI_Panel* sUiPanelOnJPReturn;
// The last host paper name (63 characters at most).
extern char sSavedOSPageSize[64];

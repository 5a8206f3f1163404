// One module session: the panel's callback table, the job settings and
// watermarks it was given, and the calls through the table that fetch what
// the window shows. Everything a callback hands over is recorded in the
// transcript and released again through the table's free callback.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "JPScript.h"
#include "JPTranscript.h"
#include "ModuleLists.h"
#include "printercomm/JPModuleInterface.h"

class JPWindow;

// What the two-way callbacks brought, for the window to show.
struct JPToner {
    std::string name;
    int level = 0;
    int maximum = 100;
};
struct JPTray {
    std::vector<std::string> fields; // in reply-file order: name, media, size, ...
    int level = 0;
    int maximum = 100;
};

class JPSession {
public:
    JPSession(JPFuncList* callbacks, JPScript script);
    ~JPSession();

    // Two-way communication is on when the table carries the server-information call.
    bool TwoWay() const;

    // Fetches what the window shows on the first call; false for the script's
    // first ready-after polls.
    bool IsServerReady();
    void SetJobKeyValues(const SDMKeyValueList* list);
    void SetWatermarks(const SDMKeyValueList* list);
    int OpenUI(const char* title);

    std::vector<KeyValue>& Settings() { return mSettings; }
    std::vector<KeyValue>& Watermarks() { return mWatermarks; }
    const JPScript& Script() const { return mScript; }
    JPTranscript& Transcript() { return mTranscript; }

    // One callback by its script name ("toner", "preset-names", ...) with its
    // argument; false when the name is unknown or the table lacks the call.
    bool Call(const std::string& name, const std::string& argument);
    // Asks for a server preset and applies its job list; false when there is none.
    bool ChoosePreset(const std::string& name);

    // The controller's data as last fetched (empty without two-way).
    const std::vector<std::pair<int, std::string>>& ServerInformation() const { return mServerInfo; }
    const std::vector<JPToner>& TonerLevels() const { return mToners; }
    const std::vector<JPTray>& TrayStates() const { return mTrays; }
    const std::vector<std::string>& PresetNameList() const { return mPresetNames; }
    // Asks the controller for toners and trays again; false when neither answered.
    bool RefreshPrinterStatus();

private:
    template <typename Function> Function Slot(size_t slot) const {
        return JPFuncListSlot<Function>(*mCallbacks, slot);
    }
    // Through the table's free callback; clears the pointer.
    template <typename T> void Release(T*& pointer);
    void ReleaseList(SDMKeyValueList*& list);
    void FetchWindowData();

    int WideTextCall(const char* name, size_t slot);
    int ServerInfo(int item);
    int Feature(const std::string& name);
    int HelpStrings();
    int PresetNames();
    int PresetData(const std::string& name, std::vector<KeyValue>* jobList);
    int PPDDefaults();
    int Toners();
    int Trays();
    int DeviceLinkProfiles();
    int Calibration(const std::string& profile);
    int TintGuard();
    int PreviewCount(const std::string& argument);
    int DriverVersion(int kind);

    JPFuncList* mCallbacks;
    JPScript mScript;
    JPTranscript mTranscript;
    std::unique_ptr<JPWindow> mWindow;
    std::vector<KeyValue> mSettings;
    std::vector<KeyValue> mWatermarks;
    std::vector<std::pair<int, std::string>> mServerInfo;
    std::vector<JPToner> mToners;
    std::vector<JPTray> mTrays;
    std::vector<std::string> mPresetNames;
    int mReadyPolls = 0;
    bool mFetched = false;
};

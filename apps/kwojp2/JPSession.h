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
    int mReadyPolls = 0;
    bool mFetched = false;
};

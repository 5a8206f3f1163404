// PDEData: the panel's data record. It ties the parsed PPD to the host's
// print settings, session and page format; holds the values that are not PPD
// options (copies, orientation, paper feed, watermarks, the pairs the
// job-properties module returns) and stores them in the print settings;
// keeps the per-printer preferences (address, two-way flag, watermarks,
// quick-access list) in the printer address list; decides which options the
// basic panel shows; and builds the job's PostScript data.
//
// Split by concern: PDEData.cpp (construction, host values, address and
// two-way flag, basic-panel rules), PDEDataPreferences.cpp (settings and
// per-printer preferences), PDEDataOutput.cpp (job data, workflow upload).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class KWOJobTicket;
class KWOPPD;
class KWOSolvanePrinterPList;
class KWOWatermark;
class PPDXControl;
struct UIPanelTree;
namespace platform::printing {
class PageFormat;
class PrintSession;
class PrintSettings;
} // namespace platform::printing

// The free keyword tests of the basic panel.
bool isExpertTintguardControl(const char* keyword);
// Ends in "Bidi" and is longer than those four letters.
bool isBidiKeyword(const char* keyword);

class PDEData {
public:
    static constexpr int kMaxSavedPairs = 2048;
    static constexpr int kSpecialPairCount = 4;
    static constexpr std::size_t kSpecialKeySize = 20;
    static constexpr std::size_t kSpecialValueSize = 512;
    static constexpr int kMaxWatermarks = 99;
    static constexpr std::size_t kPaperFeedSize = 64;
    static constexpr std::size_t kLocalPPDPathSize = 512;
    // Settings texts ("MMKey%d", "MMValue%d") are cut to this many bytes.
    static constexpr std::size_t kMaxSettingTextBytes = 255;
    // One stored watermark or shortcut keyword per slot of this size.
    static constexpr std::size_t kBlobSlotSize = 1024;
    static constexpr int kShortcutBlob = 0;
    static constexpr int kWatermarkBlob = 1;
    static constexpr const char* kRuncastLibraryPath =
        "/Library/Application Support/KWO/lib/librc2client.dylib";
    static constexpr const char* kCopiesKey = "com.apple.print.PrintSettings.PMCopies";
    static constexpr const char* kJobNameKey = "com.apple.print.JobInfo.PMJobName";

    // Wide texts from the C allocator (null when unset).
    struct KeyValuePair {
        wchar_t* szKey = nullptr;
        wchar_t* szValue = nullptr;
    };
    struct SpecialPair {
        wchar_t szKey[kSpecialKeySize] = {};
        wchar_t szValue[kSpecialValueSize] = {};
    };
    // The watermarks of the printer; the record owns them.
    struct WatermarkTable {
        std::int32_t count = 0;
        std::int32_t selected = -1; // none
        KWOWatermark* watermarks[kMaxWatermarks] = {};
    };

    PDEData(KWOPPD* document, std::string_view printerName,
            platform::printing::PrintSession* session);
    ~PDEData();
    PDEData(const PDEData&) = delete;
    PDEData& operator=(const PDEData&) = delete;

    // Host values.
    std::int32_t GetNumCopiesFromOS() const;
    std::int32_t GetPageOrientationFromOS() const;
    void GetPrimayPaperFeedFromOS(char* buffer, std::size_t size) const;
    // The numeric host of the current printer's device URI, or "".
    std::string GetPrinterAddress() const;

    // Printer address and two-way flag, kept per printer.
    bool SetSolvanePrinterAddress(std::string_view address, bool bidi);
    std::string GetSolvanePrinterAddress(bool* bidi = nullptr);
    bool ResetSolvanePrinterList();
    bool isBIDIEnabled() const;

    // May the control appear on the basic panel.
    bool IsValidBasicPanelControl(PPDXControl* control) const;
    static bool isSpecialTintguardControl(const char* keyword);

    // Values that are not PPD options, in the print settings.
    std::int32_t SaveNonPSSettings();
    std::int32_t RestoreNonPSSettings();

    // Per-printer preferences.
    bool SaveWatermarksToPreferences();
    bool GetWatermarksFromPreferences();
    bool SetPPDShortcuts(const UIPanelTree& tree);
    bool GetPPDShortcuts(UIPanelTree& tree);

    // Job data.
    void SuppressApplePostscript(KWOJobTicket* ticket);
    void UploadRuncastXMLFiles(int mode);
    // `preview`: the job data only, with none of the side effects of a job
    // (no workflow files uploaded).
    std::int32_t OutPostscriptData(KWOJobTicket* ticket, platform::printing::PrintSession* session,
                                   bool preview = false);
    // Protected job notes the last output left out (no key table, or too long).
    int OmittedProtectedNotes() const { return mOmittedProtectedNotes; }

    // The record's fields.
    KWOPPD* Document() const { return mPPD; }
    bool CustomPaper() const { return mCustomPaper; }
    void SetCustomPaper(bool custom) { mCustomPaper = custom; }
    std::int32_t Copies() const { return mCopies; }
    void SetCopies(std::int32_t copies) { mCopies = copies; }
    std::int32_t Orientation() const { return mOrientation; }
    void SetOrientation(std::int32_t orientation) { mOrientation = orientation; }
    const char* PrimaryPaperFeed() const { return mPrimaryPaperFeed; }
    const char* LocalPPDPath() const { return mLocalPPDPath; }
    const std::string& PrinterName() const { return mPrinterName; }
    const std::string& StoredAddress() const { return mStoredAddress; }
    char AddressFromQueue() const { return mAddressFromQueue; }
    KWOSolvanePrinterPList* PrinterList() const { return mPrinterList.get(); }

    KeyValuePair* SavedPairs() { return mSavedPairs.data(); }
    std::int32_t SavedPairCount() const { return mSavedPairCount; }
    // Appends a copy of the pair; false when the table is full.
    bool AddSavedPair(std::wstring_view key, std::wstring_view value);
    // Frees every saved pair; the count becomes 0.
    void FreeSavedPairs();

    SpecialPair* SpecialPairs() { return mSpecialPairs; }
    // Cut to the pair's room.
    void SetSpecialPairValue(int index, std::wstring_view value);

    WatermarkTable& Watermarks() { return *mWatermarks; }
    // Takes the watermark; false (and deletes it) when the table is full.
    bool AddWatermark(KWOWatermark* watermark);
    void DeleteWatermarks();
    // The selected watermark, or null (also for a selection past the table).
    KWOWatermark* SelectedWatermark() const;

    platform::printing::PrintSettings* PrintSettings() const { return mPrintSettings; }
    void SetPrintSettings(platform::printing::PrintSettings* settings) {
        mPrintSettings = settings;
    }
    platform::printing::PrintSession* PrintSession() const { return mPrintSession; }
    void SetPrintSession(platform::printing::PrintSession* session) { mPrintSession = session; }
    platform::printing::PageFormat* PageFormat() const { return mPageFormat; }
    void SetPageFormat(platform::printing::PageFormat* format) { mPageFormat = format; }
    // The plug-in bundle's folder, for localized strings.
    const std::string& Bundle() const { return mBundle; }
    void SetBundle(std::string_view bundle) { mBundle = bundle; }

private:
    void MakeLocalPPDCopy();

    KWOPPD* mPPD = nullptr;
    bool mCustomPaper = false;
    std::int32_t mCopies = 1;
    // Grows as pairs come, up to kMaxSavedPairs: a full table made with
    // every panel would be cleared for the few pairs a dialog keeps.
    std::vector<KeyValuePair> mSavedPairs;
    std::int32_t mSavedPairCount = 0;
    std::int32_t mOrientation = 1;
    char mPrimaryPaperFeed[kPaperFeedSize] = {};
    SpecialPair mSpecialPairs[kSpecialPairCount];
    std::unique_ptr<WatermarkTable> mWatermarks;
    char mLocalPPDPath[kLocalPPDPathSize] = {};
    platform::printing::PrintSettings* mPrintSettings = nullptr;
    platform::printing::PrintSession* mPrintSession = nullptr;
    platform::printing::PageFormat* mPageFormat = nullptr;
    std::string mBundle;
    std::unique_ptr<KWOSolvanePrinterPList> mPrinterList;
    std::string mPrinterName;
    std::string mStoredAddress;
    char mAddressFromQueue = 0;
    int mOmittedProtectedNotes = 0;
};

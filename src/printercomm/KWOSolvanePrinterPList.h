// The printer address list: per printer (keyed without regard to case) the
// controller address, the two-way flag and data blobs such as the saved
// watermarks, kept as runs in one flat array:
//
//   key, address, two-way (boolean), "2", blobs..., "----- Data End -----"
//
// where each blob is a header "<id>:<count>" followed by count texts. Older
// records carry the marker "0" or "1" ("1": a count of old elements follows)
// and are upgraded by Add.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/cf/CFArray.h"
#include "printercomm/PropertyListFile.h"

class KWOSolvanePrinterPList : public PropertyListFile {
public:
    static constexpr const char* kPreferencesPath = "/Library/Preferences/KWO.SolvanePrinterV2.plist";
    static constexpr const char* kEndText = "----- Data End -----";
    static constexpr const char* kMarker = "2";
    // Blob texts arrive in slots of this many bytes.
    static constexpr size_t kBlobTextSize = 1024;

    KWOSolvanePrinterPList();

    // Index of the record's first element; `found` false (and -1) when not listed.
    long Exists(std::string_view key, bool& found) const;
    // The stored address, or the empty text when the printer is not listed.
    std::string Find(std::string_view key) const;
    // Creates or updates the record (upgrading an older one). Always true.
    bool Add(std::string_view key, std::string_view address, bool twoWay);
    // False when the printer is not listed.
    bool setIPEnabled(std::string_view key, bool flag);
    bool getIPEnabled(std::string_view key) const;
    // Replaces blob `id` of the printer by `count` texts, each a terminated
    // UTF-8 text in its own 1024-byte slot of `texts`. True, also when the
    // printer is not listed (nothing changes then); false for a record still
    // in an older format.
    bool AddDataBlob(std::string_view key, int count, int id, const char* texts);
    bool AddDataBlob(std::string_view key, int id, std::span<const std::string> texts);
    // Appends the texts of blob `id` to `out`; false when there is none.
    bool GetDataBlob(std::string_view key, int id, cf::MutableArray& out) const;
    bool Save();

    const cf::Array& GetArray() const { return *mArray; }
    bool IsChanged() const { return mChanged; }

private:
    // Index of the run's end text (or the array's end) from `from` on.
    size_t RunEnd(size_t from) const;
    // Index of blob `id`'s header in the run whose marker is at `marker`, or npos.
    size_t FindBlob(size_t marker, int id) const;
    bool InsertBlob(std::string_view key, int id, const std::vector<std::string>& texts);

    cf::Ref<cf::MutableArray> mArray;
    bool mChanged = false;
};

// KWOJobTicket: the ordered (site, snippet) pairs of one job, and their
// hand-over to the print system: the job-data file whose name travels in the
// print settings under the ticket's key, plus every option value of the
// document under its keyword.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "joboutput/JobDataFile.h"
#include "joboutput/JobTicket.h"
#include "joboutput/PostScriptInjectionSite.h"
#include "platform/cf/CFBase.h"

class KWOPPD;
class PPDXControl;
class PrintSettingsTicket;
namespace cf {
class Data;
class MutableArray;
} // namespace cf

class KWOJobTicket : public JobTicket {
public:
    // Control code longer than this is left out of the job.
    static constexpr std::size_t kMaxControlCode = 1024;
    static constexpr std::size_t kMaxFileNameBytes = 256;
    static constexpr const char* kTempPrefix = "/tmp/Vexta.temp";
    static constexpr const char* kCachePrefix = "/Library/Caches/KWO/Vexta.temp";

    KWOJobTicket(PrintSettingsTicket* settingsTicket, platform::printing::PrintSettings* settings,
                 const cf::String* key);
    ~KWOJobTicket() override;

    // Starts a new, empty list of entries.
    void Create();
    void Add(PostScriptInjectionSite site, const void* bytes, std::size_t length);
    // The control's PostScript, when it has at most kMaxControlCode bytes;
    // longer code is left out, and so is the control's keyword from the
    // features the print system must leave out (its own code then stays).
    void Add(PostScriptInjectionSite site, PPDXControl* control);

    // Stores every option value of the document into the print settings.
    void SavePPDForAllKeys(KWOPPD* document, const cf::String* key);

    // `prefix` followed by a new UUID; its UTF-8 form (cut to 255 bytes) also
    // into `buffer` (kMaxFileNameBytes) when given.
    static std::string CreateRandomFileName(const char* prefix, char* buffer = nullptr);

    // Serializes the entries and hands them over by the system's minor
    // version: below 7 the file is written here, from 7 on only named (the
    // print-system side writes it). The name goes under the key into the
    // settings. Returns the serialized data (owned by the ticket), or null
    // when there are no entries or they cannot be serialized.
    const cf::Data* Save();
    const std::string& FileName() const { return mFileName; }

    // The entries as they stand.
    std::vector<JobDataEntry> Entries() const;
    std::size_t EntryCount() const;

private:
    // Removes the site -9 entries of `keyword`; returns how many there were.
    std::size_t KeepFeature(std::string_view keyword);

    PrintSettingsTicket* mSettingsTicket = nullptr;
    cf::Ref<const cf::String> mKey;
    cf::Ref<cf::MutableArray> mEntries;
    std::string mFileName;
    cf::Ref<const cf::Data> mData;
};

// Shared by the job-output tests: a known job-note key table, small PPD
// documents parsed from text, and the entries of a ticket.
#pragma once

#include "ppdx/DocumentTestSupport.h"

#include "credentials/BundleID.h"
#include "joboutput/JobDataFile.h"
#include "joboutput/KWOJobNote.h"
#include "joboutput/KWOJobTicket.h"
#include "joboutput/PostScriptJobData.h"
#include "joboutput/PrintSettingsTicket.h"
#include "platform/cf/CFString.h"
#include "platform/printing/PrintSettings.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace joboutput_test {

// Byte i of the test table is 7i + 3 (mod 256); the vectors the tests compare
// with were computed from it with the openssl command line.
inline KWOJobNote::KeyTable TestKeyTable() {
    KWOJobNote::KeyTable table{};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return table;
}

// Installs a key table for the life of the object and puts the old one back.
class ScopedKeyTable {
public:
    explicit ScopedKeyTable(std::optional<KWOJobNote::KeyTable> table)
        : saved(KWOJobNote::GetKeyTable()) {
        KWOJobNote::SetKeyTable(table);
    }
    ~ScopedKeyTable() { KWOJobNote::SetKeyTable(saved); }

private:
    std::optional<KWOJobNote::KeyTable> saved;
};

// Entries as "site:text" lines, for compact comparisons.
inline std::vector<std::string> Lines(const std::vector<JobDataEntry>& entries) {
    std::vector<std::string> out;
    for (const JobDataEntry& e : entries)
        out.push_back(std::to_string(e.site) + ":" + e.bytes);
    return out;
}

// Builds the sample queue's job data once `prepare` has set its controls, and
// writes it under `root` as the panel does below minor version 7; the name it
// stores in the print settings ("" when none).
inline std::string WriteSampleJobData(const std::string& root,
                                      const std::function<void(KWOPPD&)>& prepare,
                                      KWOWatermark* watermark = nullptr) {
    document_test::Document ppd(
        new KWOPPD(FileRef(std::string(VEXTA_SOURCE_DIR) + "/samples/VextaSample.ppd"), 0));
    prepare(*ppd);
    platform::printing::PrintSettings settings;
    PrintSettingsTicket settingsTicket(nullptr, &settings);
    auto key = cf::Adopt(CreatePostscriptDataFileKey());
    KWOJobTicket ticket(&settingsTicket, &settings, key.get());
    JobDataContext context;
    context.document = ppd.get();
    context.watermark = watermark;
    context.settings = &settings;
    context.hostProcessName = "vexta";
    EXPECT_EQ(PostScriptJobData::Build(ticket, context), 0);
    setenv("KWO_ROOT", root.c_str(), 1);
    setenv("KWO_SYSTEM_MINOR", "6", 1);
    EXPECT_NE(ticket.Save(), nullptr);
    unsetenv("KWO_SYSTEM_MINOR");
    unsetenv("KWO_ROOT");
    return settings.GetString(key->ToUTF8()).value_or("");
}

} // namespace joboutput_test

// KWOPPD header keywords: the maker's version lines and the installable
// options section. Everything else goes to the base document's header
// keywords, which ignore what they do not know. Header keywords never fail.
#include "PPDX/PPDObjects/KWOPPD.h"

#include "PPDX/PPDObjects/Groups/PPDXGroups.h"
#include "PPDX/PPDObjects/PPDXRollDown.h"
#include "PPDX/Utilities/PPDStream.h"
#include "platform/cf/CFString.h"

#include <cstring>
#include <new>
#include <string_view>

namespace {

constexpr char kInstallableOptions[] = "InstallableOptions";

} // namespace

PPDXErrorObj* KWOPPD::ParsePSKeywords(PPDStream& line, char const* keyword) {
    using Handler = void (*)(KWOPPD&, PPDStream&);
    struct Entry {
        std::string_view keyword;
        Handler handler;
    };
    // Values of the version lines are the rest of the line, quotes and all.
    static constexpr Entry kHandlers[] = {
        {"*%KWFileVersion",
         [](KWOPPD& d, PPDStream& s) {
             char value[kLineSizeLimit];
             if (NextToken(s, value, kEndofLineDelimiters, true))
                 StoreString(d.mMakerFileVersion, value);
         }},
        {"*%KWVersion",
         [](KWOPPD& d, PPDStream& s) {
             char value[kLineSizeLimit];
             // The Mac value wins whichever of the two lines comes first.
             if (NextToken(s, value, kEndofLineDelimiters, true) && !d.mMakerVersionMac)
                 StoreString(d.mMakerVersion, value);
         }},
        {"*%KWVersionMac",
         [](KWOPPD& d, PPDStream& s) {
             char value[kLineSizeLimit];
             if (NextToken(s, value, kEndofLineDelimiters, true)) {
                 StoreString(d.mMakerVersionMac, value);
                 StoreString(d.mMakerVersion, value);
             }
         }},
        {"*OpenGroup",
         [](KWOPPD& d, PPDStream& s) {
             char group[kLineSizeLimit];
             if (!NextToken(s, group, kOptionKeywordDelimiters, true) ||
                 std::strcmp(group, kInstallableOptions) != 0)
                 return;
             d.mInInstallableOptions = true;
             if (d.mInstallableOptionsGroup || !d.mGroups)
                 return;
             char translation[kLineSizeLimit];
             if (!NextToken(s, translation, kTranslationStringDelimiters, false))
                 translation[0] = '\0';
             cf::String const* name = d.ConvertText(translation);
             d.mInstallableOptionsGroup =
                 new (std::nothrow) PPDXRollDown(kInstallableOptions, name, true);
             cf::Release(name);
             if (d.mInstallableOptionsGroup)
                 d.mGroups->Add(d.mInstallableOptionsGroup);
         }},
        {"*CloseGroup",
         [](KWOPPD& d, PPDStream& s) {
             char group[kLineSizeLimit];
             if (NextToken(s, group, kOptionKeywordDelimiters, true) &&
                 std::strcmp(group, kInstallableOptions) == 0)
                 d.mInInstallableOptions = false;
         }},
    };
    std::string_view key(keyword ? keyword : "");
    for (Entry const& entry : kHandlers) {
        if (entry.keyword == key) {
            entry.handler(*this, line);
            return nullptr;
        }
    }
    return PPDX::ParsePSKeywords(line, keyword);
}

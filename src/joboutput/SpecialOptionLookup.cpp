/*
 * Reads a special option's value from a PPD document's controls, looked up under KWOPPD::Options()
 * display options, and compares it with an expected text.
 */
#include "joboutput/SpecialOptionLookup.h"

#include <cstring>

#include "KWOUtils/CString.h"
#include "PPDX/PPDObjects/Controls/PPDXControls.h"
#include "PPDX/PPDObjects/Controls/PPDXSpecialOption.h"
#include "PPDX/PPDObjects/KWOPPD.h"

const char* SpecialOptionValue(KWOPPD* document, const char* keyword) {
    if (!document || !document->GetControls() || !keyword)
        return nullptr;
    ScopedDisplayOptions mode(KWOPPD::Options());
    PPDXSpecialOption* option = document->GetControls()->FindSpecialOption(keyword, true);
    if (!option)
        return nullptr;
    CString* value = option->GetValue();
    const char* text = value ? static_cast<const char*>(*value) : nullptr;
    // A found option without value text gives "" rather than null, so null means only a missing
    // option, keyword or document.
    return text ? text : "";
}

bool SpecialOptionIs(KWOPPD* document, const char* keyword, const char* value) {
    const char* actual = SpecialOptionValue(document, keyword);
    return actual && value && std::strcmp(actual, value) == 0;
}

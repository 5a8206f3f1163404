// A document rebuilt from any flattened settings store: the store's counts,
// element kinds, parent keywords and control records are all outside input.
// The rebuilt document is dumped, its values read and applied back, and it is
// saved again; nothing may crash, leak or misbehave.
#include "PPDX/PPDObjects/KWOPPD.h"
#include "PPDX/Report/KWOPPDReport.h"
#include "core/Settings.h"
#include "platform/cf/CFDictionary.h"
#include "platform/cf/CFURL.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    Settings store(data, size);
    if (!store.Valid())
        return 0;
    // A URL that names no file: the store's own reference is the only way to one.
    cf::Ref<cf::URL const> url(cf::URL::CreateWithFileSystemPath("/nonexistent/fuzz.ppd"));
    KWOPPD document(store, url.get());
    std::string const json = DumpDocumentJson(document);
    if (json.empty() || json.front() != '{')
        std::abort();
    ScopedDisplayOptions all(kDisplayAll);
    cf::Ref<cf::Dictionary const> values(document.CopyAllValues());
    document.SetAllValues(values.get());
    Settings again;
    document.Save(again);
    document.Restore(store);
    return 0;
}

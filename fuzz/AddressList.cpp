// The printer address list read from a damaged or hostile cache copy: every
// operation stays inside the array, and what Add and AddDataBlob store reads
// back the same.
#include "printercomm/KWOSolvanePrinterPList.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/cf/CFString.h"

namespace {

// The lambda runs once per process. It sets KWO_ROOT and KWO_SYSTEM_MINOR before any list is
// built, creates the cache folder, and returns the plist path that each input overwrites.
std::string CachePath() {
    static const std::string path = [] {
        char pattern[] = "/tmp/vexta-fuzz-XXXXXX";
        if (!mkdtemp(pattern))
            std::abort();
        setenv("KWO_ROOT", pattern, 1);
        setenv("KWO_SYSTEM_MINOR", "7", 1);
        std::string folder = std::string(pattern) + "/Library/Caches/KWO";
        std::filesystem::create_directories(folder);
        return folder + "/KWO.SolvanePrinterV2.plist";
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    {
        // The inner scope closes the file, so all the input bytes are written before the list
        // below is built.
        std::ofstream file(CachePath(), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    KWOSolvanePrinterPList list;

    // Keys are the fixed "Fuzz" plus string values taken from the input's array, at most 5 in all.
    std::vector<std::string> keys{"Fuzz"};
    for (const cf::Object* value : list.GetArray().Values())
        if (auto* text = cf::As<cf::String>(value); text && keys.size() < 5)
            keys.push_back(text->ToUTF8());

    const std::vector<std::string> texts{"Draft", "1:3"};
    for (const std::string& key : keys) {
        auto out = cf::Adopt(cf::MutableArray::Create());
        // These calls run on entries that may be malformed. Their results are ignored; only a
        // crash matters.
        list.Find(key);
        list.getIPEnabled(key);
        list.GetDataBlob(key, 1, *out);
        list.GetDataBlob(key, 2, *out);
        list.AddDataBlob(key, 2, texts);

        // After Add, the key must read back this address with its enabled flag set, whatever the
        // input held.
        list.Add(key, "10.0.0.1", true);
        if (list.Find(key) != "10.0.0.1" || !list.getIPEnabled(key))
            std::abort();
        // AddDataBlob may refuse. Only when it accepts must slot 1 read back the same number of
        // strings, in the same order.
        if (list.AddDataBlob(key, 1, texts)) {
            out = cf::Adopt(cf::MutableArray::Create());
            if (!list.GetDataBlob(key, 1, *out) || out->Count() != texts.size())
                std::abort();
            for (size_t i = 0; i < texts.size(); ++i)
                if (!out->GetValueAtIndexAs<cf::String>(i)->EqualsUTF8(texts[i]))
                    std::abort();
        }
        list.setIPEnabled(key, false);
    }
    return 0;
}

// Helpers for the control tests: platform strings, flag and item lists built
// the way the parser hands them over, two-pass PostScript, store inspection,
// and a fixture that puts the class-wide display options back.
#pragma once

#include "KWOUtils/CString.h"
#include "KWOUtils/PointerList.h"
#include "PPDX/PPDObjects/Controls/PPDXControl.h"
#include "PPDX/PPDObjects/Controls/_PopupItem.h"
#include "PPDX/PPDObjects/KWOPPD.h"
#include "core/Settings.h"
#include "platform/cf/CFString.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace controls_test {

inline cf::Ref<cf::String const> Str(std::string_view utf8) {
    return cf::Adopt(cf::String::CreateWithUTF8(utf8));
}

inline std::string Utf8(cf::String const* s) {
    return s ? s->ToUTF8() : "(null)";
}

// The text of a value string the caller owns, released here.
inline std::string Take(cf::String const* s) {
    std::string text = Utf8(s);
    cf::Release(s);
    return text;
}

// Flag words as new CStrings, as the parser collects them.
struct FlagList {
    FlagList(std::initializer_list<char const*> words = {}) {
        for (char const* word : words)
            list.PushBack(new CString(word));
    }
    ~FlagList() {
        for (PointerListItr it = list.Begin(); it != list.End(); ++it)
            delete static_cast<CString*>(*it);
    }
    PointerList list;
};

// A copy of the bytes in a block from the C allocator, as controls take over.
inline unsigned char* Code(std::string_view bytes) {
    if (bytes.empty())
        return nullptr;
    auto* block = static_cast<unsigned char*>(std::malloc(bytes.size()));
    std::memcpy(block, bytes.data(), bytes.size());
    return block;
}

struct ItemSpec {
    char const* keyword;
    char const* name; // null: no local name
    char const* code; // null: no code
};

// Pop-up items for a constructor or Rebuild; whatever the control does not
// take over is deleted with the list.
struct ItemList {
    ItemList(std::initializer_list<ItemSpec> specs = {}) {
        for (ItemSpec const& spec : specs) {
            cf::Ref<cf::String const> name;
            if (spec.name)
                name = Str(spec.name);
            std::string_view code = spec.code ? spec.code : "";
            list.PushBack(new _PopupItem(spec.keyword, name.get(),
                                         reinterpret_cast<unsigned char const*>(code.data()),
                                         static_cast<long>(code.size())));
        }
    }
    ~ItemList() {
        for (PointerListItr it = list.Begin(); it != list.End(); ++it)
            delete static_cast<_PopupItem*>(*it);
    }
    PointerList list;
};

// The control's PostScript through both passes; the two lengths must agree.
inline std::string Render(PPDXControl& control) {
    long length = control.PostScript(nullptr);
    std::vector<unsigned char> out(static_cast<size_t>(length) + 1, 0xEE);
    long written = control.PostScript(out.data());
    EXPECT_EQ(written, length);
    EXPECT_EQ(out[static_cast<size_t>(length)], 0xEE) << "written past the announced length";
    return std::string(out.begin(), out.begin() + length);
}

inline std::string Record(Settings& store, uint32_t tag, uint32_t id) {
    uint32_t size = 0;
    if (store.Get(tag, id, nullptr, &size) != 0)
        return "(missing)";
    std::string out(size, '\0');
    store.Get(tag, id, out.data(), &size);
    out.resize(size);
    return out;
}

inline bool HasRecord(Settings& store, uint32_t tag, uint32_t id) {
    uint32_t size = 0;
    return store.Get(tag, id, nullptr, &size) == 0;
}

inline uint32_t RecordSize(Settings& store, uint32_t tag, uint32_t id) {
    uint32_t size = 0;
    return store.Get(tag, id, nullptr, &size) == 0 ? size : 0;
}

inline std::vector<uint8_t> Flat(Settings& store) {
    std::vector<uint8_t> block;
    EXPECT_EQ(store.GetSettingsHandle(block), 0);
    return block;
}

// Every test starts in display mode 0 and leaves the mode as it found it.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = KWOPPD::Options();
        KWOPPD::Options(kDisplayDefault);
    }
    void TearDown() override { KWOPPD::Options(saved); }

private:
    _DISPLAY_OPTIONS_ saved = 0;
};

} // namespace controls_test

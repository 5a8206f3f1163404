// PPDXShortcuts: the shortcut walk, lookups and records.
#include "PPDX/PPDObjects/Controls/PPDXShortcuts.h"

#include "KWOUtils/CString.h"
#include "PPDX/PPDObjects/Controls/ControlRecords.h"
#include "PPDX/PPDObjects/Controls/PPDXBooleanControl.h"
#include "PPDX/PPDObjects/Controls/PPDXControls.h"
#include "PPDX/PPDObjects/Controls/PPDXJobNoteFactory.h"
#include "PPDX/PPDObjects/Controls/PPDXPopupControl.h"
#include "core/Settings.h"
#include "core/SettingsUtils.h"

#include <algorithm>
#include <cstring>

namespace {

// Only these kinds can stand in the quick-access area.
bool IsShortcutKind(PPDXControl* control) {
    // The dynamic casts fail on null and on other control kinds, which lets Walk skip those
    // entries.
    return control && (dynamic_cast<PPDXPopupControl*>(control) || AsJobNote(control) ||
                       dynamic_cast<PPDXBooleanControl*>(control));
}

} // namespace

PPDXShortcuts::PPDXShortcuts(PointerList& shortcuts) : mShortcuts(shortcuts) {}

// With no control set the list stays empty. The count is read first, then keyword records from
// kFirstShortcutId.
PPDXShortcuts::PPDXShortcuts(Settings& settings, PPDXControls* controls) {
    if (!controls)
        return;
    std::int64_t count = 0;
    ControlRecords::ReadValueIfPresent(settings, kShortcutTag, kShortcutCountId, count);
    // Entries without a keyword record (null entries, other kinds) keep their
    // place as null entries; a count beyond any shortcut list is damage.
    count = std::clamp<std::int64_t>(count, 0, kMaxShortcutEntries);

    std::uint32_t id = kFirstShortcutId;
    for (std::int64_t i = 0; i < count; ++i) {
        PPDXControl* found = nullptr;
        std::uint32_t size = 0;
        // The id moves on only when a record is there, matching Save, which numbers only the
        // entries it writes. Save of [A, null, B] writes count 3 with A and B at the first two
        // ids, so this gives [A, B, null].
        if (ControlRecords::RecordSize(settings, kShortcutTag, id, size) == 0 && size > 0) {
            CString* keyword = GetSettingsString(&settings, kShortcutTag, id);
            ++id;
            if (keyword) {
                CNTL_TYPE type = CNTL_NONE;
                // The type found is not used.
                found = controls->Find(*keyword, type, true);
                delete keyword;
            }
        }
        // An entry whose keyword is missing or unknown stays as a null entry.
        mShortcuts.PushBack(found);
    }
}

PPDXShortcuts::~PPDXShortcuts() {
    mShortcuts.MakeEmpty();
}

// The cursor stops on the control it returns, so Next resumes after it. At the end the cursor
// rests on End and null is returned.
PPDXControl* PPDXShortcuts::Walk() {
    for (; mCursor != mShortcuts.End(); ++mCursor) {
        auto* control = static_cast<PPDXControl*>(*mCursor);
        if (IsShortcutKind(control))
            return control;
    }
    return nullptr;
}

PPDXControl* PPDXShortcuts::First() {
    mCursor = mShortcuts.Begin();
    return Walk();
}

PPDXControl* PPDXShortcuts::Next() {
    // This covers a cursor that First never set and a walk that already ended.
    if (mCursor.Node() == nullptr || mCursor == mShortcuts.End())
        return nullptr;
    ++mCursor;
    return Walk();
}

// Find starts over through First, so it moves the shared cursor and breaks any walk in progress. A
// non-exact match is a substring test: "Size" matches "*PageSize".
PPDXControl* PPDXShortcuts::Find(char const* keyword, bool const& exact) {
    if (!keyword)
        return nullptr;
    for (PPDXControl* control = First(); control; control = Next()) {
        char const* own = control->Keyword();
        if (!own)
            continue;
        if (exact ? std::strcmp(own, keyword) == 0 : std::strstr(own, keyword) != nullptr)
            return control;
    }
    return nullptr;
}

PPDXControl* PPDXShortcuts::InputSlot() {
    return Find("*InputSlot", true);
}

PPDXControl* PPDXShortcuts::PageSize() {
    return Find("*PageSize", true);
}

PPDXControl* PPDXShortcuts::Duplex() {
    return Find("*KWDuplex", true);
}

PPDXControl* PPDXShortcuts::Orientation() {
    return Find("*KW_PAPER_ORIENTATION", true);
}

PPDXControl* PPDXShortcuts::MediaSource() {
    return Find("Need media source keyword... stay tuned", true);
}

PPDXControl* PPDXShortcuts::Tintguard() {
    return Find("Need Tintguard keyword... stay tuned", true);
}

// The count covers the whole list, null and non-shortcut entries included. Only walked controls
// with a keyword get a record, at consecutive ids.
std::int32_t PPDXShortcuts::Save(Settings& settings) {
    auto count = static_cast<std::int64_t>(mShortcuts.Size());
    std::int32_t result = ControlRecords::AddValue(settings, kShortcutTag, kShortcutCountId, count);
    if (result != 0)
        return result;
    std::uint32_t id = kFirstShortcutId;
    for (PPDXControl* control = First(); control; control = Next()) {
        char const* keyword = control->Keyword();
        if (!keyword)
            continue;
        if ((result = ControlRecords::AddText(settings, kShortcutTag, id++, keyword)) != 0)
            return result;
    }
    return 0;
}

// PPDXControls: adding and counting, the display-filtered and per-kind walks,
// lookups, and saving, restoring and rebuilding a control set.
#include "PPDX/PPDObjects/Controls/PPDXControls.h"

#include "KWOUtils/CString.h"
#include "PPDX/PPDObjects/Controls/ControlRecords.h"
#include "PPDX/PPDObjects/Controls/PPDXBooleanControl.h"
#include "PPDX/PPDObjects/Controls/PPDXCustomPageSizeControl.h"
#include "PPDX/PPDObjects/Controls/PPDXFloatRangeControl.h"
#include "PPDX/PPDObjects/Controls/PPDXJobNoteFactory.h"
#include "PPDX/PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDX/PPDObjects/Controls/PPDXRangeControl.h"
#include "PPDX/PPDObjects/Controls/PPDXSpecialOption.h"
#include "PPDX/PPDObjects/KWOPPD.h"
#include "core/Settings.h"
#include "core/SettingsUtils.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <typeinfo>

namespace {

// Exact mode needs the whole keyword to match (strcmp), otherwise any substring is enough
// (strstr): "Page" then finds "PageSize". A control with no keyword never matches, and the callers
// return before a null keyword gets here.
bool KeywordMatches(PPDXControl const* control, char const* keyword, bool exact) {
    char const* own = control->Keyword();
    if (!own)
        return false;
    return exact ? std::strcmp(own, keyword) == 0 : std::strstr(own, keyword) != nullptr;
}

// The kind of control a store probe found under one record id.
enum class SavedKind { None, Boolean, JobNote, Popup, Range, FloatRange, SpecialOption };

// Probes the kind markers in their fixed order. A probe failing otherwise
// than with "not found" ends the probing: the id is skipped.
SavedKind ProbeKind(Settings& settings, std::uint32_t id) {
    // The first marker found decides the kind, so the order of this table matters when one id
    // carries several markers. No custom page size marker is probed, so the rebuild never makes
    // that kind.
    static constexpr struct {
        std::uint32_t tag;
        SavedKind kind;
    } kProbes[] = {
        {tagBooleanControl, SavedKind::Boolean},
        {tagJobNote, SavedKind::JobNote},
        {tagPopupControl, SavedKind::Popup},
        {tagRangeControl, SavedKind::Range},
        {tagFloatRangeControl, SavedKind::FloatRange},
        {tagSO_SpecialOptionControl, SavedKind::SpecialOption},
    };
    for (auto const& probe : kProbes) {
        std::uint32_t size = 0;
        // A status of 0 means the record exists; its size is not used.
        std::int32_t status = ControlRecords::RecordSize(settings, probe.tag, id, size);
        if (status == 0)
            return probe.kind;
        // Returning None makes the caller pass null to Add, which ignores it, so the id leaves no
        // entry.
        if (status != kSettingsItemNotFound)
            return SavedKind::None;
    }
    return SavedKind::None;
}

} // namespace

PPDXControls::PPDXControls() = default;

PPDXControls::PPDXControls(Settings& settings, UIConstraints* constraints) {
    std::int64_t count = 0;
    // The count lives under its own tag (5000), apart from the kind markers that the controls
    // write under ids 5001 and up.
    ControlRecords::ReadValueIfPresent(settings, kControlCountTag, kControlCountId, count);
    // Every saved control but the one custom page size writes several records
    // of its own: a count beyond the store's items can only be damage.
    count = std::clamp<std::int64_t>(count, 0, settings.Count());

    // Owned here and freed when the constructor returns; each rebuilt job note is handed the raw
    // pointer.
    std::unique_ptr<CString> language(
        GetSettingsString(&settings, kDocumentStringsTag, kLanguageVersionId));
    for (std::int64_t i = 0; i < count; ++i) {
        // Ids run on from 5001 without gaps, so the third saved control (i = 2) is read from 5003.
        int id = kFirstControlId + static_cast<int>(i);
        PPDXControl* control = nullptr;
        switch (ProbeKind(settings, static_cast<std::uint32_t>(id))) {
        case SavedKind::Boolean:
            // With nothrow, a failed allocation yields null and the control is simply dropped; the
            // ids after it keep their positions.
            control = new (std::nothrow) PPDXBooleanControl(settings, id, constraints);
            break;
        case SavedKind::JobNote:
            control = NewJobNoteFromSettings(settings, id, language.get());
            break;
        case SavedKind::Popup:
            control = new (std::nothrow) PPDXPopupControl(settings, id, constraints);
            break;
        case SavedKind::Range:
            // Only boolean and pop-up controls are rebuilt with the constraint store.
            control = new (std::nothrow) PPDXRangeControl(settings, id);
            break;
        case SavedKind::FloatRange:
            control = new (std::nothrow) PPDXFloatRangeControl(settings, id);
            break;
        case SavedKind::SpecialOption:
            control = new (std::nothrow) PPDXSpecialOption(settings, id);
            break;
        case SavedKind::None:
            break;
        }
        Add(control);
    }
}

PPDXControls::~PPDXControls() {
    EmptyLists();
}

// Swapping with an empty vector also releases the list's capacity. The per-kind counters are kept;
// only DeleteAllControls clears them.
void PPDXControls::EmptyLists() {
    std::vector<std::uintptr_t>().swap(mControls);
    mCursor = kNoCursor;
    for (Kind* kind : {&mPopups, &mBooleans, &mRanges, &mFloatRanges, &mJobNotes, &mSpecialOptions,
                       &mCustomPageSizes})
        kind->cursor = kNoKindCursor;
}

void PPDXControls::DeleteAllControls() {
    // ControlOf strips the tag bits first; deleting the raw entry would pass a misaligned address.
    for (std::uintptr_t entry : mControls)
        delete ControlOf(entry);
    EmptyLists();
    for (Kind* kind : {&mPopups, &mBooleans, &mRanges, &mFloatRanges, &mJobNotes, &mSpecialOptions,
                       &mCustomPageSizes})
        kind->counts = CountArray();
}

void PPDXControls::Add(PPDXControl* control) {
    if (!control)
        return;
    Kind* kind = nullptr;
    // The parser's own classes are told by their exact type at once; a class
    // derived from them goes through the casts below.
    std::type_info const& type = typeid(*control);
    // AsJobNote is tested before the dynamic casts, so a control it accepts is filed as a job note
    // even if it also derives from another kind. Custom page size is tried before special option.
    // A control of no known kind gets tag 0: it stays in the all-controls list, is never counted
    // and no per-kind walk finds it.
    if (type == typeid(PPDXPopupControl))
        kind = &mPopups;
    else if (type == typeid(PPDXBooleanControl))
        kind = &mBooleans;
    else if (AsJobNote(control))
        kind = &mJobNotes;
    else if (dynamic_cast<PPDXBooleanControl*>(control))
        kind = &mBooleans;
    else if (dynamic_cast<PPDXPopupControl*>(control))
        kind = &mPopups;
    else if (dynamic_cast<PPDXRangeControl*>(control))
        kind = &mRanges;
    else if (dynamic_cast<PPDXFloatRangeControl*>(control))
        kind = &mFloatRanges;
    else if (dynamic_cast<PPDXCustomPageSizeControl*>(control))
        kind = &mCustomPageSizes;
    else if (dynamic_cast<PPDXSpecialOption*>(control))
        kind = &mSpecialOptions;
    // The kind's tag (1 to 7) is ORed into the three free low bits. For example, a pop-up at
    // 0x1000 is stored as 0x1001.
    mControls.push_back(reinterpret_cast<std::uintptr_t>(control) | (kind ? kind->tag : 0));
    if (kind)
        Increment(control, kind->counts);
}

void PPDXControls::Increment(PPDXControl* control, CountArray& counts) {
    if (!control)
        return;
    bool orphan = control->IsOrphan();
    bool hidden = !control->IsVisible();
    ++counts.total;
    if (orphan)
        ++counts.orphans;
    if (hidden)
        ++counts.hidden;
    // Counting controls that are both orphan and hidden lets Count add back what it subtracted
    // twice.
    if (orphan && hidden)
        ++counts.orphansHidden;
}

std::int64_t PPDXControls::Count(CountArray const& counts) const {
    switch (KWOPPD::Options()) {
    case kDisplayDefault:
        // Shows controls that are neither orphan nor hidden. With total 10, orphans 3, hidden 4
        // and both 2, the result is 10 − 3 − 4 + 2 = 5.
        return counts.total - counts.orphans - counts.hidden + counts.orphansHidden;
    case kDisplayOrphans:
        return counts.total - counts.hidden;
    case kDisplayHidden:
        return counts.total - counts.orphans;
    case kDisplayAll:
        return counts.total;
    default:
        return 0;
    }
}

// Leaves mCursor on the control it returns, or at the list's size when none is left. The display
// mode is read once per call.
PPDXControl* PPDXControls::Walk(CNTL_TYPE& type) {
    _DISPLAY_OPTIONS_ const options = KWOPPD::Options();
    for (; mCursor < mControls.size(); ++mCursor) {
        PPDXControl* control = ControlOf(mControls[mCursor]);
        if (control && control->OkayToDisplay(options)) {
            type = control->Type();
            return control;
        }
    }
    type = CNTL_NONE;
    return nullptr;
}

PPDXControl* PPDXControls::First(CNTL_TYPE& type) {
    mCursor = 0;
    return Walk(type);
}

PPDXControl* PPDXControls::Next(CNTL_TYPE& type) {
    // Before any First the cursor is kNoCursor, so Next returns nothing rather than starting a
    // walk.
    if (mCursor == kNoCursor || mCursor >= mControls.size()) {
        type = CNTL_NONE;
        return nullptr;
    }
    ++mCursor;
    return Walk(type);
}

// Find restarts the shared cursor through First, so calling it inside a First/Next loop moves that
// loop's position.
PPDXControl* PPDXControls::Find(char const* keyword, CNTL_TYPE& type, bool const& exact) {
    if (!keyword)
        return nullptr;
    for (PPDXControl* control = First(type); control; control = Next(type)) {
        if (KeywordMatches(control, keyword, exact))
            return control;
    }
    return nullptr;
}

// Scans the whole all-controls list comparing tags, so each step can cost the full list length.
// The display mode plays no part.
PPDXControl* PPDXControls::WalkKind(Kind& kind) {
    for (; kind.cursor < mControls.size(); ++kind.cursor) {
        if (TagOf(mControls[kind.cursor]) == kind.tag)
            return ControlOf(mControls[kind.cursor]);
    }
    return nullptr;
}

PPDXControl* PPDXControls::FirstOf(Kind& kind) {
    kind.cursor = 0;
    return WalkKind(kind);
}

PPDXControl* PPDXControls::NextOf(Kind& kind) {
    // kNoKindCursor (UINT32_MAX) marks a kind walk that has not started.
    if (kind.cursor == kNoKindCursor || kind.cursor >= mControls.size())
        return nullptr;
    ++kind.cursor;
    return WalkKind(kind);
}

// Like Find, this goes through the kind's own cursor, so a lookup resets any walk of that kind in
// progress.
template <typename FirstStep, typename NextStep>
PPDXControl* PPDXControls::FindInWalk(char const* keyword, bool exact, FirstStep first,
                                      NextStep next) {
    if (!keyword)
        return nullptr;
    for (PPDXControl* control = first(); control; control = next()) {
        if (KeywordMatches(control, keyword, exact))
            return control;
    }
    return nullptr;
}

PPDXPopupControl* PPDXControls::FirstPopupControl() {
    return static_cast<PPDXPopupControl*>(FirstOf(mPopups));
}

PPDXPopupControl* PPDXControls::NextPopupControl() {
    return static_cast<PPDXPopupControl*>(NextOf(mPopups));
}

PPDXBooleanControl* PPDXControls::FirstBooleanControl() {
    return static_cast<PPDXBooleanControl*>(FirstOf(mBooleans));
}

PPDXBooleanControl* PPDXControls::NextBooleanControl() {
    return static_cast<PPDXBooleanControl*>(NextOf(mBooleans));
}

PPDXRangeControl* PPDXControls::FirstRangeControl() {
    return static_cast<PPDXRangeControl*>(FirstOf(mRanges));
}

PPDXRangeControl* PPDXControls::NextRangeControl() {
    return static_cast<PPDXRangeControl*>(NextOf(mRanges));
}

PPDXFloatRangeControl* PPDXControls::FirstFloatRangeControl() {
    return static_cast<PPDXFloatRangeControl*>(FirstOf(mFloatRanges));
}

PPDXFloatRangeControl* PPDXControls::NextFloatRangeControl() {
    return static_cast<PPDXFloatRangeControl*>(NextOf(mFloatRanges));
}

PPDXControl* PPDXControls::FirstJobNoteControl() {
    ScopedDisplayOptions mode(kDisplayOrphans);
    return FirstOf(mJobNotes);
}

PPDXControl* PPDXControls::NextJobNoteControl() {
    ScopedDisplayOptions mode(kDisplayOrphans);
    return NextOf(mJobNotes);
}

PPDXJobNote* PPDXControls::FirstJobNote() {
    return AsJobNote(FirstJobNoteControl());
}

PPDXJobNote* PPDXControls::NextJobNote() {
    return AsJobNote(NextJobNoteControl());
}

PPDXSpecialOption* PPDXControls::FirstSpecialOption() {
    // Only the first step sets the mode; NextSpecialOption leaves whatever mode is current.
    KWOPPD::Options(kDisplayOrphans);
    return static_cast<PPDXSpecialOption*>(FirstOf(mSpecialOptions));
}

PPDXSpecialOption* PPDXControls::NextSpecialOption() {
    return static_cast<PPDXSpecialOption*>(NextOf(mSpecialOptions));
}

PPDXPopupControl* PPDXControls::FindPopup(char const* keyword, bool const& exact) {
    return static_cast<PPDXPopupControl*>(FindInWalk(
        keyword, exact, [this] { return FirstOf(mPopups); }, [this] { return NextOf(mPopups); }));
}

PPDXBooleanControl* PPDXControls::FindBoolean(char const* keyword, bool const& exact) {
    return static_cast<PPDXBooleanControl*>(FindInWalk(
        keyword, exact, [this] { return FirstOf(mBooleans); },
        [this] { return NextOf(mBooleans); }));
}

PPDXRangeControl* PPDXControls::FindRangeControl(char const* keyword, bool const& exact) {
    return static_cast<PPDXRangeControl*>(FindInWalk(
        keyword, exact, [this] { return FirstOf(mRanges); }, [this] { return NextOf(mRanges); }));
}

PPDXFloatRangeControl* PPDXControls::FindFloatRangeControl(char const* keyword, bool const& exact) {
    return static_cast<PPDXFloatRangeControl*>(FindInWalk(
        keyword, exact, [this] { return FirstOf(mFloatRanges); },
        [this] { return NextOf(mFloatRanges); }));
}

PPDXJobNote* PPDXControls::FindJobNote(char const* keyword, bool const& exact) {
    return AsJobNote(FindInWalk(
        keyword, exact, [this] { return FirstJobNoteControl(); },
        [this] { return NextJobNoteControl(); }));
}

// Going through FirstSpecialOption means a lookup also leaves the display mode at 1.
PPDXSpecialOption* PPDXControls::FindSpecialOption(char const* keyword, bool const& exact) {
    return static_cast<PPDXSpecialOption*>(FindInWalk(
        keyword, exact, [this] { return static_cast<PPDXControl*>(FirstSpecialOption()); },
        [this] { return static_cast<PPDXControl*>(NextSpecialOption()); }));
}

std::int64_t PPDXControls::JobNoteCount() const {
    ScopedDisplayOptions mode(kDisplayOrphans);
    return Count(mJobNotes.counts);
}

std::int64_t PPDXControls::SpecialOptionsCount() const {
    ScopedDisplayOptions mode(kDisplayAll);
    return Count(mSpecialOptions.counts);
}

// Custom page sizes count here but not in Empty, so a set holding only custom page sizes is Empty
// while its ControlCount is above 0.
std::int64_t PPDXControls::ControlCount() const {
    return PopupCount() + BooleanCount() + RangeCount() + FloatRangeCount() + JobNoteCount() +
           CustomPageSizeCount();
}

bool PPDXControls::Empty() const {
    return PopupCount() == 0 && BooleanCount() == 0 && RangeCount() == 0 &&
           FloatRangeCount() == 0 && JobNoteCount() == 0;
}

std::int32_t PPDXControls::Save(Settings& settings) {
    // The count is the size of the all-controls list, whatever the display mode, while ids below
    // go only to the controls the walk shows.
    auto count = static_cast<std::int64_t>(mControls.size());
    std::int32_t result =
        ControlRecords::AddValue(settings, kControlCountTag, kControlCountId, count);
    if (result != 0)
        return result;
    int id = kFirstControlId;
    CNTL_TYPE type = CNTL_NONE;
    for (PPDXControl* control = First(type); control; control = Next(type)) {
        // The first failing status is returned at once; records already written stay in the store.
        if ((result = control->Save(settings, id)) != 0)
            return result;
        ++id;
    }
    return 0;
}

// The nth control of the walk reads id 5000 + n, so this must run under the same display mode and
// control order as Save.
std::int32_t PPDXControls::Restore(Settings& settings) {
    int id = kFirstControlId;
    CNTL_TYPE type = CNTL_NONE;
    for (PPDXControl* control = First(type); control; control = Next(type)) {
        std::int32_t result = control->Restore(settings, id);
        if (result != 0)
            return result;
        ++id;
    }
    return 0;
}

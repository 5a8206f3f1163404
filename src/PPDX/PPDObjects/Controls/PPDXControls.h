// PPDXControls: a control list (the document's master list, or a roll-down's
// own list). It holds every control it was given and, per kind, a list of that
// kind with its counters. It never owns its controls.
#pragma once

#include "KWOUtils/PointerList.h"
#include "PPDX/PPDObjects/Controls/CountArray.h"
#include "PPDX/PPDObjects/Controls/PPDXControl.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class PPDXBooleanControl;
class PPDXFloatRangeControl;
class PPDXJobNote;
class PPDXPopupControl;
class PPDXRangeControl;
class PPDXSpecialOption;
class Settings;
class UIConstraints;

// The record of the number of controls, and the record id of the first control.
inline constexpr std::uint32_t kControlCountTag = 5000;
inline constexpr std::uint32_t kControlCountId = 5002;
inline constexpr int kFirstControlId = 5001;
// The document's PPD language text, handed to rebuilt job notes.
inline constexpr std::uint32_t kDocumentStringsTag = 1000;
inline constexpr std::uint32_t kLanguageVersionId = 1007;

// Controls are at least 8-byte aligned, which leaves three low address bits
// for a kind's tag.
static_assert(alignof(PPDXControl) >= 8);

class PPDXControls {
public:
    PPDXControls();
    // Rebuilds a whole control set from the store. The controls made belong
    // to the caller (DeleteAllControls).
    PPDXControls(Settings& settings, UIConstraints* constraints);
    // Empties the lists; deletes no control.
    virtual ~PPDXControls();

    PPDXControls(PPDXControls const&) = delete;
    PPDXControls& operator=(PPDXControls const&) = delete;

    // Appends to the all-controls list and to the list of its kind; null is ignored.
    void Add(PPDXControl* control);
    void Increment(PPDXControl* control, CountArray& counts);
    // The counters combined by the current display mode.
    std::int64_t Count(CountArray const& counts) const;

    // Walk of the controls the current display mode shows; type is set to the
    // control's type (CNTL_NONE at the end).
    PPDXControl* First(CNTL_TYPE& type);
    PPDXControl* Next(CNTL_TYPE& type);
    // The first control of the walk whose keyword equals (exact) or contains keyword.
    PPDXControl* Find(char const* keyword, CNTL_TYPE& type, bool const& exact);

    // Walks of one kind; they ignore the display mode.
    PPDXPopupControl* FirstPopupControl();
    PPDXPopupControl* NextPopupControl();
    PPDXBooleanControl* FirstBooleanControl();
    PPDXBooleanControl* NextBooleanControl();
    PPDXRangeControl* FirstRangeControl();
    PPDXRangeControl* NextRangeControl();
    PPDXFloatRangeControl* FirstFloatRangeControl();
    PPDXFloatRangeControl* NextFloatRangeControl();
    // Run in display mode 1 and put the mode back.
    PPDXJobNote* FirstJobNote();
    PPDXJobNote* NextJobNote();
    // Sets display mode 1 and leaves it so: the job output that follows a
    // special-option lookup enumerates controls in that mode.
    PPDXSpecialOption* FirstSpecialOption();
    PPDXSpecialOption* NextSpecialOption();

    PPDXPopupControl* FindPopup(char const* keyword, bool const& exact);
    PPDXBooleanControl* FindBoolean(char const* keyword, bool const& exact);
    PPDXRangeControl* FindRangeControl(char const* keyword, bool const& exact);
    PPDXFloatRangeControl* FindFloatRangeControl(char const* keyword, bool const& exact);
    PPDXJobNote* FindJobNote(char const* keyword, bool const& exact);
    PPDXSpecialOption* FindSpecialOption(char const* keyword, bool const& exact);

    std::int64_t PopupCount() const { return Count(mPopups.counts); }
    std::int64_t BooleanCount() const { return Count(mBooleans.counts); }
    std::int64_t RangeCount() const { return Count(mRanges.counts); }
    std::int64_t FloatRangeCount() const { return Count(mFloatRanges.counts); }
    std::int64_t CustomPageSizeCount() const { return Count(mCustomPageSizes.counts); }
    bool NoPopups() const { return PopupCount() == 0; }
    bool NoBooleanControls() const { return BooleanCount() == 0; }
    bool NoRangeControls() const { return RangeCount() == 0; }
    bool NoFloatRangeControls() const { return FloatRangeCount() == 0; }
    // Counted in display mode 1, which is then put back.
    std::int64_t JobNoteCount() const;
    bool NoJobNotes() const { return JobNoteCount() == 0; }
    // Counted in display mode 3, which is then put back.
    std::int64_t SpecialOptionsCount() const;
    bool NoSpecialOptions() const { return SpecialOptionsCount() == 0; }
    // Every kind but special options.
    std::int64_t ControlCount() const;
    // No pop-up, boolean, range, decimal range or job note.
    bool Empty() const;

    // Number of entries of the all-controls list, whatever the display mode.
    std::uint64_t Size() const { return mControls.size(); }

    // Writes the count and then each control of the walk under 5001, 5002, ...
    std::int32_t Save(Settings& settings);
    // Restores the value of each control of the walk from 5001, 5002, ...
    std::int32_t Restore(Settings& settings);

    // For the owner of the controls (the document's master list): deletes
    // every control of the all-controls list and empties every list.
    void DeleteAllControls();

private:
    // A position in a list that names no control: the walk has not started.
    static constexpr std::size_t kNoCursor = static_cast<std::size_t>(-1);
    static constexpr std::uint32_t kNoKindCursor = UINT32_MAX;

    // One kind of control: its cursor in the all-controls list and its
    // counters. A kind's controls are those of the all-controls list marked
    // with its tag: one list and a byte per control, where a list per kind
    // cost more than most small documents' controls.
    struct Kind {
        explicit Kind(std::uint8_t tag) : tag(tag) {}
        std::uint8_t tag;
        // 32 bits: seven kinds per list, and a list per roll-down.
        std::uint32_t cursor = kNoKindCursor;
        CountArray counts;
    };

    PPDXControl* FirstOf(Kind& kind);
    PPDXControl* NextOf(Kind& kind);
    // From the kind's cursor on, its first control.
    PPDXControl* WalkKind(Kind& kind);
    // Find over a walk given by its first and next steps.
    template <typename FirstStep, typename NextStep>
    static PPDXControl* FindInWalk(char const* keyword, bool exact, FirstStep first, NextStep next);
    PPDXControl* FirstJobNoteControl();
    PPDXControl* NextJobNoteControl();
    // From the cursor on, the first control the current display mode shows.
    PPDXControl* Walk(CNTL_TYPE& type);
    void EmptyLists();

    // Each control with its kind's tag (0: none) in the low bits of its
    // address, which alignment leaves free: a list of tags beside the
    // controls cost each roll-down a block of its own.
    static constexpr std::uintptr_t kTagMask = 7;
    static PPDXControl* ControlOf(std::uintptr_t entry) {
        return reinterpret_cast<PPDXControl*>(entry & ~kTagMask);
    }
    static std::uint8_t TagOf(std::uintptr_t entry) {
        return static_cast<std::uint8_t>(entry & kTagMask);
    }
    std::vector<std::uintptr_t> mControls;
    std::size_t mCursor = kNoCursor;
    Kind mPopups{1};
    Kind mBooleans{2};
    Kind mRanges{3};
    Kind mFloatRanges{4};
    Kind mJobNotes{5};
    Kind mSpecialOptions{6};
    Kind mCustomPageSizes{7};
};

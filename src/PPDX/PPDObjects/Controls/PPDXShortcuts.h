// PPDXShortcuts: the document's quick-access shortcuts, the controls the PPD
// names for the panel's quick-access area. The list never owns its controls.
#pragma once

#include "KWOUtils/PointerList.h"
#include "PPDX/PPDObjects/PPDXElement.h"

#include <cstdint>

class PPDXControl;
class PPDXControls;
class Settings;

inline constexpr std::uint32_t kShortcutTag = FourCharTag("StCt");
inline constexpr std::uint32_t kShortcutCountId = 6000;
inline constexpr std::uint32_t kFirstShortcutId = 6001;
// A saved count above this is taken as damage and cut to it.
inline constexpr std::int64_t kMaxShortcutEntries = 65536;

class PPDXShortcuts {
public:
    // A copy of the list of controls (null entries included).
    explicit PPDXShortcuts(PointerList& shortcuts);
    // Rebuilt from the store by keyword; with a null control list it stays empty.
    PPDXShortcuts(Settings& settings, PPDXControls* controls);
    virtual ~PPDXShortcuts();

    PPDXShortcuts(PPDXShortcuts const&) = delete;
    PPDXShortcuts& operator=(PPDXShortcuts const&) = delete;

    // Entries of the list, null entries and other kinds included.
    std::uint64_t Count() const { return mShortcuts.Size(); }
    bool Empty() const { return mShortcuts.Empty(); }

    // Walk of the pop-up, job-note and boolean shortcuts.
    PPDXControl* First();
    PPDXControl* Next();
    PPDXControl* Find(char const* keyword, bool const& exact);

    PPDXControl* InputSlot();
    PPDXControl* PageSize();
    PPDXControl* Duplex();
    PPDXControl* Orientation();
    // Their keywords are not known yet: both find nothing.
    PPDXControl* MediaSource();
    PPDXControl* Tintguard();

    // The count under 6000, then each keyword of the walk under 6001, 6002, ...
    std::int32_t Save(Settings& settings);

private:
    PPDXControl* Walk();

    PointerList mShortcuts; // PPDXControl*
    PointerListItr mCursor;
};

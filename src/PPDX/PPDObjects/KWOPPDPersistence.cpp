// KWOPPD in a Settings store: saving the whole document, restoring its
// values, and rebuilding a document from a store without its PPD file.
#include "PPDX/PPDObjects/KWOPPD.h"

#include "PPDX/PPDObjects/Controls/ControlRecords.h"
#include "PPDX/PPDObjects/Controls/PPDXControls.h"
#include "PPDX/PPDObjects/Controls/PPDXShortcuts.h"
#include "PPDX/PPDObjects/DocumentItems.h"
#include "PPDX/PPDObjects/Groups/PPDXGroups.h"
#include "PPDX/PPDObjects/PPDXGroup.h"
#include "PPDX/PPDObjects/PPDXProperty.h"
#include "PPDX/PPDObjects/PPDXRollDown.h"
#include "PPDX/PPDObjects/PPDXScrollPane.h"
#include "PPDX/PPDObjects/Properties/PPDXProperties.h"
#include "PPDX/UIConstraints/UIConstraints.h"
#include "core/Settings.h"
#include "core/SettingsUtils.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

// A count of saved elements; 0 when its item is missing or not 8 bytes. Each
// element has items of its own, so a count beyond the store's items can only
// be damage.
std::int64_t ReadCount(Settings& settings, std::uint32_t tag, std::uint32_t id) {
    std::int64_t count = 0;
    ControlRecords::ReadValueIfPresent(settings, tag, id, count);
    // A negative count reads as 0, and a count above the store's item count is cut down to it: a
    // damaged count of 1000000 in a store of 40 items gives 40.
    return std::clamp<std::int64_t>(count, 0, settings.Count());
}

// Get is called without a buffer only for its result; 0 means an item with this tag and number is
// present, whatever its size.
bool HasItem(Settings& settings, std::uint32_t tag, int number) {
    std::uint32_t size = 0;
    return settings.Get(tag, static_cast<std::uint32_t>(number), nullptr, &size) == 0;
}

// The group saved under number, of the kind its marker names; null for none.
PPDXGroup* NewGroupFromSettings(Settings& settings, int number) {
    // The markers are tried in this order, so a number carrying more than one marker is read as
    // the first kind found; a group marker wins over the roll-down and scroll-pane markers.
    if (HasItem(settings, tagGroup, number))
        return new (std::nothrow) PPDXGroup(settings, number);
    if (HasItem(settings, tagRollDown, number))
        return new (std::nothrow) PPDXRollDown(settings, number);
    if (HasItem(settings, tagScrollPane, number))
        return new (std::nothrow) PPDXScrollPane(settings, number);
    return nullptr;
}

// A null text, or one whose bytes are null, writes nothing and still counts as success; otherwise
// the item holds Size() bytes of the text.
bool AddText(Settings& settings, std::uint32_t tag, std::uint32_t id, CString const* text) {
    char const* bytes = text ? static_cast<char const*>(*text) : nullptr;
    return !bytes || settings.Add(tag, id, bytes, static_cast<std::uint32_t>(text->Size())) == 0;
}

} // namespace

// The base constructor runs first; the content is rebuilt from the store only when the printer
// name was valid and a saved document is found there.
KWOPPD::KWOPPD(Settings& settings, cf::URL const* url, cf::Array const* acceptedNames)
    : PPDX(settings, url, acceptedNames) {
    if (mValidPrinterName && HasSavedDocument(settings))
        BuildFromSettings(settings);
}

// Writes base items, maker texts, the counted pages, the counted groups, then controls and
// shortcuts, returning false at the first write that fails; BuildFromSettings reads back these
// counts and numbers.
bool KWOPPD::Save(Settings& settings) {
    // Display options are set to kDisplayAll for the whole save, so the walks below are not
    // limited by the current options.
    ScopedDisplayOptions all(kDisplayAll);
    if (SaveBaseItems(settings) != 0)
        return false;
    if (!AddText(settings, kMakerItemsTag, kMakerFileVersionId, mMakerFileVersion) ||
        !AddText(settings, kMakerItemsTag, kMakerVersionId, mMakerVersion))
        return false;

    // The count goes before the pages, which take consecutive numbers from kFirstPropertyNumber;
    // with 3 pages they are saved at kFirstPropertyNumber, +1 and +2, the numbers
    // BuildFromSettings reads.
    std::int64_t pages = mProperties ? static_cast<std::int64_t>(mProperties->Count()) : 0;
    if (ControlRecords::AddValue(settings, kPropertyCountTag, kPropertyCountId, pages) != 0)
        return false;
    int number = kFirstPropertyNumber;
    if (mProperties)
        for (PPDXProperty* page = mProperties->First(); page; page = mProperties->Next())
            if (page->Save(settings, number++) != 0)
                return false;

    // Groups are counted with the same First/Next walk that saves them, so the count matches the
    // numbers given below.
    std::int64_t groups = 0;
    if (mGroups)
        for (PPDXGroup* group = mGroups->First(); group; group = mGroups->Next())
            ++groups;
    if (ControlRecords::AddValue(settings, kGroupCountTag, kGroupCountId, groups) != 0)
        return false;
    number = kFirstGroupNumber;
    if (mGroups)
        for (PPDXGroup* group = mGroups->First(); group; group = mGroups->Next())
            if (group->Save(settings, number++) != 0)
                return false;

    if (mControls) {
        if (mControls->Save(settings) != 0)
            return false;
    } else {
        // A zero count is still written, so the control count item exists even with no controls.
        std::int64_t none = 0;
        if (ControlRecords::AddValue(settings, kControlCountTag, kControlCountId, none) != 0)
            return false;
    }
    // Missing shortcuts are not a failure.
    return !mShortcuts || mShortcuts->Save(settings) == 0;
}

// Only control values are read back; without controls this reports failure.
bool KWOPPD::Restore(Settings& settings) {
    ScopedDisplayOptions all(kDisplayAll);
    return mControls && mControls->Restore(settings) == 0;
}

// The order follows what each constructor takes: constraints before controls, controls before
// shortcuts; the hierarchy and the recount need every list built first.
void KWOPPD::BuildFromSettings(Settings& settings) {
    DeleteContent();
    mConstraints = new (std::nothrow) UIConstraints();
    mMakerFileVersion = GetSettingsString(&settings, kMakerItemsTag, kMakerFileVersionId);
    mMakerVersion = GetSettingsString(&settings, kMakerItemsTag, kMakerVersionId);

    ScopedDisplayOptions all(kDisplayAll);
    mProperties = new (std::nothrow) PPDXProperties();
    if (mProperties) {
        // Pages are read from the numbers Save gave them, starting at kFirstPropertyNumber.
        std::int64_t count = ReadCount(settings, kPropertyCountTag, kPropertyCountId);
        for (std::int64_t i = 0; i < count; ++i)
            mProperties->Add(new (std::nothrow) PPDXProperty(settings, kFirstPropertyNumber +
                                                                           static_cast<int>(i)));
    }
    mGroups = new (std::nothrow) PPDXGroups();
    if (mGroups) {
        std::int64_t count = ReadCount(settings, kGroupCountTag, kGroupCountId);
        for (std::int64_t i = 0; i < count; ++i)
            mGroups->Add(NewGroupFromSettings(settings, kFirstGroupNumber + static_cast<int>(i)));
    }
    mControls = new (std::nothrow) PPDXControls(settings, mConstraints);
    mShortcuts = new (std::nothrow) PPDXShortcuts(settings, mControls);

    ResolveHierarchy();
    RecountControls();
    // The document is marked valid although no PPD file was parsed.
    mValidPPD = true;
}

// Links elements by their pending parent keywords: panes to property pages, roll-downs to panes,
// controls to roll-downs; every pending keyword is cleared by the end, found or not.
void KWOPPD::ResolveHierarchy() {
    if (mGroups) {
        // Scroll panes belong to property pages.
        for (PPDXGroup* group = mGroups->First(); group; group = mGroups->Next()) {
            auto* pane = dynamic_cast<PPDXScrollPane*>(group);
            char const* parent = pane ? pane->PendingParentKeyword() : nullptr;
            if (!parent)
                continue;
            // The parent is cleared first, so a pane whose page is not found is left without one.
            pane->SetParent(nullptr);
            if (PPDXProperty* page = mProperties ? mProperties->Find(parent, true) : nullptr) {
                pane->SetParent(page);
                page->SetScrollDown(pane);
            }
        }
        // Roll-downs to scroll panes.
        for (PPDXGroup* group = mGroups->First(); group; group = mGroups->Next()) {
            auto* rollDown = dynamic_cast<PPDXRollDown*>(group);
            char const* parent = rollDown ? rollDown->PendingParentKeyword() : nullptr;
            if (!parent)
                continue;
            rollDown->SetParent(nullptr);
            // Only a scroll pane may take a roll-down; a keyword naming any other kind of group
            // leaves the roll-down an orphan.
            if (auto* pane = dynamic_cast<PPDXScrollPane*>(mGroups->Find(parent, true))) {
                rollDown->SetParent(pane);
                if (PPDXGroups* rollDowns = pane->RollDowns())
                    rollDowns->Add(rollDown);
            }
        }
    }
    // Controls to roll-downs.
    if (mControls) {
        CNTL_TYPE type;
        for (PPDXControl* control = mControls->First(type); control;
             control = mControls->Next(type)) {
            char const* parent = control->PendingParentKeyword();
            if (!parent)
                continue;
            control->SetParent(nullptr);
            auto* rollDown =
                dynamic_cast<PPDXRollDown*>(mGroups ? mGroups->Find(parent, true) : nullptr);
            // A roll-down without a control list cannot take the control, which then stays an
            // orphan.
            if (rollDown && rollDown->Controls()) {
                control->SetParent(rollDown);
                rollDown->Controls()->Add(control);
            }
            control->ClearPendingParentKeyword();
        }
    }
    // An element whose parent was not found stays an orphan.
    if (mGroups)
        for (PPDXGroup* group = mGroups->First(); group; group = mGroups->Next())
            group->ClearPendingParentKeyword();
    if (mProperties)
        for (PPDXProperty* page = mProperties->First(); page; page = mProperties->Next())
            page->ClearPendingParentKeyword();
}

void KWOPPD::RecountControls() {
    // The list counted every control when it was added, as an orphan; the
    // counts must see the parents the hierarchy gave them. The keyword index
    // is filled on the way.
    if (!mControls)
        return;
    // Adding each control to a fresh list counts it again now that it has its parent.
    auto* recounted = new (std::nothrow) PPDXControls();
    CNTL_TYPE type;
    for (PPDXControl* control = mControls->First(type); control; control = mControls->Next(type)) {
        if (recounted)
            recounted->Add(control);
        mControlIndex.Add(control);
    }
    // When the new list could not be made, the old list and its counts stay.
    if (!recounted)
        return;
    delete mControls;
    mControls = recounted;
}

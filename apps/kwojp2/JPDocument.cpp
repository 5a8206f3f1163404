/*
 * Reads a PPD through the PPD library into pages, sections and controls for the window, and moves
 * job settings into and out of those controls. Open resets all state, parses the file and calls
 * BuildPages, which keeps only properties whose scroll pane holds roll-downs with drawable
 * controls. ApplySettings sets controls from the job list and snapshots the values of every
 * control on the pages. StoreSettings compares against that snapshot, so only values changed since
 * ApplySettings are written back. The control pointers in mPages and mApplied belong to the parsed
 * document and last only until the next Open or destruction.
 */
#include "JPDocument.h"

#include <algorithm>

#include "PPDX/PPDObjects/Controls/PPDXControl.h"
#include "PPDX/PPDObjects/Controls/PPDXControls.h"
#include "PPDX/PPDObjects/Groups/PPDXGroups.h"
#include "PPDX/PPDObjects/KWOPPD.h"
#include "PPDX/PPDObjects/PPDXGroup.h"
#include "PPDX/PPDObjects/PPDXProperty.h"
#include "PPDX/PPDObjects/PPDXRollDown.h"
#include "PPDX/PPDObjects/PPDXScrollPane.h"
#include "PPDX/PPDObjects/Properties/PPDXProperties.h"
#include "WideText.h"
#include "panel/ControlValueText.h"
#include "platform/cf/CFString.h"

namespace {

// Prefers the user name; otherwise uses the keyword without its leading '*', so "*Duplex" gives
// "Duplex", and a null keyword gives "".
std::string Name(const PPDXElement* element) {
    if (element->CFStringUserName())
        return element->CFStringUserName()->ToUTF8();
    const char* keyword = element->Keyword() ? element->Keyword() : "";
    return keyword + (keyword[0] == '*' ? 1 : 0);
}

// Kinds the window draws; special options carry no choice of the user's.
bool Shown(const PPDXControl* control) {
    switch (control->Type()) {
    case CNTL_JOBNOTE:
    case CNTL_RANGE:
    case CNTL_FLOATRANGE:
    case CNTL_BOOLEAN:
    case CNTL_POPUP:
        return true;
    default:
        return false;
    }
}

} // namespace

// Defined here rather than in the header, where KWOPPD is only forward-declared, so the unique_ptr
// can delete a complete type.
void JPDocument::DocumentDeleter::operator()(KWOPPD* document) const { delete document; }

JPDocument::JPDocument() = default;
JPDocument::~JPDocument() = default;

bool JPDocument::Open(const std::string& path) {
    // Clears everything first, so a failed Open leaves no document, no pages and no snapshot, and
    // StoreSettings writes nothing until ApplySettings runs again.
    mPages.clear();
    mApplied.clear();
    mDocument.reset();
    if (path.empty())
        return false;
    mDocument.reset(new KWOPPD(FileRef(path), 0));
    // A document that parsed without controls or properties counts as unreadable and is dropped.
    if (!mDocument->GetControls() || !mDocument->GetProperties()) {
        mDocument.reset();
        return false;
    }
    BuildPages();
    return true;
}

void JPDocument::BuildPages() {
    PPDXProperties* properties = mDocument->GetProperties();
    // A group that is not a PPDXRollDown, or has no controls, is skipped; a section is kept only
    // with at least one shown control, and a page only with at least one section.
    for (PPDXProperty* property = properties->First(); property; property = properties->Next()) {
        Page page{Name(property), {}};
        PPDXScrollPane* pane = property->GetScrollDown();
        PPDXGroups* rollDowns = pane ? pane->RollDowns() : nullptr;
        if (rollDowns) {
            for (PPDXGroup* group = rollDowns->First(); group; group = rollDowns->Next()) {
                auto* rollDown = dynamic_cast<PPDXRollDown*>(group);
                PPDXControls* controls = rollDown ? rollDown->Controls() : nullptr;
                if (!controls)
                    continue;
                Section section{Name(rollDown), {}};
                CNTL_TYPE type = CNTL_NONE;
                for (PPDXControl* control = controls->First(type); control;
                     control = controls->Next(type))
                    if (Shown(control))
                        section.controls.push_back(control);
                if (!section.controls.empty())
                    page.sections.push_back(std::move(section));
            }
        }
        if (!page.sections.empty())
            mPages.push_back(std::move(page));
    }
}

PPDXControl* JPDocument::ControlForKey(const std::wstring& key) const {
    if (!mDocument || key.empty())
        return nullptr;
    // Keys of the list come without '*', while PPD keywords carry it: "KWDuplex" is looked up as
    // "*KWDuplex", and "*KWDuplex" is left as it is.
    std::string keyword = UTF8FromWide(key);
    if (!keyword.starts_with('*'))
        keyword.insert(0, 1, '*');
    ScopedDisplayOptions all(kDisplayAll);
    return mDocument->PPDFindControl(keyword.c_str());
}

void JPDocument::ApplySettings(const std::vector<KeyValue>& settings) {
    mApplied.clear();
    if (!mDocument)
        return;
    // Keys with no matching control are ignored; with duplicate keys, the later entry is applied
    // last and wins.
    for (const KeyValue& entry : settings)
        if (PPDXControl* control = ControlForKey(entry.key))
            SetControlFromString(control, UTF8FromWide(entry.value));
    // Only controls on the pages are snapshotted, so a control set above but not shown is never
    // written back; a control without a value string is recorded as "".
    for (const Page& page : mPages)
        for (const Section& section : page.sections)
            for (PPDXControl* control : section.controls)
                mApplied.emplace_back(control, ControlValueString(control).value_or(""));
}

void JPDocument::StoreSettings(std::vector<KeyValue>& settings) const {
    // A control whose keyword is null is skipped, because its key is built from the keyword minus
    // its first character, the '*'.
    for (const auto& [control, applied] : mApplied) {
        std::string now = ControlValueString(control).value_or("");
        if (now == applied || !control->Keyword())
            continue;
        std::wstring key = WideFromUTF8(control->Keyword() + 1);
        std::wstring value = WideFromUTF8(now);
        // The first entry with an equal key is replaced; if there is none, the setting is
        // appended, so "*KWDuplex" changed to "On" adds {"KWDuplex", "On"}.
        auto hit = std::find_if(settings.begin(), settings.end(),
                                [&](const KeyValue& e) { return e.key == key; });
        if (hit != settings.end())
            hit->value = value;
        else
            settings.push_back({key, value});
    }
}

std::string JPDocument::UserName(const PPDXControl* control) { return Name(control); }

// The basic-panel tree: the accepted shortcuts, the groups in document order
// and the controls placed in them. What does not fit the tree is left out and
// logged.
#include "panel/UI_Panel.h"

#include "PPDX/PPDObjects/Controls/PPDXControl.h"
#include "PPDX/PPDObjects/Controls/PPDXControls.h"
#include "PPDX/PPDObjects/Controls/PPDXShortcuts.h"
#include "PPDX/PPDObjects/Groups/PPDXGroups.h"
#include "PPDX/PPDObjects/KWOPPD.h"
#include "PPDX/PPDObjects/PPDXGroup.h"
#include "panel/PDEData.h"
#include "platform/Log.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A null name from a control or group becomes "".
const char* Text(const char* text) { return text ? text : ""; }

// Groups with these keywords never enter the tree; GetDefaultSettings treats
// KWPPInstallableOptions controls separately.
bool SkippedGroup(const char* keyword) {
    return keyword && (std::strcmp(keyword, "KWPPInstallableOptions") == 0 ||
                       std::strcmp(keyword, "KWScrollPane") == 0);
}

// Only job notes, booleans and popups are placed in groups.
bool PlacedType(CNTL_TYPE type) {
    return type == CNTL_JOBNOTE || type == CNTL_BOOLEAN || type == CNTL_POPUP;
}

} // namespace

UI_Panel::Tree& UI_Panel::TheTree() {
    // A single tree shared by every UI_Panel; restoreValuesAndReturnError reads its shortcut
    // count.
    static Tree tree;
    return tree;
}

void UI_Panel::PopulatePPDTreeStructure() {
    Tree& tree = TheTree();
    // The tree is cleared first, so without a document it stays empty.
    tree.Clear();
    KWOPPD* document = mData ? mData->Document() : nullptr;
    if (!document)
        return;

    if (PPDXShortcuts* shortcuts = document->GetShortcuts()) {
        for (PPDXControl* control = shortcuts->First(); control; control = shortcuts->Next()) {
            // Shortcuts the data rejects for the basic panel are skipped; the rest keep the
            // document's order, and then the data gets the tree through GetPPDShortcuts.
            if (!mData->IsValidBasicPanelControl(control))
                continue;
            if (!tree.AddShortcut(Text(control->Keyword()), Text(control->UserName())))
                platform::Log("UI_Panel: no room for the shortcut %s", Text(control->Keyword()));
        }
    }
    mData->GetPPDShortcuts(tree);

    // Groups are gathered in full first: the tree's room goes only to groups
    // that receive a control, not to panes and sections dropped as empty.
    struct Candidate {
        PPDXGroup* group;
        std::vector<PPDXControl*> controls;
    };
    std::vector<Candidate> candidates;
    if (PPDXGroups* groups = document->GetGroups()) {
        for (PPDXGroup* group = groups->First(); group; group = groups->Next())
            if (!SkippedGroup(group->Keyword()))
                candidates.push_back({group, {}});
    }

    if (PPDXControls* controls = document->GetControls()) {
        CNTL_TYPE type = CNTL_NONE;
        for (PPDXControl* control = controls->First(type); control;
             control = controls->Next(type)) {
            // A control goes to the first gathered group whose keyword equals its parent's. One
            // with no parent, no parent keyword or a parent among the skipped groups is dropped
            // without a log line.
            if (!mData->IsValidBasicPanelControl(control) || !PlacedType(control->Type()))
                continue;
            PPDXElement* parent = control->GetParent();
            if (!parent || !parent->Keyword())
                continue;
            auto found =
                std::find_if(candidates.begin(), candidates.end(), [&](const Candidate& c) {
                    return std::strcmp(Text(c.group->Keyword()), parent->Keyword()) == 0;
                });
            if (found != candidates.end())
                found->controls.push_back(control);
        }
    }

    for (const Candidate& candidate : candidates) {
        if (candidate.controls.empty())
            continue;
        const char* keyword = Text(candidate.group->Keyword());
        if (!tree.AddGroup(keyword, Text(candidate.group->UserName()))) {
            platform::Log("UI_Panel: no room for the group %s", keyword);
            continue;
        }
        // The group just added is always the last one.
        const int group = tree.groupCount - 1;
        for (PPDXControl* control : candidate.controls)
            if (!tree.AddControl(group, Text(control->Keyword()), Text(control->UserName())))
                platform::Log("UI_Panel: no room for the control %s", Text(control->Keyword()));
    }

    // Example: a shortcut whose keyword matches the third control (index 2) of the second group
    // (index 1) gets 100 * 2 + 2 = 202. If that keyword sits in several groups, the last match
    // wins, and only the first shortcut with the keyword is updated.
    for (int group = 0; group < tree.groupCount; ++group) {
        for (int index = 0; index < tree.groups[group].controlCount; ++index) {
            int shortcut = tree.FindShortcut(tree.groups[group].controls[index].keyword);
            if (shortcut >= 0)
                tree.shortcuts[shortcut].position = 100 * (group + 1) + index;
        }
    }
}

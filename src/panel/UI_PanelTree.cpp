/*
 * Holds the basic-panel tree in fixed arrays, each filled from index 0 behind its count. Add
 * methods append one node after checking room, find methods search by exact keyword, and
 * RemoveEmptyGroups compacts the group array. Any slot that drops out of use is emptied by
 * ResetGroup or by a default-built node, so a later Add never finds leftovers. Keywords are stored
 * cut to 63 bytes and always end in a terminator.
 */
#include "panel/UI_PanelTree.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Example: a 70-byte keyword keeps its first 63 bytes followed by the terminator.
void CopyKeyword(char (&out)[UIPanelTree::kKeywordSize], std::string_view keyword) {
    std::size_t length = std::min(keyword.size(), UIPanelTree::kKeywordSize - 1);
    std::memcpy(out, keyword.data(), length);
    out[length] = '\0';
}

// Empties a group in place: a fresh node would build and move all of its
// controls, and only those below its count were ever written.
void ResetGroup(UIPanelTree::GroupNode& node) {
    // Only controls below the count are cleared; slots past it are already empty, since each path
    // that lowers a count resets what it drops.
    for (int c = 0; c < node.controlCount; ++c) {
        node.controls[c].userName.clear();
        node.controls[c].keyword[0] = '\0';
    }
    node.controlCount = 0;
    node.userName.clear();
    node.keyword[0] = '\0';
}

} // namespace

void UIPanelTree::Clear() {
    for (int i = 0; i < groupCount; ++i)
        ResetGroup(groups[i]);
    groupCount = 0;
    ClearShortcuts();
}

void UIPanelTree::ClearShortcuts() {
    for (int i = 0; i < shortcutCount; ++i)
        shortcuts[i] = ShortcutNode{};
    shortcutCount = 0;
}

bool UIPanelTree::AddGroup(std::string_view keyword, std::string_view userName) {
    if (groupCount >= kMaxGroups)
        return false;
    GroupNode& node = groups[groupCount++];
    // The slot may have held a group before, so it is emptied before it is filled.
    ResetGroup(node);
    node.userName = userName;
    CopyKeyword(node.keyword, keyword);
    return true;
}

bool UIPanelTree::AddControl(int group, std::string_view keyword, std::string_view userName) {
    if (group < 0 || group >= groupCount)
        return false;
    GroupNode& node = groups[group];
    if (node.controlCount >= kMaxControls)
        return false;
    ControlNode& control = node.controls[node.controlCount++];
    control.userName = userName;
    CopyKeyword(control.keyword, keyword);
    return true;
}

bool UIPanelTree::AddShortcut(std::string_view keyword, std::string_view userName) {
    if (shortcutCount >= kMaxShortcuts)
        return false;
    ShortcutNode& node = shortcuts[shortcutCount++];
    // A default-built node makes the position start at 0 until the tree builder sets it.
    node = ShortcutNode{};
    node.userName = userName;
    CopyKeyword(node.keyword, keyword);
    return true;
}

// The search compares with the stored keyword, which may be cut, so a search keyword longer than
// 63 bytes never matches.
int UIPanelTree::FindGroup(std::string_view keyword) const {
    for (int i = 0; i < groupCount; ++i)
        if (keyword == groups[i].keyword)
            return i;
    return -1;
}

int UIPanelTree::FindShortcut(std::string_view keyword) const {
    for (int i = 0; i < shortcutCount; ++i)
        if (keyword == shortcuts[i].keyword)
            return i;
    return -1;
}

void UIPanelTree::RemoveEmptyGroups() {
    // Example: control counts [2, 0, 3] become [2, 3] with kept 2; the old slot 2 is then reset.
    int kept = 0;
    for (int i = 0; i < groupCount; ++i) {
        if (groups[i].controlCount == 0)
            continue;
        if (kept != i)
            groups[kept] = std::move(groups[i]);
        ++kept;
    }
    // This resets the moved-from slots and the dropped ones at the tail alike.
    for (int i = kept; i < groupCount; ++i)
        ResetGroup(groups[i]);
    groupCount = kept;
}

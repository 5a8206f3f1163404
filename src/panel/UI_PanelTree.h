// UIPanelTree: the basic-panel tree, the groups and controls the basic panel
// draws and the user's quick-access entries. Its capacities are fixed: what
// does not fit is refused, never written past an end. The panel model holds
// it as its nested Tree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct UIPanelTree {
    static constexpr int kMaxGroups = 30;
    static constexpr int kMaxControls = 30;
    static constexpr int kMaxShortcuts = 99;
    // Keywords longer than 63 bytes are cut.
    static constexpr std::size_t kKeywordSize = 64;

    struct ControlNode {
        std::string userName;
        char keyword[kKeywordSize] = {};
    };
    struct GroupNode {
        std::string userName;
        char keyword[kKeywordSize] = {};
        ControlNode controls[kMaxControls];
        std::int32_t controlCount = 0;
    };
    struct ShortcutNode {
        std::string userName;
        char keyword[kKeywordSize] = {};
        // 100 * (group index + 1) + the control's index in its group, when the
        // control was placed in the tree; 0 otherwise.
        std::int32_t position = 0;
    };

    GroupNode groups[kMaxGroups];
    std::int32_t groupCount = 0;
    ShortcutNode shortcuts[kMaxShortcuts];
    std::int32_t shortcutCount = 0;

    void Clear();
    void ClearShortcuts();

    // Each appends one node; false (nothing changed) when the tree is full or
    // the group index is out of range.
    bool AddGroup(std::string_view keyword, std::string_view userName);
    bool AddControl(int group, std::string_view keyword, std::string_view userName);
    bool AddShortcut(std::string_view keyword, std::string_view userName);

    // Index of the first node with exactly that keyword, or -1.
    int FindGroup(std::string_view keyword) const;
    int FindShortcut(std::string_view keyword) const;

    // Drops every group without controls, keeping the order of the others.
    void RemoveEmptyGroups();
};

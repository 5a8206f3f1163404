/*
 * Copies the panel tree's groups and controls into a flat list and serves them as a two-level
 * outline addressed by OutlineItem. Option -1 marks a group row. listAvailableShortcuts must run
 * before any outline call. A null item is the root. Only groups with two or more options expand,
 * so a single-option group is a leaf row standing for its option. SelectedKeywords turns selected
 * rows back into keywords.
 */
#include "quickaccess/CustomizeQuickAccessDialogController.h"

#include "panel/UI_PanelTree.h"

#include <algorithm>

void CustomizeQuickAccessDialogController::listAvailableShortcuts(const UIPanelTree& tree) {
    // Rebuilt from scratch, so calling this again does not duplicate groups.
    mGroups.clear();
    mNumberOfAvailableShortcuts = 0;
    for (int g = 0; g < tree.groupCount; ++g) {
        const UIPanelTree::GroupNode& node = tree.groups[g];
        QuickAccessGroup group{node.userName, {}};
        for (int c = 0; c < node.controlCount; ++c)
            group.options.push_back({node.controls[c].userName, node.controls[c].keyword});
        // Counts every control. For example, groups of 3 and 1 options give 4.
        mNumberOfAvailableShortcuts += node.controlCount;
        mGroups.push_back(std::move(group));
    }
}

int CustomizeQuickAccessDialogController::numberOfChildrenOfItem(const OutlineItem* item) const {
    if (!item)
        return static_cast<int>(mGroups.size());
    // Option rows and single-option groups report no children.
    if (item->option >= 0 || !isItemExpandable(*item))
        return 0;
    return static_cast<int>(mGroups[item->group].options.size());
}

bool CustomizeQuickAccessDialogController::isItemExpandable(const OutlineItem& item) const {
    // For example, a group with 1 option gives false and a group with 2 options gives true. An
    // out-of-range group gives false.
    return item.option < 0 && item.group >= 0 && item.group < static_cast<int>(mGroups.size()) &&
           mGroups[item.group].options.size() > 1;
}

OutlineItem CustomizeQuickAccessDialogController::child(int index, const OutlineItem* item) const {
    // With no parent, the index is taken as the group, giving a group row.
    if (!item)
        return {index, -1};
    return {item->group, index};
}

std::string CustomizeQuickAccessDialogController::objectValue(const OutlineItem& item) const {
    // Out-of-range items yield an empty string instead of indexing past the vector.
    if (item.group < 0 || item.group >= static_cast<int>(mGroups.size()))
        return {};
    const QuickAccessGroup& group = mGroups[item.group];
    if (item.option < 0)
        return group.name;
    if (item.option >= static_cast<int>(group.options.size()))
        return {};
    return group.options[item.option].name;
}

std::vector<std::string>
CustomizeQuickAccessDialogController::SelectedKeywords(const std::vector<OutlineItem>& rows) const {
    std::vector<OutlineItem> ordered = rows;
    // Sorting by (group, option) puts each group row (-1) before its options, giving outline order
    // whatever the selection order. For example, {1,0},{0,-1},{1,-1} sorts to {0,-1},{1,-1},{1,0}.
    std::sort(ordered.begin(), ordered.end(), [](const OutlineItem& a, const OutlineItem& b) {
        return a.group != b.group ? a.group < b.group : a.option < b.option;
    });
    std::vector<std::string> keywords;
    auto add = [&](const std::string& keyword) {
        // The linear search keeps the first occurrence only, so an option row under a selected
        // group adds nothing new.
        if (std::find(keywords.begin(), keywords.end(), keyword) == keywords.end())
            keywords.push_back(keyword);
    };
    for (const OutlineItem& item : ordered) {
        if (item.group < 0 || item.group >= static_cast<int>(mGroups.size()))
            continue;
        const auto& options = mGroups[item.group].options;
        if (item.option < 0) {
            // A group row adds every one of its options.
            for (const QuickAccessOption& option : options)
                add(option.keyword);
        } else if (item.option < static_cast<int>(options.size())) {
            add(options[item.option].keyword);
        }
    }
    return keywords;
}

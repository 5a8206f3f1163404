// CustomizeQuickAccessDialogController: the available side of the
// quick-access editor, an outline of the basic-panel tree's groups and their
// options. A group with a single option is a plain row that stands for it.
#pragma once

#include <string>
#include <vector>

struct UIPanelTree;

struct QuickAccessOption {
    std::string name; // display name
    std::string keyword;
};

struct QuickAccessGroup {
    std::string name;
    std::vector<QuickAccessOption> options;
};

// A row of the outline: a group (option -1) or one option of it.
struct OutlineItem {
    int group = -1;
    int option = -1;
    bool operator==(const OutlineItem&) const = default;
};

class CustomizeQuickAccessDialogController {
public:
    // Fills the outline from the tree's groups, in panel order.
    void listAvailableShortcuts(const UIPanelTree& tree);

    // The outline's data source; a null item is the root.
    int numberOfChildrenOfItem(const OutlineItem* item) const;
    bool isItemExpandable(const OutlineItem& item) const;
    OutlineItem child(int index, const OutlineItem* item) const;
    std::string objectValue(const OutlineItem& item) const;

    // The keywords the selected rows stand for, in outline order, each once:
    // a group row gives all its options, an option row its own.
    std::vector<std::string> SelectedKeywords(const std::vector<OutlineItem>& rows) const;

    const std::vector<QuickAccessGroup>& Groups() const { return mGroups; }
    int numberOfAvailableShortcuts() const { return mNumberOfAvailableShortcuts; }

private:
    // availableShortcutsDict and orderOfKeys in one: groups by position, so
    // two groups of the same name stay apart.
    std::vector<QuickAccessGroup> mGroups;
    int mNumberOfAvailableShortcuts = 0;
};

// Flat functions over the document tree (property pages, groups, roll-downs,
// scroll panes and their elements), for clients of the PPD library. Each
// accepts a null object and then returns null, 0 or false (true for the
// emptiness tests and for IsOrphan).
#pragma once

#include <cstdint>

class CString;
class PPDXControls;
class PPDXElement;
class PPDXGroup;
class PPDXGroups;
class PPDXProperties;
class PPDXProperty;
class PPDXScrollPane;
namespace cf {
class String;
}

extern "C" {

// Groups, walked under the class-wide display options.
PPDXGroup* FirstGroup(PPDXGroups* list);
PPDXGroup* NextGroup(PPDXGroups* list);
PPDXGroup* FindGroup(PPDXGroups const* list, char const* key, bool exact);
uint64_t GroupCount(PPDXGroups const* list);
bool IsGrouPointerListEmpty(PPDXGroups const* list);

bool IsRollDown(PPDXElement const* group);
bool IsScrollPane(PPDXElement const* group);
// The roll-down's control list; null for anything but a roll-down.
PPDXControls* GetRollDownControlList(PPDXElement const* rollDown);
// The scroll pane's roll-downs; null for anything but a scroll pane.
PPDXGroups* GetScrollPaneRollDowns(PPDXElement const* scrollPane);

// Property pages. FindProperty moves the list's cursor.
PPDXProperty* FirstProperty(PPDXProperties* list);
PPDXProperty* NextProperty(PPDXProperties* list);
PPDXProperty* FindProperty(PPDXProperties* list, char const* key, bool exact);
uint64_t PropertyCount(PPDXProperties const* list);
bool IsPropertyListEmpty(PPDXProperties const* list);

bool IsPropertyPage(PPDXElement const* element);
PPDXScrollPane* GetPropertyScrollDown(PPDXProperty const* page);
// Nothing happens for a null pane or for an element that is not a scroll pane.
void SetPropertyScrollDown(PPDXProperty* page, PPDXElement* pane);
bool ShowPropInPrintProp(PPDXProperty const* page);
bool ShowPropInApp(PPDXProperty const* page);

// Any element, control included.
char const* Keyword(PPDXElement const* element);
char const* UserName(PPDXElement const* element);
bool IsVisible(PPDXElement const* element);
PPDXElement* GetParent(PPDXElement const* element);
bool IsOrphan(PPDXElement const* element);
bool EqualsElement(PPDXElement const* element, PPDXElement const* other);
bool EqualsKeyWord(PPDXElement const* element, char const* keyword);

// A new CString (the caller deletes it) with the string in the system
// encoding, four bytes of room per character; null for a null string.
CString* CFStringToCString(cf::String const* string);
}

// Flat functions over the document tree.
#include "PPDX/PPDObjects/Interface/PPDXTreeC.h"

#include "PPDX/PPDObjects/Groups/PPDXGroups.h"
#include "PPDX/PPDObjects/PPDXProperty.h"
#include "PPDX/PPDObjects/PPDXRollDown.h"
#include "PPDX/PPDObjects/PPDXScrollPane.h"
#include "PPDX/PPDObjects/Properties/PPDXProperties.h"

extern "C" {

// First and Next take no position argument, so the walk's position lives in the list and a
// FirstGroup restarts any walk in progress.
PPDXGroup* FirstGroup(PPDXGroups* list) {
    return list ? list->First() : nullptr;
}

PPDXGroup* NextGroup(PPDXGroups* list) {
    return list ? list->Next() : nullptr;
}

// key and exact go to the list's Find as given; here exact is a plain bool, not the nullable
// pointer the control functions take.
PPDXGroup* FindGroup(PPDXGroups const* list, char const* key, bool exact) {
    return list ? list->Find(key, exact) : nullptr;
}

uint64_t GroupCount(PPDXGroups const* list) {
    return list ? list->Count() : 0;
}

bool IsGrouPointerListEmpty(PPDXGroups const* list) {
    return list ? list->Empty() : true;
}

// dynamic_cast of a null pointer yields null, so a null element gives false with no separate
// check.
bool IsRollDown(PPDXElement const* group) {
    return dynamic_cast<PPDXRollDown const*>(group) != nullptr;
}

bool IsScrollPane(PPDXElement const* group) {
    return dynamic_cast<PPDXScrollPane const*>(group) != nullptr;
}

// One cast covers both a null element and an element of another type; either way the result is
// null.
PPDXControls* GetRollDownControlList(PPDXElement const* rollDown) {
    auto const* r = dynamic_cast<PPDXRollDown const*>(rollDown);
    return r ? r->Controls() : nullptr;
}

PPDXGroups* GetScrollPaneRollDowns(PPDXElement const* scrollPane) {
    auto const* p = dynamic_cast<PPDXScrollPane const*>(scrollPane);
    return p ? p->RollDowns() : nullptr;
}

PPDXProperty* FirstProperty(PPDXProperties* list) {
    return list ? list->First() : nullptr;
}

PPDXProperty* NextProperty(PPDXProperties* list) {
    return list ? list->Next() : nullptr;
}

PPDXProperty* FindProperty(PPDXProperties* list, char const* key, bool exact) {
    return list ? list->Find(key, exact) : nullptr;
}

uint64_t PropertyCount(PPDXProperties const* list) {
    return list ? list->Count() : 0;
}

bool IsPropertyListEmpty(PPDXProperties const* list) {
    return list ? list->Empty() : true;
}

// As with the group tests, the cast alone turns a null element into false.
bool IsPropertyPage(PPDXElement const* element) {
    return dynamic_cast<PPDXProperty const*>(element) != nullptr;
}

PPDXScrollPane* GetPropertyScrollDown(PPDXProperty const* page) {
    return page ? page->GetScrollDown() : nullptr;
}

// The cast rejects any element that is not a scroll pane, and a null page is skipped as well, so
// the page keeps its old scroll pane in both cases.
void SetPropertyScrollDown(PPDXProperty* page, PPDXElement* pane) {
    auto* p = dynamic_cast<PPDXScrollPane*>(pane);
    if (page && p)
        page->SetScrollDown(p);
}

// The && short-circuits, so a null page reads as not shown without calling into it.
bool ShowPropInPrintProp(PPDXProperty const* page) {
    return page && page->ShowInPrintProp();
}

bool ShowPropInApp(PPDXProperty const* page) {
    return page && page->ShowInApp();
}

char const* Keyword(PPDXElement const* element) {
    return element ? element->Keyword() : nullptr;
}

char const* UserName(PPDXElement const* element) {
    return element ? element->UserName() : nullptr;
}

bool IsVisible(PPDXElement const* element) {
    return element && element->IsVisible();
}

PPDXElement* GetParent(PPDXElement const* element) {
    return element ? element->GetParent() : nullptr;
}

// Unlike IsVisible, which gives false, a null element is reported as an orphan.
bool IsOrphan(PPDXElement const* element) {
    return element ? element->IsOrphan() : true;
}

// Both must be non-null; two nulls give false, not equal, and otherwise the elements' own
// operator== decides.
bool EqualsElement(PPDXElement const* element, PPDXElement const* other) {
    return element && other && *element == *other;
}

// Only the element is checked here; the keyword goes to the element's comparison with a C string
// as given.
bool EqualsKeyWord(PPDXElement const* element, char const* keyword) {
    return element && *element == keyword;
}

// ConvertToBytes returns a smart pointer; release() ends its ownership so the CString outlives
// this call and passes to the caller.
CString* CFStringToCString(cf::String const* string) {
    return PPDXElement::ConvertToBytes(string).release();
}
}

// Flat functions over control lists, controls and shortcut lists.
#include "PPDX/PPDObjects/Interface/PPDXControlsC.h"

#include "PPDX/PPDObjects/Controls/PPDXBooleanControl.h"
#include "PPDX/PPDObjects/Controls/PPDXControl.h"
#include "PPDX/PPDObjects/Controls/PPDXControls.h"
#include "PPDX/PPDObjects/Controls/PPDXPopupControl.h"
#include "PPDX/PPDObjects/Controls/PPDXRangeControl.h"
#include "PPDX/PPDObjects/Controls/PPDXShortcuts.h"
#include "PPDX/PPDObjects/Controls/_PopupItem.h"

namespace {

// These casts do not check the handle's type; each handle must really point to that kind of
// object.
PPDXControls* List(void* handle) {
    return static_cast<PPDXControls*>(handle);
}
PPDXShortcuts* Shortcuts(void* handle) {
    return static_cast<PPDXShortcuts*>(handle);
}
PPDXControl* Control(void* handle) {
    return static_cast<PPDXControl*>(handle);
}

// The control as one kind; null for a null handle or a control of another kind.
template <typename T> T* As(void* handle) {
    // dynamic_cast rejects a control of another kind. A pop-up passed to a boolean function
    // therefore gets that function's fallback result instead of being misread.
    return handle ? dynamic_cast<T*>(Control(handle)) : nullptr;
}

// A null pointer means an exact match.
bool Exact(bool const* exact) {
    return exact ? *exact : true;
}

// Without a type pointer from the caller, the list writes the kind into a local scratch value that
// is thrown away on return.
CNTL_TYPE& TypeOut(CNTL_TYPE* type, CNTL_TYPE& scratch) {
    return type ? *type : scratch;
}

// The pair is cleared first, so at the end of a walk the caller sees nulls. The pointers returned
// still belong to the item: the keyword text and the local name are not copied or retained.
// LocalName may make the name now.
bool FillPair(_PopupItem* item, PopupItemPair* pair) {
    if (pair) {
        pair->keyword = nullptr;
        pair->localName = nullptr;
    }
    if (!item)
        return false;
    if (pair) {
        pair->keyword = item->keyword ? static_cast<char const*>(*item->keyword) : nullptr;
        pair->localName = item->LocalName();
    }
    return true;
}

} // namespace

extern "C" {

// The list's own cursor is reset here, and the kind of the control returned is written to type
// when one is given.
PPDXControl* GetFirst(void* controls, CNTL_TYPE* type) {
    CNTL_TYPE scratch = CNTL_NONE;
    return controls ? List(controls)->First(TypeOut(type, scratch)) : nullptr;
}

// The walk continues from the list's own cursor, so all callers that use this handle share one
// position.
PPDXControl* GetNext(void* controls, CNTL_TYPE* type) {
    CNTL_TYPE scratch = CNTL_NONE;
    return controls ? List(controls)->Next(TypeOut(type, scratch)) : nullptr;
}

// The search is exact unless the caller passes false.
PPDXControl* Find(void* controls, char const* keyword, CNTL_TYPE* type, bool const* exact) {
    CNTL_TYPE scratch = CNTL_NONE;
    return controls ? List(controls)->Find(keyword, TypeOut(type, scratch), Exact(exact)) : nullptr;
}

PPDXPopupControl* GetFirstPopupControl(void* controls) {
    return controls ? List(controls)->FirstPopupControl() : nullptr;
}

PPDXPopupControl* GetNextPopupControl(void* controls) {
    return controls ? List(controls)->NextPopupControl() : nullptr;
}

PPDXPopupControl* GetFindPopup(void* controls, char const* keyword, bool const* exact) {
    return controls ? List(controls)->FindPopup(keyword, Exact(exact)) : nullptr;
}

PPDXBooleanControl* GetFirstBooleanControl(void* controls) {
    return controls ? List(controls)->FirstBooleanControl() : nullptr;
}

PPDXBooleanControl* GetNextBooleanControl(void* controls) {
    return controls ? List(controls)->NextBooleanControl() : nullptr;
}

PPDXBooleanControl* GetFindBoolean(void* controls, char const* keyword, bool const* exact) {
    return controls ? List(controls)->FindBoolean(keyword, Exact(exact)) : nullptr;
}

PPDXRangeControl* GetFirstRangeControl(void* controls) {
    return controls ? List(controls)->FirstRangeControl() : nullptr;
}

PPDXRangeControl* GetNextRangeControl(void* controls) {
    return controls ? List(controls)->NextRangeControl() : nullptr;
}

PPDXRangeControl* GetFindRangeControl(void* controls, char const* keyword, bool const* exact) {
    return controls ? List(controls)->FindRangeControl(keyword, Exact(exact)) : nullptr;
}

PPDXFloatRangeControl* GetFirstFloatRangeControl(void* controls) {
    return controls ? List(controls)->FirstFloatRangeControl() : nullptr;
}

PPDXFloatRangeControl* GetNextFloatRangeControl(void* controls) {
    return controls ? List(controls)->NextFloatRangeControl() : nullptr;
}

PPDXFloatRangeControl* GetFindFloatRangeControl(void* controls, char const* keyword,
                                                bool const* exact) {
    return controls ? List(controls)->FindFloatRangeControl(keyword, Exact(exact)) : nullptr;
}

PPDXJobNote* GetFirstJobNote(void* controls) {
    return controls ? List(controls)->FirstJobNote() : nullptr;
}

PPDXJobNote* GetNextJobNote(void* controls) {
    return controls ? List(controls)->NextJobNote() : nullptr;
}

PPDXJobNote* GetFindJobNote(void* controls, char const* keyword, bool const* exact) {
    return controls ? List(controls)->FindJobNote(keyword, Exact(exact)) : nullptr;
}

// For a null handle the counts are 0 and the No... queries are true, so a missing list reads as an
// empty one.
long GetPopupCount(void* controls) {
    return controls ? List(controls)->PopupCount() : 0;
}

long GetBooleanCount(void* controls) {
    return controls ? List(controls)->BooleanCount() : 0;
}

long GetRangeCount(void* controls) {
    return controls ? List(controls)->RangeCount() : 0;
}

long GetFloatRangeCount(void* controls) {
    return controls ? List(controls)->FloatRangeCount() : 0;
}

bool GetNoPopups(void* controls) {
    return controls ? List(controls)->NoPopups() : true;
}

bool GetNoBooleanControls(void* controls) {
    return controls ? List(controls)->NoBooleanControls() : true;
}

bool GetNoRangeControls(void* controls) {
    return controls ? List(controls)->NoRangeControls() : true;
}

bool GetNoFloatRangeControls(void* controls) {
    return controls ? List(controls)->NoFloatRangeControls() : true;
}

long GetJobnoteCount(void* controls) {
    return controls ? List(controls)->JobNoteCount() : 0;
}

bool GetNoJobNotes(void* controls) {
    return controls ? List(controls)->NoJobNotes() : true;
}

long GetControlCount(void* controls) {
    return controls ? List(controls)->ControlCount() : 0;
}

bool GetEmpty(void* controls) {
    return controls ? List(controls)->Empty() : true;
}

// The flag count is narrowed to long; the flag walk below uses the control's own cursor.
long GetControlFlagCount(void* control) {
    return control ? static_cast<long>(Control(control)->ControlFlagCount()) : 0;
}

char const* GetFirstControlFlag(void* control) {
    return control ? Control(control)->FirstControlFlag() : nullptr;
}

char const* GetNextControlFlag(void* control) {
    return control ? Control(control)->NextControlFlag() : nullptr;
}

// Each Is...Control query is false for a null handle.
bool IsCommandControl(void* control) {
    return control && Control(control)->IsCommand();
}

bool IsSpoolerControl(void* control) {
    return control && Control(control)->IsSpooler();
}

bool IsSetupControl(void* control) {
    return control && Control(control)->IsSetup();
}

bool IsMacFJNControl(void* control) {
    return control && Control(control)->IsMacFJN();
}

bool IsMacImgShiftControl(void* control) {
    return control && Control(control)->IsMacImgShift();
}

bool IsNoVextaDriverUIControl(void* control) {
    return control && Control(control)->IsNoVextaDriverUI();
}

// The result is what the control returns. A null handle gives 0 and leaves out untouched.
long GetPostScript(void* control, unsigned char* out) {
    return control ? Control(control)->PostScript(out) : 0;
}

// The reset is dispatched to the control's own kind; a null handle does nothing.
void ResetControlToDefault(void* control) {
    if (control)
        Control(control)->ResetToDefaultValue();
}

// Only the handle is checked for null. The keyword test is a static of PPDXControl and does not
// depend on which control was passed.
bool IsValidControlKeyword(void* control, char const* keyword) {
    return control && PPDXControl::ValidKeyword(keyword);
}

// The result is 0 both for an empty pop-up and for a handle that is not a pop-up.
long PopupItemCount(void* popup) {
    auto* p = As<PPDXPopupControl>(popup);
    return p ? static_cast<long>(p->ItemCount()) : 0;
}

// For a handle that is not a pop-up, FillPair is not called, so the pair is left untouched; it is
// cleared only when a pop-up walk ends.
bool FirstItem(void* popup, PopupItemPair* pair) {
    auto* p = As<PPDXPopupControl>(popup);
    return p ? FillPair(p->FirstItem(), pair) : false;
}

bool NextItem(void* popup, PopupItemPair* pair) {
    auto* p = As<PPDXPopupControl>(popup);
    return p ? FillPair(p->NextItem(), pair) : false;
}

// A handle that is not a pop-up also gives 0, so callers cannot tell it from a value of 0.
long GetPopupValue(void* popup) {
    auto* p = As<PPDXPopupControl>(popup);
    return p ? p->GetValue() : 0;
}

// A handle that is not a pop-up is ignored without any error.
void SetPopupValue(void* popup, long position) {
    if (auto* p = As<PPDXPopupControl>(popup))
        p->SetValue(position);
}

long GetPopupDefaultValue(void* popup) {
    auto* p = As<PPDXPopupControl>(popup);
    return p ? p->DefaultValue() : 0;
}

char const* GetDefaultKeyword(void* popup) {
    auto* p = As<PPDXPopupControl>(popup);
    return p ? p->GetDefaultKeyword() : nullptr;
}

bool CanSelectMultipleItems(void* popup) {
    auto* p = As<PPDXPopupControl>(popup);
    return p && p->CanSelectMultipleItems();
}

// Both selection calls give false for a handle that is not a pop-up.
bool IsKeywordSelected(void* popup, char const* keyword) {
    auto* p = As<PPDXPopupControl>(popup);
    return p && p->IsKeywordSelected(keyword);
}

bool SetKeywordSelect(void* popup, char const* keyword, bool select) {
    auto* p = As<PPDXPopupControl>(popup);
    return p && p->SetKeywordSelect(keyword, select);
}

char const* GetKeywordLocalName(void* popup, char const* keyword) {
    auto* p = As<PPDXPopupControl>(popup);
    return p ? p->GetKeywordLocalName(keyword) : nullptr;
}

long GetKeywordPSData(void* popup, char const* keyword, unsigned char* out) {
    auto* p = As<PPDXPopupControl>(popup);
    return p ? p->GetKeywordPSData(keyword, out) : 0;
}

long PopupPostScript(void* popup, unsigned char* out) {
    auto* p = As<PPDXPopupControl>(popup);
    return p ? p->PostScript(out) : 0;
}

// Despite its general name, this acts only on boolean controls; any other handle is ignored.
void SetValue(void* boolean, bool state) {
    if (auto* b = As<PPDXBooleanControl>(boolean))
        b->SetValue(state);
}

// A handle that is not a boolean control reads as false, the same as a false control.
bool IsTrue(void* boolean) {
    auto* b = As<PPDXBooleanControl>(boolean);
    return b && b->IsTrue();
}

bool DefaultState(void* boolean) {
    auto* b = As<PPDXBooleanControl>(boolean);
    return b && b->DefaultState();
}

// Both display texts are null for a handle that is not a boolean control.
char const* TrueDisplayText(void* boolean) {
    auto* b = As<PPDXBooleanControl>(boolean);
    return b ? b->TrueDisplayText() : nullptr;
}

char const* FalseDisplayText(void* boolean) {
    auto* b = As<PPDXBooleanControl>(boolean);
    return b ? b->FalseDisplayText() : nullptr;
}

long BooleanPostScript(void* boolean, unsigned char* out) {
    auto* b = As<PPDXBooleanControl>(boolean);
    return b ? b->PostScript(out) : 0;
}

// Each range query gives 0 for a handle that is not a range control, just as it does for a real 0.
long GetRangeValue(void* range) {
    auto* r = As<PPDXRangeControl>(range);
    return r ? r->GetValue() : 0;
}

void SetRangeValue(void* range, long value) {
    if (auto* r = As<PPDXRangeControl>(range))
        r->SetValue(value);
}

long GetRangeDefaultVal(void* range) {
    auto* r = As<PPDXRangeControl>(range);
    return r ? r->DefaultValue() : 0;
}

long GetRangeIncrement(void* range) {
    auto* r = As<PPDXRangeControl>(range);
    return r ? r->Increment() : 0;
}

long GetRangeMinimum(void* range) {
    auto* r = As<PPDXRangeControl>(range);
    return r ? r->MinVal() : 0;
}

long GetRangeMaximum(void* range) {
    auto* r = As<PPDXRangeControl>(range);
    return r ? r->MaxVal() : 0;
}

long RangePostScript(void* range, unsigned char* out) {
    auto* r = As<PPDXRangeControl>(range);
    return r ? r->PostScript(out) : 0;
}

// The handle must point to a PPDXShortcuts, and the search is exact by default.
PPDXControl* FindShortcut(void* shortcuts, char const* keyword, bool const* exact) {
    return shortcuts ? Shortcuts(shortcuts)->Find(keyword, Exact(exact)) : nullptr;
}

PPDXControl* FirstShortcut(void* shortcuts) {
    return shortcuts ? Shortcuts(shortcuts)->First() : nullptr;
}

PPDXControl* NextShortcut(void* shortcuts) {
    return shortcuts ? Shortcuts(shortcuts)->Next() : nullptr;
}

// This is the size of the underlying list as the shortcuts object reports it, not the number of
// controls that a FirstShortcut/NextShortcut walk returns.
long GetShortcutCount(void* shortcuts) {
    return shortcuts ? static_cast<long>(Shortcuts(shortcuts)->Count()) : 0;
}

// A null handle reads as an empty list.
bool IsShortcutsListEmpty(void* shortcuts) {
    return shortcuts ? Shortcuts(shortcuts)->Empty() : true;
}

// These named lookups are forwarded unchanged; a null handle gives null.
PPDXControl* GetInputSlotShortcut(void* shortcuts) {
    return shortcuts ? Shortcuts(shortcuts)->InputSlot() : nullptr;
}

PPDXControl* GetDuplexShortcut(void* shortcuts) {
    return shortcuts ? Shortcuts(shortcuts)->Duplex() : nullptr;
}

PPDXControl* GetPageSizeShortcut(void* shortcuts) {
    return shortcuts ? Shortcuts(shortcuts)->PageSize() : nullptr;
}

PPDXControl* GetMediaSourceShortcut(void* shortcuts) {
    return shortcuts ? Shortcuts(shortcuts)->MediaSource() : nullptr;
}

PPDXControl* GetOrientationShortcut(void* shortcuts) {
    return shortcuts ? Shortcuts(shortcuts)->Orientation() : nullptr;
}

PPDXControl* GetTintguardShortcut(void* shortcuts) {
    return shortcuts ? Shortcuts(shortcuts)->Tintguard() : nullptr;
}
}
